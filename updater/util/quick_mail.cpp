#include "quick_mail.h"

#include "qv_utils.h"

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Updater {

namespace {

const QString kDefaultError = QStringLiteral("Письмо не отправлено");

// The desktop's mail program through xdg-email: the recipients, subject, text and attachments
// are passed as separate arguments, never through a shell.
class DesktopMailClient : public IMailClient {
public:
    int SendMail(const MapiMessage &message, bool showDialog) override {
        Q_UNUSED(showDialog);
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (tool.isEmpty())
            return MapiResult::NoMailClient;
        for (const MapiFileDesc &file : message.files) {
            const QFileInfo info(file.pathName);
            if (!info.isFile())
                return MapiResult::AttachmentNotFound;
            if (!info.isReadable())
                return MapiResult::AttachmentOpenFailure;
        }
        QStringList args{QStringLiteral("--utf8")};
        QStringList to;
        for (const MapiRecipient &r : message.recips) {
            QString address = r.address;
            if (address.startsWith(QLatin1String("SMTP:"), Qt::CaseInsensitive))
                address.remove(0, 5);
            if (r.recipClass == MapiRecipient::Cc)
                args << QStringLiteral("--cc") << address;
            else if (r.recipClass == MapiRecipient::Bcc)
                args << QStringLiteral("--bcc") << address;
            else
                to << address;
        }
        if (!message.subject.isEmpty())
            args << QStringLiteral("--subject") << message.subject;
        if (!message.noteText.isEmpty())
            args << QStringLiteral("--body") << message.noteText;
        for (const MapiFileDesc &file : message.files)
            args << QStringLiteral("--attach") << file.pathName;
        args << to;
        QProcess process;
        process.start(tool, args);
        if (!process.waitForStarted())
            return MapiResult::NoMailClient;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return MapiResult::Failure;
        }
        if (process.exitStatus() != QProcess::NormalExit)
            return MapiResult::Failure;
        switch (process.exitCode()) {
        case 0: return MapiResult::Success;
        case 2: return MapiResult::AttachmentNotFound;
        case 3: return MapiResult::NoMailClient;
        case 5: return MapiResult::AttachmentOpenFailure;
        default: return MapiResult::Failure;
        }
    }
};

IMailClient *&installedClient() {
    static IMailClient *client = nullptr;
    return client;
}

} // namespace

IMailClient &MailClient() {
    static DesktopMailClient desktop;
    IMailClient *client = installedClient();
    return client ? *client : desktop;
}

IMailClient *SetMailClient(IMailClient *client) {
    IMailClient *previous = installedClient();
    installedClient() = client;
    return previous;
}

TAFQuickMail::TAFQuickMail(QObject *owner) : QObject(owner), m_errorMessage(kDefaultError) {}

void TAFQuickMail::SetErrorMessage(const QString &text) { m_errorMessage = text.isEmpty() ? kDefaultError : text; }

void TAFQuickMail::SetComboAccounts(QComboBox *combo) {
    m_combo = combo;
    if (m_combo)
        m_combo->clear();
}

MapiMessage TAFQuickMail::BuildMessage() const {
    MapiMessage m;
    m.subject = Subject;
    m.noteText = TextToSend.join(QStringLiteral("\r\n"));
    auto add = [&m](const QStringList &addresses, int recipClass) {
        for (const QString &a : addresses)
            m.recips.push_back({recipClass, a, QStringLiteral("SMTP:") + a});
    };
    add(ToEmail, MapiRecipient::To);
    add(ToCCEmail, MapiRecipient::Cc);
    add(ToBCCEmail, MapiRecipient::Bcc);
    for (const QString &path : FileNames) {
        MapiFileDesc file;
        file.pathName = path;
        file.fileName = QFileInfo(path).fileName();
        m.files.push_back(file);
    }
    return m;
}

bool TAFQuickMail::Send() {
    m_result = MailClient().SendMail(BuildMessage(), ShowDialog);
    if (m_result == MapiResult::Success)
        return true;
    const std::function<void()> *event = nullptr;
    switch (m_result) {
    case MapiResult::UserAbort: event = &OnUserAbort; break;
    case MapiResult::TooManyFiles: event = &OnTooManyFiles; break;
    case MapiResult::TooManyRecipients: event = &OnTooManyRecips; break;
    case MapiResult::AttachmentNotFound: event = &OnAttachmentNotFound; break;
    case MapiResult::AttachmentOpenFailure: event = &OnAttachmentOpenFailure; break;
    case MapiResult::TextTooLarge: event = &OnTextTooLarge; break;
    default: break;
    }
    if (event && *event)
        (*event)();
    else if (ShowErrors)
        TDialogUtils::ShowError(m_errorMessage);
    return false;
}

} // namespace Updater
