#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;

namespace Updater {

// A mail as simple MAPI takes it: subject, text, recipients and attached files.
struct MapiRecipient {
    enum Class { To = 1, Cc = 2, Bcc = 3 };
    int recipClass = To;
    QString name;    // shown name: the address itself
    QString address; // "SMTP:" + the address
};
struct MapiFileDesc {
    int reserved = 0;
    int flags = 0;
    int position = -1; // no place in the text
    QString pathName;  // full path of the file
    QString fileName;  // its name without the folder
};
struct MapiMessage {
    QString subject;
    QString noteText;
    std::vector<MapiRecipient> recips;
    std::vector<MapiFileDesc> files;
};

// The results of simple MAPI that the mail component tells apart.
namespace MapiResult {
constexpr int NoMailClient = -1; // no mail library
constexpr int Success = 0;
constexpr int UserAbort = 1;
constexpr int Failure = 2;
constexpr int TooManyFiles = 9;
constexpr int TooManyRecipients = 10;
constexpr int AttachmentNotFound = 11;
constexpr int AttachmentOpenFailure = 12;
constexpr int TextTooLarge = 18;
} // namespace MapiResult

// The mail client that takes a mail: the user's desktop mail program by default. Send returns a
// simple MAPI result. The default hands the mail to the desktop's mail program through
// "xdg-email", which opens its compose window with the mail filled in (a desktop program always
// lets the user see the mail before it goes; showDialog changes nothing there); without that
// tool the result is NoMailClient.
class IMailClient {
public:
    virtual ~IMailClient() = default;
    virtual int SendMail(const MapiMessage &message, bool showDialog) = 0;
};
IMailClient &MailClient();
// Installs a client (not owned; tests install a stand-in) and returns the previous one; null
// restores the desktop's.
IMailClient *SetMailClient(IMailClient *client);

// The mail component: builds one mail from its properties and hands it to the mail client.
// This system keeps no registry of mail accounts, so the component knows none: ComboAccounts
// is left empty and FromEmail switches no account.
class TAFQuickMail : public QObject {
    Q_OBJECT
public:
    explicit TAFQuickMail(QObject *owner = nullptr);

    QString Subject;
    QStringList TextToSend;
    QStringList ToEmail;
    QStringList ToCCEmail;
    QStringList ToBCCEmail;
    QStringList FileNames;
    QString FromEmail;
    bool ShowDialog = false;
    // Off: a failed sending raises its event, if any, but shows no error box (a hosted run, which
    // must not wait on a box).
    bool ShowErrors = true;

    QString ErrorMessage() const { return m_errorMessage; }
    // Empty restores the default "Письмо не отправлено".
    void SetErrorMessage(const QString &text);
    int SendMailResult() const { return m_result; }

    QComboBox *ComboAccounts() const { return m_combo; } // not owned
    // The combo box is filled with the addresses of the mail accounts: none here.
    void SetComboAccounts(QComboBox *combo);

    // Raised for the matching results in place of the error box.
    std::function<void()> OnUserAbort;
    std::function<void()> OnTooManyFiles;
    std::function<void()> OnTooManyRecips;
    std::function<void()> OnAttachmentNotFound;
    std::function<void()> OnAttachmentOpenFailure;
    std::function<void()> OnTextTooLarge;

    // Sends one mail; true when the client took it (result 0). Any other result raises its event
    // when one is assigned, else shows ErrorMessage in the error box.
    bool Send();

    // The mail Send hands over, built from the properties.
    MapiMessage BuildMessage() const;

private:
    QString m_errorMessage;
    int m_result = 0;
    QComboBox *m_combo = nullptr;
};

} // namespace Updater
