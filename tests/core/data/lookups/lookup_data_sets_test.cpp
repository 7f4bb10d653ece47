// The main data module's shared lookup lists: what each shows of a small register, and the
// new-record wizard working on them.
#include <core/data/main_data_module.h>
#include <core/shell/new_record_wizard.h>
#include <core/util/constants.h>

#include <platform/db/data_set.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QComboBox>

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Platform::Db::DataSet;

// The texts of one column, row by row.
QStringList column(const DataSet &ds, const char *name) {
    QStringList texts;
    const Platform::Db::Field &f = ds.FieldByName(QLatin1String(name));
    for (int r = 0; r < ds.RecordCount(); ++r)
        texts << f.textAt(r);
    return texts;
}

QStringList items(const QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Insurers, periods, persons, a medical organisation and kinds of benefit, each with a row that
// a list must leave out.
const QStringList kRegister = {
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (1, 'Бета', '0202')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num, date_expiry) values (2, 'Альфа', '0101', "
                   "'2049-01-01')"),
    QStringLiteral("insert into bd_insureds_org (id, name) values (3, 'Гамма')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num, date_expiry) values (4, 'Old', '0303', "
                   "'2001-01-01')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num, date_expiry) values (5, 'Сегодня', '0505', "
                   "current_date)"),
    QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 2)"),
    QStringLiteral("insert into bd_period (year_num, quart_num) values (2023, 1)"),
    QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 4)"),
    QStringLiteral("insert into bd_period (year_num, quart_num) values (2022, 3)"),
    // Type bit 3 is "VLT", bit 2 "WRK".
    QStringLiteral("insert into bd_employes_insur (id, name, snils, type_empl) values (1, 'Волков', '111', 8)"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, type_empl) values (2, 'Антонов', '222', 12)"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, type_empl) values (3, 'Рабочий', '333', 4)"),
    QStringLiteral("insert into bd_employes_insur (id, name, snils, type_empl, date_expiry) values (4, 'Ушедший', "
                   "'444', 8, '2001-01-01')"),
    QStringLiteral("insert into bd_med_org (id, ogrn, name, reg_num) values (1, '1027700000001', 'Поликлиника', 'M1')"),
    QStringLiteral("insert into bd_med_org (id, ogrn, name, date_expiry) values (2, '1027700000002', 'Закрытая', "
                   "'2001-01-01')"),
    QStringLiteral("insert into kl_view_aid (id, code, name, is_krv) values (90, '91', null, 0)"),
    QStringLiteral("insert into kl_view_aid (id, code, name, is_krv) values (91, '92', 'Только фонда', 1)"),
};

class LookupDataSets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        dm.BASE.connect(db.params());
    }
    std::vector<DataSet *> all() {
        return {&dm.dsInsLup, &dm.dsYearLup, &dm.dsViewAid, &dm.dsEmploye4a, &dm.dsInsuredSearch,
                &dm.dsInsuredMed, &dm.dsEmployeInsur, &dm.dsTypeEmpl, &dm.dsEmployes, &dm.dsInsureds};
    }

    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
};

TEST_F(LookupDataSets, EveryListOpensOnTheEmptyDatabaseWithTheColumnsItsReadersUse) {
    for (DataSet *ds : all()) {
        SCOPED_TRACE(ds->name().toStdString());
        EXPECT_FALSE(ds->isActive()); // nothing is read before a reader asks
        ds->Open();
        ASSERT_TRUE(ds->isActive());
        const char *key = ds == &dm.dsYearLup ? "YEAR_NUM" : "ID";
        EXPECT_NE(ds->findField(QLatin1String(key)), nullptr);
        if (ds != &dm.dsYearLup)
            EXPECT_NE(ds->findField(QStringLiteral("NAME")), nullptr);
    }
    EXPECT_NE(dm.dsViewAid.findField(QStringLiteral("CODE")), nullptr);
    EXPECT_NE(dm.dsTypeEmpl.findField(QStringLiteral("CODE")), nullptr);
    EXPECT_TRUE(dm.dsInsLup.isEmpty());
    // The years of the periods a new database holds: 2011 to the next year.
    const QStringList years = column(dm.dsYearLup, "YEAR_NUM");
    ASSERT_FALSE(years.isEmpty());
    EXPECT_EQ(years.front(), QStringLiteral("2011"));
    EXPECT_EQ(years.back(), QString::number(QDate::currentDate().year() + 1));
    EXPECT_TRUE(dm.dsEmploye4a.isEmpty()); // no person has the type "VLT" yet
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(LookupDataSets, EachListShowsItsRowsOfTheRegister) {
    db.run(kRegister);
    struct Case {
        DataSet *ds;
        const char *column;
        QStringList texts;
    };
    const Case cases[] = {
        // Expired insurers (also on today) are left out; a missing number shows empty brackets.
        {&dm.dsInsLup, "NAME", {QStringLiteral("Альфа [0101]"), QStringLiteral("Бета [0202]"), QStringLiteral("Гамма []")}},
        {&dm.dsInsLup, "ID", {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}},
        {&dm.dsYearLup, "YEAR_NUM", {QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")}},
        {&dm.dsEmploye4a, "NAME", {QStringLiteral("Антонов"), QStringLiteral("Волков")}},
        {&dm.dsInsuredSearch, "NAME", {QStringLiteral("Альфа[0101]"), QStringLiteral("Бета[0202]"), QStringLiteral("Гамма[]")}},
        {&dm.dsInsuredMed, "NAME", {QStringLiteral("Поликлиника[M1]")}},
        {&dm.dsEmployeInsur, "NAME",
         {QStringLiteral("Антонов (СНИЛС 222)"), QStringLiteral("Волков (СНИЛС 111)"), QStringLiteral("Рабочий (СНИЛС 333)")}},
        // The editors' lists keep expired records: a record that refers to one still shows its name.
        {&dm.dsEmployes, "NAME",
         {QStringLiteral("Антонов"), QStringLiteral("Волков"), QStringLiteral("Рабочий"), QStringLiteral("Ушедший")}},
        {&dm.dsInsureds, "NAME",
         {QStringLiteral("Old"), QStringLiteral("Альфа"), QStringLiteral("Бета"), QStringLiteral("Гамма"),
          QStringLiteral("Сегодня")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString() + " " + c.column);
        c.ds->Close();
        c.ds->Open();
        EXPECT_EQ(column(*c.ds, c.column), c.texts);
    }

    // Kinds of benefit: the register's only, by code, with the code as a column of its own.
    dm.dsViewAid.Open();
    const QStringList kinds = column(dm.dsViewAid, "NAME");
    ASSERT_EQ(kinds.size(), 11) << kinds.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(kinds.first(), QStringLiteral("1 [Пособие по временной нетрудоспособности]"));
    EXPECT_EQ(kinds.last(), QStringLiteral("91 []"));
    EXPECT_EQ(column(dm.dsViewAid, "CODE"),
              (QStringList{"1", "13", "2", "3", "4", "5", "6", "7", "8", "9", "91"}));

    // Every person type, of every kind of person, by name.
    dm.dsTypeEmpl.Open();
    EXPECT_EQ(column(dm.dsTypeEmpl, "NAME"),
              (QStringList{"Врач", "Добровольно застрахованное лицо", "Иждивенец", "Пользователь программы",
                           "Председатель ВК", "Работник", "Родственник", "Уполномоченное лицо",
                           "Фельдшер, зубной врач"}));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(LookupDataSets, ListsReadWhatOtherTransactionsCommitted) {
    db.run({QStringLiteral("delete from bd_period")});
    dm.dsYearLup.Open();
    EXPECT_TRUE(dm.dsYearLup.isEmpty());
    dm.qrWrite.setSql(QStringLiteral("insert into bd_period (year_num, quart_num) values (2031, 1)"));
    dm.qrWrite.execute();
    dm.Transact.commitRetaining();
    dm.dsYearLup.Refresh();
    EXPECT_EQ(column(dm.dsYearLup, "YEAR_NUM"), QStringList{QStringLiteral("2031")});
}

TEST_F(LookupDataSets, PersonBooksOpenTheClosedListsAndKeepAReplacedText) {
    db.run(kRegister);
    dm.OpenPersonBookLists();
    EXPECT_TRUE(dm.dsTypeEmpl.isActive());
    EXPECT_EQ(dm.dsInsuredSearch.RecordCount(), 3);
    // A caller's own select text stays while the list is open.
    dm.dsInsuredSearch.Close();
    dm.dsInsuredSearch.SelectSQL = Core::SqlInsurerList + QStringLiteral(" e.id = 1");
    dm.dsInsuredSearch.Open();
    dm.OpenPersonBookLists();
    EXPECT_EQ(column(dm.dsInsuredSearch, "NAME"), QStringList{QStringLiteral("Бета[0202]")});
}

TEST_F(LookupDataSets, WizardShowsTheModuleLists) {
    db.run(kRegister);
    Core::NewRecordData data = Core::NewRecordDataOf(dm);
    EXPECT_EQ(data.Transact, &dm.Transact);
    DataSet f4Edit{dm.Transact}, f4Prev{dm.Transact}, f4aEdit{dm.Transact}, editHL{dm.Transact};
    data.dsF4Edit = &f4Edit;
    data.dsF4Prev = &f4Prev;
    data.dsF4aEdit = &f4aEdit;
    data.dsEditHL = &editHL;

    using Core::TfrmNewRecord;
    TfrmNewRecord report(TfrmNewRecord::Page::F4, data);
    report.today = [] { return QDate(2023, 5, 1); };
    report.show();
    EXPECT_EQ(items(report.cxInsured), column(dm.dsInsLup, "NAME"));
    EXPECT_EQ(items(report.cxYear), (QStringList{"2022", "2023", "2024"}));
    EXPECT_EQ(report.cxYear->currentText(), QStringLiteral("2023"));
    report.reject();

    TfrmNewRecord benefit(TfrmNewRecord::Page::HL, data);
    benefit.show();
    EXPECT_EQ(benefit.cxEmploye->currentText(), QStringLiteral("Антонов (СНИЛС 222)"));
    EXPECT_EQ(items(benefit.cxInsuredMed), QStringList{QStringLiteral("Поликлиника[M1]")});
    EXPECT_EQ(benefit.cxViewAid->currentText(), QStringLiteral("1 [Пособие по временной нетрудоспособности]"));
    EXPECT_EQ(benefit.cxViewAid->count(), 11);
    benefit.reject();

    TfrmNewRecord form4a(TfrmNewRecord::Page::F4a, data);
    form4a.show();
    EXPECT_EQ(items(form4a.cxEmploye4a), (QStringList{QStringLiteral("Антонов"), QStringLiteral("Волков")}));
    EXPECT_EQ(form4a.cxInsured4a->currentText(), QStringLiteral("Альфа [0101]"));
    form4a.reject();
}

} // namespace
