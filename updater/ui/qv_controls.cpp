/*
 * Implements the labelled inputs, the numeric edit, the separator and the button bar. A labelled
 * control holds a LabelBinding, which watches the control through an event filter and moves a
 * sibling label along with it. In the button bar, each item pushes its state to a real button
 * through Update, and the panel then positions the buttons in ArrangeButtons, so a change of size
 * needs Update first and ArrangeButtons second. A click travels from the button to the item, to
 * the panel, to the item's action and last to the panel's callback.
 */
#include "qv_controls.h"

#include <updater/util/qv_utils.h>

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

#include <cmath>

namespace Updater {

// ---- bound label -------------------------------------------------------------------------------

TqvBoundLabelControl::TqvBoundLabelControl(QWidget *owner) : QLabel(owner ? owner->parentWidget() : nullptr) {
    // The label is a sibling of its owner, not a child, so it can lie outside the owner's
    // rectangle; both then share the parent's coordinates.
    setObjectName(QStringLiteral("SubLabel"));
    SetCaption(owner ? owner->objectName() : QString());
}

void TqvBoundLabelControl::SetLayout(TextLayout layout) {
    m_layout = layout;
    // The size is unchanged here; the signal is sent because the binding computes its vertical
    // offset from the layout.
    Q_EMIT SizeChanged();
}

void TqvBoundLabelControl::SetCaption(const QString &caption) {
    setText(caption);
    // The label has to have its new size before the signal, since the binding subtracts its width
    // or height from the control's position.
    adjustSize();
    Q_EMIT SizeChanged();
}

// The binding is a QObject child of the control, which also lets other code find it among the
// control's direct children.
LabelBinding::LabelBinding(QWidget *control) : QObject(control), m_control(control) {
    m_label = new TqvBoundLabelControl(control);
    // isHidden tells whether the control itself was hidden; isVisible would also be false while
    // just the parent is not shown yet.
    m_label->setVisible(control->parentWidget() && !control->isHidden());
    connect(m_label, &TqvBoundLabelControl::SizeChanged, this, [this] { SetLabelPosition(); });
    control->installEventFilter(this);
}

// The label's parent may have destroyed it already; the QPointer is null then and the delete does
// nothing.
LabelBinding::~LabelBinding() { delete m_label.data(); }

void LabelBinding::SetLabelPosition(TLabelLocation position) {
    m_position = position;
    SetLabelPosition();
}

void LabelBinding::SetLabelSpacing(int spacing) {
    m_spacing = spacing;
    SetLabelPosition();
}

// Above, a control at y = 24 with a label 13 high and spacing 2 gets its label at y = 24 - 13 - 2
// = 9. The layout's offset counts only for a label at the left: with tlBottom and a control 22
// high, the same label starts 22 - 13 - 2 = 7 pixels below the control's top.
void LabelBinding::SetLabelPosition() {
    if (!m_label)
        return;
    const QRect c = m_control->geometry();
    int offset = 3;
    switch (m_label->Layout()) {
    case TqvBoundLabelControl::tlTop: offset = 2; break;
    case TqvBoundLabelControl::tlCenter: offset = 3; break;
    case TqvBoundLabelControl::tlBottom: offset = c.height() - m_label->height() - 2; break;
    }
    if (m_position == llAbove)
        m_label->move(c.left(), c.top() - m_label->height() - m_spacing);
    else
        m_label->move(c.left() - m_label->width() - m_spacing, c.top() + offset);
}

bool LabelBinding::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_control && m_label) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: SetLabelPosition(); break;
        case QEvent::Show:
        // Hiding the parent also sends Hide to the control, but isHidden stays false then, so the
        // label is not hidden on its own and comes back together with the parent.
        case QEvent::Hide: m_label->setVisible(!m_control->isHidden()); break;
        case QEvent::ParentChange:
            // The label has to follow into the new parent to keep sharing the control's
            // coordinates. setParent hides a widget, hence the show below.
            m_label->setParent(m_control->parentWidget());
            if (m_control->parentWidget()) {
                m_label->show();
                SetLabelPosition();
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- numeric edit ------------------------------------------------------------------------------

TqvEditControl::TqvEditControl(QWidget *parent) : QLineEdit(parent) {}

// Works on the text alone, so it needs no control. With "." as separator, a float "-.50" becomes
// "-0.50" and then "-0.5"; "000.5" becomes "0.5"; "5." becomes "5".
QString TqvEditControl::TidyNumber(const QString &input, TEditType type, QChar separator) {
    if (type == etString)
        return input;
    QString text = input;
    // The sign is skipped, so that zeros are inserted or removed behind it.
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (type == etFloat || type == etUnsignedFloat) {
        if (text.size() > start && text[start] == separator)
            text.insert(start, QLatin1Char('0'));
        else
            while (text.mid(start, 2) == QLatin1String("00"))
                text.remove(start, 1);
    }
    // Trailing zeros go only when there is a separator, otherwise "100" would shrink to "1". The
    // separator also stops the loop: "0.00" becomes "0." and then "0".
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

void TqvEditControl::DoExit() {
    const QString tidy = TidyNumber(text(), m_type, QLocale().decimalPoint().at(0));
    // Writing only a changed text spares the cursor position and the undo history, which setText
    // resets.
    if (tidy != text())
        setText(tidy);
}

void TqvEditControl::focusOutEvent(QFocusEvent *event) {
    // Tidying comes first because the base handler emits editingFinished, whose listeners should
    // read the tidied text.
    DoExit();
    QLineEdit::focusOutEvent(event);
}

void TqvEditControl::keyPressEvent(QKeyEvent *event) {
    if (m_type == etString || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab ||
        event->key() == Qt::Key_Escape) {
        // Moving keys and shortcuts keep their work; a backspace behind the sign stays behind it.
        if (m_type != etString && event->key() == Qt::Key_Backspace && cursorPosition() == 0 &&
            text().startsWith(QLatin1Char('-')))
            setCursorPosition(1);
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar separator = QLocale().decimalPoint().at(0);
    QChar c = event->text().at(0);
    // Comma and point both count as the locale's separator, so either key works under any locale.
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = separator;
    // Keeps typed characters from landing in front of the minus sign.
    auto behindSign = [this] {
        if (cursorPosition() == 0 && text().startsWith(QLatin1Char('-')))
            setCursorPosition(1);
    };
    const bool floatType = m_type == etFloat || m_type == etUnsignedFloat;
    if (c.isDigit() || (floatType && c == separator && !text().contains(separator))) {
        behindSign();
        insert(QString(c));
        return;
    }
    if ((m_type == etInteger || m_type == etFloat) && c == QLatin1Char('-')) {
        if (!text().startsWith(QLatin1Char('-'))) {
            // The sign goes to the front wherever the cursor is, and the cursor keeps its place
            // among the digits: position 2 in "123" becomes position 3 in "-123". A second minus
            // is swallowed.
            const int at = cursorPosition();
            setText(QLatin1Char('-') + text());
            setCursorPosition(at + 1);
        }
        return;
    }
    // Every other key is refused.
}

TqvLabeledEditControl::TqvLabeledEditControl(QWidget *parent) : TqvEditControl(parent), m_binding(this) {}

TqvComboControl::TqvComboControl(QWidget *parent) : QComboBox(parent) { setEditable(true); }

TqvLabeledComboControl::TqvLabeledComboControl(QWidget *parent) : TqvComboControl(parent), m_binding(this) {}

TqvLabeledMemoControl::TqvLabeledMemoControl(QWidget *parent) : TqvMemo(parent), m_binding(this) {}

// ---- bevel panel -------------------------------------------------------------------------------

TqvBevelPanel::TqvBevelPanel(QWidget *parent) : QWidget(parent) {
    m_caption = new QLabel(this);
    m_caption->move(0, 0);
    m_line = new QFrame(this);
    static_cast<QFrame *>(m_line)->setFrameShape(QFrame::HLine);
    static_cast<QFrame *>(m_line)->setFrameShadow(QFrame::Sunken);
    resize(width(), 18);
    // A resize before the first show delivers no resize event yet, so the line is placed
    // explicitly.
    placeLine();
}

QString TqvBevelPanel::Caption() const { return m_caption->text(); }

void TqvBevelPanel::SetCaption(const QString &caption) {
    m_caption->setText(caption);
    placeLine();
}

void TqvBevelPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeLine();
}

void TqvBevelPanel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeLine();
}

// The line starts 4 pixels after the caption's text: an advance of 40 puts it at x = 44. At height
// 18 its top is 9 - 1 = 8. A blank caption is hidden and the line takes the full width.
void TqvBevelPanel::placeLine() {
    const QString caption = m_caption->text();
    const int left = caption.trimmed().isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption) + 4;
    m_caption->resize(fontMetrics().horizontalAdvance(caption) + 2, height());
    m_caption->setVisible(!caption.trimmed().isEmpty());
    const int top = int(std::lround(height() / 2.0)) - 1;
    m_line->setGeometry(left, top, qMax(0, width() - left), 2);
}

// ---- buttons -----------------------------------------------------------------------------------

TqvButton::TqvButton(QWidget *parent) : QPushButton(parent) {
    // This connection is made before the item's own, so within a panel the menu runs and closes
    // before the item's click is handled.
    connect(this, &QPushButton::clicked, this, &TqvButton::showMenu);
}

void TqvButton::showMenu() {
    if (!m_menu)
        return;
    setDown(true);
    // exec blocks until the menu is closed; the button is drawn pressed for that time.
    m_menu->exec(mapToGlobal(QPoint(0, height())));
    setDown(false);
}

TqvButtonItem::TqvButtonItem(TqvButtonPanel *panel, int index) : QObject(panel), m_panel(panel), m_tag(index) {
    m_button = new TqvButton(panel);
    m_button->setVisible(false);
    m_button->setProperty("tag", m_tag);
    m_button->setAutoDefault(false);
    // pressed comes before clicked, so an editor that had the focus loses it, and can finish its
    // input, before the click is handled.
    connect(m_button, &QPushButton::pressed, m_button, [this] {
        if (m_button->focusPolicy() != Qt::NoFocus)
            m_button->setFocus();
    });
    connect(m_button, &QPushButton::clicked, this, &TqvButtonItem::click);
    Update();
}

TqvButtonItem::~TqvButtonItem() { delete m_button; }

int TqvButtonItem::Index() const { return m_panel->IndexOf(this); }

void TqvButtonItem::SetAction(QAction *action) {
    // Without this the previous action's changes would go on refreshing the button.
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (action)
        connect(action, &QAction::changed, this, [this] {
            // The action may have changed its visibility as well as its text, so the panel has to
            // close or open the gap.
            Update();
            m_panel->ArrangeButtons();
        });
    Update();
    m_panel->ArrangeButtons();
}

void TqvButtonItem::SetAlignment(TBtnAlignment a) {
    m_alignment = a;
    m_panel->ArrangeButtons();
}

void TqvButtonItem::SetCancel(bool v) {
    m_cancel = v;
    Update();
}

QString TqvButtonItem::Caption() const { return m_action && !m_captionSet ? m_action->text() : m_caption; }

void TqvButtonItem::SetCaption(const QString &caption) {
    m_caption = caption;
    // The flag, not the text, decides, so even an empty caption set here wins over the action's.
    m_captionSet = true;
    Update();
}

void TqvButtonItem::SetDefault(bool v) {
    m_default = v;
    // The other items are switched off through SetDefault(false), which does not come back here,
    // so the calls do not recurse.
    if (v)
        m_panel->DefaultChanged(this);
    Update();
}

void TqvButtonItem::SetDropDownMenu(QMenu *menu) {
    m_menu = menu;
    Update();
}

bool TqvButtonItem::Enabled() const { return m_enabled && (!m_action || m_action->isEnabled()); }

void TqvButtonItem::SetEnabled(bool v) {
    m_enabled = v;
    Update();
}

void TqvButtonItem::SetImage(const QIcon &icon) { m_button->setIcon(icon); }

void TqvButtonItem::SetHint(const QString &hint) {
    m_hint = hint;
    Update();
}

void TqvButtonItem::SetTag(int tag) {
    m_tag = tag;
    m_button->setProperty("tag", tag);
}

bool TqvButtonItem::Visible() const { return m_visible && (!m_action || m_action->isVisible()); }

void TqvButtonItem::SetVisible(bool v) {
    m_visible = v;
    m_panel->ArrangeButtons();
}

void TqvButtonItem::SetWidth(int w) {
    m_width = w;
    Update();
    m_panel->ArrangeButtons();
}

// Writes the combined state of item and action to the button. The button's size changes here but
// not its position; callers that alter the width or height arrange the panel afterwards.
void TqvButtonItem::Update() {
    m_button->setText(Caption());
    m_button->setProperty("cancel", m_cancel);
    m_button->setToolTip(m_panel->ShowHint() ? m_hint : QString());
    m_button->setDefault(m_default);
    m_button->setEnabled(Enabled());
    m_button->resize(TDialogUtils::Scale(m_width), TDialogUtils::Scale(m_panel->ButtonHeight()));
    m_button->SetDropDownMenu(m_menu);
}

void TqvButtonItem::click() { m_panel->ButtonClicked(this); }

TqvButtonPanel::TqvButtonPanel(QWidget *parent) : QWidget(parent) {
    resize(200, 38);
    setMinimumHeight(38);
}

TqvButtonPanel::~TqvButtonPanel() {
    // The list is emptied before the items are deleted, so the panel holds no pointers to dying
    // items, and they go while the panel still exists.
    const QList<TqvButtonItem *> items = m_items;
    m_items.clear();
    qDeleteAll(items);
}

TqvButtonItem *TqvButtonPanel::Add() {
    // The tag starts out as the index, but later deletions do not renumber it: after removing the
    // first of three items, indexes 0 and 1 carry tags 1 and 2.
    auto *item = new TqvButtonItem(this, int(m_items.size()));
    m_items << item;
    ArrangeButtons();
    return item;
}

void TqvButtonPanel::Delete(int index) {
    if (index < 0 || index >= m_items.size())
        return;
    delete m_items.takeAt(index);
    ArrangeButtons();
}

void TqvButtonPanel::SetButtonHeight(int h) {
    m_buttonHeight = h;
    for (TqvButtonItem *i : m_items)
        i->Update();
    ArrangeButtons();
}

void TqvButtonPanel::SetButtonSpace(int s) {
    m_buttonSpace = s;
    ArrangeButtons();
}

void TqvButtonPanel::SetImageLocation(TLabelLocation l) { m_imageLocation = l; }

void TqvButtonPanel::SetShowHint(bool v) {
    m_showHint = v;
    for (TqvButtonItem *i : m_items)
        i->Update();
}

void TqvButtonPanel::SetAlign(TPanelAlign a) {
    m_align = a;
    ArrangeButtons();
}

void TqvButtonPanel::DefaultChanged(TqvButtonItem *item) {
    for (TqvButtonItem *i : m_items)
        if (i != item && i->Default())
            i->SetDefault(false);
}

void TqvButtonPanel::ButtonClicked(TqvButtonItem *item) {
    // The action may destroy the panel, for instance by closing its window. Index and tag are
    // therefore read beforehand, and the item is not touched after the trigger.
    const QPointer<TqvButtonPanel> alive(this);
    const int index = IndexOf(item);
    const int tag = item->Tag();
    if (item->Action())
        item->Action()->trigger();
    if (alive && OnButtonClickEx)
        OnButtonClickEx(this, index, tag);
}

void TqvButtonPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeButtons();
}

// Walks from the last item to the first. With width 464, buttons 75 wide and spacing 6, two baEnd
// items get x = 464 - 81 = 383 for the last and 302 for the one before it. With baBegin the last
// would get 6 and the one before it 87.
void TqvButtonPanel::ArrangeButtons() {
    const bool vertical = m_align == alLeft || m_align == alRight;
    int end = vertical ? height() : width();
    int begin = m_buttonSpace;
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        TqvButtonItem *item = m_items[i];
        TqvButton *b = item->Button();
        if (!item->Visible()) {
            b->hide();
            continue;
        }
        const int length = vertical ? b->height() : b->width();
        int at;
        if (item->Alignment() == baEnd) {
            end -= length + m_buttonSpace;
            at = end;
        } else {
            at = begin;
            begin += length + m_buttonSpace;
        }
        if (vertical)
            b->move(int(std::lround((width() - b->width()) / 2.0)) + 1, at);
        else
            b->move(at, int(std::lround((height() - b->height()) / 2.0)));
        b->show();
    }
}

} // namespace Updater
