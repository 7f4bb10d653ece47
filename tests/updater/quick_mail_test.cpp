// The mail component: the mail it builds and what it does with the client's result.
#include "recording_mail.h"

#include <tests/support/test_support.h>

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using Updater::TAFQuickMail;

TEST(QuickMail, BuildsOneMailFromItsProperties) {
    Testing::RecordingMailClient client;
    TAFQuickMail mail;
    mail.Subject = QStringLiteral("Тема");
    mail.TextToSend = {QStringLiteral("строка 1"), QStringLiteral("строка 2")};
    mail.ToEmail = {QStringLiteral("a@x.ru")};
    mail.ToCCEmail = {QStringLiteral("b@x.ru")};
    mail.ToBCCEmail = {QStringLiteral("c@x.ru")};
    mail.FileNames = {QStringLiteral("/var/log/upd/updblog.txt")};
    // No account registry: another sender's address switches nothing and changes no mail.
    mail.FromEmail = QStringLiteral("OTHER@X.RU");
    EXPECT_TRUE(mail.Send());
    EXPECT_EQ(mail.SendMailResult(), 0);
    ASSERT_EQ(client.sent.size(), 1u);
    const Updater::MapiMessage &m = client.sent[0];
    EXPECT_EQ(m.subject, QStringLiteral("Тема"));
    EXPECT_EQ(m.noteText, QStringLiteral("строка 1\r\nстрока 2"));
    ASSERT_EQ(m.recips.size(), 3u);
    const int classes[] = {1, 2, 3};
    const char *addresses[] = {"a@x.ru", "b@x.ru", "c@x.ru"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.recips[i].recipClass, classes[i]);
        EXPECT_EQ(m.recips[i].name, QString::fromLatin1(addresses[i]));
        EXPECT_EQ(m.recips[i].address, QStringLiteral("SMTP:") + QString::fromLatin1(addresses[i]));
    }
    ASSERT_EQ(m.files.size(), 1u);
    EXPECT_EQ(m.files[0].pathName, QStringLiteral("/var/log/upd/updblog.txt"));
    EXPECT_EQ(m.files[0].fileName, QStringLiteral("updblog.txt"));
    EXPECT_EQ(m.files[0].position, -1);
    EXPECT_FALSE(client.dialogs[0]);

    TAFQuickMail empty;
    EXPECT_TRUE(empty.Send());
    EXPECT_TRUE(client.sent[1].recips.empty() && client.sent[1].files.empty());
}

TEST(QuickMail, AFailureRaisesItsEventOrShowsTheErrorText) {
    Testing::RecordingMailClient client;
    Testing::MessageRecorder boxes;
    TAFQuickMail mail;
    QStringList raised;
    mail.OnUserAbort = [&] { raised << QStringLiteral("abort"); };
    mail.OnTooManyFiles = [&] { raised << QStringLiteral("files"); };
    mail.OnTooManyRecips = [&] { raised << QStringLiteral("recips"); };
    mail.OnAttachmentNotFound = [&] { raised << QStringLiteral("not found"); };
    mail.OnAttachmentOpenFailure = [&] { raised << QStringLiteral("open"); };
    mail.OnTextTooLarge = [&] { raised << QStringLiteral("text"); };
    for (int code : {1, 9, 10, 11, 12, 18}) {
        client.result = code;
        EXPECT_FALSE(mail.Send());
        EXPECT_EQ(mail.SendMailResult(), code);
    }
    EXPECT_EQ(raised, (QStringList{QStringLiteral("abort"), QStringLiteral("files"), QStringLiteral("recips"),
                                   QStringLiteral("not found"), QStringLiteral("open"), QStringLiteral("text")}));
    EXPECT_TRUE(boxes.shown().empty());

    client.result = Updater::MapiResult::NoMailClient;
    EXPECT_FALSE(mail.Send());
    mail.SetErrorMessage(QStringLiteral("Письмо с описанием ошибки не отправлено"));
    client.result = Updater::MapiResult::Failure;
    EXPECT_FALSE(mail.Send());
    mail.OnUserAbort = nullptr;
    mail.SetErrorMessage(QString());
    client.result = Updater::MapiResult::UserAbort;
    EXPECT_FALSE(mail.Send());
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Письмо не отправлено"),
                                          QStringLiteral("Письмо с описанием ошибки не отправлено"),
                                          QStringLiteral("Письмо не отправлено")}));
}

TEST(QuickMail, TheAccountListIsEmpty) {
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    TAFQuickMail mail;
    mail.SetComboAccounts(&combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(mail.ComboAccounts(), &combo);
}

} // namespace
