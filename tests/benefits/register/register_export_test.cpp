#include <benefits/case/case_data_sets.h>
#include <benefits/journal/export_errors_window.h>
#include <benefits/journal/journal_window.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/db_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Benefits::TfrmHL;

// Two insurers: Ромашка (1234567890) with the draft cases 1 and 2, Лютик (2222222222) with the
// draft case 3; case 4 of Ромашка is an industrial accident. No case is calculated.
class RegisterExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        outDir = Testing::makeTempDir(filesDir);
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, inn, okved1) values (501, 'Ромашка', "
                           "'1234567890', '91001', '7701000000', 'INS')"),
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (502, 'Лютик', "
                           "'2222222222', '91002', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils) values "
                           "(11, 'Антонова', 'Анна', '112-233-445 95')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (12, 'Борисов', 'Борис')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (13, 'Васильев', 'Иван')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (22, 12, 501, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (23, 13, 502, 1, 1)"),
        });
        const char *cases[][5] = {{"1", "11", "21", "1", "111111111111"},
                                  {"2", "12", "22", "1", "222222222222"},
                                  {"3", "13", "23", "1", "333333333333"},
                                  {"4", "11", "21", "6", "444444444444"}};
        for (const auto &c : cases)
            db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, "
                                   "id_status, number, doc_dt1) values (%1, %2, %3, (select id from kl_view_aid where "
                                   "code = '%4'), 1, '%5', '2026-03-02')")
                        .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3]),
                             QLatin1String(c[4]))});
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
        openJournal();
    }
    void openJournal() {
        journal = std::make_unique<TfrmHL>(dm, windows);
        journal->chooseRegisterFile = [this](const QString &proposed, const QString &) {
            ++dialogs;
            proposals << proposed;
            return chosen.isEmpty() ? QString() : outDir + u'/' + chosen;
        };
        journal->askSign = [this] {
            ++questions;
            return false;
        };
        journal->runNumberDialog = [this](const QString &reg) { numberDialogs << reg; };
        journal->show();
    }
    void TearDown() override {
        if (Benefits::frmMessErr)
            delete Benefits::frmMessErr;
        journal.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }
    int rowOf(int id) {
        const Platform::Db::Field &f = dm.dsHL.FieldByName(QStringLiteral("ID"));
        for (int r = 0; r < dm.dsHL.RecordCount(); ++r)
            if (f.valueAt(r).toInt() == id)
                return r;
        return -1;
    }
    void select(std::initializer_list<int> ids) {
        QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
        sel->clearSelection();
        for (int id : ids)
            sel->select(journal->grHLTWv->model()->index(rowOf(id), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dm.dsHL.Locate(QStringLiteral("ID"), *ids.begin());
    }
    // A calculated paper case 100 of a third person of Ромашка, valid for a register; the journal
    // is opened again on it and the case selected.
    void seedCalculatedCase() {
        db.run({
            QStringLiteral("update bd_insureds_org set ogrn = '1027700132195', okpo = '12345678', inn = '7707083893', "
                           "ceo = 'Петров' where id = 501"),
            QStringLiteral("insert into bd_address (id, id_type_address, address) values (61, 1, 'Москва, ул. Тверская, 1')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, sex, birthday, snils, is_resident, "
                           "id_doc_employes, id_address_main, id_country) values (14, 'Глебова', 'Анна', 1, "
                           "'1980-05-05', '123-456-789 64', 0, 7, 61, (select id from kl_countrys where iso_dig = '112'))"),
            QStringLiteral("insert into bd_doc_employes (id, id_employes_new, id_view_doc_employe, ser_doc, num_doc, "
                           "datedoc, dept, type_object, is_actual) values (7, 14, (select first 1 id from "
                           "kl_view_doc_employe where code = '21'), '4501', '123456', '2010-01-01', 'ОВД', 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins, ismain) values (24, 14, 501, 1, 5, 1)"),
            QStringLiteral("insert into bd_med_org (id, name, ogrn) values (31, 'Поликлиника', '1027700000001')"),
            QStringLiteral("insert into bd_employes_doc (id, surname, shortname) values (41, 'Иванов', 'Иванов И.И.')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins, jobtitle) values (42, 41, 31, 2, 7, 'Терапевт')"),
            QStringLiteral(
                "insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_insured_med_new, number, "
                "isfirst, iscopy, date_out, doc_dt1, id_cause_disability1, bdate_liberation1, edate_liberation1, "
                "id_employes_doctor1_new, id_doctor_insured_1, bdate_period, edate_period, age_year_insured, "
                "age_month_insured, calc_method, year1, year2, base_sum1, base_sum2, kf_short_day, payment_type, "
                "account_bic, account_name, account, owner_flag, id_status, base_calc_days, base_avg_sal, "
                "id_region_koeff, date_work) values (100, 14, 24, 2, 31, '123456789012', "
                "1, 0, '2024-03-01', '2024-03-12', 1, '2024-03-01', '2024-03-10', 41, 42, '2024-03-01', '2024-03-10', "
                "10, 0, 1, 2022, 2023, 500000, 600000, 1, 1, '044525225', 'Банк', '40817810000000000001', 1, 1, 730, "
                "1506.85, 12, '2024-03-11')"),
            QStringLiteral("insert into bd_calc_hl (id, id_hl) values (1, 100)"),
        });
        journal.reset();
        openJournal();
        select({100});
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    void expectFlagsReset() {
        EXPECT_TRUE(Core::HLExportAsRegister);
        EXPECT_FALSE(Core::HLExportShort);
        EXPECT_FALSE(Core::HLExportGivenNumber);
    }

    QTemporaryDir programDir, filesDir;
    QString outDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Core::WindowRegistry windows;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrmHL> journal;
    QString chosen = QStringLiteral("r.xml");
    int dialogs = 0, questions = 0;
    QStringList proposals, numberDialogs;
};

TEST_F(RegisterExport, PlainUnloadOfTwoInsurersWritesEveryCaseAndAsksNothing) {
    select({1, 3});
    journal->actVers0->trigger();
    EXPECT_EQ(questions, 0);
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(proposals[0].startsWith(QStringLiteral("E_1234567890_"))) << proposals[0].toStdString();
    EXPECT_TRUE(proposals[0].endsWith(QStringLiteral("_0001.xml")));
    QFile f(outDir + QStringLiteral("/r.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.shown().size();
    const QString xml = QString::fromUtf8(f.readAll());
    if (!xml.contains(QStringLiteral("<SNILS>11223344595</SNILS>")))
        ADD_FAILURE() << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<ROW>")), 2);
    EXPECT_TRUE(xml.contains(QStringLiteral("<SNILS>11223344595</SNILS>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SURNAME>Васильев</SURNAME>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("EMPL_INN=\"7701000000\"")));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_EQ(Core::HLExportVersion, QStringLiteral("18"));
    expectFlagsReset();
    // The plain unload marks nothing exported.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl where id_status <> 1")).toInt(), 0);
}

TEST_F(RegisterExport, UncalculatedCasesShowTheirErrorsAndLeaveNothingBehind) {
    const int handedOut = scalar(QStringLiteral("select count(*) from bd_batch_no_everyday")).toInt();
    select({1, 2});
    journal->acVers177->trigger();
    ASSERT_NE(Benefits::frmMessErr, nullptr);
    const QString first = Benefits::frmMessErr->cxMemoErr->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral("Необходимо произвести расчет ЛН №111111111111"))) << first.toStdString();
    EXPECT_FALSE(QFile::exists(outDir + QStringLiteral("/r.xml")));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_batch_no_everyday")).toInt(), handedOut);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl where batchno is not null")).toInt(), 0);
    // A second export replaces the open window's text.
    select({2});
    journal->acVers177->trigger();
    const QString second = Benefits::frmMessErr->cxMemoErr->toPlainText();
    EXPECT_FALSE(second.contains(QStringLiteral("111111111111")));
    EXPECT_TRUE(second.contains(QStringLiteral("222222222222")));
    expectFlagsReset();
}

TEST_F(RegisterExport, AnAccidentCaseAloneIsRefusedAndPassesWithAnother) {
    select({4});
    journal->acVers177->trigger();
    EXPECT_EQ(dialogs, 0);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("Пособие по временной нетрудоспособности в")));
    select({1, 4});
    chosen.clear();
    journal->acVers177->trigger();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(RegisterExport, OneInsurerOnlyForARegisterAndTheNumberDialogOnce) {
    select({1, 3});
    journal->acVers177->trigger();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages.shown().back().text,
              QStringLiteral("Для формирования файла XML необходимо выбрать ЛН только одного страхователя."));
    select({1, 2});
    chosen.clear(); // the dialog is cancelled
    journal->acVers177_nomer->trigger();
    EXPECT_EQ(numberDialogs, QStringList{QStringLiteral("1234567890")});
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    expectFlagsReset();
}

TEST_F(RegisterExport, RowsTakeTheDoctorsRolesAndNumbersFromTheirLinks) {
    db.run({
        QStringLiteral("insert into bd_employes_doc (id, surname, fstname, ident_number) values "
                       "(31, 'Сидоров', 'Олег', '000000000031')"),
        QStringLiteral("insert into bd_employes_doc (id, surname, fstname, ident_number) values "
                       "(32, 'Кузнецова', 'Вера', '000000000032')"),
        // The first doctor through the link the case names, the chairman through his link at the
        // case's medical organisation.
        QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                       "type_object_ins, jobtitle) values (41, 31, 601, 2, 3, 'терапевт')"),
        QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                       "type_object_ins, codetitle) values (42, 32, 601, 2, 3, 'заведующий отделением')"),
        QStringLiteral("update bd_hl set id_employes_doctor1_new = 31, id_doctor_insured_1 = 41, "
                       "id_employes_chairman1_new = 32, id_insured_med_new = 601 where id = 1"),
    });
    const QString row = QStringLiteral("select %1 from pr_export_multi_hl_to_xml('1,2,', ',') where id = %2");
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_doctor"), QStringLiteral("1"))).toString(),
              QStringLiteral("Сидоров Олег"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_chairman_vk"), QStringLiteral("1"))).toString(),
              QStringLiteral("Кузнецова Вера"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_doctor_role"), QStringLiteral("1"))).toString(),
              QStringLiteral("терапевт"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_doc_id"), QStringLiteral("1"))).toString(),
              QStringLiteral("000000000031"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_doctor2_role"), QStringLiteral("1"))).toString(),
              QStringLiteral("заведующий отделением"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("treat1_doc2_id"), QStringLiteral("1"))).toString(),
              QStringLiteral("000000000032"));
    // A case with no doctor has none of them.
    EXPECT_TRUE(scalar(row.arg(QStringLiteral("treat1_doctor_role"), QStringLiteral("2"))).isNull());
    EXPECT_TRUE(scalar(row.arg(QStringLiteral("treat1_doc2_id"), QStringLiteral("2"))).isNull());
}

TEST_F(RegisterExport, AFailingExportPutsTheModeFlagsBack) {
    select({1, 2});
    journal->runNumberDialog = [](const QString &) { throw std::runtime_error("обрыв связи"); };
    journal->acVers177_nomer->trigger();
    expectFlagsReset();
    journal->chooseRegisterFile = [](const QString &, const QString &) -> QString {
        throw std::runtime_error("обрыв связи");
    };
    journal->actVers0->trigger();
    expectFlagsReset();
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl where batchno is not null")).toInt(), 0);
}

TEST_F(RegisterExport, NoToSigningKeepsTheFileAndForgetsItsName) {
    seedCalculatedCase();
    journal->acVers177->trigger();
    for (const auto &m : messages.shown())
        ADD_FAILURE() << m.text.toStdString();
    if (Benefits::frmMessErr)
        ADD_FAILURE() << Benefits::frmMessErr->cxMemoErr->toPlainText().toStdString();
    EXPECT_EQ(questions, 1);
    QFile f(outDir + QStringLiteral("/r.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The paper case passes with its doctor found through the doctor's link.
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<TREAT1_DOCTOR_ROLE>Терапевт</TREAT1_DOCTOR_ROLE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<TREAT1_DOCTOR>Иванов</TREAT1_DOCTOR>")));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_FALSE(scalar(QStringLiteral("select batchno from bd_hl where id = 100")).isNull());
    expectFlagsReset();
}

TEST_F(RegisterExport, TheOlderVersionCommandsAreHiddenAndWriteTheirVersion) {
    for (QAction *a : {journal->actVers17, journal->actVers171, journal->actVers172, journal->actVers172Short,
                       journal->actVers173, journal->actVers174, journal->actVers174_nomer, journal->actVers175,
                       journal->actVers175_nomer, journal->acVers176, journal->acVers176_nomer}) {
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    }
    EXPECT_EQ(journal->actVers174->toolTip(), QStringLiteral("Вывод в формате версии регламента 1.7.4"));
    int hidden176 = 0;
    for (QAction *item : journal->pmEnblStatus->actions())
        if (item->text().endsWith(QStringLiteral("1.7.6")))
            hidden176 += item->isVisible() ? 100 : 1;
    EXPECT_EQ(hidden176, 2);

    seedCalculatedCase();
    journal->acVers176->trigger();
    for (const auto &m : messages.shown())
        ADD_FAILURE() << m.text.toStdString();
    if (Benefits::frmMessErr)
        ADD_FAILURE() << Benefits::frmMessErr->cxMemoErr->toPlainText().toStdString();
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_TRUE(proposals[0].endsWith(QStringLiteral("_01.xml"))) << proposals[0].toStdString();
    QFile f(outDir + QStringLiteral("/r.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROWSET  version=\"1.7.6\" software=\"velgor\"")));
    // All ten attributes, the empty KPP among them.
    EXPECT_TRUE(xml.contains(QStringLiteral(" EMPL_KPP=\"\" EMPL_INN=\"7707083893\" EMPL_OGRN=\"1027700132195\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<PERIODS_EXCL")));
    expectFlagsReset();
}

TEST_F(RegisterExport, TheShortRegisterWithoutMarkedCasesSaysSo) {
    select({1, 2});
    journal->actVers172Short->trigger();
    EXPECT_EQ(dialogs, 0);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Для формирования файла XML сокращенного реестра не выбрано "
                                                           "ни одного ЛН с соответсвующим признаком."));
    expectFlagsReset();
}

TEST_F(RegisterExport, Version174AsksAgainForAChangedNameAnd175TakesTheGivenNumber) {
    select({1, 2});
    QStringList answers = {QStringLiteral("other.xml"), QString()};
    journal->chooseRegisterFile = [&](const QString &proposed, const QString &) -> QString {
        proposals << proposed;
        const QString answer = answers.takeFirst();
        return answer.isEmpty() ? QString() : outDir + u'/' + answer;
    };
    journal->actVers174->trigger();
    ASSERT_EQ(proposals.size(), 2);
    EXPECT_EQ(proposals[0], proposals[1]);
    bool explained = false;
    for (const auto &m : messages.shown())
        explained = explained || m.text == QStringLiteral("Изменение наименования файла доступно в меню:\rВывод с "
                                                          "заданным номером реестра");
    EXPECT_TRUE(explained);
    EXPECT_TRUE(numberDialogs.isEmpty());

    proposals.clear();
    answers = {QString()};
    journal->actVers175_nomer->trigger();
    EXPECT_EQ(numberDialogs, QStringList{QStringLiteral("1234567890")});
    ASSERT_EQ(proposals.size(), 1);
    expectFlagsReset();
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
}

} // namespace
