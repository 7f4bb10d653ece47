#include "update_window.h"

#include "connection_property.h"
#include "qv_controls.h"
#include "update_users.h"

#include <platform/ui/error_net.h>
#include <platform/ui/query_services.h>
#include <updater/engine/update_globals.h>
#include <updater/engine/update_operations.h>
#include <updater/util/qv_utils.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>

namespace Updater {

namespace {

const QString kCaption = QStringLiteral("КВОВЕЛЛ - Обновление");

// The pages' header lines, in page order.
const char *const kPageHeaders[] = {
    "Добро пожаловать в программу обновления.",
    "Сформируйте список дополнительных пользователей для обновления:",
    "Выберите базу данных для обновления:",
    "Выберите необходимую задачу для обновления:",
    "Выберите необходимое обновление:",
    "Проверка перед обновлением:",
    "Все готово к обновлению базы данных.",
    "Обновление базы данных:",
};

// The status line shows the engine's line breaks ("\r") as breaks.
QString statusText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int selectedRow(const QListWidget *list) {
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void selectRow(QListWidget *list, int row) {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

QString userName(const QString &line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QLabel *boldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

TfrmUpdate::TfrmUpdate()
    : QDialog(nullptr), m_engine(*this), m_hostDisplayName(QGuiApplication::applicationDisplayName()) {
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(kCaption);
    // The title outlives the library in the host's application object: a deep copy, never a text
    // that points into the library's own image, which goes when the host unloads it.
    QGuiApplication::setApplicationDisplayName(QString(kCaption.constData(), kCaption.size()));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(552, 374);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The image list the lists and actions share, by index.
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DriveHDIcon,        QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
        QStyle::SP_FileDialogInfoView, QStyle::SP_DirIcon,             QStyle::SP_ArrowUp,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogDiscardButton, QStyle::SP_FileDialogNewFolder,
        QStyle::SP_ComputerIcon};
    for (QStyle::StandardPixmap p : pictures)
        m_images << style()->standardIcon(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 6, 12, 6);
    auto *headerText = new QLabel(QStringLiteral("Обновление базы данных.\nВыберите базу данных, необходимую задачу и "
                                                 "доступное обновление."),
                                  header);
    headerLayout->addWidget(headerText, 1);
    auto *logo = new QLabel(header);
    logo->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    headerLayout->addWidget(logo);
    layout->addWidget(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    m_aiBack = makeAction("aiBack", QStringLiteral("< Назад"), Image(-1), &TfrmUpdate::aiBackExecute);
    m_aiNext = makeAction("aiNext", QStringLiteral("Далее >"), Image(-1), &TfrmUpdate::aiNextExecute);
    m_aiClose = makeAction("aiClose", QStringLiteral("Закрыть"), Image(-1), nullptr);
    connect(m_aiClose, &QAction::triggered, this, [this] { close(); });
    m_aiDBRegister = makeAction("aiDBRegister", QStringLiteral("Зарегистрировать базу данных"), imgRegister,
                                &TfrmUpdate::aiDBRegisterExecute);
    m_aiDBUnregistrer = makeAction("aiDBUnregistrer", QStringLiteral("Удалить регистрационную информацию"),
                                   imgUnregister, &TfrmUpdate::aiDBUnregistrerExecute);
    m_aiDBInfo = makeAction("aiDBInfo", QStringLiteral("Регистрационная информация"), imgInfo, &TfrmUpdate::aiDBInfoExecute);
    m_aiAddUser = makeAction("aiAddUser", QStringLiteral("Добавить пользователя"), imgAddUser, &TfrmUpdate::aiAddUserExecute);
    m_aiEditUser = makeAction("aiEditUser", QStringLiteral("Редактировать пользователя"), imgEditUser,
                              &TfrmUpdate::aiEditUserExecute);
    m_aiDeleteUser = makeAction("aiDeleteUser", QStringLiteral("Удалить пользователя"), imgDeleteUser,
                                &TfrmUpdate::aiDeleteUserExecute);
    for (QAction *a : {m_aiAddUser, m_aiEditUser, m_aiDeleteUser})
        a->setToolTip(a->text());

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->setMinimumSize(500, 260);
    for (int i = tshStart; i < tshFinish; ++i)
        m_pages->addWidget(makePage(Page(i)));
    m_pages->addWidget(makeFinishPage());
    layout->addWidget(m_pages, 1);

    m_panel = new TqvButtonPanel(this);
    m_panel->setObjectName(QStringLiteral("pnlButtons"));
    m_panel->setFixedHeight(38);
    m_panel->SetAlign(alBottom);
    TqvButtonItem *back = m_panel->Add();
    back->SetAction(m_aiBack);
    TqvButtonItem *next = m_panel->Add();
    next->SetAction(m_aiNext);
    next->SetDefault(true);
    TqvButtonItem *closeItem = m_panel->Add();
    closeItem->SetAction(m_aiClose);
    TqvButtonItem *help = m_panel->Add();
    help->SetCaption(QStringLiteral("Помощь"));
    help->SetAlignment(baBegin);
    help->SetVisible(false);
    help->SetEnabled(false);
    layout->addWidget(m_panel);

    connect(m_pages, &QStackedWidget::currentChanged, this, &TfrmUpdate::pcMainChange);

    // The user dialog of the user page.
    m_pdUser.Title = QStringLiteral("Пользователь");
    m_pdUser.HeaderCaption = QStringLiteral("Параметры");
    m_pdUser.HeaderDescription = QStringLiteral("Введите имя пользователя и пароль");
    m_pdUser.HeaderImage = m_images[imgUser];
    m_pdUser.DialogHeight = 250;
    m_pdUser.LabelPosition = llAbove;
    m_pdUser.Params.Add(QStringLiteral("Имя пользователя:"))->SetRequired(true);
    TqvParameter *password = m_pdUser.Params.Add(QStringLiteral("Пароль:"));
    password->SetRequired(true);
    password->SetPasswordChar(QLatin1Char('*'));

    // The standalone user list of the start folder.
    m_users = LoadUsersFile(UsersFilePath());
    RefreshUserList();

    setCurrentPage(tshStart);
    aiDBUnregistrerUpdate();
    setVisible(false);
}

TfrmUpdate::~TfrmUpdate() {
    QGuiApplication::setApplicationDisplayName(m_hostDisplayName);
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
    m_engine.RemoveUnpackDir();
    m_engine.CloseDatabase();
}

QAction *TfrmUpdate::makeAction(const char *name, const QString &caption, Image image, void (TfrmUpdate::*command)()) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (image >= 0 && image < m_images.size())
        a->setIcon(m_images[image]);
    if (command)
        Platform::Ui::onTriggered(a, this, [this, command] { (this->*command)(); });
    return a;
}

QListWidget *TfrmUpdate::makeList(QWidget *page, const char *name) {
    auto *list = new QListWidget(page);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

QLabel *TfrmUpdate::makeInfoStrip(QWidget *page, QLayout *layout, const char *name) {
    auto *strip = new QFrame(page);
    strip->setAutoFillBackground(true);
    strip->setFrameShape(QFrame::Box);
    QPalette tip = strip->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, Qt::gray);
    strip->setPalette(tip);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    auto *icon = new QLabel(strip);
    icon->setPixmap(m_images[imgDatabase].pixmap(16, 16));
    stripLayout->addWidget(icon);
    auto *label = new QLabel(strip);
    label->setObjectName(QLatin1String(name));
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    label->setPalette(text);
    stripLayout->addWidget(label, 1);
    layout->addWidget(strip);
    return label;
}

QWidget *TfrmUpdate::makePage(Page index) {
    static const char *const names[] = {"tshStart",        "tshUserList", "tshSelectBase", "tshSelectTask",
                                        "tshSelectUpdate", "tshCheck",    "tshPrepare",    "tshFinish"};
    auto *page = new QWidget(m_pages);
    page->setObjectName(QLatin1String(names[index]));
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(8, 8, 8, 4);
    l->addWidget(boldLabel(QString::fromUtf8(kPageHeaders[index]), page));
    switch (index) {
    case tshStart: {
        auto *text = new QLabel(QStringLiteral("Это программа поможет Вам в пошаговом режиме произвести обновление "
                                               "имеющихся у Вас информационных баз данных. Так же перед обновлением Вам "
                                               "будет предложено создать резервную копию базы данных и ее файловой копии."),
                                page);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
        l->addWidget(new QLabel(QStringLiteral("Нажмите \"Далее\" для продолжения."), page));
        break;
    }
    case tshUserList: {
        auto *bar = new QToolBar(page);
        bar->addAction(m_aiAddUser);
        bar->addAction(m_aiEditUser);
        bar->addAction(m_aiDeleteUser);
        l->addWidget(bar);
        m_lstUsers = makeList(page, "lstUsers");
        connect(m_lstUsers, &QListWidget::itemDoubleClicked, this, [this] {
            if (m_aiEditUser->isEnabled())
                m_aiEditUser->trigger();
        });
        l->addWidget(m_lstUsers, 1);
        break;
    }
    case tshSelectBase: {
        m_lstDatabase = makeList(page, "lstDatabase");
        m_lstDatabase->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_lstDatabase->addAction(m_aiDBRegister);
        m_lstDatabase->addAction(m_aiDBUnregistrer);
        auto *separator = new QAction(m_lstDatabase);
        separator->setSeparator(true);
        m_lstDatabase->addAction(separator);
        m_lstDatabase->addAction(m_aiDBInfo);
        connect(m_lstDatabase, &QListWidget::itemSelectionChanged, this, &TfrmUpdate::aiDBUnregistrerUpdate);
        connect(m_lstDatabase, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                m_lastBaseIndex = row;
        });
        l->addWidget(m_lstDatabase, 1);
        break;
    }
    case tshSelectTask:
        m_lstTask = makeList(page, "lstTask");
        l->addWidget(m_lstTask, 1);
        m_lbBase[0] = makeInfoStrip(page, l, "lbBase1");
        break;
    case tshSelectUpdate: {
        auto *stack = new QWidget(page);
        auto *grid = new QGridLayout(stack);
        grid->setContentsMargins(0, 0, 0, 0);
        m_noUpdates = boldLabel(QStringLiteral("Нет доступных обновлений."), stack);
        m_noUpdates->setAlignment(Qt::AlignCenter);
        grid->addWidget(m_noUpdates, 0, 0);
        m_lstUpdate = makeList(stack, "lstUpdate");
        grid->addWidget(m_lstUpdate, 0, 0);
        l->addWidget(stack, 1);
        m_cbPackageUpdating = new QCheckBox(QStringLiteral("Пакетная обработка"), page);
        m_cbPackageUpdating->setObjectName(QStringLiteral("cbPackageUpdating"));
        m_cbShowGlobalUpdates = new QCheckBox(QStringLiteral("Показывать неверсионные обновления"), page);
        m_cbShowGlobalUpdates->setObjectName(QStringLiteral("cbShowGlobalUpdates"));
        m_cbShowGlobalUpdates->setChecked(true);
        auto *boxes = new QHBoxLayout;
        boxes->addWidget(m_cbPackageUpdating);
        boxes->addWidget(m_cbShowGlobalUpdates);
        boxes->addStretch();
        l->addLayout(boxes);
        for (QCheckBox *b : {m_cbPackageUpdating, m_cbShowGlobalUpdates})
            connect(b, &QCheckBox::clicked, this, [this] {
                Platform::Ui::RunShowingErrors([this] { cbPackageUpdatingClick(); });
            });
        m_lbBase[1] = makeInfoStrip(page, l, "lbBase2");
        break;
    }
    case tshCheck:
        m_lstCheck = makeList(page, "lstCheck");
        l->addWidget(m_lstCheck, 1);
        m_lbBase[2] = makeInfoStrip(page, l, "lbBase3");
        break;
    case tshPrepare: {
        l->addWidget(boldLabel(QStringLiteral("ВНИМАНИЕ:"), page));
        for (const QString &text : {QStringLiteral("Перед обновлением настоятельно рекомендуется создать резервную копию базы данных."),
                                    QStringLiteral("Так же настоятельно рекомендуется создать файловую копию базы данных.")}) {
            auto *label = new QLabel(text, page);
            label->setWordWrap(true);
            l->addWidget(label);
        }
        m_chbCreateBackup = new QCheckBox(QStringLiteral("Создать резервную копию базы данных перед обновлением. "), page);
        m_chbCreateBackup->setObjectName(QStringLiteral("chbCreateBackup"));
        m_chbCreateBackup->setChecked(true);
        m_chbCreateBackup->setEnabled(false);
        m_cbAutoRestoreDB = new QCheckBox(
            QStringLiteral("Восстанавливать базу данных из резервной копии при ошибках обновления."), page);
        m_cbAutoRestoreDB->setObjectName(QStringLiteral("cbAutoRestoreDB"));
        m_cbAutoRestoreDB->setChecked(true);
        m_chbCreateFileCopy = new QCheckBox(QStringLiteral("Создать файловую копию базы данных перед обновлением. "), page);
        m_chbCreateFileCopy->setObjectName(QStringLiteral("chbCreateFileCopy"));
        l->addWidget(m_chbCreateBackup);
        auto *indent = new QHBoxLayout;
        indent->addSpacing(16);
        indent->addWidget(m_cbAutoRestoreDB);
        l->addLayout(indent);
        l->addWidget(m_chbCreateFileCopy);
        l->addStretch();
        m_lbBase[3] = makeInfoStrip(page, l, "lbBase4");
        break;
    }
    case tshFinish: break;
    }
    for (QListWidget *list : page->findChildren<QListWidget *>())
        if (list != m_lstUsers)
            connect(list, &QListWidget::itemDoubleClicked, this, [this] {
                if (m_aiNext->isEnabled())
                    m_aiNext->trigger();
            });
    return page;
}

QWidget *TfrmUpdate::makeFinishPage() {
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tshFinish"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 4);
    pageLayout->addWidget(boldLabel(QString::fromUtf8(kPageHeaders[tshFinish]), page));
    m_log = new QPlainTextEdit(page);
    m_log->setObjectName(QStringLiteral("mmLog"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageLayout->addWidget(m_log, 1);
    auto *strip = new QFrame(page);
    strip->setAutoFillBackground(true);
    QPalette tip = strip->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    strip->setPalette(tip);
    auto *stripLayout = new QHBoxLayout(strip);
    m_message = boldLabel(QString(), strip);
    m_message->setObjectName(QStringLiteral("lbMessage"));
    m_message->setWordWrap(true);
    stripLayout->addWidget(m_message);
    pageLayout->addWidget(strip);
    return page;
}

int TfrmUpdate::currentPage() const { return m_pages->currentIndex(); }

void TfrmUpdate::setCurrentPage(Page page) { m_pages->setCurrentIndex(page); }

QPushButton *TfrmUpdate::button(Button b) const { return m_panel->GetButton(b)->Button(); }

// ---- page flow ---------------------------------------------------------------------------------

void TfrmUpdate::aiNextExecute() {
    switch (currentPage()) {
    case tshUserList:
        saveUsers();
        setCurrentPage(tshSelectBase);
        break;
    case tshSelectBase: {
        const QLocale system = QLocale::system();
        m_engine.WriteLog(QString());
        m_engine.WriteLog(QStringLiteral("Новое обновление ") + system.toString(QDate::currentDate(), QLocale::ShortFormat) +
                          QLatin1Char(' ') + system.toString(QTime::currentTime(), QLocale::ShortFormat));
        m_engine.WriteLog(QString(38, QLatin1Char('=')));
        m_engine.OpenDatabase(QString(), QString(), QStringLiteral("SYSDBA"));
        break;
    }
    case tshSelectTask: m_engine.FillUpdateList(false); break;
    case tshSelectUpdate: m_engine.CheckUpdate(-1, true); break;
    case tshCheck: m_engine.HasCheckErrors(); break;
    case tshPrepare:
        if (m_cbPackageUpdating->isChecked()) {
            m_engine.WriteLog(QStringLiteral("Режим пакетного обновления = Да"));
            m_engine.RunBatch();
        } else {
            m_engine.WriteLog(QStringLiteral("Режим пакетного обновления = Нет"));
            m_engine.RunUpdate();
        }
        break;
    case tshFinish:
        m_engine.RefreshTasks();
        setCurrentPage(tshSelectTask);
        aiNextExecute();
        break;
    default:
        if (currentPage() < tshFinish)
            setCurrentPage(Page(currentPage() + 1));
        break;
    }
    aiNextUpdate();
}

void TfrmUpdate::aiBackExecute() {
    int page = currentPage();
    if (page == tshStart)
        return;
    if (page == tshFinish) {
        setCurrentPage(tshSelectTask);
    } else {
        // The check page was passed over on the way forward.
        if (page == tshPrepare && (m_cbPackageUpdating->isChecked() || m_lstCheck->count() == 0))
            --page;
        setCurrentPage(Page(page - 1));
    }
    aiNextUpdate();
}

void TfrmUpdate::aiNextUpdate() {
    if (Hosted)
        return;
    const int page = currentPage();
    const bool blocked = (page == tshCheck || page == tshFinish) && m_engine.ErrorCount > 0;
    m_aiNext->setEnabled(!m_locked && !blocked);
}

void TfrmUpdate::cbPackageUpdatingClick() {
    m_engine.FillUpdateList(true);
    m_cbShowGlobalUpdates->setEnabled(!m_cbPackageUpdating->isChecked());
}

void TfrmUpdate::pcMainChange(int index) {
    switch (index) {
    case tshSelectBase:
        ReadDatabaseList();
        if (selectedRow(m_lstDatabase) < 0 && m_lstDatabase->count() > 0 && m_lastBaseIndex < m_lstDatabase->count())
            selectRow(m_lstDatabase, m_lastBaseIndex);
        m_lstDatabase->setFocus();
        break;
    case tshSelectTask:
        if (!Hosted && m_engine.dbMain().isConnected())
            Platform::Ui::RunShowingErrors([this] { m_engine.RefreshTasks(); });
        if (selectedRow(m_lstTask) < 0 && m_lstTask->count() > 0)
            selectRow(m_lstTask, 0);
        break;
    case tshSelectUpdate:
        if (selectedRow(m_lstUpdate) < 0 && m_lstUpdate->count() > 0)
            selectRow(m_lstUpdate, 0);
        break;
    case tshUserList:
        if (m_lstUsers->count() > 0)
            selectRow(m_lstUsers, 0);
        break;
    default: break;
    }
    updatePackageBox();
    aiNextUpdate();
}

// ---- registered databases ----------------------------------------------------------------------

void TfrmUpdate::ReadDatabaseList() {
    m_lstDatabase->clear();
    m_databases = Updater::ReadDatabaseList();
    for (const RegisteredDatabase &d : m_databases)
        new QListWidgetItem(m_images[imgDatabase], d.name, m_lstDatabase);
    aiDBUnregistrerUpdate();
}

void TfrmUpdate::SaveDatabaseList() { Updater::SaveDatabaseList(m_databases, selectedRow(m_lstDatabase)); }

QStringList TfrmUpdate::GetDatabaseNames() {
    m_databaseNames.clear();
    for (const RegisteredDatabase &d : Updater::ReadDatabaseList())
        m_databaseNames << d.name;
    return m_databaseNames;
}

void TfrmUpdate::aiDBRegisterExecute() {
    TfrmConnectionProperty dialog(this);
    dialog.setWindowTitle(QStringLiteral("Новое соединение"));
    if (dialog.exec() == QDialog::Accepted) {
        m_databases.push_back({dialog.DatabaseCaption(), dialog.ServerName(), dialog.DatabasePath()});
        new QListWidgetItem(m_images[imgDatabase], dialog.DatabaseCaption(), m_lstDatabase);
        selectRow(m_lstDatabase, m_lstDatabase->count() - 1);
    }
    SaveDatabaseList();
}

void TfrmUpdate::aiDBUnregistrerExecute() {
    const int row = selectedRow(m_lstDatabase);
    if (row >= 0 && TDialogUtils::Confirm(QStringLiteral("Удалить выбранное соединение?"), 1)) {
        m_databases.removeAt(row);
        delete m_lstDatabase->takeItem(row);
    }
    SaveDatabaseList();
}

void TfrmUpdate::aiDBUnregistrerUpdate() {
    m_aiDBUnregistrer->setEnabled(m_lstDatabase->count() > 0 && selectedRow(m_lstDatabase) >= 0);
}

void TfrmUpdate::aiDBInfoExecute() {
    const int row = selectedRow(m_lstDatabase);
    if (row >= 0 && row < m_databases.size()) {
        TfrmConnectionProperty dialog(this);
        RegisteredDatabase &d = m_databases[row];
        dialog.SetDatabaseCaption(d.name);
        dialog.SetServerName(d.server);
        dialog.SetDatabasePath(d.path);
        dialog.SetServerKind(d.server.trimmed().isEmpty() ? QStringLiteral("LOCAL") : QStringLiteral("REMOTE"));
        if (dialog.exec() == QDialog::Accepted) {
            d = {dialog.DatabaseCaption(), dialog.ServerName(), dialog.DatabasePath()};
            m_lstDatabase->item(row)->setText(d.name);
        }
    }
    SaveDatabaseList();
}

// ---- users -------------------------------------------------------------------------------------

QString TfrmUpdate::UsersFilePath() const { return m_engine.StartDir + QLatin1Char('/') + m_engine.UsersFile; }

void TfrmUpdate::RefreshUserList() {
    m_lstUsers->clear();
    for (const QString &line : m_users)
        new QListWidgetItem(m_images[imgUser], userName(line), m_lstUsers);
    m_aiEditUser->setEnabled(m_lstUsers->count() > 0);
    m_aiDeleteUser->setEnabled(m_lstUsers->count() > 0);
}

int TfrmUpdate::userIndex(const QString &name) const {
    for (qsizetype i = 0; i < m_users.size(); ++i)
        if (userName(m_users[i]).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool TfrmUpdate::askUser(QString *name, QString *password) {
    m_pdUser.GetParam(0)->SetValue(*name);
    m_pdUser.GetParam(1)->SetValue(*password);
    if (!m_pdUser.Execute())
        return false;
    *name = m_pdUser.GetParam(0)->AsString().trimmed();
    *password = m_pdUser.GetParam(1)->AsString().trimmed();
    return true;
}

void TfrmUpdate::aiAddUserExecute() {
    QString name, password;
    if (!askUser(&name, &password))
        return;
    if (userIndex(name) >= 0) {
        TDialogUtils::ShowWarning(QStringLiteral("Пользователь '") + name + QStringLiteral("' уже присутствует в списке."));
        return;
    }
    Updater::SetUserPassword(m_users, name, ProtectPassword(password));
    RefreshUserList();
    selectRow(m_lstUsers, m_lstUsers->count() - 1);
}

void TfrmUpdate::aiEditUserExecute() {
    const int row = selectedRow(m_lstUsers);
    if (row < 0)
        return;
    const QString oldName = m_lstUsers->item(row)->text();
    const int at = userIndex(oldName);
    if (at < 0)
        return;
    QString name = oldName;
    QString password = UnprotectPassword(m_users[at].mid(oldName.size() + 1));
    if (!askUser(&name, &password))
        return;
    const QString stored = ProtectPassword(password);
    if (name == oldName) {
        m_users[at] = oldName + QLatin1Char('=') + stored;
        return;
    }
    m_users.removeAt(at);
    const int existing = userIndex(name);
    if (existing >= 0)
        m_users[existing] = userName(m_users[existing]) + QLatin1Char('=') + stored;
    else
        m_users << name + QLatin1Char('=') + stored;
    RefreshUserList();
    if (row < m_lstUsers->count())
        selectRow(m_lstUsers, row);
}

void TfrmUpdate::aiDeleteUserExecute() {
    const int row = selectedRow(m_lstUsers);
    if (row < 0)
        return;
    const QString name = m_lstUsers->item(row)->text();
    if (!TDialogUtils::Confirm(QStringLiteral("Удалить пользователя '") + name + QStringLiteral("'?")))
        return;
    const int at = userIndex(name);
    if (at >= 0)
        m_users.removeAt(at);
    delete m_lstUsers->takeItem(row);
    m_aiEditUser->setEnabled(m_lstUsers->count() > 0);
    m_aiDeleteUser->setEnabled(m_lstUsers->count() > 0);
    if (m_lstUsers->count() > 0)
        selectRow(m_lstUsers, 0);
}

void TfrmUpdate::saveUsers() {
    // An emptied list leaves the file as it was.
    if (!m_users.isEmpty() && !SaveUsersFile(UsersFilePath(), m_users))
        TDialogUtils::ShowError(QStringLiteral("Не удалось записать файл ") + UsersFilePath());
}

void TfrmUpdate::SetUserPassword(const QString &name, const QString &password) {
    Updater::SetUserPassword(m_engine.HostedUsers, name, password);
}

QString TfrmUpdate::FindUserPassword(const QString &user) {
    if (Hosted)
        return Updater::FindUserPassword(m_engine.HostedUsers, user);
    return UnprotectPassword(Updater::FindUserPassword(m_users, user));
}

// ---- sink --------------------------------------------------------------------------------------

void TfrmUpdate::ShowStatus(const QString &text, StatusColour colour) {
    m_statusColour = colour;
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, colour == StatusColour::Maroon ? QColor(0x80, 0, 0) : palette().color(QPalette::WindowText));
    m_message->setPalette(p);
    m_message->setText(statusText(text));
}

void TfrmUpdate::AddWindowLog(const QString &line) { m_log->appendPlainText(line); }

void TfrmUpdate::ClearCheckList() { m_lstCheck->clear(); }

void TfrmUpdate::AddCheckMessage(const QString &text, int code) {
    const Image image = code == 0 ? imgCheckOk : code > 0 ? imgCheckError : imgCheckSkip;
    auto *item = new QListWidgetItem(m_images[image], text, m_lstCheck);
    item->setData(Qt::UserRole, code);
}

void TfrmUpdate::LockButtons() {
    m_locked = true;
    for (QAction *a : {m_aiBack, m_aiNext, m_aiClose})
        a->setEnabled(false);
    m_panel->GetButton(btnHelp)->SetEnabled(false);
}

void TfrmUpdate::UnlockButtons() {
    m_locked = false;
    for (QAction *a : {m_aiBack, m_aiNext, m_aiClose})
        a->setEnabled(true);
    aiNextUpdate();
}

void TfrmUpdate::SetBusyCursor(bool busy) {
    if (busy == m_cursorSet)
        return;
    m_cursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmUpdate::ProcessEvents() { QCoreApplication::processEvents(); }

void TfrmUpdate::ShowError(const QString &text) { TDialogUtils::ShowError(text); }

bool TfrmUpdate::Confirm(const QString &text) { return TDialogUtils::Confirm(text); }

void TfrmUpdate::ShowWait(const QString &text) { TDialogUtils::ShowWait(text); }

void TfrmUpdate::HideWait() { TDialogUtils::HideWait(); }

void TfrmUpdate::SetOpenButtons(bool standalone) {
    m_aiBack->setVisible(standalone);
    m_aiNext->setVisible(standalone);
    m_aiClose->setEnabled(standalone);
}

std::optional<DatabaseEntry> TfrmUpdate::SelectedDatabase() {
    const int row = selectedRow(m_lstDatabase);
    if (row < 0 || row >= m_databases.size())
        return std::nullopt;
    const RegisteredDatabase &d = m_databases[row];
    return DatabaseEntry{d.name, d.server, d.path, row};
}

void TfrmUpdate::SetTaskList(const QList<TaskItem> &items) {
    const int row = selectedRow(m_lstTask);
    m_tasks = items;
    m_lstTask->clear();
    for (const TaskItem &t : items)
        new QListWidgetItem(m_images[imgTask], t.displayName, m_lstTask);
    if (row >= 0 && row < m_lstTask->count())
        selectRow(m_lstTask, row);
}

void TfrmUpdate::SetCheckInfo(const QString &text) { m_lbBase[2]->setText(text); }

void TfrmUpdate::SetTaskInfo(const QString &text) {
    // The caption of the database opened: the task, update and prepare pages show it.
    m_lbBase[0]->setText(text);
    m_lbBase[1]->setText(text);
    m_lbBase[3]->setText(text);
}

void TfrmUpdate::NextPage() {
    if (currentPage() < tshFinish)
        setCurrentPage(Page(currentPage() + 1));
}

WizardOptions TfrmUpdate::Options() {
    WizardOptions o;
    o.packageUpdating = m_cbPackageUpdating->isChecked();
    o.showGlobalUpdates = m_cbShowGlobalUpdates->isChecked();
    o.createBackup = m_chbCreateBackup->isChecked();
    o.createFileCopy = m_chbCreateFileCopy->isChecked();
    o.autoRestore = m_cbAutoRestoreDB->isChecked();
    return o;
}

std::optional<TaskItem> TfrmUpdate::SelectedTask() {
    const int row = selectedRow(m_lstTask);
    if (row < 0 || row >= m_tasks.size())
        return std::nullopt;
    return m_tasks[row];
}

void TfrmUpdate::SetUpdateRows(const QList<UpdateRow> &rows) {
    m_updateRows = rows;
    m_lstUpdate->clear();
    for (const UpdateRow &r : rows)
        new QListWidgetItem(m_images[imgUpdate], r.text, m_lstUpdate);
    if (!rows.isEmpty())
        selectRow(m_lstUpdate, 0);
    m_lstUpdate->setVisible(!rows.isEmpty());
    updatePackageBox();
}

int TfrmUpdate::UpdateRowCount() { return int(m_updateRows.size()); }

std::optional<int> TfrmUpdate::SelectedUpdate() {
    const int row = selectedRow(m_lstUpdate);
    if (row < 0 || row >= m_updateRows.size())
        return std::nullopt;
    return m_updateRows[row].index;
}

void TfrmUpdate::SetPackageUpdating(bool enabled, bool visible) {
    m_cbPackageUpdating->setEnabled(enabled);
    m_packageVisible = visible;
    updatePackageBox();
}

void TfrmUpdate::updatePackageBox() {
    // Only on the update page, and only while its list shows updates.
    m_cbPackageUpdating->setVisible(currentPage() == tshSelectUpdate && m_packageVisible && m_lstUpdate->count() > 0);
}

void TfrmUpdate::ShowPage(WizardPage page) {
    switch (page) {
    case WizardPage::Task: setCurrentPage(tshSelectTask); break;
    case WizardPage::Update: setCurrentPage(tshSelectUpdate); break;
    case WizardPage::Check: setCurrentPage(tshCheck); break;
    case WizardPage::Prepare: setCurrentPage(tshPrepare); break;
    case WizardPage::Finish: setCurrentPage(tshFinish); break;
    }
}

void TfrmUpdate::SetNextEnabled(bool enabled) { m_aiNext->setEnabled(enabled); }

void TfrmUpdate::ClearWindowLog() { m_log->clear(); }

void TfrmUpdate::ScrollWindowLogToStart() { m_log->verticalScrollBar()->setValue(0); }

void TfrmUpdate::SetPrepareInfo(const QString &text) { m_lbBase[3]->setText(text); }

// ---- closing -----------------------------------------------------------------------------------

void TfrmUpdate::closeEvent(QCloseEvent *event) {
    // Closing while the engine works is refused without a word.
    if (m_engine.Busy || m_engine.InProgress) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmUpdate::showEvent(QShowEvent *event) {
    QGuiApplication::setApplicationDisplayName(QString(kCaption.constData(), kCaption.size()));
    QDialog::showEvent(event);
}

void TfrmUpdate::hideEvent(QHideEvent *event) {
    QGuiApplication::setApplicationDisplayName(m_hostDisplayName);
    QDialog::hideEvent(event);
}

void TfrmUpdate::reject() {
    if (m_engine.Busy || m_engine.InProgress)
        return;
    QDialog::reject();
}

void TfrmUpdate::done(int result) {
    m_engine.RemoveUnpackDir();
    m_engine.CloseDatabase();
    saveUsers();
    QDialog::done(result);
}

} // namespace Updater
