#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QAction;


namespace Updater {

// The updater's small control set: edit, combo and memo controls that carry their own label, a
// caption-with-line separator, a button with an optional drop-down menu and a bar that lays out a
// collection of buttons. The controls are placed by pixel geometry (their parents lay them out),
// so the label rules below are pixel rules.

enum TLabelLocation { llLeft, llAbove };
enum TBtnAlignment { baBegin, baEnd };
// The docking of a button panel: left or right makes it a vertical bar, anything else horizontal.
enum TPanelAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The label owned by a labelled control ("SubLabel"). It sizes itself to its caption and asks its
// owner to place it again whenever that size changes; its own position is the owner's business.
class TqvBoundLabelControl : public QLabel {
    Q_OBJECT
public:
    enum TextLayout { tlTop, tlCenter, tlBottom };
    explicit TqvBoundLabelControl(QWidget *owner);
    TextLayout Layout() const { return m_layout; }
    void SetLayout(TextLayout layout);
    void SetCaption(const QString &caption);

Q_SIGNALS:
    void SizeChanged();

private:
    TextLayout m_layout = tlCenter;
};

// Places a control's bound label beside or above it and keeps it there when the control moves,
// resizes, is shown or hidden or gets another parent. One per labelled control.
class LabelBinding : public QObject {
    Q_OBJECT
public:
    explicit LabelBinding(QWidget *control);
    // The label goes with its control.
    ~LabelBinding() override;
    TqvBoundLabelControl *EditLabel() const { return m_label; }
    TLabelLocation LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelLocation position);
    int LabelSpacing() const { return m_spacing; }
    void SetLabelSpacing(int spacing);
    // Places the label again at the current label position.
    void SetLabelPosition();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;                    // not owned
    QPointer<TqvBoundLabelControl> m_label; // owned; its parent is the control's parent
    TLabelLocation m_position = llAbove;
    int m_spacing = 2;
};

// An edit with numeric input modes. etString takes any text; the other modes take digits, one
// decimal separator (float modes) and a leading "-" (signed modes), and tidy the number up when
// the control is left.
class TqvEditControl : public QLineEdit {
    Q_OBJECT
public:
    enum TEditType { etString, etInteger, etFloat, etUnsignedInteger, etUnsignedFloat };
    explicit TqvEditControl(QWidget *parent = nullptr);
    TEditType EditType() const { return m_type; }
    void SetEditType(TEditType type) { m_type = type; }
    // What leaving the control does to its text (also run by the focus-out handler).
    void DoExit();
    // The text of a numeric edit as leaving the control leaves it, for the decimal separator given.
    static QString TidyNumber(const QString &text, TEditType type, QChar separator);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TEditType m_type = etString;
};

class TqvLabeledEditControl : public TqvEditControl {
    Q_OBJECT
public:
    explicit TqvLabeledEditControl(QWidget *parent = nullptr);
    LabelBinding &Label() { return m_binding; }
    TqvBoundLabelControl *EditLabel() const { return m_binding.EditLabel(); }

private:
    LabelBinding m_binding;
};

class TqvComboControl : public QComboBox {
    Q_OBJECT
public:
    explicit TqvComboControl(QWidget *parent = nullptr);
    bool DropDownList() const { return !isEditable(); }
    void SetDropDownList(bool value) { setEditable(!value); }
};

class TqvLabeledComboControl : public TqvComboControl {
    Q_OBJECT
public:
    explicit TqvLabeledComboControl(QWidget *parent = nullptr);
    LabelBinding &Label() { return m_binding; }
    TqvBoundLabelControl *EditLabel() const { return m_binding.EditLabel(); }

private:
    LabelBinding m_binding;
};

class TqvMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TqvMemo(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
};

class TqvLabeledMemoControl : public TqvMemo {
    Q_OBJECT
public:
    explicit TqvLabeledMemoControl(QWidget *parent = nullptr);
    LabelBinding &Label() { return m_binding; }
    TqvBoundLabelControl *EditLabel() const { return m_binding.EditLabel(); }

private:
    LabelBinding m_binding;
};

// A separator: the caption at the left followed by a horizontal line through the middle.
class TqvBevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TqvBevelPanel(QWidget *parent = nullptr);
    QString Caption() const;
    void SetCaption(const QString &caption);
    QWidget *Line() const { return m_line; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeLine();
    QLabel *m_caption; // owned
    QWidget *m_line;   // owned
};

// A button that can open a menu below itself after its normal click.
class TqvButton : public QPushButton {
    Q_OBJECT
public:
    explicit TqvButton(QWidget *parent = nullptr);
    QMenu *DropDownMenu() const { return m_menu; }
    void SetDropDownMenu(QMenu *menu) { m_menu = menu; }

private:
    void showMenu();
    QPointer<QMenu> m_menu; // not owned
};

class TqvButtonPanel;

// One button of a panel; it owns its TqvButton, and every property writes through to it. With an
// action the button's enabled state and visibility follow the action, and so does its caption
// unless the item was given one of its own.
class TqvButtonItem : public QObject {
    Q_OBJECT
public:
    TqvButtonItem(TqvButtonPanel *panel, int index);
    ~TqvButtonItem() override;

    QAction *Action() const { return m_action; }
    void SetAction(QAction *action);
    TBtnAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TBtnAlignment a);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool v);
    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Default() const { return m_default; }
    void SetDefault(bool v);
    QMenu *DropDownMenu() const { return m_menu; }
    void SetDropDownMenu(QMenu *menu);
    bool Enabled() const;
    void SetEnabled(bool v);
    void SetImage(const QIcon &icon);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int v) { m_modalResult = v; }
    int Tag() const { return m_tag; }
    void SetTag(int tag);
    bool Visible() const;
    void SetVisible(bool v);
    int Width() const { return m_width; }
    void SetWidth(int w);
    TqvButton *Button() const { return m_button; }
    int Index() const;

    // Copies the item's properties to its button.
    void Update();

private:
    void click();

    TqvButtonPanel *m_panel; // not owned: the panel owns the item
    TqvButton *m_button;     // owned through the panel's widget tree, freed with the item
    QPointer<QAction> m_action;
    TBtnAlignment m_alignment = baEnd;
    bool m_cancel = false;
    QString m_caption = QStringLiteral("Кнопка");
    bool m_captionSet = false; // an own caption wins over the action's
    bool m_default = false;
    QPointer<QMenu> m_menu;
    bool m_enabled = true;
    QString m_hint;
    int m_modalResult = 0;
    int m_tag = 0;
    bool m_visible = true;
    int m_width = 75;
};

// A bar of buttons: items aligned to its end fill it from the right edge, items aligned to its
// beginning from the left (in reverse item order); hidden items leave no gap.
class TqvButtonPanel : public QWidget {
    Q_OBJECT
public:
    explicit TqvButtonPanel(QWidget *parent = nullptr);
    ~TqvButtonPanel() override;

    TqvButtonItem *Add();
    void Delete(int index);
    int Count() const { return int(m_items.size()); }
    TqvButtonItem *GetButton(int index) const { return m_items.value(index); }
    int IndexOf(const TqvButtonItem *item) const { return int(m_items.indexOf(const_cast<TqvButtonItem *>(item))); }

    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int h);
    int ButtonSpace() const { return m_buttonSpace; }
    void SetButtonSpace(int s);
    TLabelLocation ImageLocation() const { return m_imageLocation; }
    void SetImageLocation(TLabelLocation l);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool v);
    TPanelAlign Align() const { return m_align; }
    void SetAlign(TPanelAlign a);

    // (Sender, ButtonIndex, ATag) after the item's action ran.
    std::function<void(TqvButtonPanel *, int, int)> OnButtonClickEx;

    void ArrangeButtons();
    // An item that became the default makes every other item non-default.
    void DefaultChanged(TqvButtonItem *item);
    void ButtonClicked(TqvButtonItem *item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<TqvButtonItem *> m_items; // owned
    int m_buttonHeight = 25;
    int m_buttonSpace = 6;
    TLabelLocation m_imageLocation = llLeft;
    bool m_showHint = false;
    TPanelAlign m_align = alNone;
};

} // namespace Updater
