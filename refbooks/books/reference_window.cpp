#include "reference_window.h"

#include "book_hooks.h"

#include <core/data/main_data_module.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Refbooks::Books {

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kSaveQuestion = QStringLiteral("Данные были изменены . Сохранить данные?");

bool sameValue(const QVariant &a, const QVariant &b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a == b;
}

} // namespace

bool recordChanged(const DataSet &dataSet) {
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field &f = dataSet.field(i);
        if (f.kind() == Field::Kind::Data && !sameValue(f.oldValue(), f.value()))
            return true;
    }
    return false;
}

void addBookFields(DataSet &dataSet, std::span<const BookField> fields) {
    for (const BookField &field : fields) {
        Field &f = dataSet.addDataField(QString::fromLatin1(field.name), field.type, field.size);
        if (field.label)
            f.setDisplayLabel(QString::fromUtf8(field.label));
        f.setVisible(field.visible);
        f.setEmptyAsNull(true);
    }
}

void whenFocusLeaves(QWidget *container, std::function<void()> leave) {
    auto running = std::make_shared<bool>(false);
    QObject::connect(qApp, &QApplication::focusChanged, container,
                     [container, leave = std::move(leave), running](QWidget *old, QWidget *now) {
                         if (*running || !old || !container->isAncestorOf(old) || !now || container->isAncestorOf(now))
                             return;
                         // Focus going to another window (a list's popup, a calendar, a message
                         // box, another program) is no leaving: the user comes back to the page.
                         // Nor is focus that a widget hands on as it is hidden (the grid of a
                         // page giving way to its edit panel).
                         if (now->window() != container->window() || !old->isVisible())
                             return;
                         // Nor is a click on the frame around the page (the book, its MDI frame),
                         // which takes the focus when the user presses a button of the book's bars.
                         if (now->isAncestorOf(container))
                             return;
                         *running = true;
                         RunShowingErrors(leave);
                         *running = false;
                     });
}

void AskSaveChanges(DataSet &dataSet) {
    if (!dataSet.isEditing())
        return;
    dataSet.UpdateRecord(); // a date or number still being typed counts as changed
    if (recordChanged(dataSet) &&
        ShowMessageBox(kSaveQuestion, kAttention, Mb::IconQuestion | Mb::YesNo) == Id::Yes)
        dataSet.Post();
    dataSet.Cancel();
}

T_Reference::T_Reference(QWidget *owner, bool selectMode, const QString &formName)
    : QWidget(owner, selectMode ? Qt::Window : Qt::Widget),
      SelectMode(selectMode),
      dsRefer(Core::DM->Transact, QStringLiteral("dsRefer")),
      srRefer(&dsRefer),
      m_layout(formName) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("_Reference"));
    resize(750, 530);
    if (!SelectMode)
        setAttribute(Qt::WA_DeleteOnClose);
    // A book on the desk opens maximised until the user leaves it otherwise; one chosen from
    // opens as a window of its own at its size.
    Platform::Ui::setOpensMaximized(*this);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    dxBarManager1Bar = new QToolBar(QStringLiteral("Tools"), this);
    top->addWidget(dxBarManager1Bar);

    const auto makeAction = [this](const QString &text) {
        auto *a = new QAction(text, this);
        a->setToolTip(text);
        return a;
    };
    actClose = makeAction(QStringLiteral("Выход"));
    actAccpt = makeAction(QStringLiteral("Выбрать"));
    aIns = makeAction(QStringLiteral("Новый"));
    aEd = makeAction(QStringLiteral("Редактировать"));
    aCanc = makeAction(QStringLiteral("Отмена"));
    aDel = makeAction(QStringLiteral("Удалить"));
    aPost = makeAction(QStringLiteral("Сохранить"));
    aRef = makeAction(QStringLiteral("Обновить"));
    dxBarManager1Bar->addAction(actClose);
    btAccept = dxBarManager1Bar->addAction(QStringLiteral("Выбрать"));
    btAccept->setVisible(false);
    dxBarManager1Bar->addSeparator();
    for (QAction *a : {aIns, aEd, aCanc, aDel, aPost, aRef}) {
        a->setEnabled(false);
        dxBarManager1Bar->addAction(a);
    }
    const std::pair<QAction *, quint8> commands[] = {
        {aIns, DataSetCommand::Insert}, {aEd, DataSetCommand::Edit},     {aCanc, DataSetCommand::Cancel},
        {aDel, DataSetCommand::Delete}, {aPost, DataSetCommand::Post},   {aRef, DataSetCommand::Refresh}};
    for (const auto &[action, code] : commands)
        connect(action, &QAction::triggered, this, [this, code = code] {
            try {
                ExecuteAction(code);
            } catch (const AlreadyShownError &) {
            } catch (const Error &e) {
                ShowMessageBox(e.message(), kAttention, Mb::IconError);
            }
            updateActions();
        });
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(btAccept, &QAction::triggered, actAccpt, &QAction::trigger);
    connect(actAccpt, &QAction::triggered, this, [this] { accept(); });

    m_panel200 = new QStackedWidget(this);
    gdFrm4 = new DbGrid(&dsRefer, m_panel200);
    gdFrm4->setObjectName(QStringLiteral("gdFrm4"));
    // Records are typed in the edit panel, never in the grid; the grid's data controller still
    // inserts and edits for the shared toolbar.
    gdFrm4->dataSetModel()->setReadOnly(true);
    gdFrm4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdFrm4->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdFrm4->horizontalHeader()->setSectionsMovable(true);
    connect(gdFrm4, &QAbstractItemView::doubleClicked, this, [this] { gridDoubleClicked(); });
    // The edit panel scrolls: a book's rows may need more height than its window leaves them.
    m_panelScroll = new QScrollArea(m_panel200);
    m_panelScroll->setObjectName(QStringLiteral("cxDBVGScroll"));
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidgetResizable(true);
    cxDBVG = new EditPanel(&dsRefer, m_panelScroll);
    m_panelScroll->setWidget(cxDBVG);
    m_panel200->addWidget(gdFrm4);
    m_panel200->addWidget(m_panelScroll);
    m_body = new QVBoxLayout;
    m_body->addWidget(m_panel200, 1);
    top->addLayout(m_body, 1);

    if (!SelectMode)
        dxBarManager1Bar->hide();

    dsRefer.AfterOpen = [this](DataSet &) { FChanged = false; };
    dsRefer.BeforeDelete = [](DataSet &) {
        if (ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            Abort();
    };
    dsRefer.BeforePost = [this](DataSet &ds) { dsReferBeforePost(ds); };
    srRefer.OnStateChange = [this](DataSource &) { stateChanged(); };
    srRefer.OnDataChange = [this](DataSource &, Field *) { updateActions(); };
}

void T_Reference::deleteChildWidgets() {
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

T_Reference::~T_Reference() {
    deleteChildWidgets();
    if (!SelectMode && bookHooks().dropForm)
        bookHooks().dropForm(this);
}

void T_Reference::FormCreate() {
    dsRefer.Open();
    FClosing = false;
    FPostRejected = false;
    stateChanged();
}

bool T_Reference::IsActionEnabled(quint8 code) {
    switch (code) {
    case DataSetCommand::Delete:
        return true;
    case DataSetCommand::Edit:
        return !dsRefer.isEditing();
    default:
        return IsGridActionEnabled(gdFrm4, code);
    }
}

void T_Reference::ExecuteAction(quint8 code) {
    if (code == DataSetCommand::Delete) {
        try {
            dsRefer.Delete();
        } catch (const AbortError &) {
        }
        return;
    }
    ExecuteGridAction(gdFrm4, code);
}

bool T_Reference::HasCurrentRecord() const {
    return dsRefer.isActive() && !dsRefer.isEmpty() && dsRefer.state() != DataSetState::Insert;
}

void T_Reference::showAccept() { btAccept->setVisible(true); }

bool T_Reference::acceptVisible() const { return btAccept->isVisible(); }

void T_Reference::ShowModal() {
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center() - rect().center());
    setWindowModality(Qt::ApplicationModal);
    m_closedOnce = false;
    QEventLoop loop;
    connect(this, &T_Reference::closed, &loop, &QEventLoop::quit);
    show();
    if (!m_closedOnce)
        loop.exec();
}

void T_Reference::FormActivate() {
    if (!SelectMode && bookHooks().setDataSetActionsSource)
        bookHooks().setDataSetActionsSource(&srRefer);
}

void T_Reference::FormDeactivate() {
    if (!SelectMode && bookHooks().setDataSetActionsSource)
        bookHooks().setDataSetActionsSource(nullptr);
}

void T_Reference::dsReferBeforePost(DataSet &ds) {
    if (recordChanged(ds))
        FChanged = true;
    if (FChanged && FClosing &&
        ShowMessageBox(kSaveQuestion, kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes) {
        m_userDiscarded = true;
        Abort();
    }
}

void T_Reference::rejectPost() {
    FPostRejected = true;
    Abort();
}

void T_Reference::gridDoubleClicked() {
    try {
        dsRefer.Edit();
    } catch (const AbortError &) {
    }
}

bool T_Reference::FormCloseQuery() {
    FPostRejected = false;
    m_userDiscarded = false;
    if (!dsRefer.isEditing())
        return true;
    FClosing = true;
    if (RunShowingErrors([this] {
            dsRefer.Post();
            TryCommit(Core::DM->Transact, false);
        }))
        return true;
    // A No to the save question discards the edit and lets the window close. Any other failure
    // (the book's validation, a database error) keeps the window open with the user's values
    // still in edit, so that nothing typed is lost without the user saying so.
    if (m_userDiscarded || !dsRefer.isEditing()) {
        dsRefer.Cancel();
        return true;
    }
    return false;
}

void T_Reference::FormClose() {
    TryCommit(Core::DM->Transact, false);
    m_layout.storeGeometry(*this);
    m_layout.storeColumns(gdFrm4->objectName(), *gdFrm4->horizontalHeader());
}

void T_Reference::FormShow() {
    m_layout.restoreGeometry(*this);
    m_layout.restoreColumns(gdFrm4->objectName(), *gdFrm4->horizontalHeader());
}

void T_Reference::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    m_closedOnce = true;
    Q_EMIT closed();
}

void T_Reference::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool T_Reference::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

void T_Reference::stateChanged() {
    const bool editing = dsRefer.isEditing();
    // A record being edited or inserted is shown from its first row, never at the last place
    // scrolled to, so that typing lands in the fields the user sees.
    if (editing && m_panel200->currentWidget() != m_panelScroll)
        m_panelScroll->verticalScrollBar()->setValue(0);
    m_panel200->setCurrentWidget(editing ? static_cast<QWidget *>(m_panelScroll) : gdFrm4);
    updateActions();
}

void T_Reference::updateActions() {
    const std::pair<QAction *, quint8> commands[] = {
        {aIns, DataSetCommand::Insert}, {aEd, DataSetCommand::Edit},   {aCanc, DataSetCommand::Cancel},
        {aDel, DataSetCommand::Delete}, {aPost, DataSetCommand::Post}, {aRef, DataSetCommand::Refresh}};
    for (const auto &[action, code] : commands)
        action->setEnabled(IsActionEnabled(code));
}

} // namespace Refbooks::Books
