#include "action_module.h"

#include "main_data_module_actions.h"
#include "main_window.h"
#include "shell_open.h"

#include <core/data/run_state.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>

namespace Core {

TDMm *DMm = nullptr;

using Platform::Ui::Mb::IconInformation;

TDataSetAction::TDataSetAction(std::uint8_t code, QObject *parent) : QAction(parent), m_code(code) {}

namespace {

QWidget *activeChild() { return frmMainVelgor ? frmMainVelgor->ActiveChild() : nullptr; }

QList<QMdiSubWindow *> subWindows() {
    return frmMainVelgor ? frmMainVelgor->MdiArea->subWindowList() : QList<QMdiSubWindow *>();
}

// The editor under the keyboard focus, for the standard edit commands.
QWidget *focusedEditor() {
    QWidget *w = QApplication::focusWidget();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->findChild<QLineEdit *>();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return w;
    return nullptr;
}

bool editorHasSelection(QWidget *w) {
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->hasSelectedText();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->textCursor().hasSelection();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->textCursor().hasSelection();
    return false;
}

bool editorCanUndo(QWidget *w) {
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isUndoAvailable();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->document()->isUndoAvailable();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->document()->isUndoAvailable();
    return false;
}

bool editorReadOnly(QWidget *w) {
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->isReadOnly();
    return true;
}

void editorCommand(const char *slot) {
    if (QWidget *w = focusedEditor())
        QMetaObject::invokeMethod(w, slot);
}

// Tiles the children one under another (horizontal) or side by side (vertical), each spanning the
// area's other dimension.
void tile(bool horizontal) {
    if (!frmMainVelgor)
        return;
    QList<QMdiSubWindow *> list;
    for (QMdiSubWindow *w : subWindows())
        if (!w->isMinimized() && w->isVisible())
            list << w;
    if (list.isEmpty())
        return;
    const QRect area = frmMainVelgor->MdiArea->viewport()->rect();
    const int n = int(list.size());
    for (int i = 0; i < n; ++i) {
        list[i]->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            list[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            list[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

} // namespace

TDMm::TDMm(TDMActions &dma, QObject *parent) : QObject(parent), m_dma(dma) {
    setObjectName(QStringLiteral("DMm"));
    createActions();
    setIcons();
    connectHandlers();
    DMm = this;
}

TDMm::~TDMm() {
    if (DMm == this)
        DMm = nullptr;
}

QAction *TDMm::add(const QString &name, const QString &category, const QString &caption,
                   const QString &hint, const QKeySequence &shortcut) {
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty("category", category);
    a->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
    a->setStatusTip(hint);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    alMain << a;
    return a;
}

TDataSetAction *TDMm::addDataSet(const QString &name, std::uint8_t code, const QString &caption,
                                 const QString &hint, const QKeySequence &shortcut) {
    auto *a = new TDataSetAction(code, this);
    a->setText(caption);
    a->setObjectName(name);
    a->setProperty("category", QStringLiteral("Dataset"));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    alMain << a;
    return a;
}

void TDMm::createActions() {
    const QString window = QStringLiteral("Window"), edit = QStringLiteral("Edit"),
                  mainMenu = QStringLiteral("MainMenu"), special = QStringLiteral("Special"),
                  help = QStringLiteral("Help"), address = QStringLiteral("Address");

    WindowClose1 = add(QStringLiteral("WindowClose1"), window, QStringLiteral("З&акрыть"),
                       QStringLiteral("Закрыть активное окно"));
    WindowCascade1 = add(QStringLiteral("WindowCascade1"), window, QStringLiteral("&Каскад"),
                         QStringLiteral("Выстроить окна каскадом"));
    WindowTileHorizontal1 = add(QStringLiteral("WindowTileHorizontal1"), window,
                                QStringLiteral("По &горизонтали"),
                                QStringLiteral("Выстроить окна по горизонтали"));
    WindowTileVertical1 = add(QStringLiteral("WindowTileVertical1"), window,
                              QStringLiteral("&По вертикали"),
                              QStringLiteral("Выстроить окна по вертикали"));
    WindowMinimizeAll1 = add(QStringLiteral("WindowMinimizeAll1"), window,
                             QStringLiteral("&Свернуть все"), QStringLiteral("Minimize All"));
    EditCut1 = add(QStringLiteral("EditCut1"), edit, QStringLiteral("Вырезать"), QString(),
                   QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = add(QStringLiteral("EditCopy1"), edit, QStringLiteral("Копировать"), QString(),
                    QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = add(QStringLiteral("EditPaste1"), edit, QStringLiteral("Вставить"), QString(),
                     QKeySequence(Qt::CTRL | Qt::Key_V));
    // Ctrl+Z belongs to DataSetCancel1 alone: two actions on one key fire neither. In a text
    // editor the key still undoes the typing, since the editor takes it before any shortcut.
    EditUndo1 = add(QStringLiteral("EditUndo1"), edit, QStringLiteral("Отмена"), QString());
    SearchFind1 = add(QStringLiteral("SearchFind1"), QStringLiteral("Search"),
                      QStringLiteral("&Поиск..."), QString(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EditCut1->setEnabled(false);
    EditCopy1->setEnabled(false);
    EditUndo1->setEnabled(false);
    SearchFind1->setVisible(false);

    DataSetFirst1 = addDataSet(QStringLiteral("DataSetFirst1"), 0, QStringLiteral("&В начало"),
                               QStringLiteral("Первая запись"), QKeySequence());
    DataSetNext1 = addDataSet(QStringLiteral("DataSetNext1"), 1, QStringLiteral("&Следующая"),
                              QStringLiteral("Следующая запись"), QKeySequence());
    DataSetPrior1 = addDataSet(QStringLiteral("DataSetPrior1"), 2, QStringLiteral("&Предыдущая"),
                               QStringLiteral("Предыдущая запись"), QKeySequence());
    DataSetLast1 = addDataSet(QStringLiteral("DataSetLast1"), 3, QStringLiteral("&Последняя"),
                              QStringLiteral("Последняя запись"), QKeySequence());
    DataSetInsert1 = addDataSet(QStringLiteral("DataSetInsert1"), 4, QStringLiteral("В&ставить"),
                                QStringLiteral("Вставить запись"), QKeySequence(Qt::Key_Insert));
    DataSetDelete1 = addDataSet(QStringLiteral("DataSetDelete1"), 5, QStringLiteral("&Удалить"),
                                QStringLiteral("Удалить запись"),
                                QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DataSetEdit1 = addDataSet(QStringLiteral("DataSetEdit1"), 6, QStringLiteral("&Редактировать"),
                              QStringLiteral("Редактировать запись"), QKeySequence(Qt::Key_F4));
    DataSetPost1 = addDataSet(QStringLiteral("DataSetPost1"), 7, QStringLiteral("С&охранить"),
                              QStringLiteral("Сохранить изменения"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    DataSetCancel1 = addDataSet(QStringLiteral("DataSetCancel1"), 8, QStringLiteral("О&тмена"),
                                QStringLiteral("Отменить изменения "),
                                QKeySequence(Qt::CTRL | Qt::Key_Z));
    DataSetRefresh1 = addDataSet(QStringLiteral("DataSetRefresh1"), 9, QStringLiteral("О&бновить"),
                                 QStringLiteral("Обновить данные"), QKeySequence(Qt::Key_F5));
    DataSetPost1->setEnabled(false);
    DataSetCancel1->setEnabled(false);

    actExit = add(QStringLiteral("actExit"), mainMenu, QStringLiteral("Выход"),
                  QStringLiteral("Выход из системы"), QKeySequence(Qt::ALT | Qt::Key_X));
    WindowCloseAll = add(QStringLiteral("WindowCloseAll"), window, QStringLiteral("&Закрыть все"));
    actArrange = add(QStringLiteral("actArrange"), window, QStringLiteral("&Выстроить все"),
                     QStringLiteral("Выстроить все"));
    actHelp = add(QStringLiteral("actHelp"), help, QStringLiteral("Вызов справки"), QString(),
                  QKeySequence(Qt::Key_F1));
    actHelpCrypto = add(QStringLiteral("actHelpCrypto"), help,
                        QStringLiteral("Подписание и шифрование"));
    actAccess = add(QStringLiteral("actAccess"), mainMenu, QStringLiteral("Доступ"),
                    QStringLiteral("Доступ пользователей"));
    act2DCode = add(QStringLiteral("act2DCode"), special, QStringLiteral("Код 2D  ЛН"),
                    QStringLiteral("Сканирование кода ЛН"), QKeySequence(Qt::CTRL | Qt::Key_T));
    actOKVED = add(QStringLiteral("actOKVED"), mainMenu, QStringLiteral("Классификатор ОКВЭД"));
    actOKVED22 = add(QStringLiteral("actOKVED22"), mainMenu,
                     QStringLiteral("Классификатор ОКВЭД редакции 2"));
    actOKVED2 = add(QStringLiteral("actOKVED2"), mainMenu,
                    QStringLiteral("Классификатор ОКВЭД редакции 2"));
    actOKVED2->setVisible(false);
    actHL_to_ELN = add(QStringLiteral("actHL_to_ELN"), special,
                       QStringLiteral("Выгрузить в журнал ЭЛН"),
                       QStringLiteral("Выгрузка данных страхователя в журнал ЭЛН"));
    actReAccess = add(QStringLiteral("actReAccess"), mainMenu, QStringLiteral("Перезайти в систему"));
    actReAccess->setEnabled(false);
    actListN = add(QStringLiteral("actListN"), mainMenu, QStringLiteral("Учет ЛН"), QString(),
                   QKeySequence(Qt::CTRL | Qt::Key_L));
    actBdEmpl = add(QStringLiteral("actBdEmpl"), mainMenu, QStringLiteral("Сотрудники"));
    actLPU = add(QStringLiteral("actLPU"), mainMenu, QStringLiteral("Данные ЛПУ"));
    actAccUsr = add(QStringLiteral("actAccUsr"), mainMenu,
                    QStringLiteral("Учетные записи пользователей"));

    actCrutchPrint = add(QStringLiteral("actCrutchPrint"), special, QStringLiteral("Отчеты"),
                         QStringLiteral("Реестры, заявления, отчеты, описи"));
    actCrutchExportXML = add(QStringLiteral("actCrutchExportXML"), special,
                             QStringLiteral("Выгрузить XML"), QStringLiteral("Выгрузить XML"));
    actCrutchExportXMLELN = add(QStringLiteral("actCrutchExportXMLELN"), special,
                                QStringLiteral("Выгрузить XML"), QStringLiteral("Выгрузить XML"));
    actCrutchImportXML = add(QStringLiteral("actCrutchImportXML"), special,
                             QStringLiteral("Загрузить XML"), QStringLiteral("Загрузить XML"));
    actImportXMLHL = add(QStringLiteral("actImportXMLHL"), special, QStringLiteral("Загрузить XML"));
    actImportXMLF4 = add(QStringLiteral("actImportXMLF4"), special, QStringLiteral("Загрузить XML"));
    actImportXMLF4a = add(QStringLiteral("actImportXMLF4a"), special, QStringLiteral("Загрузить XML"));
    actExportJournalHL = add(QStringLiteral("actExportJournalHL"), special,
                             QStringLiteral("Выгрузка журнала"));
    actExportJournalELN = add(QStringLiteral("actExportJournalELN"), special,
                              QStringLiteral("Выгрузка журнала"));
    actInsEmpl = add(QStringLiteral("actInsEmpl"), special, QStringLiteral("Загрузить"),
                     QStringLiteral("Загрузить данные о застрахованном лице"));
    // The fourth letter of both texts is the Latin c, as the window shows it.
    actCalcHL = add(QStringLiteral("actCalcHL"), special, QStringLiteral("Расcчитать"),
                    QStringLiteral("Расcчитать ЛН"));

    const QString expandText = QStringLiteral("Развернуть"), expandHint = QStringLiteral("Развернуть все узлы");
    const QString collapseText = QStringLiteral("Свернуть"), collapseHint = QStringLiteral("Свернуть все узлы");
    auto pair = [&](const char *expand, const char *collapse, QAction *&e, QAction *&c) {
        e = add(QString::fromLatin1(expand), special, expandText, expandHint);
        c = add(QString::fromLatin1(collapse), special, collapseText, collapseHint);
    };
    pair("actExpandOkved", "actCollapseOkved", actExpandOkved, actCollapseOkved);
    pair("actExpandOkved2", "actCollapseOkved2", actExpandOkved2, actCollapseOkved2);
    pair("actExpandOkved22", "actCollapseOkved22", actExpandOkved22, actCollapseOkved22);
    pair("actExpandEditHl", "actCollapseEditHl", actExpandEditHl, actCollapseEditHl);
    pair("actExpandEditF4a", "actCollapseEditF4a", actExpandEditF4a, actCollapseEditF4a);
    pair("actExpandEditF4", "actCollapseEditF4", actExpandEditF4, actCollapseEditF4);
    pair("actExpandF4", "actCollapseF4", actExpandF4, actCollapseF4);
    pair("actExpandF4a", "actCollapseF4a", actExpandF4a, actCollapseF4a);
    pair("actExpandHl", "actCollapseHl", actExpandHl, actCollapseHl);

    actPrint = add(QStringLiteral("actPrint"), mainMenu, QStringLiteral("Печать"), QString(),
                   QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint->setEnabled(false);
    actPrintEdit = add(QStringLiteral("actPrintEdit"), mainMenu, QStringLiteral("Редактировать"),
                       QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    actPrintSetup = add(QStringLiteral("actPrintSetup"), mainMenu, QStringLiteral("Настройки страницы"));
    actBackUp = add(QStringLiteral("actBackUp"), mainMenu, QStringLiteral("Резервное копирование"));
    actRestore = add(QStringLiteral("actRestore"), mainMenu,
                     QStringLiteral("Восстановление Резервной копии"));
    actHistory = add(QStringLiteral("actHistory"), help, QStringLiteral("История изменений"));
    actVersion = add(QStringLiteral("actVersion"), help, QStringLiteral("Проверить версию программы"));
    actPathAddrBase = add(QStringLiteral("actPathAddrBase"), address,
                          QStringLiteral("Путь к адресной базе"));
    actnLoadAddr = add(QStringLiteral("actnLoadAddr"), address,
                       QStringLiteral("Загрузка данных адресной БД"));
    for (auto [member, name] : {std::pair{&actKlProf, "actKlProf"}, {&actKlCsDis, "actKlCsDis"},
                                {&actDopKlCsDis, "actDopKlCsDis"}, {&actTypeRelative, "actTypeRelative"},
                                {&actViolete, "actViolete"}, {&actStatusDis, "actStatusDis"},
                                {&actInshrds0, "actInshrds0"}, {&actInshrds1, "actInshrds1"}})
        *member = add(QString::fromLatin1(name), mainMenu, QString::fromLatin1(name));
    WindowArrange1 = add(QStringLiteral("WindowArrange1"), window, QStringLiteral("WindowArrange1"));
}

void TDMm::setIcons() {
    QStyle *s = QApplication::style();
    auto icon = [s](QAction *a, QStyle::StandardPixmap p) { a->setIcon(s->standardIcon(p)); };
    icon(WindowClose1, QStyle::SP_DialogDiscardButton);
    icon(WindowCascade1, QStyle::SP_TitleBarNormalButton);
    icon(WindowMinimizeAll1, QStyle::SP_TitleBarMinButton);
    icon(EditCopy1, QStyle::SP_FileDialogContentsView);
    icon(EditPaste1, QStyle::SP_FileDialogDetailedView);
    icon(EditUndo1, QStyle::SP_ArrowBack);
    icon(DataSetFirst1, QStyle::SP_MediaSkipBackward);
    icon(DataSetPrior1, QStyle::SP_MediaSeekBackward);
    icon(DataSetNext1, QStyle::SP_MediaSeekForward);
    icon(DataSetLast1, QStyle::SP_MediaSkipForward);
    icon(DataSetInsert1, QStyle::SP_FileIcon);
    icon(DataSetDelete1, QStyle::SP_TrashIcon);
    icon(DataSetEdit1, QStyle::SP_FileDialogInfoView);
    icon(DataSetPost1, QStyle::SP_DialogSaveButton);
    icon(DataSetCancel1, QStyle::SP_DialogCancelButton);
    icon(DataSetRefresh1, QStyle::SP_BrowserReload);
    icon(actExit, QStyle::SP_DialogCloseButton);
    icon(actHelp, QStyle::SP_DialogHelpButton);
    icon(actHelpCrypto, QStyle::SP_DialogHelpButton);
    icon(act2DCode, QStyle::SP_ComputerIcon);
    icon(actHL_to_ELN, QStyle::SP_ArrowRight);
    icon(actCrutchPrint, QStyle::SP_FileDialogListView);
    icon(actCrutchExportXML, QStyle::SP_DriveFDIcon);
    icon(actCrutchExportXMLELN, QStyle::SP_DriveFDIcon);
    icon(actCrutchImportXML, QStyle::SP_DirOpenIcon);
    icon(actImportXMLHL, QStyle::SP_DirOpenIcon);
    icon(actImportXMLF4, QStyle::SP_DirOpenIcon);
    icon(actImportXMLF4a, QStyle::SP_DirOpenIcon);
    icon(actExportJournalHL, QStyle::SP_DialogSaveButton);
    icon(actExportJournalELN, QStyle::SP_DialogSaveButton);
    icon(actCalcHL, QStyle::SP_DialogApplyButton);
    for (QAction *a : alMain) {
        if (a->text() == u"Развернуть")
            icon(a, QStyle::SP_ArrowDown);
        else if (a->text() == u"Свернуть")
            icon(a, QStyle::SP_ArrowUp);
    }
}

void TDMm::onExecute(QAction *action, std::function<void()> handler) {
    // Every command of the module runs inside the error net.
    Platform::Ui::onTriggered(action, this, std::move(handler));
}

void TDMm::connectHandlers() {
    auto hasChildren = [](QAction *a) { a->setEnabled(!subWindows().isEmpty()); };
    onExecute(WindowClose1, [] {
        if (frmMainVelgor)
            frmMainVelgor->MdiArea->closeActiveSubWindow();
    });
    setRule(WindowClose1, [](QAction *a) { a->setEnabled(activeChild() != nullptr); });
    onExecute(WindowCascade1, [] {
        if (frmMainVelgor)
            Platform::Ui::cascadeSubWindows(*frmMainVelgor->MdiArea);
    });
    onExecute(WindowTileHorizontal1, [] { tile(true); });
    onExecute(WindowTileVertical1, [] { tile(false); });
    onExecute(WindowMinimizeAll1, [] {
        for (QMdiSubWindow *w : subWindows())
            w->showMinimized();
    });
    for (QAction *a : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1})
        setRule(a, hasChildren);

    onExecute(EditCut1, [] { editorCommand("cut"); });
    onExecute(EditCopy1, [] { editorCommand("copy"); });
    onExecute(EditPaste1, [] { editorCommand("paste"); });
    onExecute(EditUndo1, [] { editorCommand("undo"); });
    setRule(EditCut1, [](QAction *a) {
        QWidget *e = focusedEditor();
        a->setEnabled(e && editorHasSelection(e) && !editorReadOnly(e));
    });
    setRule(EditCopy1, [](QAction *a) {
        QWidget *e = focusedEditor();
        a->setEnabled(e && editorHasSelection(e));
    });
    setRule(EditPaste1, [](QAction *a) {
        QWidget *e = focusedEditor();
        a->setEnabled(e && !editorReadOnly(e));
    });
    setRule(EditUndo1, [](QAction *a) {
        QWidget *e = focusedEditor();
        a->setEnabled(e && editorCanUndo(e) && !editorReadOnly(e));
    });

    for (TDataSetAction *a : {DataSetFirst1, DataSetNext1, DataSetPrior1, DataSetLast1, DataSetInsert1,
                              DataSetDelete1, DataSetEdit1, DataSetPost1, DataSetCancel1, DataSetRefresh1}) {
        onExecute(a, [this, a] { m_dma.ExecuteAction(a, a->code()); });
        setRule(a, [this, a](QAction *) { m_dma.IsActionEnabled(a, a->code()); });
    }

    onExecute(actExit, [] {
        if (frmMainVelgor)
            frmMainVelgor->close();
    });
    onExecute(WindowCloseAll, [this] { closeAll(); });
    onExecute(actArrange, [] {
        for (QMdiSubWindow *w : subWindows())
            w->showNormal();
    });
    onExecute(actHelp, [this] { openManual(QStringLiteral("АРМ_Руководство пользователя.pdf")); });
    onExecute(actHelpCrypto, [this] {
        openManual(QStringLiteral("Руководство пользователя_Подписание и шифрование.pdf"));
    });
    onExecute(actAccess, [this] { m_dma.Windows.run(ShellCommand::AccessRights); });
    setRule(actAccess, [this](QAction *a) { a->setEnabled(m_dma.Windows.hasCommand(ShellCommand::AccessRights)); });
    onExecute(act2DCode, [this] { m_dma.Windows.run(ShellCommand::ScanCode2D); });
    setRule(act2DCode, [this](QAction *a) {
        a->setEnabled(IsOpenAndActive(WindowKind::frmHL) && m_dma.Windows.hasCommand(ShellCommand::ScanCode2D));
    });
    for (auto [a, kind] : {std::pair{actOKVED, WindowKind::frmRefOKVED},
                           {actOKVED22, WindowKind::frmRefOKVED22}, {actOKVED2, WindowKind::frmRefOKVED2}}) {
        onExecute(a, [this, kind] { openOkved(kind); });
        setRule(a, [this, kind](QAction *x) { x->setEnabled(m_dma.Windows.hasWindow(kind)); });
    }
    onExecute(actHL_to_ELN, [] {
        QWidget *child = activeChild();
        if (child && child->objectName() == u"frmHL")
            QMetaObject::invokeMethod(child, "CopyToELNJournal");
    });
    setRule(actHL_to_ELN, [](QAction *a) {
        QWidget *child = activeChild();
        a->setEnabled(child && child->objectName() == u"frmHL");
    });
    setRule(actReAccess, [](QAction *a) { a->setEnabled(false); });
    setRule(actLPU, [](QAction *a) { a->setVisible(UserRole <= 0); });
    setRule(actAccUsr, [](QAction *a) { a->setVisible(UserRole == -1 || UserRole == 0); });

    for (QAction *a : {actCrutchPrint, actImportXMLHL, actCrutchExportXML, actCrutchImportXML, actCrutchExportXMLELN})
        setRule(a, [this](QAction *x) { crutchRule(x); });
    auto importRule = [this](QAction *a) {
        a->setEnabled(IsOpenAndActive(WindowKind::frmHL) || IsOpenAndActive(WindowKind::frmF4)
                      || IsOpenAndActive(WindowKind::frmF4a));
    };
    setRule(actImportXMLF4, importRule);
    setRule(actImportXMLF4a, importRule);
    onExecute(actImportXMLHL, [this] { forward(WindowKind::frmHL, "actImpXML"); });
    onExecute(actImportXMLF4, [this] { forward(WindowKind::frmF4, "actXMLImport"); });
    onExecute(actImportXMLF4a, [this] { forward(WindowKind::frmF4a, "actXMLImport"); });
    onExecute(actExportJournalHL, [this] { forward(WindowKind::frmHL, "actExportExcel"); });
    setRule(actExportJournalHL, [this](QAction *a) { whileOpenActive(a, WindowKind::frmHL); });
    onExecute(actExportJournalELN, [this] { forward(WindowKind::frmELNJournal, "actExportExcel"); });
    onExecute(actInsEmpl, [this] { forward(WindowKind::frRefEmplIns, "actImport"); });
    setRule(actInsEmpl, [this](QAction *a) { whileOpenActive(a, WindowKind::frRefEmplIns); });
    onExecute(actCalcHL, [this] { forward(WindowKind::frEditHL, "actCalc"); });
    setRule(actCalcHL, [this](QAction *a) { whileOpenActive(a, WindowKind::frEditHL); });

    const QStringList tree{QStringLiteral("cxDBTreeList1")};
    const QStringList hlGrids{QStringLiteral("vgrHL1"), QStringLiteral("vgrHL2"), QStringLiteral("vgrHL3"),
                              QStringLiteral("vgrReglament")};
    const QStringList f4aGrids{QStringLiteral("vgr4aKRVTitul"), QStringLiteral("vgr4aKRVTable1"),
                               QStringLiteral("vgr4aKRVTable2")};
    auto expandPair = [&](QAction *e, QAction *c, WindowKind kind, const QStringList &names) {
        onExecute(e, [this, kind, names] { expandGrids(kind, names, true); });
        onExecute(c, [this, kind, names] { expandGrids(kind, names, false); });
        setRule(e, [this, kind](QAction *a) { whileOpenActive(a, kind); });
        setRule(c, [this, kind](QAction *a) { whileOpenActive(a, kind); });
    };
    expandPair(actExpandOkved, actCollapseOkved, WindowKind::frmRefOKVED, tree);
    expandPair(actExpandOkved2, actCollapseOkved2, WindowKind::frmRefOKVED2, tree);
    expandPair(actExpandOkved22, actCollapseOkved22, WindowKind::frmRefOKVED22, tree);
    expandPair(actExpandEditHl, actCollapseEditHl, WindowKind::frEditHL, hlGrids);
    expandPair(actExpandEditF4a, actCollapseEditF4a, WindowKind::frEditF4a, f4aGrids);
    onExecute(actExpandEditF4, [this] { expandReportEditors(true); });
    onExecute(actCollapseEditF4, [this] { expandReportEditors(false); });
    auto editorsRule = [this](QAction *a) {
        for (WindowKind k : {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                             WindowKind::frEditF4_2017})
            whileOpenActive(a, k);
    };
    setRule(actExpandEditF4, editorsRule);
    setRule(actCollapseEditF4, editorsRule);
}

void TDMm::UpdateActions() {
    for (QAction *a : alMain) {
        if (m_locked) {
            a->setEnabled(false);
            continue;
        }
        const auto rule = m_rules.constFind(a);
        if (rule != m_rules.constEnd())
            (*rule)(a);
    }
}

void TDMm::LockActions() {
    // Only the outermost lock saves the states: a nested lock would save the disabled ones.
    if (m_lockDepth++ == 0) {
        m_savedStates.clear();
        for (QAction *a : alMain)
            m_savedStates << a->isEnabled();
    }
    SetActionsLocked(true);
}

void TDMm::UnlockActions() {
    if (m_lockDepth == 0 || --m_lockDepth > 0)
        return;
    m_locked = false;
    const qsizetype n = std::min(alMain.size(), m_savedStates.size());
    for (qsizetype i = 0; i < n; ++i)
        alMain[i]->setEnabled(m_savedStates[i]);
    m_savedStates.clear();
    SetActionsLocked(false);
}

void TDMm::SetActionsLocked(bool locked) {
    m_locked = locked;
    UpdateActions();
}

void TDMm::SetDataSetActionsSource(const QString &category, QObject *dataSource) {
    for (QAction *a : alMain) {
        auto *ds = qobject_cast<TDataSetAction *>(a);
        if (ds && ds->property("category").toString() == category)
            ds->DataSource = dataSource;
    }
}

bool TDMm::IsOpenAndActive(WindowKind kind) const {
    QWidget *w = m_dma.Windows.instance(kind);
    return w && w == activeChild();
}

void TDMm::whileOpenActive(QAction *action, WindowKind kind) {
    if (m_dma.Windows.instance(kind))
        action->setEnabled(IsOpenAndActive(kind));
}

void TDMm::crutchRule(QAction *action) {
    const bool value = IsOpenAndActive(WindowKind::frmHL) || IsOpenAndActive(WindowKind::frEditF4)
        || IsOpenAndActive(WindowKind::frEditF4a) || IsOpenAndActive(WindowKind::frRefEmplIns);
    if (TfrmMainVelgor *w = frmMainVelgor) {
        if (IsOpenAndActive(WindowKind::frmELNJournal)) {
            w->dxBarLargeButtonExportXML->setEnabled(true);
            w->dxBarLargeButtonImportELN->setEnabled(true);
            w->dxBarLargeButtonImportXML->setEnabled(false);
        } else {
            w->dxBarLargeButtonImportELN->setEnabled(false);
        }
        const bool certificateEditor = IsOpenAndActive(WindowKind::frmELNEdit);
        w->dxBarLargeButtonPrintEdit->setEnabled(certificateEditor);
        w->dxBarButtonPrint->setEnabled(certificateEditor);
    }
    action->setEnabled(value);
}

void TDMm::forward(WindowKind kind, const char *childAction) {
    QWidget *w = m_dma.Windows.instance(kind);
    if (!w)
        return;
    if (auto *a = w->findChild<QAction *>(QString::fromLatin1(childAction)))
        a->trigger();
}

void TDMm::expandGrids(WindowKind kind, const QStringList &names, bool expand) {
    QWidget *w = m_dma.Windows.instance(kind);
    if (!w)
        return;
    for (const QString &name : names) {
        QObject *grid = w->findChild<QObject *>(name);
        if (!grid)
            continue;
        if (auto *view = qobject_cast<QTreeView *>(grid))
            expand ? view->expandAll() : view->collapseAll();
        else
            QMetaObject::invokeMethod(grid, expand ? "FullExpand" : "FullCollapse");
    }
}

void TDMm::expandReportEditors(bool expand) {
    // Each edition names its grids when it registers its editor.
    for (WindowKind kind : {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                            WindowKind::frEditF4_2017})
        expandGrids(kind, m_dma.Windows.editorGrids(kind), expand);
}

void TDMm::openOkved(WindowKind kind) { m_dma.OpenWindowOnce(kind); }

void TDMm::openManual(const QString &fileName) {
    OpenProgramFile(AppPath + u'/' + fileName, QStringLiteral("Руководство пользователя не установлено. Нет файла "));
}

void TDMm::closeAll() {
    if (!frmMainVelgor)
        return;
    for (QMdiSubWindow *w : subWindows())
        w->close();
    frmMainVelgor->ResetSharedButtons();
}

} // namespace Core
