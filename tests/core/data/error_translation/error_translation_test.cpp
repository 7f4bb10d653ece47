#include <core/data/error_translation.h>
#include <core/data/open_windows.h>
#include <core/data/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Core;
using namespace Platform::Db;

namespace {

// The tables carry the index and constraint names the translation looks for. They live in a
// database of no schema, so that the schema's own tables of these names never get in the way.
const QStringList kFixture = {
    QStringLiteral("create table BD_EMPLOYES_OTHER (ID integer not null primary key, TYPE_EMPL integer, "
                   "ACCESS_NAME varchar(50))"),
    QStringLiteral("create unique index BD_EMPLOYES_OTHER_IDX1 on BD_EMPLOYES_OTHER (ACCESS_NAME)"),
    QStringLiteral("create table BD_EMPLOYES_INSUR (ID integer not null primary key, SNILS varchar(14))"),
    QStringLiteral("create unique index BD_EMPLOYES_INSUR_IDX1 on BD_EMPLOYES_INSUR (SNILS)"),
    QStringLiteral("create table BD_PERIOD (ID integer, YY integer, QQ integer)"),
    QStringLiteral("create unique index BD_PERIOD_IDX1 on BD_PERIOD (YY, QQ)"),
    QStringLiteral("create table BD_LINK_PARENT_RELAT (ID integer, WHO integer, DEP integer, YY integer)"),
    QStringLiteral("create unique index BD_LINK_PARENT_RELAT_IDX2 on BD_LINK_PARENT_RELAT (WHO, DEP, YY)"),
    QStringLiteral("create table BD_ADDRESS (ID integer not null primary key, ID_OWNER integer, KIND integer)"),
    QStringLiteral("create unique index BD_ADDRESS_IDX1 on BD_ADDRESS (ID_OWNER, KIND)"),
    QStringLiteral("create table BD_KRV_DEPT (ID integer, CODE varchar(5))"),
    QStringLiteral("create unique index BD_KRV_DEPT_IDX1 on BD_KRV_DEPT (CODE)"),
    QStringLiteral("create table BD_F4A (ID integer, YY integer, ID_INS integer)"),
    QStringLiteral("create unique index BD_F4A_IDX1 on BD_F4A (YY, ID_INS)"),
    QStringLiteral("create table BD_EMPLOYE_IN_INSURED (ID integer, ID_EMP integer, ID_INS integer)"),
    QStringLiteral("create unique index BD_EMPLOYE_IN_INSURED_IDX1 on BD_EMPLOYE_IN_INSURED (ID_EMP, ID_INS)"),
    QStringLiteral("create table BD_PARENT (ID integer not null primary key)"),
    QStringLiteral("create table BD_CHILD (ID integer, ID_PARENT integer, "
                   "constraint FK_BD_CHILD_1 foreign key (ID_PARENT) references BD_PARENT (ID))"),
    QStringLiteral("create table BD_ADDR_LINK (ID integer, ID_ADDRESS integer, "
                   "constraint FK_BD_ADDRESS_2 foreign key (ID_ADDRESS) references BD_ADDRESS (ID))"),
    QStringLiteral("create table BD_REQUIRED (ID integer, NAME varchar(10) not null)"),
    QStringLiteral("create exception E_PERCENT 'Превышено 100% суммы'"),
    QStringLiteral("create exception E_MED 'Не определено Мед. учреждение'"),
    QStringLiteral("create procedure PR_INSERT_TEMP1 (VAL varchar(10)) as begin "
                   "insert into BD_PARENT (ID) values (:VAL); end"),
    QStringLiteral("insert into BD_EMPLOYES_INSUR values (1, '111-111-111 11')"),
    QStringLiteral("insert into BD_LINK_PARENT_RELAT values (1, 1, 1, 2020)"),
    QStringLiteral("insert into BD_ADDRESS values (1, 1, 1)"),
    QStringLiteral("insert into BD_PERIOD values (1, 2020, 1)"),
    QStringLiteral("insert into BD_KRV_DEPT values (1, '01')"),
    QStringLiteral("insert into BD_F4A values (1, 2020, 1)"),
    QStringLiteral("insert into BD_EMPLOYE_IN_INSURED values (1, 1, 1)"),
    QStringLiteral("insert into BD_PARENT values (1)"),
    QStringLiteral("insert into BD_CHILD values (1, 1)"),
    QStringLiteral("insert into BD_ADDR_LINK values (1, 1)"),
    QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, TYPE_EMPL, ACCESS_NAME) values (1, 2, 'ivan')"),
};

enum class Fault {
    DupSnils, DupRelative, DupAddress, DupPeriod, DupKrv, DupF4a, DupWorkplace, DupLogin, DupKey,
    FkPerson, FkAddress, NotNull, ProcException, MedOrgMissing, TempImport, Conversion, OldLoginColumn,
    Truncation, Overflow,
};

QString sqlOf(Fault f) {
    switch (f) {
    case Fault::DupSnils: return QStringLiteral("insert into BD_EMPLOYES_INSUR values (2, '111-111-111 11')");
    case Fault::DupRelative: return QStringLiteral("insert into BD_LINK_PARENT_RELAT values (2, 1, 1, 2020)");
    case Fault::DupAddress: return QStringLiteral("insert into BD_ADDRESS values (2, 1, 1)");
    case Fault::DupPeriod: return QStringLiteral("insert into BD_PERIOD values (2, 2020, 1)");
    case Fault::DupKrv: return QStringLiteral("insert into BD_KRV_DEPT values (2, '01')");
    case Fault::DupF4a: return QStringLiteral("insert into BD_F4A values (2, 2020, 1)");
    case Fault::DupWorkplace: return QStringLiteral("insert into BD_EMPLOYE_IN_INSURED values (2, 1, 1)");
    case Fault::DupLogin: return QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, ACCESS_NAME) values (2, 'ivan')");
    case Fault::DupKey: return QStringLiteral("insert into BD_PARENT values (1)");
    case Fault::FkPerson: return QStringLiteral("delete from BD_PARENT where ID = 1");
    case Fault::FkAddress: return QStringLiteral("delete from BD_ADDRESS where ID = 1");
    case Fault::NotNull: return QStringLiteral("insert into BD_REQUIRED (ID) values (1)");
    case Fault::ProcException: return QStringLiteral("execute block as begin exception E_PERCENT; end");
    case Fault::MedOrgMissing: return QStringLiteral("execute block as begin exception E_MED; end");
    case Fault::TempImport: return QStringLiteral("execute procedure PR_INSERT_TEMP1 ('x')");
    case Fault::Conversion: return QStringLiteral("select cast('x' as integer) from rdb$database");
    case Fault::OldLoginColumn: return QStringLiteral("select ACCESS_NAME from BD_PARENT");
    case Fault::Truncation: return QStringLiteral("insert into BD_REQUIRED values (1, '12345678901')");
    case Fault::Overflow: return QStringLiteral("select cast(100000 as smallint) from rdb$database");
    }
    return {};
}

enum class Outcome { Replaced, Shown, Passed };

enum Open : unsigned {
    None = 0,
    PersonBook = 1,
    OrgBook = 2,
    WizardForm4a = 4,
    WizardQuarter = 8,
    WizardNoPage = 16,
    Journal = 32,
};

struct Case {
    const char *name;
    unsigned open;
    StatementKind kind;
    Fault fault;
    Outcome outcome;
    // The message replaced or shown; "$T" stands for the server's text. Null for a silent one.
    const char *message;
};

constexpr auto Q = StatementKind::Query;
constexpr auto R = StatementKind::ReadQuery;
constexpr auto D = StatementKind::DataSet;
constexpr auto Rep = Outcome::Replaced;
constexpr auto Shown = Outcome::Shown;
constexpr auto Pass = Outcome::Passed;

const char *const kSnils = "Значение СНИЛС должно быть уникальным (в базе уже имеется застрахованное лицо с данным СНИЛС).";
const char *const kLogin = "В базе уже имеется пользователь с данным логином.";
const char *const kPeriod = "Создаваемый период отчета уже существует. Измените данные периода.";

const Case kCases[] = {
    {"person book: SNILS", PersonBook, Q, Fault::DupSnils, Rep, kSnils},
    {"person book: SNILS from a data set", PersonBook, D, Fault::DupSnils, Pass, "$T"},
    {"person book: relative link", PersonBook, Q, Fault::DupRelative, Shown,
     "Значения Кто ухаживает, Иждевенец, Год не должны повторяться."},
    {"person book: login", PersonBook, R, Fault::DupLogin, Rep, kLogin},
    {"person book: address", PersonBook, Q, Fault::DupAddress, Rep, "Адрес данного типа уже имеется."},
    {"person book: workplace", PersonBook, Q, Fault::DupWorkplace, Rep,
     "Сотрудник уже числится в данной организации на основной работе и по совместительству."},
    {"person book: other index", PersonBook, Q, Fault::DupPeriod, Rep, "$T"},
    {"person book: reference", PersonBook, Q, Fault::FkPerson, Rep,
     "Отмена Удаления. В базе имеются ссылки на данное физлицо."},
    {"person book: required", PersonBook, Q, Fault::NotNull, Rep,
     "1.Необходимо заполнить ОБЯЗАТЕЛЬНЫЕ ПОЛЯ. (выделены жирным шрифтом)."},
    {"person book: procedure exception", PersonBook, Q, Fault::ProcException, Rep, "$T"},
    {"person book: conversion", PersonBook, R, Fault::Conversion, Pass, "$T"},
    {"org book: address link", OrgBook, Q, Fault::FkAddress, Rep,
     "Необходимо переоткрыть справочник для корректной записи адреса."},
    {"org book: reference", OrgBook, Q, Fault::FkPerson, Rep,
     "Отмена Удаления. В базе имеются Листки нетрудоспособности с сылкой на данное мед.учреждение."},
    {"org book: required", OrgBook, R, Fault::NotNull, Rep, "Не введены обязательные поля. (выделены жирным шрифтом)."},
    {"org book: period goes on", OrgBook, Q, Fault::DupPeriod, Rep, kPeriod},
    {"no book: SNILS passes", None, Q, Fault::DupSnils, Pass, "$T"},
    {"no book: login", None, R, Fault::DupLogin, Rep, kLogin},
    {"no book: period", None, Q, Fault::DupPeriod, Rep, kPeriod},
    {"no book: KRV", None, Q, Fault::DupKrv, Rep, "Уже имеется орган КРВ с вводимым кодом."},
    {"no book: form 4a", None, Q, Fault::DupF4a, Shown,
     "В базе уже имеется отчет с данными параметрами. \n\rНеобходимо отредактировать существующий отчет или "
     "удалить его и  создать новый."},
    {"no book: other key", None, R, Fault::DupKey, Rep, "$T"},
    {"no book: SNILS from a data set", None, D, Fault::DupSnils, Rep, "$T"},
    {"read query: reference shown", None, R, Fault::FkPerson, Shown, "Ошибка:\r\n$T"},
    {"read query: import procedure", None, R, Fault::TempImport, Rep, "Ошибка формата файла при преобразовании.\n\r$T"},
    {"read query: medical organisation", None, R, Fault::MedOrgMissing, Rep, "Ошибка формата файла при преобразовании."},
    {"read query: conversion", None, R, Fault::Conversion, Rep, "Ошибка при преобразовании строки.\n\r$T"},
    {"read query: value too long", None, R, Fault::Truncation, Rep,
     "Значение длиннее, чем допускает поле базы данных.\n\r$T"},
    {"data set: value too long", None, D, Fault::Truncation, Rep,
     "Значение длиннее, чем допускает поле базы данных.\n\r$T"},
    {"query: number too large", None, Q, Fault::Overflow, Rep, "Число больше, чем допускает поле базы данных.\n\r$T"},
    {"data set: conversion", None, D, Fault::Conversion, Rep, "Ошибка при преобразовании строки.\n\r$T"},
    {"query: exception with a percent sign", None, Q, Fault::ProcException, Rep, "$T"},
    {"data set: exception", None, D, Fault::ProcException, Pass, "$T"},
    {"query: required", None, Q, Fault::NotNull, Rep,
     "Необходимо заполнить ОБЯЗАТЕЛЬНЫЕ ПОЛЯ (выделены жирным шрифтом)."},
    {"data set: required", None, D, Fault::NotNull, Pass, "$T"},
    {"data set: reference", None, D, Fault::FkPerson, Rep, "$T"},
    {"old database without logins", None, D, Fault::OldLoginColumn, Shown, nullptr},
    {"wizard: form 4a page", WizardForm4a, R, Fault::DupF4a, Shown,
     "В базе уже имеется отчет с параметрами \n\rгод: 2020\n\rстрахователь: ООО Ромашка\n\r"
     "добровольное застрахованное лицо: Иванов\n\r\n\rНеобходимо отредактировать существующий отчет или "
     "удалить его и  создать новый."},
    {"wizard: quarter page", WizardQuarter, Q, Fault::DupPeriod, Shown,
     "В базе уже имеется отчет с параметрами \n\rгод: 2021\n\rквартал: 3\n\rстрахователь: ООО Лютик\n\r\n\r"
     "Необходимо отредактировать существующий отчет или удалить его и  создать новый."},
    {"wizard: no report page", WizardNoPage, Q, Fault::DupPeriod, Rep, kPeriod},
    {"wizard: read query shown", WizardNoPage, R, Fault::FkPerson, Shown, "Ошибка:\r\n$T"},
    {"journal: read query shown", Journal, R, Fault::FkPerson, Shown, "Ошибка:\r\n$T"},
};

class FakeWizard : public QWidget, public INewRecordErrorTarget {
public:
    bool form4a = false;
    bool quarter = false;
    bool errorShown = false;
    bool isForm4aPageVisible() const override { return form4a; }
    bool isQuarterPageVisible() const override { return quarter; }
    QString form4aYear() const override { return QStringLiteral("2020"); }
    QString form4aInsurer() const override { return QStringLiteral("ООО Ромашка"); }
    QString voluntaryInsuredPerson() const override { return QStringLiteral("Иванов"); }
    QString reportYear() const override { return QStringLiteral("2021"); }
    QString reportQuarter() const override { return QStringLiteral("3"); }
    QString reportInsurer() const override { return QStringLiteral("ООО Лютик"); }
    void setErrorShown() override { errorShown = true; }
};

class FakeJournal : public QWidget, public IImportErrorTarget {
public:
    bool importError = false;
    void setImportError() override { importError = true; }
};

struct Result {
    Outcome outcome = Outcome::Passed;
    QString message;
    bool failed = false;
};

class ErrorTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new Testing::TestDatabase(Testing::TestDatabase::Mode::Bare);
        ASSERT_TRUE(db->isValid());
        db->run(kFixture);
    }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }
    void SetUp() override {
        att.connect(db->params());
        previous = setErrorHook(nullptr);
    }
    void TearDown() override { setErrorHook(previous); }

    Result run(StatementKind kind, const QString &sql) {
        Result r;
        try {
            Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
            Statement st(tr, sql, kind);
            st.execute();
        } catch (const AlreadyShownError &e) {
            r = {Outcome::Shown, e.message(), true};
        } catch (const DbError &e) {
            r = {Outcome::Passed, e.message(), true};
        } catch (const Error &e) {
            r = {Outcome::Replaced, e.message(), true};
        }
        return r;
    }
    Result translated(StatementKind kind, const QString &sql) {
        setErrorHook(&translateDatabaseError);
        Result r = run(kind, sql);
        setErrorHook(nullptr);
        return r;
    }

    static Testing::TestDatabase *db;
    Attachment att;
    ErrorHook previous;
};

Testing::TestDatabase *ErrorTranslation::db = nullptr;

TEST_F(ErrorTranslation, EachRuleOnARealError) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const Result raw = run(c.kind, sqlOf(c.fault));
        ASSERT_TRUE(raw.failed);
        ASSERT_EQ(raw.outcome, Outcome::Passed);

        FakeWizard wizard;
        wizard.form4a = c.open & WizardForm4a;
        wizard.quarter = c.open & WizardQuarter;
        FakeJournal journal;
        QWidget personBook, orgBook;
        if (c.open & PersonBook)
            OpenWindows::add(OpenWindowKind::Relatives, &personBook);
        if (c.open & OrgBook)
            OpenWindows::add(OpenWindowKind::MedOrgBook, &orgBook);
        if (c.open & (WizardForm4a | WizardQuarter | WizardNoPage))
            OpenWindows::add(OpenWindowKind::NewRecordWizard, &wizard);
        if (c.open & Journal)
            OpenWindows::add(OpenWindowKind::BenefitJournal, &journal);

        LastDBError = QStringLiteral("left from before");
        Testing::MessageRecorder messages;
        const Result r = translated(c.kind, sqlOf(c.fault));
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.outcome, c.outcome);
        const QString expected = c.message ? QString::fromUtf8(c.message).replace(QStringLiteral("$T"), raw.message)
                                           : QString();
        if (c.outcome == Outcome::Shown) {
            if (c.message) {
                ASSERT_EQ(messages.shown().size(), 1u);
                EXPECT_EQ(messages.shown()[0].text.toStdString(), expected.toStdString());
                EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
                EXPECT_EQ(messages.shown()[0].flags, Platform::Ui::Mb::IconInformation);
            } else {
                EXPECT_TRUE(messages.shown().empty());
            }
        } else {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(r.message.toStdString(), expected.toStdString());
        }
        const bool generalMessage = c.outcome == Outcome::Shown && expected.startsWith(QStringLiteral("Ошибка:"));
        EXPECT_EQ(LastDBError, generalMessage ? raw.message : QString());
        EXPECT_EQ(wizard.errorShown, bool(c.open & (WizardForm4a | WizardQuarter)) ||
                                         (generalMessage && (c.open & WizardNoPage)));
        EXPECT_EQ(journal.importError, generalMessage && (c.open & Journal));
    }
    EXPECT_FALSE(OpenWindows::isOpen(OpenWindowKind::Relatives)); // destroyed windows leave the registry
}

// A data set's post and delete are written rows like any query's: the rules of the books apply
// to what the user saves and deletes in a book's window.
TEST_F(ErrorTranslation, ABooksSaveAndDeleteGetTheRussianTexts) {
    struct Case {
        const char *name;
        bool personBookOpen;
        bool remove; // delete the parent row; otherwise insert a duplicate login
        const char *message;
    };
    const Case cases[] = {
        {"duplicate login in the accounts book", true, false, "В базе уже имеется пользователь с данным логином."},
        {"duplicate login with no book open", false, false, "В базе уже имеется пользователь с данным логином."},
        {"delete of a referenced person", true, true, "Отмена Удаления. В базе имеются ссылки на данное физлицо."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget book;
        if (c.personBookOpen)
            OpenWindows::add(OpenWindowKind::OtherPersons, &book);
        setErrorHook(&translateDatabaseError);
        Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
        DataSet ds(tr);
        ds.SelectSQL = c.remove ? QStringLiteral("select ID from BD_PARENT") : QStringLiteral("select ID, ACCESS_NAME from BD_EMPLOYES_OTHER");
        ds.TableName = c.remove ? QStringLiteral("BD_PARENT") : QStringLiteral("BD_EMPLOYES_OTHER");
        ds.KeyField = QStringLiteral("ID");
        ds.Open();
        QString message;
        try {
            if (c.remove) {
                ds.Delete();
            } else {
                ds.Append();
                ds.FieldByName(QStringLiteral("ID")).setValue(7);
                ds.FieldByName(QStringLiteral("ACCESS_NAME")).setValue(QStringLiteral("ivan"));
                ds.Post();
            }
        } catch (const Error &e) {
            message = e.message();
        }
        setErrorHook(nullptr);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        if (ds.isEditing())
            ds.Cancel();
        tr.rollback();
        OpenWindows::remove(OpenWindowKind::OtherPersons, &book);
    }
}

TEST_F(ErrorTranslation, ADeadlockIsShownOnceAndTheStatementFails) {
    Transaction first(att, TransactionParams::writeNowaitReadCommitted());
    Statement hold(first, QStringLiteral("update BD_PARENT set ID = 1 where ID = 1"));
    hold.execute();
    Testing::MessageRecorder messages;
    const Result r = translated(StatementKind::DataSet, QStringLiteral("update BD_PARENT set ID = 1 where ID = 1"));
    EXPECT_EQ(r.outcome, Outcome::Shown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Блокировка записи.\rПопытайтесь еще раз.")});
    first.rollback();
}

TEST_F(ErrorTranslation, ALostConnectionEndsTheProgramAfterItsMessage) {
    int ended = 0;
    const ConnectionLostHandler previousHandler = setConnectionLostHandler([&] { ++ended; });
    {
        Attachment admin;
        admin.connect(db->params());
        Transaction tr(admin);
        Statement cut(tr, QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
        cut.setParam(QStringLiteral("ID"), att.currentConnection());
        cut.execute();
        tr.commit();
    }
    Testing::MessageRecorder messages;
    const Result r = translated(StatementKind::ReadQuery, QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(r.outcome, Outcome::Shown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("В связи с обновлением базы  соединение временно прервано.")});
    EXPECT_EQ(ended, 1);
    setConnectionLostHandler(previousHandler);
    att.disconnect();
}

TEST(OpenWindowRegistry, HoldsOneWindowOfAKind) {
    QWidget first, second;
    EXPECT_TRUE(OpenWindows::add(OpenWindowKind::Doctors, &first));
    EXPECT_FALSE(OpenWindows::add(OpenWindowKind::Doctors, &second));
    EXPECT_EQ(OpenWindows::find(OpenWindowKind::Doctors), &first);
    OpenWindows::remove(OpenWindowKind::Doctors, &second);
    EXPECT_EQ(OpenWindows::find(OpenWindowKind::Doctors), &first);
    OpenWindows::remove(OpenWindowKind::Doctors, &first);
    EXPECT_TRUE(OpenWindows::add(OpenWindowKind::Doctors, &second));
    OpenWindows::remove(OpenWindowKind::Doctors, &second);
    EXPECT_FALSE(OpenWindows::isOpen(OpenWindowKind::Doctors));
}

} // namespace
