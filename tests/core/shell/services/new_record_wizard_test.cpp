#include <core/shell/new_record_wizard.h>

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;
using Core::TfrmNewRecord;
using Platform::Ui::Id::No;
using Platform::Ui::Id::Yes;

// The books' tables as far as the wizard's lists read them, until the books bring their own.
QString ensureTable(const char *name, const char *ddl) {
    return QStringLiteral("execute block as begin if (not exists(select 1 from rdb$relations where "
                          "rdb$relation_name = '") +
           QLatin1String(name) + QStringLiteral("')) then execute statement '") + QLatin1String(ddl) +
           QStringLiteral("'; end");
}

const QStringList kBooks = {
    ensureTable("BD_INSUREDS_ORG", "create table bd_insureds_org (id integer not null primary key, "
                                   "name varchar(255), reg_num varchar(20), date_expiry date)"),
    ensureTable("BD_MED_ORG", "create table bd_med_org (id integer not null primary key, name varchar(255), "
                              "reg_num varchar(20), date_expiry date)"),
    ensureTable("BD_EMPLOYES_INSUR", "create table bd_employes_insur (id integer not null primary key, "
                                     "name varchar(255), snils varchar(20), sex smallint, date_expiry date)"),
    ensureTable("KL_TYPE_OBJECT", "create table kl_type_object (id integer not null primary key, "
                                  "code varchar(20), int_code integer, name varchar(255))"),
    ensureTable("BD_EMPLOYE_IN_INSURED", "create table bd_employe_in_insured (id integer not null primary key, "
                                         "id_employe_new integer, id_insureds_new integer, jobtitle varchar(255), "
                                         "type_object integer, type_object_ins integer, date_expiry date)"),
};

const QStringList kRows = {
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (1, 'Альфа', '0101')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (2, 'Бета', '0202')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num, date_expiry) values (3, 'Old', '0303', '2001-01-01')"),
    QStringLiteral("insert into bd_med_org (id, name, reg_num, ogrn) values (1, 'Поликлиника', 'M1', '1027700000000')"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, sex) values (1, 'Иванов', '111', 0)"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, sex) values (2, 'Петрова', '222', 1)"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, sex) values (3, 'Сидоров', '333', 0)"),
    QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, jobtitle, type_object, "
                   "type_object_ins) values (10, 1, 1, 'инженер', 1, 5)"),
    QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, jobtitle, type_object, "
                   "type_object_ins) values (11, 2, 2, 'бухгалтер', 1, 5)"),
    QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (year_num, quart_num) values (2023, 1)"),
    QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 2)"),
    QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 4)"),
};

class NewRecordWizard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run(kBooks);
        db.run(kRows);
        att.connect(db.params());
        insLup.SelectSQL = QStringLiteral("select id, name || ' [' || coalesce(reg_num, '') || ']' name from "
                                          "bd_insureds_org where coalesce(date_expiry, cast('01.01.2050' as date)) "
                                          "> current_date order by name");
        yearLup.SelectSQL = QStringLiteral("select distinct year_num from bd_period order by 1");
        viewAid.SelectSQL = QStringLiteral("select id, code || ' [' || name || ']' name, code from kl_view_aid "
                                           "where is_krv = 0 order by id");
        employe4a.SelectSQL = QStringLiteral("select id, name from bd_employes_insur order by name");
        f4Edit.SelectSQL = QStringLiteral("select * from bd_f4 where id = :id");
        f4Edit.TableName = QStringLiteral("BD_F4");
        f4Edit.KeyField = QStringLiteral("ID");
        f4Prev.SelectSQL = QStringLiteral("select * from bd_f4 where id = :id_f4");
        f4aEdit.SelectSQL = QStringLiteral("select * from bd_f4a where id = :id");
        editHL.SelectSQL = QStringLiteral("select * from bd_hl where id = :id");
        data = {&tr, &insLup, &yearLup, &insuredSearch, &insuredMed, &employeInsur, &viewAid, &employe4a,
                &f4Edit, &f4Prev, &f4aEdit, &editHL, {}};
    }
    // Committed rows of the table, as another attachment sees them.
    int committed(const QString &where) {
        Attachment other;
        other.connect(db.params());
        Transaction t(other);
        Statement st(t, QStringLiteral("select count(*) from ") + where);
        st.execute();
        return st.value(0).toInt();
    }
    int run(TfrmNewRecord &w, std::initializer_list<int> answers) {
        for (int a : answers)
            messages.answer(a);
        w.btNext->click();
        return w.result();
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    DataSet insLup{tr}, yearLup{tr}, insuredSearch{tr}, insuredMed{tr}, employeInsur{tr}, viewAid{tr},
        employe4a{tr}, f4Edit{tr}, f4Prev{tr}, f4aEdit{tr}, editHL{tr};
    Core::NewRecordData data;
    Testing::MessageRecorder messages;
};

TEST_F(NewRecordWizard, QuarterlyReportIsCreatedForTheChosenPeriod) {
    db.run({QStringLiteral("update bd_insureds_org set kps_num = '77011', inn = '7707083893', kpp = '770701001', "
                           "ogrn = '1027700132195', email = 'beta@example.ru', ceo = 'Иванов И.И.' where id = 2"),
            QStringLiteral("insert into bd_address (id, id_type_address, address, isactual, id_insured_new, type_object) "
                           "values (50, 1, 'г. Москва, ул. Тверская, д. 1', 1, 2, 5)"),
            QStringLiteral("update bd_insureds_org set id_address_juridic = 50 where id = 2")});
    TfrmNewRecord w(TfrmNewRecord::Page::F4, data);
    // The error translation finds the wizard, and the report it is about, through its registry.
    EXPECT_EQ(Core::OpenWindows::find(Core::OpenWindowKind::NewRecordWizard), &w);
    EXPECT_TRUE(w.isQuarterPageVisible());
    EXPECT_EQ(Core::frmNewRecord, &w);
    w.today = [] { return QDate(2024, 4, 10); };
    w.show();
    EXPECT_EQ(w.cxInsured->currentText(), QStringLiteral("Альфа [0101]"));
    EXPECT_EQ(w.cxInsured->count(), 2); // the expired insurer is not offered
    EXPECT_EQ(w.cxYear->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w.cxQuart->currentText(), QStringLiteral("2"));
    w.cxInsured->setCurrentIndex(1);
    EXPECT_EQ(run(w, {Yes}), TfrmNewRecord::mrYes);
    ASSERT_GT(w.NewId, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Подтверждаете создание нового отчета формы 4-КРВ для \n\r"
                                                  "Страхователя [Бета [0202]]\n\rза [2] квартал [2024] года?"));
    EXPECT_EQ(f4Edit.FieldByName(QStringLiteral("ID")).asInteger(), w.NewId);
    // The new report's title is the insurer's register entry.
    const std::pair<const char *, const char *> title[] = {
        {"VREG_NUM", "0202"},    {"VKPS_NUM", "77011"},           {"VNAME", "Бета"},
        {"VINN", "7707083893"},  {"VKPP", "770701001"},           {"VOGRN", "1027700132195"},
        {"VCEO", "Иванов И.И."}, {"VEMAIL", "beta@example.ru"}, {"VCADDR", "г. Москва, ул. Тверская, д. 1"}};
    for (const auto &[field, value] : title)
        EXPECT_EQ(f4Edit.FieldByName(QLatin1String(field)).asString(), QString::fromUtf8(value)) << field;
    EXPECT_EQ(f4Prev.RecordCount(), 1);
    EXPECT_EQ(committed(QStringLiteral("bd_f4 f join bd_period p on p.id = f.id_period where f.id_insureds_new = 2 "
                                       "and f.id_code_krv = 2 and p.year_num = 2024 and p.quart_num = 2")),
              1);

    // The same report again: the database refuses it by its index.
    TfrmNewRecord again(TfrmNewRecord::Page::F4, data);
    again.today = [] { return QDate(2024, 4, 10); };
    again.show();
    again.cxInsured->setCurrentIndex(1);
    EXPECT_EQ(run(again, {Yes}), TfrmNewRecord::mrCancel);
    EXPECT_EQ(messages.texts().last(), QStringLiteral(" Отчет на период 2024 год 2 кв. уже создан."));

    // Reported by the error translation already: nothing more is shown.
    auto previous = setErrorHook([](const DbError &, StatementKind) -> ErrorOutcome {
        if (Core::frmNewRecord)
            Core::frmNewRecord->ErrorShown = true;
        return ErrorOutcome::Swallow;
    });
    TfrmNewRecord third(TfrmNewRecord::Page::F4, data);
    third.today = [] { return QDate(2024, 4, 10); };
    third.show();
    third.cxInsured->setCurrentIndex(1);
    const size_t before = messages.shown().size();
    EXPECT_EQ(run(third, {Yes}), TfrmNewRecord::mrCancel);
    EXPECT_EQ(messages.shown().size(), before + 1); // the question only
    EXPECT_FALSE(third.ErrorShown);
    setErrorHook(previous);
}

TEST_F(NewRecordWizard, PreselectedYearAndQuarterAndRefusals) {
    const struct {
        QDate day;
        const char *year;
        const char *quarter;
    } cases[] = {{QDate(2030, 12, 5), "2023", "4"}, {QDate(2023, 1, 31), "2023", "1"}, {QDate(2024, 9, 30), "2024", "3"}};
    for (const auto &c : cases) {
        TfrmNewRecord w(TfrmNewRecord::Page::F4, data);
        w.today = [&] { return c.day; };
        w.show();
        EXPECT_EQ(w.cxYear->currentText(), QString::fromLatin1(c.year));
        EXPECT_EQ(w.cxQuart->currentText(), QString::fromLatin1(c.quarter));
        EXPECT_EQ(run(w, {No}), TfrmNewRecord::mrCancel);
    }
    EXPECT_EQ(committed(QStringLiteral("bd_f4")), 0);

    // A year whose quarter has no period yet: the wizard makes the period, then the report.
    TfrmNewRecord w(TfrmNewRecord::Page::F4, data);
    w.today = [] { return QDate(2023, 8, 1); };
    w.show();
    EXPECT_EQ(run(w, {Yes}), TfrmNewRecord::mrYes);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Подтверждаете создание нового отчета формы 4-КРВ для \n\r"
                                                      "Страхователя [Альфа [0101]]\n\rза [3] квартал [2023] года?"));
    EXPECT_EQ(committed(QStringLiteral("bd_period where year_num = 2023 and quart_num = 3")), 1);
    EXPECT_EQ(committed(QStringLiteral("bd_f4 f join bd_period p on p.id = f.id_period where p.year_num = 2023 "
                                       "and p.quart_num = 3")),
              1);

    tr.commitRetaining(); // the report row the wizard posted
    db.run({QStringLiteral("delete from bd_f4"), QStringLiteral("delete from bd_insureds_org")});
    TfrmNewRecord empty(TfrmNewRecord::Page::F4, data);
    empty.show();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("В базе отсутствуют данные о страхователях."));
    EXPECT_EQ(run(empty, {}), TfrmNewRecord::mrCancel);
    EXPECT_EQ(messages.texts().last(), QStringLiteral(" Ошибка.Не определен страхователь."));
}

TEST_F(NewRecordWizard, BenefitCaseOfEachKind) {
    TfrmNewRecord w(TfrmNewRecord::Page::HL, data);
    w.show();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.cxEmploye->currentText(), QStringLiteral("Иванов (СНИЛС 111)"));
    EXPECT_EQ(w.cxInsuredHL->currentText(), QStringLiteral("Альфа[0101 (инженер)]"));
    EXPECT_TRUE(w.cxViewAid->currentText().startsWith(QStringLiteral("1 [")));
    EXPECT_FALSE(w.cxLNType->isHidden());

    // Maternity: women only; a lump sum: no medical organisation, paper only.
    w.cxViewAid->setCurrentIndex(1);
    EXPECT_EQ(w.cxEmploye->count(), 1);
    EXPECT_EQ(w.cxEmploye->currentText(), QStringLiteral("Петрова (СНИЛС 222)"));
    EXPECT_EQ(w.cxInsuredHL->currentText(), QStringLiteral("Бета[0202 (бухгалтер)]"));
    EXPECT_FALSE(w.cxInsuredMed->isHidden());
    w.cxViewAid->setCurrentIndex(3);
    EXPECT_TRUE(w.cxInsuredMed->isHidden());
    EXPECT_TRUE(w.Label4->isHidden());
    EXPECT_TRUE(w.cxLNType->isHidden());
    EXPECT_EQ(w.cxEmploye->count(), 3);
    EXPECT_EQ(w.cxEmploye->currentText(), QStringLiteral("Петрова (СНИЛС 222)")); // kept
    EXPECT_EQ(run(w, {Yes}), TfrmNewRecord::mrYes);
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("Медицинское Учреждение  []\n\rТип листка [бумажный]")));
    ASSERT_FALSE(editHL.isEmpty());
    EXPECT_EQ(committed(QStringLiteral("bd_hl where id_employes_new = 2 and id_employe_in_insured = 11 and "
                                       "id_insured_med_new is null and id_view_aid = 5 and is_short_reestr = 0")),
              1);

    TfrmNewRecord sick(TfrmNewRecord::Page::HL, data);
    sick.show();
    sick.cxLNType->setCurrentIndex(1);
    EXPECT_EQ(sick.GetLNType(), 1);
    EXPECT_EQ(run(sick, {Yes}), TfrmNewRecord::mrYes);
    EXPECT_EQ(committed(QStringLiteral("bd_hl where id_employes_new = 1 and id_employe_in_insured = 10 and "
                                       "id_insured_med_new = 1 and id_view_aid = 2 and is_short_reestr = 1")),
              1);
    EXPECT_EQ(editHL.FieldByName(QStringLiteral("IS_SHORT_REESTR")).asInteger(), 1);
}

TEST_F(NewRecordWizard, PersonWithoutPlaceOfWorkIsRefused) {
    TfrmNewRecord w(TfrmNewRecord::Page::HL, data);
    w.show();
    w.cxEmploye->setCurrentIndex(w.cxEmploye->findText(QStringLiteral("Сидоров (СНИЛС 333)")));
    EXPECT_EQ(w.cxInsuredHL->count(), 0);
    EXPECT_EQ(w.cxInsuredHL->placeholderText(), QStringLiteral("Нет данных"));
    EXPECT_EQ(run(w, {}), TfrmNewRecord::mrCancel);
    EXPECT_EQ(messages.texts().last(), QStringLiteral(" Ошибка.Не определен страхователь."));
    EXPECT_EQ(committed(QStringLiteral("bd_hl")), 0);
}

TEST_F(NewRecordWizard, Form4aReportOncePerPersonInsurerAndYear) {
    for (int pass = 0; pass < 2; ++pass) {
        TfrmNewRecord w(TfrmNewRecord::Page::F4a, data);
        w.today = [] { return QDate(2015, 6, 1); };
        w.show();
        EXPECT_EQ(w.cxYear4a->currentText(), QStringLiteral("2015"));
        EXPECT_EQ(w.cxEmploye4a->currentText(), QStringLiteral("Иванов"));
        const int result = run(w, {Yes});
        if (pass == 0) {
            EXPECT_EQ(result, TfrmNewRecord::mrYes);
            EXPECT_EQ(messages.texts().last(), QStringLiteral("Подтверждаете создание нового отчета по форме 4а-КРВ для \n\r"
                                                              "Добровольно застрахованного лица [Иванов]\n\r"
                                                              "Страхователь [Альфа [0101]]\n\rГод  [2015]"));
            EXPECT_FALSE(f4aEdit.isEmpty());
        } else {
            EXPECT_EQ(result, TfrmNewRecord::mrCancel);
            EXPECT_EQ(messages.texts().last(), QStringLiteral("В базе уже имеется отчет с параметрами * \n\rгод: 2015\n\r"
                                                              "страхователь: Альфа [0101]\n\r"
                                                              "добровольное застрахованное лицо: Иванов"));
        }
    }
    EXPECT_EQ(committed(QStringLiteral("bd_f4a where id_employes_new = 1 and id_insureds_new = 1 and year_num = 2015")), 1);

    TfrmNewRecord early(TfrmNewRecord::Page::F4a, data);
    early.today = [] { return QDate(2026, 6, 1); };
    early.show();
    EXPECT_EQ(early.cxYear4a->currentText(), QStringLiteral("2007"));
    early.reject();
    EXPECT_EQ(early.result(), TfrmNewRecord::mrCancel);
}

} // namespace
