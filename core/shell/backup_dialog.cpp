#include "backup_dialog.h"

#include <core/util/constants.h>
#include <platform/db/error.h>
#include <platform/settings/registry.h>
#include <platform/db/attachment.h>
#include <platform/db/staged_restore.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Core {

TfrRestoreDB *frRestoreDB = nullptr;

namespace {

const QString kCaption = QStringLiteral(" Внимание");
const QString kStars = QStringLiteral("****************");
const QString kBackupFilter = QStringLiteral("Файл копии ДБ (*.fbk);;Все файлы (*.*)");
const QString kDatabaseFilter = QStringLiteral("Файл  ДБ (*.fdb);;Все файлы (*.*)");

QString layoutKey() { return FormsRegKey + QStringLiteral("\\frRestoreDB"); }

QString errorText(const std::exception &e) {
    const auto *dbError = dynamic_cast<const Platform::Db::Error *>(&e);
    return dbError ? dbError->message() : QString::fromUtf8(e.what());
}

} // namespace

QString TfrRestoreDB::restoreBaseName(const QString &upperText) {
    const qsizetype dazud = upperText.indexOf(QStringLiteral("DAZUD"));
    const qsizetype from = dazud >= 0 ? dazud : 0;
    const qsizetype ext = upperText.indexOf(QStringLiteral(".FBK"), from);
    if (ext < 0)
        return {};
    if (dazud >= 0)
        return upperText.mid(dazud, ext - dazud);
    const QString head = upperText.left(ext);
    const qsizetype slash = std::max(head.lastIndexOf(QLatin1Char('\\')), head.lastIndexOf(QLatin1Char('/')));
    return head.mid(slash + 1);
}

QString TfrRestoreDB::restoreTarget(const QString &appPath, const QString &base, const QDateTime &at) {
    const QDate d = at.date();
    const QTime t = at.time();
    return appPath + QStringLiteral("/BACKUP/") + base + QStringLiteral("_BUP_") + QString::number(d.day()) +
           QLatin1Char('.') + QString::number(d.month()) + QLatin1Char('.') + QString::number(d.year()) +
           QLatin1Char('_') + QString::number(t.hour()) + QLatin1Char('.') + QString::number(t.minute()) +
           QLatin1Char('.') + QString::number(t.second()) + QStringLiteral(".fdb");
}

TfrRestoreDB::TfrRestoreDB(int mode, RestoreDbSetup setup, QWidget *parent)
    : QDialog(parent), Mode(mode), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("frRestoreDB"));
    frRestoreDB = this;
    resize(640, 480);
    if (!m_setup.quitProgram)
        m_setup.quitProgram = [] { QCoreApplication::quit(); };
    now = [] { return QDateTime::currentDateTime(); };
    chooseFile = [this](const QString &title, const QString &folder, const QString &filter, bool forWriting) {
        return forWriting ? QFileDialog::getSaveFileName(this, title, folder, filter)
                          : QFileDialog::getOpenFileName(this, title, folder, filter);
    };

    actRestore = new QAction(QStringLiteral("Восстановить DB"), this);
    actBackUp = new QAction(QStringLiteral("Резервное копирование БД"), this);
    actExit = new QAction(QStringLiteral("Выход"), this);
    connect(actRestore, &QAction::triggered, this, &TfrRestoreDB::Restore);
    connect(actBackUp, &QAction::triggered, this, &TfrRestoreDB::BackUp);
    connect(actExit, &QAction::triggered, this, &QDialog::close);

    auto *tools = new QToolBar(QStringLiteral("tools"), this);
    tools->addAction(actExit);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setStyleSheet(QStringLiteral("#Panel1 { background-color: #A6CAF0; }"));
    Label1 = new QLabel(panel);
    eRestoreFile = new QLineEdit(panel);
    btRestoreFile = new QToolButton(panel);
    btRestoreFile->setText(QStringLiteral("..."));
    cbReplace = new QCheckBox(QStringLiteral("Восстановить и заменить существующую базу"), panel);
    Label2 = new QLabel(QStringLiteral("Файл резервной копии БД"), panel);
    eBackUp = new QLineEdit(panel);
    btBackUp = new QToolButton(panel);
    btBackUp->setText(QStringLiteral("..."));
    btRun = new QPushButton(panel);
    QFont bold = btRun->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    btRun->setFont(bold);
    btRun->setMinimumHeight(40);

    auto *grid = new QGridLayout(panel);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(eRestoreFile, 1, 0);
    grid->addWidget(btRestoreFile, 1, 1);
    grid->addWidget(cbReplace, 2, 0, 1, 2);
    grid->addWidget(Label2, 3, 0, 1, 2);
    grid->addWidget(eBackUp, 4, 0);
    grid->addWidget(btBackUp, 4, 1);
    grid->addWidget(btRun, 5, 0, 1, 2);

    mmrestore = new QPlainTextEdit(this);
    mmrestore->setReadOnly(true);
    mmrestore->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmrestore->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmrestore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addWidget(panel);
    layout->addWidget(mmrestore, 1);

    const bool restore = Mode == RestoreMode;
    Label1->setText(restore ? QStringLiteral("Файл резервной копии БД") : QStringLiteral("Файл БД"));
    cbReplace->setVisible(restore);
    Label2->setVisible(!restore);
    eBackUp->setVisible(!restore);
    btBackUp->setVisible(!restore);
    QAction *run = restore ? actRestore : actBackUp;
    btRun->setText(run->text());
    connect(btRun, &QPushButton::clicked, run, &QAction::trigger);
    btRun->setEnabled(false);

    connect(eRestoreFile, &QLineEdit::textChanged, this, &TfrRestoreDB::updateRun);
    connect(eBackUp, &QLineEdit::textChanged, this, &TfrRestoreDB::updateRun);
    connect(btRestoreFile, &QToolButton::clicked, this, &TfrRestoreDB::chooseFirst);
    connect(btBackUp, &QToolButton::clicked, this, &TfrRestoreDB::chooseSecond);
    setWindowTitle(restore ? QStringLiteral("Восстановление базы данных")
                           : QStringLiteral("Резервное копирование базы данных"));
}

TfrRestoreDB::~TfrRestoreDB() {
    if (frRestoreDB == this)
        frRestoreDB = nullptr;
}

void TfrRestoreDB::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    Platform::Settings::Registry reg;
    if (reg.openKey(layoutKey(), false) && reg.valueExists(QStringLiteral("Width"))) {
        try {
            Platform::Ui::restoreWindowPlace(reg, *this); // fitted to the screen
        } catch (const std::exception &) {
            // a damaged layout leaves the default size
        }
    }
}

void TfrRestoreDB::closeEvent(QCloseEvent *event) {
    // A settings store that cannot be written is told, and the dialog closes all the same.
    Platform::Ui::RunShowingErrors([this] {
        Platform::Settings::Registry reg;
        if (reg.openKey(layoutKey(), true)) {
            reg.writeInteger(QStringLiteral("Height"), height());
            // The client area's place, as the restore sets it: the frame never shifts it.
            reg.writeInteger(QStringLiteral("Left"), geometry().x());
            reg.writeInteger(QStringLiteral("Top"), geometry().y());
            reg.writeInteger(QStringLiteral("Width"), width());
        }
    });
    QDialog::closeEvent(event);
}

void TfrRestoreDB::updateRun() {
    const bool filled = Mode == RestoreMode ? !eRestoreFile->text().isEmpty()
                                            : !eRestoreFile->text().isEmpty() && !eBackUp->text().isEmpty();
    btRun->setEnabled(filled && !m_serviceActive);
    actRestore->setEnabled(!m_serviceActive);
    actBackUp->setEnabled(!m_serviceActive);
}

void TfrRestoreDB::chooseFirst() {
    const bool restore = Mode == RestoreMode;
    const QString folder = m_setup.appPath + (restore ? QStringLiteral("/BACKUP") : QStringLiteral("/DataBase"));
    const QString file = restore ? chooseFile(QStringLiteral("Выбрать файл для восстановления"), folder, kBackupFilter, false)
                                 : chooseFile(QStringLiteral("Выбрать файл БД"), folder, kDatabaseFilter, false);
    if (file.isEmpty())
        return;
    (restore ? RestoreFileName : DatabaseFileName) = file;
    eRestoreFile->setText(file);
    LastFolder = folder;
}

void TfrRestoreDB::chooseSecond() {
    const QString folder = m_setup.appPath + QStringLiteral("/BACKUP");
    const QString file = chooseFile(QStringLiteral("Выбрать файл для восстановления"), folder, kBackupFilter, true);
    if (file.isEmpty())
        return;
    BackupFileName = file;
    eBackUp->setText(file);
    LastFolder = folder;
}

void TfrRestoreDB::log(const QString &line) { mmrestore->appendPlainText(line); }

void TfrRestoreDB::BackUp() {
    mmrestore->clear();
    // What the boxes show is what is backed up and written, also after an edit by hand.
    DatabaseFileName = eRestoreFile->text();
    BackupFileName = eBackUp->text();
    log(QStringLiteral("**************** Начат процесс резервного копирования: ") + DatabaseFileName + kStars);
    log(QString());
    try {
        Platform::Db::backupDatabase(m_setup.service, DatabaseFileName, BackupFileName, {}, [this](const QString &l) {
            log(l);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception &e) {
        btRun->setEnabled(false);
        Platform::Ui::ShowMessageBox(errorText(e), kCaption, Platform::Ui::Mb::IconError);
        return;
    }
    log(QString());
    log(QStringLiteral("**************** Резервное копирование закончено: ") + BackupFileName + kStars);
    btRun->setEnabled(false);
}

int OtherUserAttachments(Platform::Db::Attachment &attachment) {
    // A transaction of its own: the monitoring tables keep one snapshot per transaction.
    Platform::Db::Transaction transaction(attachment, Platform::Db::TransactionParams::writeWaitReadCommitted());
    Platform::Ui::TReadQuery q(QStringLiteral("select count(*) as val from mon$attachments "
                                              "where mon$system_flag = 0 and mon$attachment_id <> current_connection"),
                               transaction, true, true);
    return q.FieldValue(QStringLiteral("VAL")).toInt();
}

namespace {

// A restored file counts only when it opens, reads a schema version and holds the rows the
// restore reported for every table.
void checkRestored(const Platform::Db::ServiceParams &service, const QString &path, const Platform::Db::TableRows &rows) {
    Platform::Db::ConnectParams p;
    p.database = service.server.isEmpty() ? path : service.server + QLatin1Char(':') + path;
    p.user = service.user;
    p.password = service.password;
    Platform::Db::checkRestoredDatabase(p, rows, [](Platform::Db::Attachment &restored) {
        Platform::Db::Transaction tr(restored);
        Platform::Db::Statement find(tr, QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures where "
                                                        "rdb$procedure_name in ('GET_SALARY_VER', 'F4_GET_VER') order by 1 desc"));
        find.execute();
        if (find.eof())
            throw Platform::Db::Error(QStringLiteral("Восстановленная база данных не прошла проверку: нет версии схемы"));
        const QString procedure = find.value(0).toString();
        find.close();
        Platform::Db::Statement version(tr, QStringLiteral("select ver from ") + procedure);
        version.execute();
        if (version.eof() || version.value(0).toInt() <= 0)
            throw Platform::Db::Error(QStringLiteral("Восстановленная база данных не прошла проверку: нет версии схемы"));
        version.close();
        tr.commit();
    });
}

} // namespace

bool TfrRestoreDB::replaceMainDatabase(const QString &staged) {
    if (m_setup.releaseMainDatabase)
        m_setup.releaseMainDatabase();
    m_released = true;
    const QString target = m_setup.mainDatabase;
    if (QFileInfo::exists(staged)) {
        const QString previous = target + QStringLiteral(".previous");
        QFile::remove(previous);
        if (!QFileInfo::exists(target) || QFile::rename(target, previous)) {
            if (QFile::rename(staged, target)) {
                QFile::remove(previous);
                return true;
            }
            QFile::rename(previous, target);
        }
    }
    // The staged file is not reachable here (a remote server): restore the verified backup over
    // the main database itself.
    Platform::Db::RestoreOptions ro;
    ro.pageSize = 8192;
    ro.replace = true;
    ro.useAllSpace = true;
    const Platform::Db::TableRows rows =
        Platform::Db::restoreDatabase(m_setup.service, eRestoreFile->text(), target, ro, [this](const QString &l) {
            log(l);
        });
    checkRestored(m_setup.service, target, rows);
    return true;
}

void TfrRestoreDB::Restore() {
    if (eRestoreFile->text().isEmpty() || m_serviceActive)
        return;
    const QDateTime at = now();
    // The name of the restored database is made of the upper-cased file name; the file itself is
    // read under the name as typed, since file names here are case-sensitive.
    const QString backupFile = eRestoreFile->text();
    QString target = restoreTarget(m_setup.appPath, restoreBaseName(backupFile.toUpper()), at);
    bool replacing = false;
    if (cbReplace->isChecked()) {
        const int answer = Platform::Ui::ShowMessageBox(
            QStringLiteral("Внимание!\n\rСуществующая база будет заменена восстановленной. \n\rПосле восстановления "
                           "базы программа будет закрыта.\n\rПри последующем запуске программы будут загружены "
                           "данные из восстановленной базы!\n\rПодтверждаете замену базы?"),
            kCaption, Platform::Ui::Mb::IconQuestion | Platform::Ui::Mb::YesNo);
        if (answer == Platform::Ui::Id::Yes && !m_setup.mainDatabase.isEmpty()) {
            // Another user's work would be cut off and their attachment would hold the file.
            const int others = m_setup.otherAttachments ? m_setup.otherAttachments() : 0;
            if (others > 0) {
                Platform::Ui::ShowMessageBox(
                    QStringLiteral("Замена базы невозможна: к ней подключены другие пользователи (%1).\r\n"
                                   "Закройте программу на других рабочих местах и повторите восстановление.")
                        .arg(others),
                    kCaption, Platform::Ui::Mb::IconInformation);
                return;
            }
            replacing = true;
            target = m_setup.mainDatabase + QStringLiteral(".restoring");
        }
    }
    RestoreFileName = backupFile;
    const QString shownTarget = replacing ? m_setup.mainDatabase : target;
    Platform::Ui::WaitCursor cursor;
    // A file of that name before the restore is not the restore's to remove (a staging file is).
    const bool targetExisted = !replacing && QFileInfo::exists(target);
    try {
        Platform::Db::RestoreOptions ro;
        ro.pageSize = 8192;
        ro.pageBuffers = 0;
        ro.replace = replacing; // a leftover staging file of an earlier attempt is overwritten
        ro.useAllSpace = true;
        log(QStringLiteral("**************** Начат процесс восстановления: ") + backupFile + kStars);
        log(QString());
        const Platform::Db::TableRows rows =
            Platform::Db::restoreDatabase(m_setup.service, backupFile, target, ro, [this](const QString &l) {
                log(l);
                QCoreApplication::processEvents();
            });
        // The main database is untouched until the restored file has passed the check.
        checkRestored(m_setup.service, target, rows);
        if (replacing)
            replaceMainDatabase(target);
        log(QString());
        log(QStringLiteral("**************** Восстановление закончено: ") + shownTarget + kStars);
    } catch (const std::exception &e) {
        // The file of a failed or refused restore is not a database: the service may have left a
        // part of one under the target's name.
        if (m_setup.service.server.isEmpty() && !targetExisted)
            QFile::remove(target);
        m_serviceActive = true;
        btRun->setEnabled(false);
        updateRun();
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при восстановление базы данных :\r\n") + errorText(e),
                                     kCaption, Platform::Ui::Mb::IconInformation);
        // The program never runs on without its database: it connects again, or ends.
        if (m_released) {
            m_released = false;
            bool connected = false;
            try {
                connected = m_setup.reconnectMainDatabase && m_setup.reconnectMainDatabase();
            } catch (const std::exception &) {
            }
            if (!connected) {
                Platform::Ui::ShowMessageBox(
                    QStringLiteral("Не удалось восстановить соединение с базой данных. Программа будет закрыта."),
                    kCaption, Platform::Ui::Mb::IconError);
                m_setup.quitProgram();
            }
        }
        return;
    }
    btRun->setEnabled(false);
    if (replacing)
        m_setup.quitProgram();
}

} // namespace Core
