#include "edit_panel.h"

#include "reference_window.h"

#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace Refbooks::Books {

using Platform::Db::ColumnInfo;
using Platform::Db::DataSet;
using Platform::Db::Error;
using Platform::Db::Field;

namespace {

const QString kAttention = QStringLiteral("Внимание");

bool isDateType(ColumnInfo::Type t) { return t == ColumnInfo::Type::Date || t == ColumnInfo::Type::Timestamp; }

bool isNumberType(ColumnInfo::Type t) { return t == ColumnInfo::Type::Numeric || t == ColumnInfo::Type::Float; }

bool sameKey(const QVariant &a, const QVariant &b) { return a.isValid() && b.isValid() && a.toString() == b.toString(); }

} // namespace

// Fills a lookup row's list again whenever its data set opens, refreshes or changes its rows.
class EditPanel::ListFollower : public Platform::Db::DataSetObserver {
public:
    ListFollower(EditPanel &panel, Row &row) : m_panel(panel), m_row(row) { m_row.lookup->addObserver(this); }
    ~ListFollower() override { stopObserving(); }
    ListFollower(const ListFollower &) = delete;
    ListFollower &operator=(const ListFollower &) = delete;

    void dataSetChanged() override { m_panel.fillList(m_row); }
    void stateChanged() override {}
    void rowChanged(int) override {
        if (!m_row.lookup->isEditing())
            m_panel.fillList(m_row);
    }
    void rowInserted(int) override { m_panel.fillList(m_row); }
    void rowRemoved(int) override { m_panel.fillList(m_row); }
    void currentChanged() override {}

private:
    EditPanel &m_panel;
    Row &m_row;
};

EditPanel::EditPanel(DataSet *dataSet, QWidget *parent)
    : QWidget(parent), m_dataSet(dataSet), m_form(new QFormLayout(this)) {
    m_form->setLabelAlignment(Qt::AlignLeft);
    m_dataSet->addObserver(this);
    connect(qApp, &QApplication::focusChanged, this, &EditPanel::focusChanged);
}

EditPanel::~EditPanel() {
    // The children are destroyed after this body, and a child that held the focus gives it up
    // then: that change must not reach a panel already half destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &EditPanel::focusChanged);
    m_followers.clear();
    stopObserving();
}

EditPanel::Row &EditPanel::addRow(const QString &fieldName, const QString &caption, bool bold, Kind kind,
                                  int length, int minimum, int maximum) {
    auto r = std::make_unique<Row>();
    r->fieldName = fieldName;
    r->kind = kind;
    r->label = new QLabel(caption, this);
    if (bold) {
        QFont f = r->label->font();
        f.setBold(true);
        r->label->setFont(f);
    }
    // A long caption wraps onto lines of a fixed width in place of pushing every editor of the
    // panel right; a short one keeps its one line.
    const int widest = std::max(240, r->label->fontMetrics().averageCharWidth() * 36);
    if (r->label->sizeHint().width() > widest) {
        r->label->setWordWrap(true);
        r->label->setFixedWidth(widest);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    Row *raw = r.get();
    if (kind == Kind::Check) {
        r->check = new QCheckBox(this);
        r->check->setObjectName(fieldName);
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
        case Kind::Date:
            break;
        default:
            if (length > 0)
                r->edit->setMaxLength(length);
        }
        connect(r->edit, &QLineEdit::textEdited, this, [this, raw] {
            if (typedLater(*raw))
                return; // judged when the editor is left or the record posted
            const QString text = raw->mask ? raw->mask->storedValue(raw->edit->displayText()) : raw->edit->text();
            store(*raw, text, true);
        });
        connect(r->edit, &QLineEdit::editingFinished, this, [this, raw] { commit(*raw, false); });
        line->addWidget(r->edit);
    }
    r->buttons = line;
    m_form->addRow(r->label, line);
    m_rows.push_back(std::move(r));
    configure(*raw);
    refresh();
    return *raw;
}

EditPanel::Row &EditPanel::addLookupRow(const QString &fieldName, const QString &caption, bool bold,
                                        DataSet *lookup) {
    Row &r = addRow(fieldName, caption, bold, Kind::Lookup);
    r.combo = new QComboBox(this);
    r.combo->setObjectName(fieldName);
    // A long list item does not widen the panel beyond its window; the open list shows it whole.
    r.combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    r.combo->setMinimumContentsLength(20);
    r.lookup = lookup;
    Row *raw = &r;
    connect(r.combo, &QComboBox::activated, this,
            [this, raw](int index) { store(*raw, raw->combo->itemData(index), false); });
    r.buttons->addWidget(r.combo);
    m_followers.push_back(std::make_unique<ListFollower>(*this, r));
    fillList(r);
    return r;
}

void EditPanel::fillList(Row &r) {
    if (!r.combo || !r.lookup)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    r.combo->clear();
    if (r.lookup->isActive()) {
        const Field *id = r.lookup->findField(QStringLiteral("ID"));
        const Field *name = r.lookup->findField(QStringLiteral("NAME"));
        if (id && name)
            for (int i = 0; i < r.lookup->RecordCount(); ++i)
                r.combo->addItem(name->textAt(i), id->valueAt(i));
    }
    m_updating = wasUpdating;
    // Adding the first item makes it current: show the field's own value (blank for none).
    if (!m_updating) {
        m_updating = true;
        showRow(r);
        m_updating = false;
    }
}

void EditPanel::configure(Row &r) {
    if (r.configured || !r.edit)
        return;
    const Field *f = m_dataSet->findField(r.fieldName);
    if (r.kind == Kind::Text && !r.mask && f) {
        if (isDateType(f->type()))
            r.kind = Kind::Date;
        else if (isNumberType(f->type()))
            r.kind = Kind::Float;
    }
    // Decided once the field is there with its type: a field declared without one takes its
    // column's type when the data set opens.
    if ((!f || f->type() == Platform::Db::ColumnInfo::Type::Other) && r.kind == Kind::Text)
        return;
    r.configured = true;
    if (r.kind == Kind::Date) {
        r.edit->setMaxLength(32767);
        r.edit->setValidator(nullptr);
        r.edit->setInputMask(Platform::Ui::dateInputMask());
        Platform::Ui::keepMaskedClicksAtFirstBlank(r.edit);
        Row *raw = &r;
        Platform::Ui::addCalendarButton(r.edit, [this, raw] { commit(*raw, false); });
    } else if (r.kind == Kind::Float) {
        r.edit->setMaxLength(32767);
    }
}

std::vector<EditPanel::Row *> EditPanel::rows() const {
    std::vector<Row *> list;
    for (const auto &r : m_rows)
        list.push_back(r.get());
    return list;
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

void EditPanel::setRowMask(const QString &fieldName, const QString &delphiMask) {
    Row *r = row(fieldName);
    if (!r || !r->edit)
        return;
    r->mask = std::make_shared<Platform::Ui::EditMask>(delphiMask);
    r->kind = Kind::Text;
    r->configured = true;
    r->edit->setValidator(nullptr);
    r->edit->setMaxLength(32767);
    r->edit->setInputMask(r->mask->qtInputMask());
    Platform::Ui::keepMaskedClicksAtFirstBlank(r->edit);
    refresh();
}

void EditPanel::showRow(Row &r) {
    const bool active = m_dataSet->isActive() && (!m_dataSet->isEmpty() || m_dataSet->isEditing());
    const Field *f = active ? m_dataSet->findField(r.fieldName) : nullptr;
    if (r.displayText && r.edit)
        r.edit->setText(active ? r.displayText() : QString());
    else if (r.edit) {
        const QString text = f ? (r.kind == Kind::Float ? Platform::Ui::editorText(*f) : f->text()) : QString();
        r.edit->setText(r.mask ? r.mask->displayValue(text) : text);
        if (text.isEmpty())
            r.edit->setCursorPosition(0); // typing through a mask starts at its first place
    }
    if (r.edit)
        r.shown = r.edit->text();
    if (r.check)
        r.check->setChecked(f && f->asInteger() == 1);
    if (r.combo) {
        int found = -1;
        const QVariant v = f ? f->value() : QVariant();
        for (int i = 0; i < r.combo->count() && found < 0; ++i)
            if (sameKey(r.combo->itemData(i), v))
                found = i;
        r.combo->setCurrentIndex(found);
    }
}

void EditPanel::refresh() { show(false); }

void EditPanel::show(bool keepTyped) {
    if (m_updating)
        return;
    m_updating = true;
    for (auto &r : m_rows) {
        configure(*r);
        if (!(keepTyped && pending(*r)))
            showRow(*r);
    }
    m_updating = false;
}

bool EditPanel::store(Row &r, const QVariant &value, bool asText, bool quiet) {
    if (m_updating)
        return true;
    m_updating = true;
    try {
        Field &f = m_dataSet->FieldByName(r.fieldName);
        if (asText)
            f.setText(value.toString());
        else
            f.setValue(value);
    } catch (const Platform::Db::AbortError &) {
    } catch (const Error &e) {
        m_updating = false;
        if (!quiet)
            Platform::Ui::ShowMessageBox(e.message(), kAttention, Platform::Ui::Mb::IconWarning);
        return false;
    }
    m_updating = false;
    m_typed = true;
    return true;
}

bool EditPanel::pending(const Row &r) { return r.edit && typedLater(r) && !r.displayText && r.edit->text() != r.shown; }

bool EditPanel::commit(Row &r, bool quiet) {
    if (!pending(r) || m_updating || !m_dataSet->isEditing())
        return true;
    QString text = r.edit->text();
    if (r.kind == Kind::Date && Platform::Ui::isBlankDate(text))
        text.clear();
    const Field *f = m_dataSet->findField(r.fieldName);
    if (f && f->text() == text) {
        r.shown = r.edit->text(); // left as it was
        return true;
    }
    // The typed text stays in the editor when the field refuses it, so that it can be mended.
    if (!store(r, text, true, quiet))
        return false;
    r.shown = r.edit->text();
    return true;
}

void EditPanel::updateRecord() {
    for (auto &r : m_rows)
        if (pending(*r) && !commit(*r, true)) {
            // Reported by the post's caller; the editor keeps the text and the focus goes there.
            const QString text = r->edit->text();
            if (r->edit->isVisible())
                r->edit->setFocus();
            Field &f = m_dataSet->FieldByName(r->fieldName);
            throw Error(QStringLiteral("'%1' не является правильным значением поля '%2'.").arg(text, f.displayLabel()));
        }
}

void EditPanel::keyPressEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Escape || !m_dataSet->isEditing()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Esc leaves the record: at once when nothing was typed (a new record's defaults are no typing),
    // after the save question otherwise.
    Platform::Ui::RunShowingErrors([this] {
        bool unreadable = false;
        for (auto &r : m_rows)
            if (pending(*r) && !commit(*r, true))
                unreadable = true;
        if (unreadable || (m_typed && recordChanged(*m_dataSet))) {
            const int answer =
                Platform::Ui::ShowMessageBox(QStringLiteral("Данные были изменены . Сохранить данные?"), kAttention,
                                             Platform::Ui::Mb::IconQuestion | Platform::Ui::Mb::YesNoCancel);
            if (answer == Platform::Ui::Id::Cancel)
                return;
            if (answer == Platform::Ui::Id::Yes) {
                m_dataSet->Post();
                return;
            }
        }
        m_dataSet->Cancel();
    });
}

void EditPanel::focusChanged(QWidget *old, QWidget *now) {
    // Focus going to another window (a message box, a calendar, another program) is no leaving of
    // the panel: the user comes back to it.
    // Nor is a click on the frame around the panel (the book, its MDI frame), which takes the focus
    // when a button of the book's bars is pressed.
    if (old && isAncestorOf(old) && now && !isAncestorOf(now) && now->window() == window() && !now->isAncestorOf(this))
        Q_EMIT focusLeft();
}

} // namespace Refbooks::Books
