#include <core/data/checks.h>

#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;
using Core::ControlCheck;

struct DigitsCase {
    const char *value;
    const char *extra;
    const char *code;
    bool valid;
};

// Public examples of each identifier and the same with a wrong last digit.
const DigitsCase kDigits[] = {
    {"7707083893", "", "INN", true},
    {"7707083894", "", "INN", false},
    {"500100732259", "", "INN", true},
    {"500100732258", "", "INN", false},
    {"77070838", "", "INN", false},
    {"1027700132195", "", "OGRN", true},
    {"1027700132196", "", "OGRN", false},
    {"304500116000157", "", "OGRN", true},
    {"304500116000158", "", "OGRN", false},
    {"00032537", "", "OKPO", true},
    {"00032538", "", "OKPO", false},
    {"0003253708", "", "OKPO", true},
    {"10000062", "", "OKPO", true}, // the second set of weights
    {"112-233-445 95", "", "SNILS", true},
    {"11223344595", "", "SNILS", true},
    {"112-233-445 96", "", "SNILS", false},
    {"001-001-998 00", "", "SNILS", true}, // issued before control numbers
    {"40702810938000000001", "044525225", "RSBIK", true},
    {"40702810938000000002", "044525225", "RSBIK", false},
    {"30101810400000000225", "044525225", "KSBIK", true},
    {"30101810400000000226", "044525225", "KSBIK", false},
    {"30101810400000000225", "", "KSBIK", false},
    {"123456789012", "", "HL", true},
    {"12345678901", "", "HL", false},
    {"77O7083893", "", "INN", false},
};

class ControlDigits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
    }
    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    Testing::MessageRecorder messages;
};

TEST_F(ControlDigits, ValidAndInvalidIdentifiers) {
    for (const auto &c : kDigits) {
        QString message;
        const auto r = Core::CheckControlDigits(tr, QString::fromUtf8(c.value), QString::fromLatin1(c.extra),
                                                QString::fromLatin1(c.code), 0, message);
        EXPECT_EQ(r, c.valid ? ControlCheck::Passed : ControlCheck::Failed) << c.value << " " << c.code;
        EXPECT_EQ(message.isEmpty(), c.valid) << c.value;
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ControlDigits, MessageNamesThePreciseLabel) {
    QString message;
    Core::CheckControlDigits(tr, QStringLiteral("1027700132196"), {}, QStringLiteral("OGRN"), 2, message);
    EXPECT_EQ(message, QStringLiteral("Неправильное контрольное значение параметра [ОГРН санатория]"));
    Core::CheckControlDigits(tr, QStringLiteral("7707083894"), {}, QStringLiteral("INN"), 1, message);
    EXPECT_EQ(message, QStringLiteral("Неправильное контрольное значение параметра [ИНН страхователя]"));
    EXPECT_EQ(Core::controlDigitsLabel(QStringLiteral("XYZ"), 0), QStringLiteral("XYZ"));
}

TEST_F(ControlDigits, InsuranceNumbersOf600AreAccepted) {
    QString message;
    EXPECT_EQ(Core::CheckControlDigits(tr, QStringLiteral("000-000-600 99"), {}, QStringLiteral("SNILS"), 0, message),
              ControlCheck::Passed);
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(ControlDigits, DatabaseErrorIsShownOnceAndRefusesTheValue) {
    db.run({QStringLiteral("drop procedure pr_check_control_digital")});
    QString message;
    EXPECT_EQ(Core::CheckControlDigits(tr, QStringLiteral("7707083893"), {}, QStringLiteral("INN"), 0, message),
              ControlCheck::ErrorShown);
    EXPECT_FALSE(message.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));

    // An error the error hook shows and swallows refuses the value too, without a second box.
    auto previous = setErrorHook([](const DbError &, StatementKind) {
        Platform::Ui::ShowMessageBox(QStringLiteral("hook"), QStringLiteral(" Внимание"), 0);
        return ErrorOutcome::Swallow;
    });
    EXPECT_EQ(Core::CheckControlDigits(tr, QStringLiteral("7707083893"), {}, QStringLiteral("INN"), 0, message),
              ControlCheck::ErrorShown);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(messages.shown().size(), 2u);
    setErrorHook(previous);
}

} // namespace
