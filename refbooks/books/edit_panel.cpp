#include "edit_panel.h"

#include <platform/ui/message_box.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace Refbooks::Books {

using Platform::Db::DataSet;
using Platform::Db::Error;

EditPanel::EditPanel(DataSet *dataSet, QWidget *parent)
    : QWidget(parent), m_dataSet(dataSet), m_form(new QFormLayout(this)) {
    m_form->setLabelAlignment(Qt::AlignLeft);
    m_dataSet->addObserver(this);
    connect(qApp, &QApplication::focusChanged, this, &EditPanel::focusChanged);
}

EditPanel::~EditPanel() { m_dataSet->removeObserver(this); }

EditPanel::Row &EditPanel::addRow(const QString &fieldName, const QString &caption, bool bold, Kind kind,
                                  int length, int minimum, int maximum) {
    auto r = std::make_unique<Row>();
    r->fieldName = fieldName;
    r->label = new QLabel(caption, this);
    if (bold) {
        QFont f = r->label->font();
        f.setBold(true);
        r->label->setFont(f);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    Row *raw = r.get();
    if (kind == Kind::Check) {
        r->check = new QCheckBox(this);
        connect(r->check, &QCheckBox::clicked, this, [this, raw](bool on) { store(*raw, on ? 1 : 0, false); });
        line->addWidget(r->check);
    } else if (kind != Kind::Lookup) {
        r->edit = new QLineEdit(this);
        r->edit->setObjectName(fieldName);
        switch (kind) {
        case Kind::Digits:
            r->edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), r->edit));
            break;
        case Kind::Integer:
            r->edit->setValidator(new QIntValidator(minimum, maximum, r->edit));
            break;
        case Kind::Float:
            r->edit->setValidator(new QDoubleValidator(r->edit));
            break;
        default:
            if (length > 0)
                r->edit->setMaxLength(length);
        }
        connect(r->edit, &QLineEdit::textEdited, this, [this, raw](const QString &t) { store(*raw, t, true); });
        line->addWidget(r->edit);
    }
    r->buttons = line;
    m_form->addRow(r->label, line);
    m_rows.push_back(std::move(r));
    refresh();
    return *raw;
}

EditPanel::Row &EditPanel::addLookupRow(const QString &fieldName, const QString &caption, bool bold,
                                        DataSet *lookup) {
    Row &r = addRow(fieldName, caption, bold, Kind::Lookup);
    r.combo = new QComboBox(this);
    if (lookup->isActive())
        for (int i = 0; i < lookup->RecordCount(); ++i)
            r.combo->addItem(lookup->FieldByName(QStringLiteral("NAME")).textAt(i),
                             lookup->FieldByName(QStringLiteral("ID")).valueAt(i));
    Row *raw = &r;
    connect(r.combo, &QComboBox::activated, this,
            [this, raw](int index) { store(*raw, raw->combo->itemData(index), false); });
    r.buttons->addWidget(r.combo);
    refresh();
    return r;
}

EditPanel::Row *EditPanel::row(const QString &fieldName) {
    for (auto &r : m_rows)
        if (r->fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return r.get();
    return nullptr;
}

void EditPanel::setRowReadOnly(const QString &fieldName, bool readOnly) {
    if (Row *r = row(fieldName)) {
        if (r->edit)
            r->edit->setReadOnly(readOnly);
        if (r->check)
            r->check->setEnabled(!readOnly);
        if (r->combo)
            r->combo->setEnabled(!readOnly);
    }
}

void EditPanel::setRowVisible(const QString &fieldName, bool visible) {
    if (Row *r = row(fieldName)) {
        r->visible = visible;
        m_form->setRowVisible(r->label, visible);
    }
}

void EditPanel::refresh() {
    if (m_updating)
        return;
    m_updating = true;
    const bool active = m_dataSet->isActive() && (!m_dataSet->isEmpty() || m_dataSet->isEditing());
    for (auto &r : m_rows) {
        Platform::Db::Field *f = active ? m_dataSet->findField(r->fieldName) : nullptr;
        if (r->displayText && r->edit)
            r->edit->setText(active ? r->displayText() : QString());
        else if (r->edit)
            r->edit->setText(f ? f->text() : QString());
        if (r->check)
            r->check->setChecked(f && f->asInteger() == 1);
        if (r->combo)
            r->combo->setCurrentIndex(f ? r->combo->findData(f->value()) : -1);
    }
    m_updating = false;
}

void EditPanel::store(Row &r, const QVariant &value, bool asText) {
    if (m_updating)
        return;
    m_updating = true;
    try {
        Platform::Db::Field &f = m_dataSet->FieldByName(r.fieldName);
        if (asText)
            f.setText(value.toString());
        else
            f.setValue(value);
    } catch (const Platform::Db::AbortError &) {
    } catch (const Error &e) {
        m_updating = false;
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral("Внимание"), Platform::Ui::Mb::IconWarning);
        refresh();
        return;
    }
    m_updating = false;
}

void EditPanel::focusChanged(QWidget *old, QWidget *now) {
    if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
        Q_EMIT focusLeft();
}

} // namespace Refbooks::Books
