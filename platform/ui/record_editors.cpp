#include "record_editors.h"

#include "query_services.h"

#include <QRegularExpressionValidator>

namespace Platform::Ui {

FieldLink::FieldLink(Db::DataSet &dataSet, QString fieldName, std::function<void()> load)
    : m_dataSet(&dataSet), m_fieldName(std::move(fieldName)), m_load(std::move(load)) {
    m_dataSet->addObserver(this);
}

FieldLink::~FieldLink() { m_dataSet->removeObserver(this); }

void FieldLink::reload() {
    if (!m_writing && m_load)
        m_load();
}

void FieldLink::rowChanged(int row) {
    if (row == m_dataSet->currentRow())
        reload();
}

bool FieldLink::write(const std::function<void(Db::Field &)> &set) {
    Db::Field *f = field();
    if (!f || !m_dataSet->isActive())
        return false;
    m_writing = true;
    const bool ok = RunShowingErrors([&] {
        m_dataSet->Edit();
        set(*f);
    });
    m_writing = false;
    if (!ok)
        reload();
    return ok;
}

DbMaskEdit::DbMaskEdit(Db::DataSet &dataSet, const QString &fieldName, const QString &delphiMask, QWidget *parent)
    : QLineEdit(parent), m_mask(delphiMask), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setText(f ? m_mask.displayValue(f->asString()) : QString());
      }) {
    if (!m_mask.qtInputMask().isEmpty())
        setInputMask(m_mask.qtInputMask());
    connect(this, &QLineEdit::textEdited, this, [this] {
        const QString value = m_mask.storedValue(displayText());
        m_link.write([&](Db::Field &f) { f.setText(value); });
    });
    m_link.currentChanged();
}

DbDateEdit::DbDateEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setText(f ? f->value().toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString());
      }) {
    setInputMask(QStringLiteral("00.00.0000;_"));
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QString t = text();
        const bool empty = t.trimmed() == QLatin1String("..");
        m_link.write([&](Db::Field &f) {
            const QString current = f.value().toDate().toString(QStringLiteral("dd.MM.yyyy"));
            if (empty ? !f.isNull() : current != t)
                f.setText(empty ? QString() : t);
        });
    });
    m_link.currentChanged();
}

DbNumberEdit::DbNumberEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setText(f ? f->asString() : QString());
      }) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*([.,]\\d*)?$")), this));
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QString t = text();
        m_link.write([&](Db::Field &f) {
            if (f.asString() != t)
                f.setText(t);
        });
    });
    m_link.currentChanged();
}

DbLookupCombo::DbLookupCombo(Db::DataSet &dataSet, const QString &fieldName, Db::DataSet &list, const QString &keyField,
                             const QString &listField, QWidget *parent)
    : QComboBox(parent), m_list(&list), m_keyField(keyField), m_listField(listField),
      m_link(dataSet, fieldName, [this] { showValue(); }) {
    reloadList();
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QVariant key = itemData(index);
        m_link.write([&](Db::Field &f) { f.setValue(key); });
    });
}

void DbLookupCombo::reloadList() {
    clear();
    if (m_list->isActive()) {
        const Db::Field &key = m_list->FieldByName(m_keyField);
        const Db::Field &text = m_list->FieldByName(m_listField);
        for (int r = 0; r < m_list->RecordCount(); ++r)
            addItem(text.textAt(r), key.valueAt(r));
    }
    showValue();
}

void DbLookupCombo::showValue() {
    const Db::Field *f = m_link.field();
    const QVariant v = f ? f->value() : QVariant();
    int found = -1;
    for (int i = 0; v.isValid() && i < count(); ++i)
        if (itemData(i).toString() == v.toString())
            found = i;
    setCurrentIndex(found);
}

DbCheckBox::DbCheckBox(Db::DataSet &dataSet, const QString &fieldName, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setChecked(f && !f->isNull() && f->value().toString() == checkedValue.toString());
      }) {
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        m_link.write([&](Db::Field &f) { f.setValue(on ? checkedValue : uncheckedValue); });
    });
    m_link.currentChanged();
}

} // namespace Platform::Ui
