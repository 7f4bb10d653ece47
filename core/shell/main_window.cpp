#include "main_window.h"

#include "action_module.h"
#include "main_data_module_actions.h"
#include "shell_open.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <core/util/text_services.h>
#include <platform/settings/registry.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace Core {

TfrmMainVelgor *frmMainVelgor = nullptr;

namespace {

const QString kWindowName = QStringLiteral("frmMainVelgor");

// How often the action states follow the active window and its data.
constexpr int kUpdateIntervalMs = 250;

} // namespace

// --- TBarButton ---------------------------------------------------------------------------

TBarButton::TBarButton(const QString &name, const QString &caption, QWidget *parent) : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
}

void TBarButton::bind(QAction *action) {
    if (m_bound == action)
        return;
    if (!m_bound)
        m_ownIcon = icon();
    unbind();
    m_bound = action;
    if (action) {
        setDefaultAction(action);
        keepOwnIcon();
    }
}

void TBarButton::keepOwnIcon() {
    if (m_bound && m_bound->icon().isNull())
        setIcon(m_ownIcon);
}

void TBarButton::actionEvent(QActionEvent *event) {
    QToolButton::actionEvent(event);
    // The button copies the whole action again on every change of it.
    if (event->type() == QEvent::ActionChanged && event->action() == m_bound)
        keepOwnIcon();
}

void TBarButton::unbind() {
    if (QAction *old = m_bound.data()) {
        const QString caption = text();
        const QIcon picture = icon();
        removeAction(old);
        setDefaultAction(nullptr);
        setText(caption);
        setIcon(picture);
    }
    m_bound = nullptr;
}

void TBarButton::setShown(bool shown) {
    if (m_barItem)
        m_barItem->setVisible(shown);
    else
        setVisible(shown);
}

bool TBarButton::isShown() const { return m_barItem ? m_barItem->isVisible() : isVisible(); }

// --- TBarItem -----------------------------------------------------------------------------

TBarItem::TBarItem(const QString &name, QObject *parent) : QAction(parent) {
    setObjectName(name);
    setVisible(false);
    // The bound command belongs to a child window; its errors end in the error net.
    Platform::Ui::onTriggered(this, this, [this] {
        if (m_bound)
            m_bound->trigger();
    });
}

void TBarItem::bind(QAction *action) {
    disconnect(m_changed);
    m_bound = action;
    if (action)
        m_changed = connect(action, &QAction::changed, this, &TBarItem::follow);
    follow();
}

void TBarItem::follow() {
    if (!m_bound) {
        setVisible(false);
        return;
    }
    setText(m_bound->text());
    setIcon(m_bound->icon());
    setEnabled(m_bound->isEnabled());
    setVisible(true);
}

// --- TfrmMainVelgor -----------------------------------------------------------------------

TfrmMainVelgor::TfrmMainVelgor(TDMm &dmm, TDMActions &dma, QWidget *parent)
    : QMainWindow(parent), m_dmm(dmm), m_dma(dma) {
    setObjectName(kWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    frmMainVelgor = this;
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);

    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(StatusPanels[i]);
    }
    // Panels are 7 pixels a character wide; a small font keeps their texts inside.
    QFont small = statusBar()->font();
    small.setPointSize(8);
    statusBar()->setFont(small);
    StatusPanels[0]->setFixedWidth(435);
    StatusPanels[1]->setFixedWidth(130);
    StatusPanels[2]->setMinimumWidth(130);

    buildMenus();
    buildToolbars();

    m_dma.KladrCheckEnabled = [this] { return dxBarButtonIsNewKLADR->isChecked(); };
    if (DBUpdateFailed) {
        dxBarSubItem1->menuAction()->setEnabled(false);
        dxBarSubItemWork->menuAction()->setEnabled(false);
    }

    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateActions(); });
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(kUpdateIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &TfrmMainVelgor::UpdateActions);
    m_updateTimer->start();
    UpdateActions();
}

TfrmMainVelgor::~TfrmMainVelgor() {
    m_updateTimer->stop();
    // Children go first, while the action owners their close handlers touch are still alive.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        delete sub;
    m_dma.KladrCheckEnabled = nullptr;
    if (frmMainVelgor == this)
        frmMainVelgor = nullptr;
    // The frame frees the data modules: the main data module first, then the action module.
    delete DM;
    delete DMm;
}

QString TfrmMainVelgor::BuildCaption(const QString &version, const QStringList &arguments) {
    QString caption = QStringLiteral("RUZ \"Велгор\"") + QStringLiteral("   версия ") + version
        + QStringLiteral(" [net]");
    if (arguments.size() > 1 && arguments[1] == u"-test")
        caption += QStringLiteral(" [testmode]");
    return caption;
}

QWidget *TfrmMainVelgor::ActiveChild() const {
    QMdiSubWindow *sub = MdiArea->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QList<QWidget *> TfrmMainVelgor::Children() const {
    QList<QWidget *> list;
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget())
            list << sub->widget();
    return list;
}

void TfrmMainVelgor::AddChild(QWidget *window) {
    // A window that chose its size keeps it; the frame adds its title bar and borders.
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = window->size();
    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (sized) {
        sub->ensurePolished();
        const QMargins m = sub->contentsMargins();
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        sub->resize(wanted.width() + m.left() + m.right(), wanted.height() + m.top() + m.bottom() + title);
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    Platform::Ui::keepNormalGeometry(*sub);
    dxBarListWindows.append({window->windowTitle(), window});
    window->show();
    // A document window never opens larger than the area or past its edges. One that opens
    // maximised (as built, as the user left it, or as the area maximises the next active window)
    // gets a normal place inside the area too, for when the user restores it.
    if (sub->isMaximized()) {
        sub->showNormal();
        Platform::Ui::fitWindow(*window);
        sub->showMaximized();
    } else {
        Platform::Ui::fitWindow(*window);
    }
    MdiArea->setActiveSubWindow(sub);
}

void TfrmMainVelgor::BringToFront(QWidget *window) {
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget() == window) {
            if (sub->isMinimized() || sub->isHidden())
                sub->showNormal();
            // A window moved out of the area comes back into it.
            Platform::Ui::fitWindow(*window);
            MdiArea->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
}

void TfrmMainVelgor::ReleaseEditorButtons() {
    if (TfrmMainVelgor *w = frmMainVelgor)
        ApplySharedButtons({{w->dxBarLargeButtonExpand, nullptr, false},
                            {w->dxBarLargeButtonCollapse, nullptr, false},
                            {w->dxBarLargeButtonCalcHL, nullptr, false}});
}

void TfrmMainVelgor::ApplySharedButtons(const QList<SharedButtonState> &states) {
    for (const SharedButtonState &s : states) {
        if (!s.button)
            continue;
        if (s.action)
            s.button->bind(s.action);
        else
            s.button->unbind();
        s.button->setEnabled(s.enabled);
        if (s.visible >= 0)
            s.button->setShown(s.visible == 1);
    }
}

void TfrmMainVelgor::SetSharedButtonRules(QWidget *child, QList<SharedButtonState> onActivate,
                                          QList<SharedButtonState> onClose) {
    connect(MdiArea, &QMdiArea::subWindowActivated, child,
            [child, onActivate](QMdiSubWindow *sub) {
                if (sub && sub->widget() == child)
                    ApplySharedButtons(onActivate);
            });
    // Released from the frame: the child's own slots no longer run while it is destroyed.
    connect(child, &QObject::destroyed, this, [this, onClose] {
        ApplySharedButtons(onClose);
        UpdateActions();
    });
    if (ActiveChild() == child)
        ApplySharedButtons(onActivate);
}

void TfrmMainVelgor::ResetSharedButtons() {
    ApplySharedButtons({
        {dxBarLargeButtonPrint, nullptr, false},
        {dxBarLargeButtonExportXML, nullptr, false},
        {dxBarLargeButtonImportXML, m_dmm.actCrutchImportXML, m_dmm.actCrutchImportXML->isEnabled()},
        {dxBarLargeButtonExportJournal, nullptr, false},
        {dxBarLargeButtonExpand, nullptr, false},
        {dxBarLargeButtonCollapse, nullptr, false},
    });
}

int TfrmMainVelgor::CurrentWindowListEntry() const {
    QWidget *active = ActiveChild();
    if (!active)
        return -1;
    for (qsizetype i = 0; i < dxBarListWindows.size(); ++i)
        if (dxBarListWindows[i].window == active)
            return int(i);
    return -1;
}

void TfrmMainVelgor::UpdateActions() {
    m_dmm.UpdateActions();
    m_dma.UpdateActions();
}

void TfrmMainVelgor::buildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("BarManagerMenu"));

    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    file->addAction(m_dmm.WindowClose1);
    dxBarButtonPrint = file->addAction(QStringLiteral("Печать"));
    dxBarButtonPrint->setObjectName(QStringLiteral("dxBarButtonPrint"));
    dxBarButtonPrint->setEnabled(false);
    connect(dxBarButtonPrint, &QAction::triggered, this, [this] { barItemClicked(QStringLiteral("dxBarButtonPrint")); });
    file->addAction(m_dmm.actExit);

    QMenu *edit = bar->addMenu(QStringLiteral("&Правка"));
    edit->addActions({m_dmm.EditCut1, m_dmm.EditCopy1, m_dmm.EditPaste1, m_dmm.EditUndo1, m_dmm.SearchFind1});

    dxBarSubItem1 = bar->addMenu(QStringLiteral("Справочники"));
    dxBarSubItem1->setObjectName(QStringLiteral("dxBarSubItem1"));
    QMenu *persons = dxBarSubItem1->addMenu(QStringLiteral("Физ. лица"));
    persons->addActions({m_dma.actEIns, m_dma.actED, m_dma.actER, m_dma.actEO});
    QMenu *orgs = dxBarSubItem1->addMenu(QStringLiteral("Организации"));
    orgs->addActions({m_dma.actOrgI, m_dma.actOrgM});
    dxBarSubItem1->addAction(m_dma.actPeriod);
    dxBarSubItem1->addAction(m_dma.actNormativ);
    dxBarSubItem1->addSeparator();
    QMenu *okved = dxBarSubItem1->addMenu(QStringLiteral("Классификатор ОКВЭД"));
    okved->addActions({m_dmm.actOKVED, m_dmm.actOKVED22});

    dxBarSubItemWork = bar->addMenu(QStringLiteral("Учетная работа"));
    dxBarSubItemWork->setObjectName(QStringLiteral("dxBarSubItemWork"));
    dxBarSubItemWork->addActions({m_dma.actHL, m_dma.actF4, m_dma.actF4a, m_dma.actCrypto, m_dma.actELNJournal});

    dxBarSubItemService = bar->addMenu(QStringLiteral("Сервис"));
    dxBarSubItemService->setObjectName(QStringLiteral("dxBarSubItemService"));
    dxBarSubItemSets = dxBarSubItemService->addMenu(QStringLiteral("Настройки"));
    dxBarSubItemSets->setObjectName(QStringLiteral("dxBarSubItemSets"));
    // A menu item of its own, so that hiding it leaves the action alone.
    dxBarLargeButtonAccess = dxBarSubItemSets->addAction(m_dmm.actAccess->text());
    dxBarLargeButtonAccess->setObjectName(QStringLiteral("dxBarLargeButtonAccess"));
    connect(dxBarLargeButtonAccess, &QAction::triggered, m_dmm.actAccess, &QAction::trigger);
    connect(m_dmm.actAccess, &QAction::changed, dxBarLargeButtonAccess,
            [this] { dxBarLargeButtonAccess->setEnabled(m_dmm.actAccess->isEnabled()); });
    dxBarSubItemSets->addAction(m_dma.actProxySet);
    dxBarButtonIsNewVersionShow = dxBarSubItemSets->addAction(QStringLiteral("Проверять версию при запуске программы"));
    dxBarButtonIsNewVersionShow->setObjectName(QStringLiteral("dxBarButtonIsNewVersionShow"));
    dxBarButtonIsNewVersionShow->setCheckable(true);
    connect(dxBarButtonIsNewVersionShow, &QAction::toggled, this,
            [this](bool on) { setProperty("Tag", on ? 1 : 0); });
    dxBarButtonIsNewKLADR = dxBarSubItemSets->addAction(QStringLiteral("Проверять версию КЛАДР при работе с программой"));
    dxBarButtonIsNewKLADR->setObjectName(QStringLiteral("dxBarButtonIsNewKLADR"));
    dxBarButtonIsNewKLADR->setCheckable(true);
    dxBarButtonIsNewKLADR->setToolTip(QStringLiteral("Проверка даты КЛАДР"));
    dxBarSubItemBD = dxBarSubItemService->addMenu(QStringLiteral("База Данных"));
    dxBarSubItemBD->setObjectName(QStringLiteral("dxBarSubItemBD"));
    dxBarSubItemBD->addActions({m_dma.actBupDB, m_dma.actRestoreDB});
    dxBarSubItemSetAddr = dxBarSubItemService->addMenu(QStringLiteral("Настройка адресной базы"));
    dxBarSubItemSetAddr->setObjectName(QStringLiteral("dxBarSubItemSetAddr"));
    dxBarSubItemSetAddr->addActions({m_dma.actPathAddress, m_dma.actLoadAddress});
    connect(dxBarSubItemService, &QMenu::aboutToShow, this, &TfrmMainVelgor::dxBarSubItemServicePopup);

    QMenu *window = bar->addMenu(QStringLiteral("&Окно"));
    window->addActions({m_dmm.WindowCascade1, m_dmm.WindowTileHorizontal1, m_dmm.WindowTileVertical1,
                        m_dmm.WindowMinimizeAll1, m_dmm.actArrange});
    dxBarListWindowsMenu = window->addMenu(QStringLiteral("Список окон"));
    dxBarListWindowsMenu->setObjectName(QStringLiteral("dxBarListWindows"));
    connect(dxBarListWindowsMenu, &QMenu::aboutToShow, this, &TfrmMainVelgor::dxBarListWindowsGetData);
    window->addAction(m_dmm.WindowCloseAll);

    QMenu *help = bar->addMenu(QStringLiteral("&Справка"));
    help->addAction(m_dmm.actHelp);
    dxBarLargeButtonHistory = help->addAction(QStringLiteral("История изменений"));
    dxBarLargeButtonHistory->setObjectName(QStringLiteral("dxBarLargeButtonHistory"));
    connect(dxBarLargeButtonHistory, &QAction::triggered, this,
            [] { ShellOpen(programFolder() + QStringLiteral("/history.txt")); });
    help->addAction(m_dma.acCheckVer);
    help->addAction(m_dmm.actHelpCrypto);
}

TBarButton *TfrmMainVelgor::addButton(QToolBar *bar, const QString &name, const QString &caption) {
    auto *b = new TBarButton(name, caption, bar);
    b->setIconSize(bar->iconSize());
    b->m_barItem = bar->addWidget(b);
    return b;
}

void TfrmMainVelgor::buildToolbars() {
    QStyle *s = style();
    QToolBar *standard = addToolBar(QStringLiteral("Standard"));
    standard->setObjectName(QStringLiteral("BarManagerBarEdit"));
    standard->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    standard->addAction(m_dmm.actExit);
    dxBarLargeButtonPrintEdit = addButton(standard, QStringLiteral("dxBarLargeButtonPrintEdit"), QStringLiteral("Печать"));
    dxBarLargeButtonPrintEdit->setToolTip(QStringLiteral("Вывод данных на печать"));
    dxBarLargeButtonPrintEdit->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    dxBarLargeButtonPrintEdit->setEnabled(false);
    bpmPrint = new QMenu(this);
    bpmPrint->addAction(dxBarButtonPrint);
    dxBarLargeButtonPrintEdit->setMenu(bpmPrint);
    dxBarLargeButtonPrintEdit->setPopupMode(QToolButton::MenuButtonPopup);
    auto *printShortcut = new QAction(this);
    printShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printShortcut, &QAction::triggered, this, [this] {
        if (dxBarLargeButtonPrintEdit->isEnabled())
            dxBarLargeButtonPrintEdit->showMenu();
    });
    addAction(printShortcut);
    standard->addActions({m_dmm.EditCopy1, m_dmm.EditPaste1, m_dmm.EditUndo1});

    addToolBarBreak();
    QToolBar *dataSets = addToolBar(QStringLiteral("DataSets"));
    dataSets->setObjectName(QStringLiteral("BarManDataSet"));
    dataSets->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dataSets->addActions({m_dmm.DataSetFirst1, m_dmm.DataSetPrior1, m_dmm.DataSetNext1, m_dmm.DataSetLast1});
    dxBarLargeButtonInsert = addButton(dataSets, QStringLiteral("dxBarLargeButtonInsert"), QString());
    dxBarLargeButtonInsert->bind(m_dmm.DataSetInsert1);
    dxBarLargeButtonDelete = addButton(dataSets, QStringLiteral("dxBarLargeButtonDelete"), QString());
    dxBarLargeButtonDelete->bind(m_dmm.DataSetDelete1);
    dxBarLargeButtonEdit = addButton(dataSets, QStringLiteral("dxBarLargeButtonEdit"), QString());
    dxBarLargeButtonEdit->bind(m_dmm.DataSetEdit1);
    dataSets->addActions({m_dmm.DataSetPost1, m_dmm.DataSetCancel1, m_dmm.DataSetRefresh1});

    addToolBarBreak();
    QToolBar *special = addToolBar(QStringLiteral("SpecialTools"));
    special->setObjectName(QStringLiteral("BarManagerBar1"));
    special->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    special->addAction(m_dmm.WindowClose1);
    dxBarLargeButtonAccept = addButton(special, QStringLiteral("dxBarLargeButtonAccept"), QStringLiteral("Выбрать"));
    dxBarLargeButtonAccept->setShown(false);
    special->addAction(m_dmm.act2DCode);
    dxBarLargeButtonDefolt = addButton(special, QStringLiteral("dxBarLargeButtonDefolt"), QString());
    dxBarLargeButtonDefolt->setShown(false);
    dxBarLargeButtonInBase = addButton(special, QStringLiteral("dxBarLargeButtonInBase"), QStringLiteral("Записать"));
    dxBarLargeButtonInBase->setShown(false);
    dxBarLargeButtonFrom = addButton(special, QStringLiteral("dxBarLargeButtonFrom"), QString());
    dxBarLargeButtonFrom->setShown(false);
    dxBarLargeButtonTo = addButton(special, QStringLiteral("dxBarLargeButtonTo"), QString());
    dxBarLargeButtonTo->setShown(false);
    dxBarLargeButtonDelAll = addButton(special, QStringLiteral("dxBarLargeButtonDelAll"), QString());
    dxBarLargeButtonDelAll->setShown(false);
    dxBarLargeButtonExpand = addButton(special, QStringLiteral("dxBarLargeButtonExpand"), QStringLiteral("Развернуть"));
    dxBarLargeButtonExpand->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    dxBarLargeButtonCollapse = addButton(special, QStringLiteral("dxBarLargeButtonCollapse"), QStringLiteral("Свернуть"));
    dxBarLargeButtonCollapse->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    dxBarLargeButtonCalcHL = addButton(special, QStringLiteral("dxBarLargeButtonCalcHL"), QStringLiteral("Расcчитать"));
    dxBarLargeButtonCalcHL->setIcon(m_dmm.actCalcHL->icon());
    dxBarLargeButtonPrint = addButton(special, QStringLiteral("dxBarLargeButtonPrint"), QStringLiteral("Отчеты"));
    dxBarLargeButtonPrint->setIcon(m_dmm.actCrutchPrint->icon());
    dxBarLargeButtonImportXML = addButton(special, QStringLiteral("dxBarLargeButtonImportXML"), QStringLiteral("Загрузить XML"));
    dxBarLargeButtonImportXML->setIcon(m_dmm.actCrutchImportXML->icon());
    dxBarLargeButtonImportELN = addButton(special, QStringLiteral("dxBarLargeButtonImportELN"), QStringLiteral("Загрузить ЭЛН"));
    dxBarLargeButtonImportELN->setIcon(s->standardIcon(QStyle::SP_DirOpenIcon));
    dxBarLargeButtonExportJournal = addButton(special, QStringLiteral("dxBarLargeButtonExportJournal"), QStringLiteral("Выгрузка журнала"));
    dxBarLargeButtonExportJournal->setIcon(m_dmm.actExportJournalHL->icon());
    dxBarLargeButtonExportXML = addButton(special, QStringLiteral("dxBarLargeButtonExportXML"), QStringLiteral("Выгрузить XML"));
    dxBarLargeButtonExportXML->setIcon(m_dmm.actCrutchExportXML->icon());
    special->addAction(m_dmm.actHL_to_ELN);
    for (TBarButton *b : {dxBarLargeButtonExpand, dxBarLargeButtonCollapse, dxBarLargeButtonCalcHL,
                          dxBarLargeButtonPrint, dxBarLargeButtonImportXML, dxBarLargeButtonImportELN,
                          dxBarLargeButtonExportJournal, dxBarLargeButtonExportXML})
        b->setEnabled(false);
    connect(dxBarLargeButtonImportELN, &QToolButton::pressed, this,
            [this] { barItemClicked(QStringLiteral("dxBarLargeButtonImportELN")); });
    connect(dxBarLargeButtonImportXML, &QToolButton::pressed, this,
            [this] { barItemClicked(QStringLiteral("dxBarLargeButtonImportXML")); });

    dxPopupPrint = new QMenu(this);
    dxPopupPrint->setObjectName(QStringLiteral("dxPopupPrint"));
    dxBarSubItemPrtHL = dxPopupPrint->addMenu(QStringLiteral("Печать ЛН"));
    dxBarSubItemPrtF4 = dxPopupPrint->addMenu(QStringLiteral("Печать отчета Форма-4"));
    dxBarLargeButtonPrtF4a = new TBarItem(QStringLiteral("dxBarLargeButtonPrtF4a"), this);
    dxBarLargeButtonPrtEmplIns = new TBarItem(QStringLiteral("dxBarLargeButtonPrtEmplIns"), this);
    dxPopupPrint->addActions({dxBarLargeButtonPrtF4a, dxBarLargeButtonPrtEmplIns});
    dxBarLargeButtonPrint->setMenu(dxPopupPrint);
    dxBarLargeButtonPrint->setPopupMode(QToolButton::MenuButtonPopup);
    connect(dxPopupPrint, &QMenu::aboutToShow, this, &TfrmMainVelgor::dxPopupPrintPopup);

    dxPopupToXML = new QMenu(this);
    dxPopupToXML->setObjectName(QStringLiteral("dxPopupToXML"));
    dxBarSubItemExportXMLELN = dxPopupToXML->addMenu(QStringLiteral("Выгрузка в XML ЭЛН"));
    dxBarButtonExportXMLELN_11 = new TBarItem(QStringLiteral("dxBarButtonExportXMLELN_11"), this);
    dxBarButtonExportXMLELN_20 = new TBarItem(QStringLiteral("dxBarButtonExportXMLELN_20"), this);
    dxBarSubItemExportXMLELN->addActions({dxBarButtonExportXMLELN_11, dxBarButtonExportXMLELN_20});
    dxBarSubItemExportXMLHL = dxPopupToXML->addMenu(QStringLiteral("Выгрузка в XML ЛН"));
    dxBarLargeButtonExportXMLF4 = new TBarItem(QStringLiteral("dxBarLargeButtonExportXMLF4"), this);
    dxBarLargeButtonExportXMLF4a = new TBarItem(QStringLiteral("dxBarLargeButtonExportXMLF4a"), this);
    dxPopupToXML->addActions({dxBarLargeButtonExportXMLF4, dxBarLargeButtonExportXMLF4a});
    dxBarLargeButtonExportXML->setMenu(dxPopupToXML);
    dxBarLargeButtonExportXML->setPopupMode(QToolButton::MenuButtonPopup);
    connect(dxPopupToXML, &QMenu::aboutToShow, this, &TfrmMainVelgor::dxPopupToXMLPopup);
}

void TfrmMainVelgor::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMainVelgor::FormShow() {
    setWindowTitle(BuildCaption(GetFileVersionStr(QCoreApplication::applicationFilePath()),
                                QCoreApplication::arguments()));
    const QString database = DM ? DM->BASE.params().database : QString();
    StatusPanels[0]->setText(QStringLiteral("База данных: ") + database + QStringLiteral("  ") + DBVersionText);
    StatusPanels[0]->setFixedWidth(7 * int(StatusPanels[0]->text().size()));
    StatusPanels[1]->setText(QStringLiteral("Пользователь: ") + UserName);
    StatusPanels[1]->setFixedWidth(7 * int(StatusPanels[1]->text().size()));

    restoreLayout();

    if (UserRole == -2) {
        dxBarLargeButtonAccess->setVisible(false);
        dxBarSubItemBD->menuAction()->setVisible(true);
    } else if (UserRole != -1) {
        dxBarLargeButtonAccess->setVisible(false);
        dxBarSubItemBD->menuAction()->setVisible(false);
        dxBarSubItemSetAddr->menuAction()->setVisible(false);
    }

    const bool checkAtStart = property("Tag").toInt() == 1;
    {
        const QSignalBlocker block(dxBarButtonIsNewVersionShow);
        dxBarButtonIsNewVersionShow->setChecked(checkAtStart);
    }
    StatusPanels[2]->setText(checkAtStart ? m_dma.GetVersionStatusText() : QString());

    // Only the version 2.0 envelope export of the sick-leave journal is offered; the 2.0 item
    // shows as soon as the journal's command is bound to it (see the drop-down's popup).
    dxBarButtonExportXMLELN_11->setVisible(false);
}

void TfrmMainVelgor::restoreLayout() {
    Platform::Settings::Registry reg;
    if (!reg.openKey(FormsRegKey + u'\\' + kWindowName, false)) {
        // The first start: wide enough for the toolbars and tall enough for a document window,
        // within the screen's free area.
        if (const QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const QSize wanted = QSize(qMax(sizeHint().width(), 1280), 720).boundedTo(area.size() - QSize(8, 32));
            resize(wanted);
            move(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
            Platform::Ui::fitWindow(*this);
        }
        return;
    }
    auto value = [&reg](const QString &name, int fallback) {
        try {
            return reg.valueExists(name) ? int(reg.readInteger(name)) : fallback;
        } catch (const Platform::Settings::RegistryError &) {
            return fallback;
        }
    };
    const QRect g = geometry();
    setGeometry(value(QStringLiteral("Left"), g.x()), value(QStringLiteral("Top"), g.y()),
                value(QStringLiteral("Width"), g.width()), value(QStringLiteral("Height"), g.height()));
    setProperty("Tag", value(QStringLiteral("Tag"), 0));
    const int state = value(QStringLiteral("WindowState"), 0);
    if (state == 2)
        setWindowState(Qt::WindowMaximized);
}

void TfrmMainVelgor::saveLayout() {
    try {
        Platform::Settings::Registry reg;
        reg.openKey(FormsRegKey + u'\\' + kWindowName, true);
        const QRect g = isMaximized() ? normalGeometry() : geometry();
        reg.writeInteger(QStringLiteral("Height"), g.height());
        reg.writeInteger(QStringLiteral("Left"), g.x());
        reg.writeInteger(QStringLiteral("Tag"), property("Tag").toInt());
        reg.writeInteger(QStringLiteral("Top"), g.y());
        reg.writeInteger(QStringLiteral("Width"), g.width());
        reg.writeInteger(QStringLiteral("WindowState"), isMaximized() ? 2 : (isMinimized() ? 1 : 0));
    } catch (const Platform::Settings::RegistryError &) {
        // A layout that cannot be stored is not worth stopping the program's close for.
    }
}

void TfrmMainVelgor::dxBarSubItemServicePopup() {
    const bool allowed = UserRole <= 0;
    dxBarSubItemSets->menuAction()->setEnabled(allowed);
    dxBarSubItemBD->menuAction()->setEnabled(allowed);
    dxBarSubItemSetAddr->menuAction()->setEnabled(allowed);
}

void TfrmMainVelgor::dxBarListWindowsGetData() {
    dxBarListWindowsMenu->clear();
    const int current = CurrentWindowListEntry();
    for (qsizetype i = 0; i < dxBarListWindows.size(); ++i) {
        const WindowListEntry &e = dxBarListWindows[i];
        QAction *item = dxBarListWindowsMenu->addAction(e.caption);
        item->setCheckable(true);
        item->setChecked(i == current);
        QPointer<QWidget> w = e.window;
        connect(item, &QAction::triggered, this, [this, w] {
            if (w)
                BringToFront(w);
        });
    }
}

namespace {

// Puts the child's commands of these names into the menu; the menu is hidden when none is found.
void fillFromChild(QMenu *menu, QWidget *child, const QStringList &names) {
    menu->clear();
    if (child)
        for (const QString &name : names)
            if (auto *a = child->findChild<QAction *>(name))
                menu->addAction(a);
}

} // namespace

void TfrmMainVelgor::dxPopupPrintPopup() {
    auto isActive = [this](WindowKind kind) { return m_dmm.IsOpenAndActive(kind); };
    QWidget *child = ActiveChild();
    dxBarSubItemPrtHL->menuAction()->setVisible(false);
    dxBarSubItemPrtF4->menuAction()->setVisible(false);
    dxBarLargeButtonPrtF4a->setVisible(false);
    if (isActive(WindowKind::frmHL)) {
        fillFromChild(dxBarSubItemPrtHL, child,
                      {QStringLiteral("actPrintReestr123"), QStringLiteral("actPrintReestr4"),
                       QStringLiteral("actPrintReestr5"), QStringLiteral("actPrintRequest"),
                       QStringLiteral("actPrintInventory")});
        dxBarSubItemPrtHL->menuAction()->setVisible(true);
    } else if (isActive(WindowKind::frEditF4)) {
        fillFromChild(dxBarSubItemPrtF4, child, {QStringLiteral("actPrtExcel"), QStringLiteral("actPrtOO1")});
        dxBarSubItemPrtF4->menuAction()->setVisible(true);
    } else if (isActive(WindowKind::frEditF4a)) {
        dxBarLargeButtonPrtF4a->bind(child->findChild<QAction *>(QStringLiteral("actFRDesign")));
        dxBarLargeButtonPrtF4a->setVisible(dxBarLargeButtonPrtF4a->boundAction() != nullptr);
    }
    const bool persons = isActive(WindowKind::frRefEmplIns);
    dxBarLargeButtonPrtEmplIns->bind(persons ? child->findChild<QAction *>(QStringLiteral("actPrintEmplIns")) : nullptr);
    dxBarLargeButtonPrtEmplIns->setVisible(persons && dxBarLargeButtonPrtEmplIns->boundAction());
}

void TfrmMainVelgor::dxPopupToXMLPopup() {
    auto isActive = [this](WindowKind kind) { return m_dmm.IsOpenAndActive(kind); };
    QWidget *child = ActiveChild();
    dxBarSubItemExportXMLELN->menuAction()->setVisible(false);
    dxBarSubItemExportXMLHL->menuAction()->setVisible(false);
    dxBarLargeButtonExportXMLF4->setVisible(false);
    dxBarLargeButtonExportXMLF4a->setVisible(false);
    if (isActive(WindowKind::frmELNJournal)) {
        dxBarButtonExportXMLELN_20->bind(child->findChild<QAction *>(QStringLiteral("actVers2_0")));
        dxBarButtonExportXMLELN_11->setVisible(false);
        dxBarSubItemExportXMLELN->menuAction()->setVisible(true);
    } else if (isActive(WindowKind::frmHL)) {
        QMenu *m = dxBarSubItemExportXMLHL;
        m->clear();
        if (auto *a = child->findChild<QAction *>(QStringLiteral("actVers0")))
            m->addAction(a);
        QMenu *registers = m->addMenu(QStringLiteral("Выгрузка реестров для сдачи в КРВ"));
        fillFromChild(registers, child,
                      {QStringLiteral("actVers17"), QStringLiteral("actVers171"), QStringLiteral("actVers172")});
        QMenu *v177 = registers->addMenu(QStringLiteral("Вывод в формате версии регламента 1.7.7"));
        fillFromChild(v177, child, {QStringLiteral("acVers177"), QStringLiteral("acVers177_nomer")});
        m->menuAction()->setVisible(true);
    } else if (isActive(WindowKind::frEditF4) || isActive(WindowKind::frEditF4_2015)
               || isActive(WindowKind::frEditF4_2016) || isActive(WindowKind::frEditF4_2017)) {
        // Every report editor's report file command, whichever edition is in front.
        if (QAction *own = child->findChild<QAction *>(QStringLiteral("actCreateXML")))
            dxBarLargeButtonExportXMLF4->bind(own);
        dxBarLargeButtonExportXMLF4->setVisible(dxBarLargeButtonExportXMLF4->boundAction() != nullptr);
    } else if (isActive(WindowKind::frEditF4a)) {
        dxBarLargeButtonExportXMLF4a->bind(child->findChild<QAction *>(QStringLiteral("actCreXML")));
        dxBarLargeButtonExportXMLF4a->setVisible(dxBarLargeButtonExportXMLF4a->boundAction() != nullptr);
    }
}

void TfrmMainVelgor::barItemClicked(const QString &name) {
    QWidget *child = ActiveChild();
    auto childAction = [child](const char *n) {
        return child ? child->findChild<QAction *>(QString::fromLatin1(n)) : nullptr;
    };
    if (name == u"dxBarButtonPrint") {
        if (m_dmm.IsOpenAndActive(WindowKind::frmELNEdit))
            if (QAction *a = childAction("actPrintELN"))
                a->trigger();
    } else if (name == u"dxBarLargeButtonImportELN") {
        dxBarLargeButtonImportELN->unbind();
        if (m_dmm.IsOpenAndActive(WindowKind::frmELNJournal))
            dxBarLargeButtonImportELN->bind(childAction("actGetELN"));
    } else if (name == u"dxBarLargeButtonImportXML") {
        dxBarLargeButtonImportXML->unbind();
        if (m_dmm.IsOpenAndActive(WindowKind::frmHL))
            dxBarLargeButtonImportXML->bind(m_dmm.actImportXMLHL);
        else if (m_dmm.IsOpenAndActive(WindowKind::frmF4))
            dxBarLargeButtonImportXML->bind(m_dmm.actImportXMLF4);
        else if (m_dmm.IsOpenAndActive(WindowKind::frmF4a))
            dxBarLargeButtonImportXML->bind(m_dmm.actImportXMLF4a);
    }
}

void TfrmMainVelgor::CloseOnTermination() {
    m_terminating = true;
    close();
    m_terminating = false;
}

void TfrmMainVelgor::closeEvent(QCloseEvent *event) {
    if (!m_terminating) {
        const int answer = Platform::Ui::ShowMessageBox(
            QStringLiteral("Вы хотите закрыть приложение?"), QApplication::applicationName(),
            Platform::Ui::Mb::YesNo | Platform::Ui::Mb::IconQuestion | Platform::Ui::Mb::TopMost);
        if (answer != Platform::Ui::Id::Yes) {
            event->ignore();
            return;
        }
    }
    // A child that refuses to close (a book whose save failed keeps the typed record) keeps the
    // frame open too.
    bool refused = false;
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (!sub->close())
            refused = true;
    if (refused) {
        event->ignore();
        return;
    }
    Platform::Ui::RunShowingErrors([this] { saveLayout(); });
    event->accept();
}

} // namespace Core
