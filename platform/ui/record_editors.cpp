#include "record_editors.h"

#include <QScrollBar>

#include <QToolButton>

#include <QHBoxLayout>

#include "query_services.h"

#include <platform/text/delphi_format.h>

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

#include <algorithm>

namespace Platform::Ui {

FieldLink::FieldLink(Db::DataSet &dataSet, QString fieldName, std::function<void()> load)
    : m_dataSet(&dataSet), m_fieldName(std::move(fieldName)), m_load(std::move(load)) {
    m_dataSet->addObserver(this);
}

FieldLink::~FieldLink() { stopObserving(); }

void FieldLink::reload() {
    if (!m_writing && m_load)
        m_load();
}

void FieldLink::rowChanged(int row) {
    if (row == m_dataSet->currentRow() && !(HoldsTyped && HoldsTyped()))
        reload();
}

bool FieldLink::write(const std::function<void(Db::Field &)> &set, bool keepTyped) {
    Db::Field *f = field();
    if (!f || !m_dataSet->isActive())
        return false;
    m_writing = true;
    const bool ok = RunShowingErrors([&] {
        m_dataSet->Edit();
        set(*f);
    });
    m_writing = false;
    if (!ok && !keepTyped)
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
    keepMaskedClicksAtFirstBlank(this);
    connect(this, &QLineEdit::textEdited, this, [this] {
        const QString value = m_mask.storedValue(displayText());
        m_link.write([&](Db::Field &f) { f.setText(value); });
    });
    m_link.currentChanged();
}

DbMemo::DbMemo(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : QPlainTextEdit(parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          const QString text = f ? f->asString() : QString();
          if (text == toPlainText())
              return;
          const QSignalBlocker quiet(this);
          setPlainText(text);
      }) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        m_link.write([&](Db::Field &f) { f.setText(text); });
    });
    m_link.currentChanged();
}

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Runs the field's write of a typed text; the field's error is shown unless quiet, or thrown.
bool writeTyped(FieldLink &link, const QString &text, bool quiet, const std::function<bool(const Db::Field &)> &same) {
    Db::Field *f = link.field();
    if (!f || !link.dataSet().isActive())
        return true;
    if (same(*f))
        return true;
    if (quiet) {
        link.dataSet().Edit();
        f->setText(text); // throws to the post that asked
        return true;
    }
    return link.write([&](Db::Field &field) { field.setText(text); }, true);
}

} // namespace

QString dateInputMask() { return QStringLiteral("00.00.0000;_"); }

QString editorText(const Db::Field &field) {
    QString text = field.text();
    if (field.type() == Db::ColumnInfo::Type::Numeric || field.type() == Db::ColumnInfo::Type::Float)
        text.replace(u'.', Platform::Text::DecimalSeparator());
    return text;
}

namespace {

// Moves the cursor of a masked editor back to the first free place after a click right of it.
class MaskedClickFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && !edit->inputMask().isEmpty() &&
                                                                !edit->hasSelectedText()) {
                const QString mask = edit->inputMask();
                const int semicolon = mask.lastIndexOf(u';');
                const QChar blank = semicolon >= 0 && semicolon + 2 == mask.size() ? mask.back() : QChar(u' ');
                const int first = edit->displayText().indexOf(blank);
                if (first >= 0 && edit->cursorPosition() > first)
                    edit->setCursorPosition(first);
            }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepMaskedClicksAtFirstBlank(QLineEdit *edit) {
    static const QString name = QStringLiteral("maskedClickFilter");
    if (!edit || edit->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new MaskedClickFilter(edit);
    filter->setObjectName(name);
    edit->installEventFilter(filter);
}

bool isBlankDate(const QString &text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

void addCalendarButton(QLineEdit *edit, std::function<void()> picked) {
    QAction *button = edit->addAction(edit->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Календарь"));
    QObject::connect(button, &QAction::triggered, edit, [edit, picked = std::move(picked)] {
        if (edit->isReadOnly())
            return;
        auto *calendar = new QCalendarWidget(edit);
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        const QDate shown = QDate::fromString(edit->text(), kDateFormat);
        calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
        QObject::connect(calendar, &QCalendarWidget::activated, edit, [edit, calendar, picked](const QDate &date) {
            edit->setText(date.toString(kDateFormat));
            calendar->close();
            picked();
        });
        QObject::connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
        calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
        calendar->show();
        calendar->setFocus();
    });
}

DbDateEdit::DbDateEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setText(f ? f->value().toDate().toString(kDateFormat) : QString());
          m_shown = text();
          if (isBlankDate(text()))
              setCursorPosition(0); // typing starts at the mask's first place
      }) {
    setInputMask(dateInputMask());
    keepMaskedClicksAtFirstBlank(this);
    // The first key puts the record into edit, so that its post takes what is being typed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.write([](Db::Field &) {}, true); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(false); });
    addCalendarButton(this, [this] { commit(false); });
    m_link.OnUpdateRecord = [this] { commit(true); };
    m_link.HoldsTyped = [this] { return text() != m_shown; };
    m_link.currentChanged();
}

bool DbDateEdit::commit(bool quiet) {
    if (text() == m_shown)
        return true;
    const QString t = isBlankDate(text()) ? QString() : text();
    const bool ok = writeTyped(m_link, t, quiet, [&](const Db::Field &f) {
        return t.isEmpty() ? f.isNull() : f.value().toDate().toString(kDateFormat) == t;
    });
    if (ok)
        m_shown = text();
    return ok;
}

DbNumberEdit::DbNumberEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_link(dataSet, fieldName, [this] {
          const Db::Field *f = m_link.field();
          setText(f ? editorText(*f) : QString());
          m_shown = text();
      }) {
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.write([](Db::Field &) {}, true); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(false); });
    m_link.OnUpdateRecord = [this] { commit(true); };
    m_link.HoldsTyped = [this] { return text() != m_shown; };
    m_link.currentChanged();
}

bool DbNumberEdit::commit(bool quiet) {
    if (text() == m_shown)
        return true;
    const QString t = text().trimmed();
    const bool ok = writeTyped(m_link, t, quiet, [&](const Db::Field &f) { return f.text() == t || editorText(f) == t; });
    if (ok)
        m_shown = text();
    return ok;
}

DbLookupCombo::DbLookupCombo(Db::DataSet &dataSet, const QString &fieldName, Db::DataSet &list, const QString &keyField,
                             const QString &listField, QWidget *parent)
    : QComboBox(parent), m_list(&list), m_keyField(keyField), m_listField(listField),
      m_link(dataSet, fieldName, [this] { showValue(); }) {
    m_list->addObserver(this);
    reloadList();
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QVariant key = itemData(index);
        m_link.write([&](Db::Field &f) { f.setValue(key); });
    });
}

DbLookupCombo::~DbLookupCombo() { stopObserving(); }

void fillLookupItems(QComboBox &combo, const Db::DataSet &list, const QString &keyField, const QString &listField) {
    if (!list.isActive())
        return;
    const Db::Field *key = list.findField(keyField);
    const Db::Field *text = list.findField(listField);
    for (int r = 0; key && text && r < list.RecordCount(); ++r)
        combo.addItem(text->textAt(r), key->valueAt(r));
}

int lookupItemOf(const QComboBox &combo, const QVariant &key) {
    if (!key.isValid() || key.isNull())
        return -1;
    const QString wanted = key.toString();
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i).toString() == wanted)
            return i;
    return -1;
}

void DbLookupCombo::reloadList() {
    const QSignalBlocker block(this);
    clear();
    fillLookupItems(*this, *m_list, m_keyField, m_listField);
    showValue();
}

void DbLookupCombo::showValue() {
    const Db::Field *f = m_link.field();
    setCurrentIndex(lookupItemOf(*this, f ? f->value() : QVariant()));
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

QWidget *EditorWithButtons(QWidget *editor, QWidget *parent, const QStringList &captions,
                           const std::function<void(QWidget *box, int index)> &onClick, bool buttonsTakeFocus) {
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editor->setParent(box);
    layout->addWidget(editor, 1);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QToolButton(box);
        button->setText(captions[i]);
        if (!buttonsTakeFocus)
            button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, box, [onClick, box, i] { onClick(box, i); });
        layout->addWidget(button);
    }
    box->setFocusProxy(editor);
    return box;
}

void scrollPageBy(QAbstractScrollArea &page, int step) {
    QScrollBar *bar = page.verticalScrollBar();
    const int position = bar->value();
    if (step > 0 && position == 0)
        return;
    if (step < 0 && position == bar->maximum())
        return;
    bar->setValue(position - step);
}

} // namespace Platform::Ui
