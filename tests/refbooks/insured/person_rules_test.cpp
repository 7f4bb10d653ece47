#include <refbooks/insured/person_rules.h>

#include <core/data/checks.h>
#include <platform/db/attachment.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

using namespace Refbooks::Insured;
using O = PersonCheck::Outcome;
namespace Mb = Platform::Ui::Mb;

const QDateTime kNow(QDate(2024, 3, 1), QTime(9, 30, 5));

PersonRecord validPerson() {
    PersonRecord r;
    r.id = 7;
    r.surname = QStringLiteral("Иванова");
    r.fstname = QStringLiteral("Мария");
    r.birthday = QDate(1985, 3, 14);
    r.sex = 1;
    r.isResident = 1;
    r.snils = QStringLiteral("112-233-445 95");
    r.inn = QStringLiteral("500100732259");
    return r;
}

// The control digits as the database procedure judges them.
class PersonCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
        context.now = kNow;
        context.controlDigits = [this](const QString &value, const QString &code) {
            QString message;
            Core::CheckControlDigits(tr, value, QString(), code, 0, message);
            return message;
        };
        context.citizenByDocuments = [this](int) { return citizen; };
        context.confirmNonResident = [this] { ++questions; return answerYes; };
    }

    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    Platform::Db::Transaction tr{att, Platform::Db::TransactionParams::writeNowaitReadCommitted()};
    Testing::MessageRecorder messages;
    PersonCheckContext context;
    bool citizen = false;
    bool answerYes = true;
    int questions = 0;
};

TEST_F(PersonCheckTest, TableOfRecords) {
    const struct {
        const char *what;
        std::function<void(PersonRecord &)> change;
        O outcome;
        const char *message; // start of the message; null: empty
    } cases[] = {
        {"valid", [](PersonRecord &) {}, O::Passed, nullptr},
        {"valid without INN", [](PersonRecord &r) { r.inn.clear(); }, O::Passed, nullptr},
        {"SNILS too short", [](PersonRecord &r) { r.snils = QStringLiteral("112-233-445"); }, O::Failed,
         "Ошибка ввода поля СНИЛС"},
        {"INN of zeros", [](PersonRecord &r) { r.inn = QStringLiteral("000000000000"); }, O::Failed,
         "Ошибка ввода поля ИНН"},
        {"SNILS control digits", [](PersonRecord &r) { r.snils = QStringLiteral("112-233-445 96"); }, O::Aborted, ""},
        {"INN control digits", [](PersonRecord &r) { r.inn = QStringLiteral("500100732250"); }, O::Aborted, ""},
        {"surname missing", [](PersonRecord &r) { r.surname = QString(); }, O::Rejected,
         "Необходимо ввести обязательные поля. \n\r[Фамилия]\n\r"},
    };
    for (const auto &c : cases) {
        PersonRecord r = validPerson();
        c.change(r);
        const PersonCheck check = checkPersonBeforePost(r, context);
        EXPECT_EQ(check.outcome, c.outcome) << c.what << ": " << check.message.toStdString();
        if (c.message == nullptr)
            EXPECT_TRUE(check.message.isEmpty()) << c.what;
        else
            EXPECT_TRUE(check.message.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << check.message.toStdString();
    }
}

TEST_F(PersonCheckTest, EveryRequiredFieldListedOnItsOwnLine) {
    PersonRecord r;
    const PersonCheck check = checkPersonBeforePost(r, context);
    EXPECT_EQ(check.outcome, O::Rejected);
    EXPECT_EQ(check.message, QStringLiteral("Необходимо ввести обязательные поля. \n\r[Фамилия]\n\r[Имя]\n\r"
                                            "[День рождения]\n\r[Пол]\n\r[Резидент]\n\r[СНИЛС]\n\r"));
}

TEST_F(PersonCheckTest, BothControlDigitMessagesInOneTextSeparatedByAnEmptyLine) {
    PersonRecord r = validPerson();
    r.snils = QStringLiteral("112-233-445 96");
    r.inn = QStringLiteral("500100732250");
    const PersonCheck check = checkPersonBeforePost(r, context);
    EXPECT_EQ(check.outcome, O::Aborted);
    const QStringList parts = check.message.split(QStringLiteral("\n\r\n\r"), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 2) << check.message.toStdString();
    EXPECT_TRUE(parts[0].contains(QStringLiteral("СНИЛС")));
    EXPECT_TRUE(parts[1].contains(QStringLiteral("ИНН")));
}

TEST_F(PersonCheckTest, ResidencyAgainstDocumentsAndTheQuestion) {
    PersonRecord r = validPerson();
    r.isResident = 0;
    context.savedResidentCode = 1;
    citizen = true;
    PersonCheck check = checkPersonBeforePost(r, context);
    EXPECT_EQ(check.outcome, O::Rejected);
    EXPECT_EQ(check.message, QStringLiteral("Гражданин РФ не может быть нерезидентом."));
    EXPECT_EQ(questions, 0);

    citizen = false;
    answerYes = false;
    check = checkPersonBeforePost(r, context);
    EXPECT_EQ(check.outcome, O::Rejected);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(r.residentHistory.isEmpty());

    answerYes = true;
    check = checkPersonBeforePost(r, context);
    EXPECT_EQ(check.outcome, O::Passed);
    EXPECT_EQ(r.residentHistory, QStringLiteral("\r\n2024-03-01 09:30:05 [НЕ резидент]"));
}

TEST_F(PersonCheckTest, HistoryLineOnlyForAPostThatPasses) {
    PersonRecord r = validPerson();
    context.newRecord = true;
    ASSERT_EQ(checkPersonBeforePost(r, context).outcome, O::Passed);
    EXPECT_EQ(r.residentHistory, QStringLiteral("\r\n2024-03-01 09:30:05 [Резидент]"));

    // Resident 1 becomes 2: a refused post (bad SNILS) adds nothing, the next good one adds the line.
    context.newRecord = false;
    context.savedResidentCode = 1;
    r.isResident = 2;
    r.snils = QStringLiteral("112-233-445 96");
    EXPECT_EQ(checkPersonBeforePost(r, context).outcome, O::Aborted);
    EXPECT_EQ(r.residentHistory.count(QStringLiteral("\r\n")), 1);
    r.snils = QStringLiteral("112-233-445 95");
    EXPECT_EQ(checkPersonBeforePost(r, context).outcome, O::Passed);
    EXPECT_TRUE(r.residentHistory.endsWith(QStringLiteral(" [НЕ резидент, высококвалифицированный специалист]")));

    // Posting again without a change of residency appends nothing.
    context.savedResidentCode = 2;
    const QString history = r.residentHistory;
    EXPECT_EQ(checkPersonBeforePost(r, context).outcome, O::Passed);
    EXPECT_EQ(r.residentHistory, history);
}

TEST(DocumentRules, PassportByTypeCode) {
    const struct {
        const char *type;
        const char *ser;
        const char *num;
        bool dated;
        const char *dept;
        const char *message; // empty: saved
    } cases[] = {
        {"21", "4510", "123456", true, "ОВД", "Неправильный номер серии паспорта гражданина РФ."},
        {"21", "45 10", "12345", true, "ОВД", "Неправильный номер паспорта гражданина РФ."},
        {"21", "45 10", "123456", false, "ОВД", "Необходимо заполнить поле: Дата выдачи*"},
        {"21", "45 10", "123456", true, "", "Необходимо заполнить поле: Кем выдан*"},
        {"21", "45 10", "123456", true, "ОВД", ""},
        // A type whose code merely holds "21" is not the passport.
        {"121", "AB-1", "123", false, "", ""},
        {"10", "AB-1", "123", false, "", ""},
    };
    for (const auto &c : cases) {
        DocumentRecord d{QString::fromUtf8(c.ser), QString::fromUtf8(c.num), {}, QString::fromUtf8(c.dept),
                         c.dated ? QVariant(QDate(2010, 5, 20)) : QVariant()};
        const RuleMessage m = checkDocumentBeforePost(d, QString::fromLatin1(c.type), false);
        EXPECT_EQ(m.text, QString::fromUtf8(c.message)) << c.type << " " << c.ser << " " << c.num;
        EXPECT_EQ(d.num, QString::fromUtf8(c.ser) + QLatin1Char(' ') + QString::fromUtf8(c.num));
    }
    DocumentRecord ok{QStringLiteral("45 10"), QStringLiteral("123456"), {}, QStringLiteral("ОВД"), QDate(2010, 5, 20)};
    checkDocumentBeforePost(ok, QStringLiteral("21"), false);
    EXPECT_EQ(ok.num.size(), 12);
}

TEST(DocumentRules, ResidenceDocumentNeverNeedsItsIssuer) {
    DocumentRecord d{QStringLiteral("45 10"), QStringLiteral("123456"), {}, {}, QDate(2010, 5, 20)};
    EXPECT_TRUE(checkDocumentBeforePost(d, QStringLiteral("21"), true).ok());
    EXPECT_EQ(d.dept, QStringLiteral(" "));
}

TEST(AddressRules, WithoutIndexIndexAndTextAreZeros) {
    const struct {
        const char *index, *address, *wantIndex, *wantAddress;
    } cases[] = {
        {"", "Москва", "000000", "000000"},
        {"000000", "Москва, Тверская 7", "000000", "000000"},
        {"125009", "Москва", "125009", "Москва"},
    };
    for (const auto &c : cases) {
        QString index = QString::fromUtf8(c.index), address = QString::fromUtf8(c.address);
        normalizeAddressBeforePost(index, address);
        EXPECT_EQ(index, QString::fromUtf8(c.wantIndex));
        EXPECT_EQ(address, QString::fromUtf8(c.wantAddress));
    }
}

TEST(ReferenceRules, KindsAndDateOfIssue) {
    const QDate today(2024, 3, 1);
    const QVariant none;
    const QVariant name = QStringLiteral("Иванов");
    const QVariant date = QDate(2020, 1, 1);
    const struct {
        ReferenceRecord ref;
        const char *message;
    } cases[] = {
        {{"BIR", name, name, none, none, date}, "Для Свидетельства о рождении небходимо заполнить поле Действие С (Дата рождения)"},
        {{"BIR", name, name, date, none, date}, ""},
        {{"DEA", name, none, none, none, date}, "Для Свидетельства о смерти небходимо заполнить поля Фамилия и Имя"},
        {{"DEA", name, name, none, none, date}, "Для Свидетельства о смерти небходимо заполнить поле Действие ПО (Дата смерти)"},
        {{"25", none, name, none, none, date}, "Для Справки о рождении ребенка, выданной органами ЗАГСа формы 25, небходимо заполнить поля Фамилия и Имя"},
        {{"12W", none, none, none, none, date}, ""},
        {{"12W", none, none, none, none, QDate(2024, 3, 2)}, "Дата выдачи не может быть позднее текущей даты"},
        {{"12W", none, none, none, none, today}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkReferenceBeforePost(c.ref, today).text, QString::fromUtf8(c.message)) << c.ref.kindCode.toStdString();
}

TEST(OrderRules, StartDateOfReturnAndEndOfEmployment) {
    const QString end = QStringLiteral("Приказ о прекращении трудовых отношений");
    EXPECT_EQ(checkOrderBeforePost(end, {}).icon, Mb::IconError);
    EXPECT_TRUE(checkOrderBeforePost(end, QDate(2024, 1, 1)).ok());
    EXPECT_FALSE(checkOrderBeforePost(QStringLiteral("Приказ о преждевременном выходе на работу"), {}).ok());
    EXPECT_TRUE(checkOrderBeforePost(QStringLiteral("Приказ о предоставлении отпуска"), {}).ok());
}

TEST(PaymentRules, AccountCheckCodeByBank) {
    const QVariant account = QStringLiteral("40817810938160925982");
    const QVariant ks = QStringLiteral("30101810400000000225");
    const struct {
        const char *bik;
        QVariant ks;
        const char *code;
    } cases[] = {
        {"044525001", {}, ""},
        {"044525001", ks, "KSBIK"},
        {"044525002", ks, "KSBIK"},
        {"044525003", {}, "RSBIK"},
        {"044525225", ks, "RSBIK"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accountCheckCode(account, QString::fromLatin1(c.bik), c.ks), QString::fromLatin1(c.code)) << c.bik;
    EXPECT_EQ(accountCheckCode({}, QStringLiteral("044525225"), {}), QString());
}

TEST(PaymentRules, CardsAndOtherOrganisation) {
    EXPECT_TRUE(checkPayCardBeforePost(QString()).ok());
    EXPECT_TRUE(checkPayCardBeforePost(QStringLiteral("2200000000000004")).ok());
    EXPECT_EQ(checkPayCardBeforePost(QStringLiteral("2200000000000005")).text, Core::payCardRefusal());
    for (const char *inn : {"12345678901", "0000000000", "000000000000", ""})
        EXPECT_EQ(checkOtherOrgInn(QString::fromLatin1(inn)).text, QStringLiteral("Ошибка ввода поля ИНН")) << inn;
    EXPECT_TRUE(checkOtherOrgInn(QStringLiteral("7701234567")).ok());
}

} // namespace
