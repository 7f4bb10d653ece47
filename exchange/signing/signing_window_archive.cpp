// The signing window's pages "Отправленные отчеты" and "Проверить квитанцию": the list of sent
// files with its sorting, deletion, backup and restore, and the fund's answers to the uploads.
#include "signing_window.h"

#include "busy_scope.h"
#include "fund_exchange.h"
#include "sent_archive.h"

#include <core/shell/shell_open.h>
#include <exchange/crypto/crypto_helpers.h>
#include <platform/net/net_error.h>
#include <platform/ui/message_box.h>
#include <platform/zip/zip_archive.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Exchange::Signing {

namespace Mb = Platform::Ui::Mb;
namespace C = Exchange::Crypto;
using Platform::Ui::ShowMessageBox;

namespace {

const QString Attention = QStringLiteral("Внимание");
const QString NoPage = QStringLiteral("Ошибка загрузки. Не удалось получить страницу");
const QString NotFound = QStringLiteral("Файл не найден.");

QString openError(const QString &file) { return QStringLiteral("Ошибка открытия \"") + file + QStringLiteral("\"."); }
QString writeError(const QString &file) { return QStringLiteral("Ошибка записи \"") + file + QStringLiteral("\"."); }

QPushButton *actionButton(const char *name, QAction *action) {
    auto *b = new QPushButton(action->text());
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(action->toolTip());
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    b->setEnabled(action->isEnabled());
    return b;
}

} // namespace

void TMainForm::buildPage2() {
    const auto command = [this](const char *name, const QString &text, const QString &hint = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint.isEmpty() ? text : hint);
        return a;
    };
    auto *pageLayout = new QVBoxLayout(TabSheet3);
    acGreedRefresh = command("acGreedRefresh", QString(), QStringLiteral("Обновить"));
    acGreedRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("bGreedRefresh"));
    refresh->setDefaultAction(acGreedRefresh);
    auto *top = new QHBoxLayout;
    top->addWidget(refresh);
    top->addStretch(1);
    pageLayout->addLayout(top);

    gRep = new QTableWidget(1, ArchiveColumnCount);
    gRep->setObjectName(QStringLiteral("gRep"));
    gRep->setSelectionBehavior(QAbstractItemView::SelectRows);
    gRep->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gRep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gRep->setHorizontalHeaderLabels(ArchiveHeaders());
    gRep->verticalHeader()->hide();
    gRep->setWordWrap(false);
    gRep->setContextMenuPolicy(Qt::CustomContextMenu);
    pageLayout->addWidget(gRep, 1);

    acDelCurRec = command("acDelCurRec", QStringLiteral("Удалить выделенные отчеты"));
    acDelCurRec->setShortcut(QKeySequence(Qt::Key_Delete));
    acDelCurRec->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    gRep->addAction(acDelCurRec);
    acShowSrc = command("acShowSrc", QStringLiteral("Показать исходный файл"));
    acLoadKvitWsdl = command("acLoadKvitWsdl", QStringLiteral("Обновить информацию об отчете"),
                             QStringLiteral("Обновляет информацию по выделенной строке в списке отправленных отчетов."));
    acShowFinalXml = command("acShowFinalXml", QStringLiteral("Показать принятый отчет"));
    ArcRec_Arc = command("ArcRec_Arc", QStringLiteral("Архивация"));
    ArcRec_Res = command("ArcRec_Res", QStringLiteral("Восстановление"));
    StatusDocsFromReestr =
        command("StatusDocsFromReestr", QStringLiteral("Показать этапы прохождения документов реестра"));

    pmRep = new QMenu(this);
    pmRep->setObjectName(QStringLiteral("pmRep"));
    QMenu *sorting = pmRep->addMenu(QStringLiteral("Сортировка"));
    QAction **items[] = {&ItAsc_IdFile, &ItAsc_BeginFile, &ItAsc_Empl, &ItAsc_Org, &ItAsc_DateSend, &ItAsc_Status, &ItAsc_Type};
    const char *names[] = {"ItAsc_IdFile", "ItAsc_BeginFile", "ItAsc_Empl", "ItAsc_Org", "ItAsc_DateSend", "ItAsc_Status", "ItAsc_Type"};
    for (int i = 0; i < 7; ++i) {
        QAction *a = command(names[i], ArchiveHeaders()[i]);
        a->setCheckable(true);
        sorting->addAction(a);
        *items[i] = a;
        if (i < 6)
            connect(a, &QAction::triggered, this, [this, i] { sortItemClick(i); });
    }
    ItAsc_Type->setVisible(false);
    ItAsc_BeginFile->setChecked(true);
    ItAsc_DateSend->setChecked(true);
    ItAsc_Status->setChecked(true);
    pmRep->addAction(acDelCurRec);
    QMenu *backup = pmRep->addMenu(QStringLiteral("Резервное копирование и восстановление"));
    backup->addAction(ArcRec_Arc);
    backup->addAction(ArcRec_Res);
    pmRep->addAction(StatusDocsFromReestr);

    auto *buttons = new QHBoxLayout;
    Button5 = actionButton("Button5", acShowSrc);
    Button6 = actionButton("Button6", acLoadKvitWsdl);
    Button8 = actionButton("Button8", acShowFinalXml);
    buttons->addWidget(Button5);
    buttons->addWidget(Button6);
    buttons->addWidget(Button8);
    buttons->addStretch(1);
    pageLayout->addLayout(buttons);

    connect(acGreedRefresh, &QAction::triggered, this, [this] { LoadArchiveList(); });
    connect(acDelCurRec, &QAction::triggered, this, [this] { acDelCurRecExecute(); });
    connect(acShowSrc, &QAction::triggered, this, [this] { acShowSrcExecute(); });
    connect(acLoadKvitWsdl, &QAction::triggered, this, [this] { acLoadKvitWsdlExecute(); });
    connect(acShowFinalXml, &QAction::triggered, this, [this] { acShowFinalXmlExecute(); });
    connect(ArcRec_Arc, &QAction::triggered, this, [this] { ArcRec_ArcClick(); });
    connect(ArcRec_Res, &QAction::triggered, this, [this] { ArcRec_ResClick(); });
    connect(StatusDocsFromReestr, &QAction::triggered, this, [this] { StatusDocsFromReestrClick(); });
    connect(gRep, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmRep->popup(gRep->viewport()->mapToGlobal(p)); });
    connect(gRep, &QTableWidget::cellDoubleClicked, this, [this] { gRepDblClick(); });
    connect(gRep, &QTableWidget::currentCellChanged, this, [this] { updateArchiveCommands(); });

    chooseBackup = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
}

void TMainForm::buildPage3() {
    auto *pageLayout = new QVBoxLayout(TabSheet2);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Подписанный файл")));
    eFileSigned = new QLineEdit;
    eFileSigned->setObjectName(QStringLiteral("eFileSigned"));
    fileRow->addWidget(eFileSigned, 1);
    SpeedButton2 = new QToolButton;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    fileRow->addWidget(SpeedButton2);
    acCheckSign = new QAction(QStringLiteral("Проверить"), this);
    acCheckSign->setObjectName(QStringLiteral("acCheckSign"));
    acPrint = new QAction(QStringLiteral("Печать"), this);
    acPrint->setObjectName(QStringLiteral("acPrint"));
    acPrint->setEnabled(false);
    Button2 = actionButton("Button2", acCheckSign);
    Button3 = actionButton("Button3", acPrint);
    fileRow->addWidget(Button2);
    fileRow->addWidget(Button3);
    pageLayout->addLayout(fileRow);
    WebBrowser1 = new QTextBrowser;
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setReadOnly(true);
    WebBrowser1->setOpenLinks(false); // the fund's page is shown, nothing it links to is fetched
    pageLayout->addWidget(WebBrowser1, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(acCheckSign, &QAction::triggered, this, [this] { acCheckSignExecute(); });
    connect(acPrint, &QAction::triggered, this, [this] { acPrintExecute(); });
    connect(eFileSigned, &QLineEdit::textChanged, this, [this] { acCheckSignUpdate(); });
    acCheckSignUpdate();

    chooseReceipt = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
}

// The list.

void TMainForm::LoadArchiveList() {
    const std::vector<ArchiveRow> rows = LoadArchiveRows(ArchiveRoot + QStringLiteral("/ARC/"), SrcExt, KvitExt);
    gRep->clearContents();
    gRep->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < ArchiveColumnCount; ++c)
            gRep->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    gRep->resizeColumnsToContents();
    updateArchiveCommands();
}

void TMainForm::SortStringGrid(int Column) {
    std::vector<ArchiveRow> rows;
    for (int r = 0; r < gRep->rowCount(); ++r) {
        ArchiveRow row(ArchiveColumnCount);
        for (int c = 0; c < ArchiveColumnCount; ++c)
            row[c] = gRep->item(r, c) ? gRep->item(r, c)->text() : QString();
        rows.push_back(row);
    }
    SortRows(rows, Column, Column == ColDate ? CellCompare(&CompareDateCells) : CellCompare());
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < ArchiveColumnCount; ++c)
            gRep->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

void TMainForm::sortItemClick(int Item) {
    QAction *items[] = {ItAsc_IdFile, ItAsc_BeginFile, ItAsc_Empl, ItAsc_Org, ItAsc_DateSend, ItAsc_Status};
    // The action has toggled its own mark already.
    if (items[Item]->isChecked())
        for (int i = 0; i < 6; ++i)
            if (i != Item)
                items[i]->setChecked(false);
    LoadArchiveList();
    SortStringGrid(Item);
}

void TMainForm::sortByMarkedItems() {
    LoadArchiveList();
    const QAction *items[] = {ItAsc_IdFile, ItAsc_BeginFile, ItAsc_Empl, ItAsc_Org, ItAsc_DateSend, ItAsc_Status};
    for (int i = 0; i < 6; ++i)
        if (items[i]->isChecked())
            SortStringGrid(i);
}

QString TMainForm::rowCell(int Column) const {
    const int row = gRep->currentRow();
    const QTableWidgetItem *item = row < 0 ? nullptr : gRep->item(row, Column);
    return item ? item->text() : QString();
}

QString TMainForm::rowFolder() const {
    const QString id = rowCell(ColId);
    return id.isEmpty() ? QString() : ArchiveRoot + QStringLiteral("/ARC/") + id;
}

void TMainForm::setRowState(int Row, const QString &State) {
    if (Row >= 0 && Row < gRep->rowCount())
        gRep->setItem(Row, ColState, new QTableWidgetItem(State));
}

void TMainForm::updateArchiveCommands() {
    if (acShowFinalXml)
        acShowFinalXml->setEnabled(acShowFinalXmlUpdate());
}

void TMainForm::acDelCurRecExecute() {
    if (ShowMessageBox(QStringLiteral("Выполнить операцию удаления?"), Attention, Mb::YesNo | Mb::IconInformation)
        != Platform::Ui::Id::Yes)
        return;
    QList<int> rows;
    for (const QModelIndex &i : gRep->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && gRep->currentRow() >= 0)
        rows << gRep->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows) {
        const QString id = gRep->item(row, ColId) ? gRep->item(row, ColId)->text() : QString();
        if (id.isEmpty())
            continue; // the empty row of an empty archive names no folder
        const QString folder = ArchiveRoot + QStringLiteral("/ARC/") + id;
        const QDir dir(folder);
        for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            ShowStatus(QStringLiteral("Идет процесс удаления файлов: ") + f.fileName());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QFile::remove(f.filePath());
        }
        if (QFileInfo(folder).isDir() ? !QDir().rmdir(folder) : !QFile::remove(folder)) {
            // Left in sight: the row stays, and so does the reason.
            ShowStatus(QStringLiteral("Не удалось удалить отчет. ") + id + u' ');
            continue;
        }
        ShowStatus(QString());
    }
    LoadArchiveList();
}

void TMainForm::acShowSrcExecute() {
    const QString folder = rowFolder();
    if (folder.isEmpty() || rowCell(ColSource).isEmpty() || !Core::ShellOpen(QDir(folder).filePath(rowCell(ColSource))))
        ShowError(NotFound);
}

bool TMainForm::acShowFinalXmlUpdate() {
    const QString folder = rowFolder();
    const QString id = rowCell(ColId);
    return !folder.isEmpty()
        && (QFileInfo::exists(QDir(folder).filePath(id + QStringLiteral(".zip")))
            || QFileInfo::exists(QDir(folder).filePath(id + QStringLiteral(".xml"))));
}

void TMainForm::acShowFinalXmlExecute() {
    const QString folder = rowFolder();
    if (folder.isEmpty())
        return;
    const QString id = rowCell(ColId);
    const QString xml = QDir(folder).filePath(id + QStringLiteral(".xml"));
    if (!QFileInfo::exists(xml))
        ExtractSentXml(QDir(folder).filePath(id + QStringLiteral(".zip")));
    if (!Core::ShellOpen(xml))
        ShowError(NotFound);
}

bool TMainForm::ExtractSentXml(const QString &ZipFile) {
    try {
        const Platform::Zip::ZipReader zip = Platform::Zip::ZipReader::openFile(ZipFile);
        if (rowCell(ColType) != u"Ф4") {
            try {
                Platform::Zip::ExtractAll(zip, QFileInfo(ZipFile).absolutePath());
            } catch (const Platform::Zip::ZipError &) {
                ShowStatus(writeError(ZipFile));
                return false;
            }
            return true;
        }
        const QString entry = ChangeFileExt(QFileInfo(ZipFile).fileName(), QStringLiteral(".p7m"));
        const QByteArray xml = SentReportXml(zip.read(entry));
        if (xml.isEmpty()) {
            ShowStatus(openError(entry));
            return false;
        }
        const QString target = ChangeFileExt(ZipFile, QStringLiteral(".xml"));
        if (!SaveBytesToFile(xml, target)) {
            ShowStatus(writeError(target));
            return false;
        }
        return true;
    } catch (const Platform::Zip::ZipError &) {
        ShowStatus(openError(ZipFile));
        return false;
    }
}

void TMainForm::ArcRec_ArcClick() {
    if (ShowMessageBox(QStringLiteral("При резервном копировании данных дата и время всех файлов, скопированных в "
                                      "архив, будет изменено.\n\rВыполнить операцию резервного копирования?"),
                       Attention, Mb::YesNo | Mb::IconInformation)
        != Platform::Ui::Id::Yes)
        return;
    QStringList list;
    ListFilesRecursive(ArchiveRoot + QStringLiteral("/ARC/"), QStringLiteral("*"), list,
                       [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (std::none_of(list.begin(), list.end(), [](const QString &f) { return !f.endsWith(u'/'); })) {
        ShowMessageBox(QStringLiteral("Нет Файлов для архивации!"), Attention, Mb::Ok);
        return;
    }
    try {
        WriteArchiveBackup(BackupFileName(ArchiveRoot), list, [this](const QString &file) {
            ShowStatus(QStringLiteral("Идет процесс резервного копирования файлов: ") + file);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Platform::Zip::ZipError &e) {
        ShowStatus(QString());
        ShowMessageBox(e.message(), Attention, Mb::IconError);
        return;
    }
    ShowMessageBox(QStringLiteral("Архивация завершена!"), Attention, Mb::Ok);
    ShowStatus(QString());
}

void TMainForm::ArcRec_ResClick() {
    const QString backupFolder = QFileInfo(BackupFileName(ArchiveRoot)).absolutePath();
    QString file;
    for (;;) {
        if (ShowMessageBox(QStringLiteral("При восстановлении данных дата и время файлов, которых нет в таблице, "
                                          "будет изменено.\n\rВыполнить операцию восстановления данных?"),
                           Attention, Mb::YesNo)
            != Platform::Ui::Id::Yes)
            return;
        file = chooseBackup ? chooseBackup(backupFolder, QStringLiteral("zip (*.zip)")) : QString();
        if (file.isEmpty())
            return;
        if (QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() == QFileInfo(backupFolder).canonicalFilePath())
            break;
    }
    const RestoreResult result =
        RestoreArchiveBackup(file, ArchiveRoot + QStringLiteral("/ARC/"), [this](const QString &name) {
            ShowStatus(QStringLiteral("Идет процесс восстановления: ") + name);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    const int error = Mb::IconError | Mb::TopMost;
    if (result == RestoreResult::Foreign)
        ShowMessageBox(QStringLiteral("Файл, который был выбран для восстановления данных, не соответствует архиву "
                                      "резервного копирования!"),
                       QStringLiteral("Внимание!"), error);
    else if (result == RestoreResult::Damaged)
        ShowMessageBox(QStringLiteral("Файл, который был выбран для восстановления данных, не соответствует архиву "
                                      "резервного копирования, возможно файл был изменен вручную!\n\rДля "
                                      "восстановления данных используйте файл, полученный при резервном "
                                      "копировании!"),
                       QStringLiteral("Внимание!"), error);
    ShowMessageBox(result == RestoreResult::Done ? QStringLiteral("Восстановление данных прошло успешно!")
                                                 : QStringLiteral("Восстановление данных прошло с ошибками!"),
                   Attention, Mb::IconInformation);
    LoadArchiveList();
    ShowStatus(QString());
}

// Receipts.

void TMainForm::acLoadKvitWsdlExecute() {
    if (m_sending)
        return;
    const int row = gRep->currentRow();
    const QString id = rowCell(ColId);
    if (row < 0 || id.isEmpty()) {
        ShowMessageBox(QStringLiteral("Выберите отчет в списке."), QStringLiteral("Внимание"), Mb::IconInformation);
        return;
    }
    if (!MatchesUploadIdPattern(id)) {
        ShowMessageBox(QStringLiteral("Идентификатор файла не соответствует шаблону!"), QStringLiteral("Внимание!"),
                       Mb::IconError | Mb::TopMost);
        return;
    }
    const QString folder = rowFolder();
    const QString state = rowCell(ColState);
    if (state == StateAccepted) {
        ExPageControl1->setCurrentWidget(TabSheet2);
        eFileSigned->setText(QDir(folder).filePath(id + u'.' + KvitExt));
        checkReceiptFile(eFileSigned->text(), false);
        return;
    }
    const QString err = QDir(folder).filePath(id + QStringLiteral(".err"));
    if (state == StateErrors && QFileInfo::exists(err)) {
        acPrint->setEnabled(true);
        eFileSigned->clear();
        ShowErrorTicket(err);
        lower();
        ShowStatus(QString());
        return;
    }
    {
        BusyScope busy(m_sending, ExPageControl1);
        updateCommands();
        fetchAnswer(row, id);
    }
    updateCommands();
}

void TMainForm::fetchAnswer(int Row, const QString &Id) {
    const bool upload = rowCell(ColType) == u"Ф4";
    const QString folder = rowFolder();
    const QString address = GetServiceWsdl(upload);
    ProgressBarWSDL->setRange(0, 60);
    ProgressBarWSDL->setValue(0);
    for (int step = 0; step < 60; ++step) {
        ProgressBarWSDL->setValue(ProgressBarWSDL->value() + 1);
        ProgressBarWSDL->repaint();
        waitStep(FetchStepMs);
        ShowStatus(QStringLiteral(" Идет загрузка ответа для ") + Id + QStringLiteral(" c ") + address
                   + QStringLiteral(" ..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ProgressBarWSDL->setValue(0);
    UploadAnswer answer;
    try {
        answer = GetUploadAnswer(upload, address, Id, Proxy);
    } catch (const Platform::Net::NetError &e) {
        ShowStatus(QString());
        ShowMessageBox(e.message(), QApplication::applicationDisplayName(), Mb::IconError);
        return;
    }
    switch (ClassifyAnswer(upload, answer.stateId)) {
    case AnswerKind::Receipt: {
        ShowStatus(QString());
        if (answer.ticketEnc.isEmpty()) {
            ShowStatus(NoPage);
            return;
        }
        // Kept under a pending name until it passes the check: a receipt that fails is not taken
        // for an accepted report, and the row can be asked for again.
        const QString pending = QDir(folder).filePath(Id + QStringLiteral(".new"));
        if (!SaveTicketBytes(answer.ticketEnc, pending)) {
            ShowStatus(writeError(pending));
            return;
        }
        ExPageControl1->setCurrentWidget(TabSheet2);
        eFileSigned->setText(pending);
        if (!checkReceiptFile(pending, true))
            return;
        const QString receipt = QDir(folder).filePath(Id + u'.' + KvitExt);
        QFile::remove(receipt);
        if (!QFile::rename(pending, receipt)) {
            QFile::remove(pending);
            ShowStatus(writeError(receipt));
            return;
        }
        eFileSigned->setText(receipt);
        setRowState(Row, StateAccepted);
        return;
    }
    case AnswerKind::ErrorTicket: {
        if (answer.ticket.isEmpty()) {
            ShowStatus(NoPage);
            return;
        }
        const QString err = QDir(folder).filePath(Id + QStringLiteral(".err"));
        if (!SaveTicketBytes(answer.ticket, err)) {
            ShowStatus(writeError(err));
            return;
        }
        setRowState(Row, StateErrors);
        ShowErrorTicket(err);
        ShowStatus(QString());
        return;
    }
    case AnswerKind::Pending:
        ShowStatus(QString());
        setRowState(Row, StateProcessing);
        ShowMessageBox(QStringLiteral("Нет ответа от шлюза. Повторите попытку позднее!"), Attention, Mb::IconInformation);
        ShowStatus(QString());
        return;
    }
}

bool TMainForm::acCheckSignUpdate() {
    const bool enabled = !eFileSigned->text().isEmpty();
    acCheckSign->setEnabled(enabled);
    return enabled;
}

void TMainForm::acCheckSignExecute() {
    ShowHtmlInBrowser(QByteArray());
    acPrint->setEnabled(false);
    ShowStatus(QString());
    CheckReceipt();
}

bool TMainForm::CheckReceipt() { return checkReceiptFile(eFileSigned->text(), false); }

bool TMainForm::checkReceiptFile(const QString &File, bool Fetched) {
    C::ClearLastError();
    const QString zipFile = ChangeFileExt(File, QStringLiteral(".zip"));
    bool ok = false;
    bool zipWritten = false;
    qint64 size = 0;
    QByteArray bytes, decrypted, content;
    C::CertStore collection;
    if (C::CheckFileSize(File, size) && C::ReadFileBytes(File, bytes, size) && C::OpenAllStores(collection)
        && C::DecryptMessageBlob(collection, bytes, decrypted)) {
        C::Certificate signer;
        if (C::VerifyMessageBlob(decrypted, content, &signer)) {
            // The receipt is the fund's only when the fund's authorised person signed it.
            const TCertChoice &fund = m_certs[FundCert];
            C::Certificate fundCertificate;
            const bool found = !fund.Sernum.isEmpty() && C::FindCertificateBySerial(collection, fund.Issuer, fund.Sernum, fundCertificate);
            if (!found || fundCertificate.der() != signer.der()) {
                C::CryptoStatusText = QStringLiteral("Ошибка при проверке подписи: квитанция подписана сертификатом "
                                                     "\"%1\", а не сертификатом уполномоченного лица КРВ.")
                                          .arg(signer.subjectText());
            } else if (C::WriteFileBytes(zipFile, content, content.size())) {
                zipWritten = true;
                ok = ShowReceiptHtml(zipFile);
            }
        }
    }
    if (!C::CryptoStatusText.isEmpty())
        ShowStatus(C::CryptoStatusText);
    C::CloseAllStores();
    if (!ok && Fetched) {
        QFile::remove(File);
        if (zipWritten)
            QFile::remove(zipFile);
    }
    return ok;
}

bool TMainForm::ShowReceiptHtml(const QString &ZipFile) {
    const QString entry = QFileInfo(ChangeFileExt(eFileSigned->text(), QStringLiteral(".htm"))).fileName();
    try {
        const Platform::Zip::ZipReader zip = Platform::Zip::ZipReader::openFile(ZipFile);
        ShowHtmlInBrowser(zip.read(entry, 64ll * 1024 * 1024));
    } catch (const Platform::Zip::ZipError &) {
        ShowStatus(openError(ZipFile));
        return false;
    }
    acPrint->setEnabled(true);
    return true;
}

void TMainForm::ShowHtmlInBrowser(const QByteArray &Page) {
    if (Page.isEmpty())
        WebBrowser1->clear();
    else
        WebBrowser1->setHtml(DecodeHtmlPage(Page));
}

void TMainForm::ShowErrorTicket(const QString &ErrFile) {
    if (!QFileInfo::exists(ErrFile))
        return;
    const QString page = ChangeFileExt(ErrFile, QStringLiteral(".htm"));
    if (!QFileInfo::exists(page) && !QFile::copy(ErrFile, page)) {
        ShowStatus(QStringLiteral("Ошибка при сохранении отчета (err->htm)."));
        return;
    }
    Core::ShellOpen(page);
}

void TMainForm::SpeedButton2Click() {
    ShowHtmlInBrowser(QByteArray());
    acPrint->setEnabled(false);
    ShowStatus(QString());
    const QString filter = KvitExt + QStringLiteral(" (*.") + KvitExt
        + QStringLiteral(");;pack (*.pack);;file (*.file);;docs (*.docs)");
    const QString file = chooseReceipt ? chooseReceipt(ArchiveRoot + QStringLiteral("/ARC/"), filter) : QString();
    if (!file.isEmpty())
        eFileSigned->setText(file);
}

void TMainForm::acPrintExecute() {
    if (!WebBrowser1->isVisible())
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        WebBrowser1->document()->print(&printer);
}

void TMainForm::StatusDocsFromReestrClick() {
    const QString id = rowCell(ColId);
    const QString folder = rowFolder();
    if (folder.isEmpty())
        return;
    const QString page = QDir(folder).filePath(ChangeFileExt(rowCell(ColSource), QStringLiteral(".htm")));
    if (rowCell(ColType) != u"РП") {
        ShowMessageBox(QStringLiteral("Этапы прохождения документов реестра могут быть показаны только в реестрах, "
                                      "которые не содержат ошибок."),
                       Attention, Mb::IconInformation);
        return;
    }
    if (ShowMessageBox(QStringLiteral("Запросить данные прохождения документов реестра ") + id + QStringLiteral(" ?"),
                       Attention, Mb::YesNo)
        != Platform::Ui::Id::Yes)
        return;
    BusyScope busy(m_sending, ExPageControl1);
    try {
        const QByteArray states = GetRegisterDocStates(GetServiceWsdl(false), id, Proxy);
        if (states.isEmpty()) {
            ShowStatus(QStringLiteral("Ошибка получения статуса реестра: Данные по запрошенному реестру не найдены!"));
            return;
        }
        if (!SaveBytesToFile(states, page)) {
            ShowStatus(writeError(page));
            return;
        }
        Core::ShellOpen(page);
    } catch (const Platform::Net::NetError &e) {
        ShowStatus(e.message());
    }
}

} // namespace Exchange::Signing
