/*
 * Drives one classifier load from the file name to the closing message. Load opens the files in
 * m_loader and hands LoadWork to the progress window, which calls it back once the window is up.
 * LoadWork runs the loader with that window as its reporter and closes the window with 1, 2 or 3,
 * the number that Execute returns into m_result. It relies on being called between Load's open and
 * close of the loader.
 */
#include "load_address.h"

#include "qv_address.h"

#include <platform/db/error.h>
#include <platform/ui/message_box.h>

#include <QDir>
#include <QFileInfo>

namespace Refbooks::Address {

using namespace Platform::Ui;

namespace {
const QString kCaption = QStringLiteral("Внимание");
const QString kLoadFailed = QStringLiteral("При обновлении базы адресов возникла ошибка:");
} // namespace

TDMLoadAddress::TDMLoadAddress(TQvAddress &component)
    : m_component(&component), m_loader(component.dataModule().fdbAddress), Progress(new TVProgress) {}

TDMLoadAddress::~TDMLoadAddress() {
    m_loader.close();
    delete Progress;
}

void TDMLoadAddress::Load(const QString &FileName) {
    m_result = 0;
    try {
        try {
            m_loader.open(FileName);
        } catch (const Platform::Db::Error &e) {
            // A missing street or house file: its own message, then the stop of the whole load.
            ShowMessageBox(e.message(), kCaption, Mb::IconError);
            // Goes to the outer handler, which shows a second message; Execute is skipped and
            // m_result stays 0. A DbfError passes this inner handler by and gets one message only.
            throw Platform::Db::Error(QStringLiteral("Операция прервана"));
        }
        // Execute clears the status and protocol but not the position, so the window opens with
        // the range 0 to 1 set here.
        Progress->Init(0, 1, QStringLiteral("Обновление базы адресов."), 0);
        m_result = Progress->Execute(true, FileName, [this](const QVariant &p) { LoadWork(p); },
                                     QStringLiteral("Обновление базы адресов прошло успешно!"));
    } catch (const Platform::Db::Error &e) {
        ShowMessageBox(kLoadFailed + QLatin1Char('"') + e.message(), kCaption, Mb::IconError);
    } catch (const Platform::Dbf::DbfError &e) {
        ShowMessageBox(kLoadFailed + QLatin1Char('"') + e.message(), kCaption, Mb::IconError);
    }
    m_loader.close();
}

void TDMLoadAddress::LoadWork(const QVariant &Param) {
    const QString regionFile = Param.toString();
    const QString protocol = QFileInfo(regionFile).absolutePath() + QStringLiteral("/import.log");
    QString error;
    const KladrLoader::Result r = m_loader.run(*Progress, &error);
    // A stop returns before SaveProtocol, so import.log is not written; Execute shows the message
    // for result 2.
    if (r == KladrLoader::Result::Stopped) {
        Progress->SetModalResult(2);
        return;
    }
    // Added before SaveProtocol, so that the saved text includes the error.
    if (r == KladrLoader::Result::Failed)
        Progress->AddLine(QStringLiteral("!!! При импорте адресной базы возникла ошибка: \"") + error + QStringLiteral("\"!"), 0);
    Progress->SaveProtocol(protocol);
    if (r == KladrLoader::Result::Failed) {
        ShowMessageBox(QStringLiteral("При импорте адресной базы возникла ошибка: \"") + error + QStringLiteral("\"\n") +
                           QStringLiteral("Протокол  сохранён в файле ") + QDir::toNativeSeparators(protocol),
                       kCaption, Mb::IconError);
        Progress->SetModalResult(3);
        return;
    }
    Progress->SetModalResult(1);
}

} // namespace Refbooks::Address
