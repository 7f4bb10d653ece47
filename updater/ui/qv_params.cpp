/*
 * Implements a list of typed parameters, a scrolling grid that gives each of them an editor, and a
 * dialog around that grid. Setting a property reaches ParamChanged, which refreshes the editor
 * and, when needed, the layout; user input goes the other way through storeValue, which writes the
 * value and then notifies listeners. While the grid's update count is above zero both refresh and
 * layout are put off, and the final EndUpdate does them for all parameters. TqvParamsDialog edits
 * a copy of its parameters and takes the result back only when the dialog is accepted.
 */
#include "qv_params.h"

#include <updater/util/qv_utils.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Updater {

namespace {

// Relies on LabelBinding being a direct QObject child of its control. The result is null for a
// separator, which has no bound label.
LabelBinding *bindingOf(QWidget *editor) {
    return editor ? editor->findChild<LabelBinding *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool isEditType(TqvParameterType t) { return t == ptString || t == ptInteger || t == ptFloat; }

} // namespace

// ---- parameters --------------------------------------------------------------------------------

TqvParameter::~TqvParameter() {
    // The grid is told first, while the editor still exists and its event filter can be removed.
    if (m_owner && m_owner->Grid())
        m_owner->Grid()->ParamRemoved(this);
    // The editor takes its binding and label with it. If it was destroyed earlier, the QPointer is
    // null and nothing happens.
    delete m_editor.data();
}

int TqvParameter::Index() const { return m_owner ? m_owner->IndexOf(this) : -1; }

// layout is true for changes that can add, remove or replace a row's editor. A parameter whose
// list has no grid just stores its data.
void TqvParameter::changed(bool layout) {
    if (m_owner && m_owner->Grid())
        m_owner->Grid()->ParamChanged(this, layout);
}

void TqvParameter::SetCaption(const QString &v) {
    m_caption = v;
    changed(false);
}
void TqvParameter::SetCharCase(TCharCase v) {
    m_charCase = v;
    changed(false);
}
void TqvParameter::SetParamType(TqvParameterType v) {
    m_type = v;
    changed(true);
}
void TqvParameter::SetPasswordChar(QChar v) {
    m_passwordChar = v;
    changed(false);
}
void TqvParameter::SetPickListOptions(const TPickListOptions &v) {
    m_pick = v;
    changed(false);
}
void TqvParameter::SetReadOnly(bool v) {
    m_readOnly = v;
    changed(false);
}
void TqvParameter::SetRequired(bool v) {
    m_required = v;
    changed(false);
}
void TqvParameter::SetValue(const QVariant &v) {
    m_value = v;
    changed(false);
}
void TqvParameter::SetVisible(bool v) {
    m_visible = v;
    changed(true);
}

// Copies the fields directly instead of using the setters, so the grid is refreshed once and not
// nine times. Owner and editor stay those of this parameter.
void TqvParameter::Assign(const TqvParameter &s) {
    m_caption = s.m_caption;
    m_charCase = s.m_charCase;
    m_type = s.m_type;
    m_passwordChar = s.m_passwordChar;
    m_pick = s.m_pick;
    m_readOnly = s.m_readOnly;
    m_required = s.m_required;
    m_value = s.m_value;
    m_visible = s.m_visible;
    changed(true);
}

TqvParameter *TqvParameters::Add(const QString &caption, TqvParameterType type, const QVariant &value) {
    m_items.push_back(std::make_unique<TqvParameter>(this));
    TqvParameter *p = m_items.back().get();
    p->m_caption = caption;
    p->m_type = type;
    p->m_value = value;
    // The parameter is already in the list and fully filled, so this one notification creates its
    // editor and lays out the grid, unless an update is open.
    p->changed(true);
    return p;
}

void TqvParameters::Clear() {
    m_items.clear();
    if (m_grid)
        m_grid->UpdateLayout();
}

int TqvParameters::IndexOf(const TqvParameter *p) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == p)
            return int(i);
    return -1;
}

void TqvParameters::Assign(const TqvParameters &source) {
    if (m_grid)
        m_grid->BeginUpdate();
    // Parameters are reused by position, so their objects survive. Going from 5 to 3 drops the
    // last two and overwrites the rest; going from 3 to 5 overwrites three and adds two.
    while (Count() > source.Count())
        m_items.pop_back();
    for (int i = 0; i < source.Count(); ++i) {
        TqvParameter *p = i < Count() ? Items(i) : Add(QString());
        p->Assign(*source.Items(i));
    }
    if (m_grid)
        m_grid->EndUpdate();
}

// ---- grid --------------------------------------------------------------------------------------

TqvVerticalGrid::TqvVerticalGrid(QWidget *parent) : QScrollArea(parent), m_params(this) {
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("vgClient"));
    setWidget(m_client);
    // UpdateLayout sizes the client itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(260, 216);
}

TqvVerticalGrid::~TqvVerticalGrid() {
    // The parameters free their editors, which live on the client.
    m_updating = 1;
    // With the update count at 1 the layout call inside Clear returns at once. Clearing here, not
    // in the member's destructor, lets ParamRemoved still run on a complete grid.
    m_params.Clear();
}

// Also resets the margins that suit the position, so own margins have to be set afterwards.
// EndUpdate serves as a full refresh here, but it counts down an open update too; CreateWindow
// therefore calls this before BeginUpdate.
void TqvVerticalGrid::SetLabelPosition(TLabelLocation v) {
    m_labelPosition = v;
    if (v == llAbove) {
        m_leftMargin = 0;
        m_betweenMargin = 16;
    } else {
        m_betweenMargin = 3;
        m_leftMargin = 60;
    }
    EndUpdate();
}

void TqvVerticalGrid::SetLabelSpacing(int v) {
    m_labelSpacing = v;
    EndUpdate();
}
void TqvVerticalGrid::SetBetweenMargin(int v) {
    m_betweenMargin = v;
    UpdateLayout();
}
void TqvVerticalGrid::SetBorderMargin(int v) {
    m_borderMargin = v;
    UpdateLayout();
}
void TqvVerticalGrid::SetLeftMargin(int v) {
    m_leftMargin = v;
    UpdateLayout();
}
void TqvVerticalGrid::SetRightMargin(int v) {
    m_rightMargin = v;
    UpdateLayout();
}

// Only the call that brings the count to zero does the work: after two nested starts the first
// call returns at 1 and the second refreshes. At zero already, it simply refreshes everything.
void TqvVerticalGrid::EndUpdate() {
    if (m_updating > 0)
        --m_updating;
    if (m_updating > 0)
        return;
    for (int i = 0; i < m_params.Count(); ++i)
        RefreshEditor(m_params.Items(i));
    UpdateLayout();
}

void TqvVerticalGrid::ParamChanged(TqvParameter *p, bool layout) {
    if (m_updating > 0)
        return;
    RefreshEditor(p);
    if (layout)
        UpdateLayout();
}

void TqvVerticalGrid::ParamRemoved(TqvParameter *p) {
    // eventFilter walks the parameter list, so it should not see events of an editor that is being
    // destroyed along with its parameter.
    if (p->m_editor)
        p->m_editor->removeEventFilter(this);
}

// Makes sure the parameter has an editor of the class its type needs. A change from ptInteger to
// ptFloat keeps the edit and switches its mode, while a change from ptString to ptMemo replaces
// the widget.
void TqvVerticalGrid::makeEditor(TqvParameter *p) {
    QWidget *old = p->m_editor;
    const TqvParameterType type = p->m_type;
    if (old) {
        const bool wasEdit = qobject_cast<TqvLabeledEditControl *>(old) != nullptr;
        const bool fits = isEditType(type) ? wasEdit
                          : type == ptPickList ? qobject_cast<TqvLabeledComboControl *>(old) != nullptr
                          : type == ptMemo     ? qobject_cast<TqvLabeledMemoControl *>(old) != nullptr
                                               : qobject_cast<TqvBevelPanel *>(old) != nullptr;
        if (fits) {
            if (auto *edit = qobject_cast<TqvLabeledEditControl *>(old))
                edit->SetEditType(type == ptInteger ? TqvEditControl::etInteger
                                  : type == ptFloat ? TqvEditControl::etFloat
                                                    : TqvEditControl::etString);
            return;
        }
        delete old;
    }
    QWidget *editor = nullptr;
    if (type == ptSeparator) {
        editor = new TqvBevelPanel(m_client);
    } else if (type == ptPickList) {
        auto *combo = new TqvLabeledComboControl(m_client);
        combo->SetDropDownList(true);
        // Capturing the bare pointer works because the editor, and with it the connection, is
        // freed in the parameter's destructor.
        connect(combo, &QComboBox::activated, this, [this, p] { storeValue(p); });
        editor = combo;
    } else if (type == ptMemo) {
        auto *memo = new TqvLabeledMemoControl(m_client);
        memo->resize(memo->width(), 46);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // For a label at the left: it lines up with the memo's first line, not its middle.
        memo->EditLabel()->SetLayout(TqvBoundLabelControl::tlTop);
        memo->EditLabel()->setWordWrap(true);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, p] { storeValue(p); });
        editor = memo;
    } else {
        auto *edit = new TqvLabeledEditControl(m_client);
        edit->SetEditType(type == ptInteger ? TqvEditControl::etInteger
                          : type == ptFloat ? TqvEditControl::etFloat
                                            : TqvEditControl::etString);
        // textEdited is emitted for user input and not for setText, so neither the case conversion
        // below nor RefreshEditor triggers it again.
        connect(edit, &QLineEdit::textEdited, this, [this, p, edit](const QString &text) {
            QString t = text;
            if (p->m_charCase != TqvParameter::ecNormal) {
                t = p->m_charCase == TqvParameter::ecUpperCase ? text.toUpper() : text.toLower();
                if (t != text) {
                    // setText moves the cursor to the end, which would disturb typing in the
                    // middle of the text.
                    const int at = edit->cursorPosition();
                    edit->setText(t);
                    edit->setCursorPosition(at);
                }
            }
            storeValue(p);
        });
        // Leaving a numeric edit tidies its text with setText, which emits no textEdited; this
        // connection picks up the tidied number.
        connect(edit, &QLineEdit::editingFinished, this, [this, p] { storeValue(p); });
        editor = edit;
    }
    // The editor stays hidden until RefreshEditor applies the parameter's own visibility.
    editor->setVisible(false);
    editor->installEventFilter(this);
    p->m_editor = editor;
}

// Brings editor, label, colours and content in line with the parameter. It may replace the editor,
// so a pointer fetched earlier can be stale afterwards.
void TqvVerticalGrid::RefreshEditor(TqvParameter *p) {
    makeEditor(p);
    QWidget *e = p->m_editor;
    if (auto *bevel = qobject_cast<TqvBevelPanel *>(e)) {
        bevel->SetCaption(p->m_caption);
    } else if (LabelBinding *b = bindingOf(e)) {
        QFont f = b->EditLabel()->font();
        // The bold font is set before the caption, because SetCaption measures the label with the
        // current font.
        f.setBold(p->m_required);
        b->EditLabel()->setFont(f);
        b->EditLabel()->SetCaption(p->m_caption);
        b->SetLabelSpacing(m_labelSpacing);
        b->SetLabelPosition(m_labelPosition);
    }
    e->setVisible(p->m_visible);
    QPalette pal = e->palette();
    if (p->m_readOnly && !qobject_cast<TqvBevelPanel *>(e)) {
        e->setEnabled(false);
        // pal is the editor's own palette, so these colours persist; the other branch takes them
        // from the grid again when read-only is lifted.
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        pal.setColor(QPalette::Text, pal.color(QPalette::Disabled, QPalette::WindowText));
    } else {
        e->setEnabled(true);
        pal.setColor(QPalette::Base, palette().color(QPalette::Base));
        pal.setColor(QPalette::Text, palette().color(QPalette::Text));
    }
    e->setPalette(pal);
    const QString text = p->AsString();
    if (auto *edit = qobject_cast<TqvLabeledEditControl *>(e)) {
        // Only the displayed text is converted; the stored value keeps its case until storeValue
        // takes over the edit's text.
        QString shown = text;
        if (p->m_charCase == TqvParameter::ecUpperCase)
            shown = shown.toUpper();
        else if (p->m_charCase == TqvParameter::ecLowerCase)
            shown = shown.toLower();
        if (edit->text() != shown)
            edit->setText(shown);
        // The character serves as a switch only: when it is set, the style's own mask is shown.
        edit->setEchoMode(p->m_passwordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    } else if (auto *memo = qobject_cast<TqvLabeledMemoControl *>(e)) {
        if (memo->toPlainText() != text) {
            // Unlike textEdited, textChanged also fires for changes made by code and would store
            // the value again.
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
        }
    } else if (auto *combo = qobject_cast<TqvLabeledComboControl *>(e)) {
        const QSignalBlocker block(combo);
        combo->clear();
        // Items and Description are matched by position. With Items "0", "1" and Description "No",
        // "Yes", the value "1" shows "Yes", and choosing "No" stores "0". A value missing from
        // Items leaves nothing selected.
        combo->addItems(p->m_pick.ShowDescription ? p->m_pick.Description : p->m_pick.Items);
        combo->setCurrentIndex(int(p->m_pick.Items.indexOf(text)));
    }
}

// Takes the user's input into the parameter. It writes m_value directly, because SetValue would
// refresh the editor being typed in.
void TqvVerticalGrid::storeValue(TqvParameter *p) {
    QWidget *e = p->m_editor;
    const int index = m_params.IndexOf(p);
    if (index < 0)
        return;
    if (auto *combo = qobject_cast<TqvLabeledComboControl *>(e)) {
        const int i = combo->currentIndex();
        if (i >= 0 && i < p->m_pick.Items.size())
            p->m_value = p->m_pick.Items[i];
    } else {
        const QString text = qobject_cast<QLineEdit *>(e) ? static_cast<QLineEdit *>(e)->text()
                                                          : static_cast<QPlainTextEdit *>(e)->toPlainText();
        // Several signals can report the same text, so an unchanged value ends here without a
        // notification.
        if (text == p->AsString() && !p->m_value.isNull())
            return;
        // A parameter without a value stays null when its editor is merely visited and left empty.
        if (text.isEmpty() && p->m_value.isNull())
            return;
        // The value becomes a string here, for ptInteger and ptFloat too.
        p->m_value = text;
    }
    // The signal goes first, so the dialog has updated its OK action before the callback runs.
    Q_EMIT ValueStored(index);
    if (OnParamChange)
        OnParamChange(this, index);
}

// Stacks the visible editors from top to bottom, each with its own height, and fits the client to
// them. It also scrolls back to the top.
void TqvVerticalGrid::UpdateLayout() {
    if (m_updating > 0)
        return;
    verticalScrollBar()->setValue(0);
    const int clientWidth = viewport()->width();
    QList<TqvParameter *> shown;
    for (int i = 0; i < m_params.Count(); ++i)
        if (m_params.Items(i)->m_visible && m_params.Items(i)->m_editor)
            shown << m_params.Items(i);
    int top = m_borderMargin;
    bool firstEditor = true;
    int step = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QWidget *e = shown[i]->m_editor;
        const bool separator = shown[i]->m_type == ptSeparator;
        int left, width;
        if (separator) {
            left = m_borderMargin;
            width = clientWidth - 2 * m_borderMargin;
        } else {
            left = m_leftMargin + m_borderMargin;
            width = clientWidth - (m_rightMargin + m_leftMargin + 2 * m_borderMargin);
        }
        // Above-labels need room over the first editor as well. With border margin 8, between
        // margin 16 and editors 22 high, the tops are 8 + 16 = 24 and 24 + 22 + 16 = 62. A
        // separator has no label above it, so it gives the gap back and starts at 62 - 16 = 46,
        // right below the previous editor.
        if (m_labelPosition == llAbove) {
            if (separator)
                top -= m_betweenMargin;
            else if (firstEditor)
                top += m_betweenMargin;
        }
        if (!separator)
            firstEditor = false;
        e->setGeometry(left, top, qMax(0, width), e->height());
        // A hidden editor gets its move event only when shown: its label is placed here.
        if (LabelBinding *b = bindingOf(e))
            b->SetLabelPosition();
        // One scroll step moves by about one row, measured on the first visible one.
        if (i == 0)
            step = e->height() + m_betweenMargin;
        top += e->height();
        if (i + 1 < shown.size())
            top += m_betweenMargin;
    }
    // No gap was added after the last row, so the client ends exactly at its lower edge.
    m_client->resize(clientWidth, qMax(top, 0));
    if (step > 0)
        verticalScrollBar()->setSingleStep(step);
}

void TqvVerticalGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // This also covers the vertical scroll bar appearing, which narrows the viewport and with it
    // the editors.
    UpdateLayout();
}

bool TqvVerticalGrid::eventFilter(QObject *watched, QEvent *event) {
    // Focus on the first or last shown editor scrolls to the very end of the range, which brings a
    // label above the first one into view too. The event itself is passed on.
    if (event->type() == QEvent::FocusIn) {
        QList<TqvParameter *> shown;
        for (int i = 0; i < m_params.Count(); ++i)
            if (m_params.Items(i)->m_visible && m_params.Items(i)->m_editor)
                shown << m_params.Items(i);
        if (!shown.isEmpty() && watched == shown.first()->m_editor)
            verticalScrollBar()->setValue(0);
        else if (!shown.isEmpty() && watched == shown.last()->m_editor)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- dialog ------------------------------------------------------------------------------------

TfrmParamList::TfrmParamList() {
    setObjectName(QStringLiteral("frmParamList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    m_header->setAutoFillBackground(true);
    QPalette white = m_header->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_header->setPalette(white);
    m_header->setFixedHeight(TDialogUtils::Scale(54));
    m_image = new QLabel(m_header);
    m_image->setGeometry(8, 8, 38, 38);
    m_caption = new QLabel(m_header);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->move(54, 8);
    m_description = new QLabel(m_header);
    m_description->move(54, 28);
    layout->addWidget(m_header);
    auto *line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    layout->addWidget(line1);

    m_grid = new TqvVerticalGrid(this);
    m_grid->setObjectName(QStringLiteral("vgParams"));
    m_grid->setFrameShape(QFrame::NoFrame);
    // The stretch factor gives all spare height to the grid; header and buttons keep their fixed
    // heights.
    layout->addWidget(m_grid, 1);
    auto *line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    layout->addWidget(line2);

    m_ok = new QAction(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("aiOK"));
    connect(m_ok, &QAction::triggered, this, &QDialog::accept);
    m_buttons = new TqvButtonPanel(this);
    m_buttons->setFixedHeight(38);
    TqvButtonItem *ok = m_buttons->Add();
    ok->SetAction(m_ok);
    ok->SetDefault(true);
    TqvButtonItem *cancel = m_buttons->Add();
    cancel->SetCaption(QStringLiteral("&Cancel"));
    cancel->SetCancel(true);
    // This item has no action, so its button is connected to reject directly.
    connect(cancel->Button(), &QPushButton::clicked, this, &QDialog::reject);
    // The captions come from the program's texts.
    m_ok->setText(QStringLiteral("&OK"));
    // The OK item has no caption of its own and takes the text from its action, while this one has
    // to be set on the item.
    cancel->SetCaption(QStringLiteral("О&тмена"));
    layout->addWidget(m_buttons);

    connect(m_grid, &TqvVerticalGrid::ValueStored, this, &TfrmParamList::aiOKUpdate);
}

// Checks the whole list and does not look at visibility, so a hidden required parameter without a
// value keeps OK disabled too. Text made of spaces counts as empty.
void TfrmParamList::aiOKUpdate() {
    bool ok = true;
    TqvParameters &params = m_grid->Params();
    for (int i = 0; i < params.Count(); ++i) {
        const TqvParameter *p = params.Items(i);
        if (p->Required() && (p->Value().isNull() || p->AsString().trimmed().isEmpty()))
            ok = false;
    }
    m_ok->setEnabled(ok);
}

void TfrmParamList::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The dialog's layout has given the grid its size by now, so the editors are fitted to the
    // real viewport width.
    m_grid->UpdateLayout();
    aiOKUpdate();
    TqvParameters &params = m_grid->Params();
    if (params.Count() > 0 && params.Items(0)->Editor())
        params.Items(0)->Editor()->setFocus();
}

std::unique_ptr<TfrmParamList> TqvParamsDialog::CreateWindow() const {
    auto w = std::make_unique<TfrmParamList>();
    w->setWindowTitle(Title);
    w->lbCaption()->setText(HeaderCaption);
    // The header has no layout, so its labels have to be sized to their text by hand.
    w->lbCaption()->adjustSize();
    w->lbDescription()->setText(HeaderDescription);
    w->lbDescription()->adjustSize();
    if (ShowHeader == htNone) {
        w->pnlHeader()->hide();
    } else if (ShowHeader == htOnlyCaption) {
        w->imgHeader()->hide();
        w->lbDescription()->hide();
        // The picture is hidden in this mode, so the caption moves left into its place.
        w->lbCaption()->move(8, w->lbCaption()->y());
        w->pnlHeader()->setFixedHeight(TDialogUtils::Scale(30));
    }
    const QIcon picture = HeaderImageAppIcon ? QApplication::windowIcon() : HeaderImage;
    if (!picture.isNull())
        w->imgHeader()->setPixmap(picture.pixmap(32, 32));
    w->resize(TDialogUtils::Scale(DialogWidth), TDialogUtils::Scale(DialogHeight));
    TqvVerticalGrid *grid = w->vgParams();
    // Has to come before the margins below, because it overwrites them with its defaults.
    grid->SetLabelPosition(LabelPosition);
    if (LabelPosition == llAbove)
        grid->SetBetweenMargin(TDialogUtils::Scale(16));
    else
        grid->SetLeftMargin(TDialogUtils::Scale(DividerPos));
    // Holds back refresh and layout while the copies are added, so the editors are made once, in
    // EndUpdate.
    grid->BeginUpdate();
    for (int i = 0; i < Params.Count(); ++i) {
        const TqvParameter *source = Params.Items(i);
        TqvParameter *p = grid->Params().Add(source->Caption(), source->ParamType());
        p->Assign(*source);
    }
    grid->EndUpdate();
    // Set after the grid is filled, so the callback hears of changes made later.
    grid->OnParamChange = OnParamsChange;
    // Filling the grid emits no ValueStored, so the first state of OK has to be computed here.
    w->aiOKUpdate();
    return w;
}

bool TqvParamsDialog::Execute() {
    std::unique_ptr<TfrmParamList> w = CreateWindow();
    // A rejected dialog leaves Params untouched, since the edits were made on the grid's own
    // copies.
    if (w->exec() != QDialog::Accepted)
        return false;
    Params.Assign(w->vgParams()->Params());
    return true;
}

} // namespace Updater
