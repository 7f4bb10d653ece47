/*
 * Exercises the printing of benefit cases end to end: fixture rows go into a test database, a
 * print action or a direct CasePrints call builds a report from a copied template, and the result
 * is checked as item texts, item positions or the text of a PDF. Three callbacks installed on
 * every CasePrints used here replace the preview, the request for design mode and the case check,
 * so reports land in a vector instead of a window. The journal and the editor bring their own
 * CasePrints, which needs the same callbacks after the window is created and before an action is
 * triggered. Message boxes are recorded as well, and refusals are checked by the number and
 * wording of the messages. The application path, the print offsets and the shell opener are shared
 * beyond a single test object, so the code that changes them also puts them back or checks that
 * they return to zero.
 */
#include <benefits/case/case_data_sets.h>
#include <benefits/editor/case_editor_window.h>
#include <benefits/journal/journal_window.h>
#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/shell_open.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/print/output.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <tests/platform/print/print_test_support.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Benefits::CasePrints;
using Platform::Print::PreparedReport;

// Two insurers: Ромашка (501, KPS 91002, parent number 0987654321) with the cases 1 (temporary
// disability, 111111111111), 2 (child care, 222222222222) and, for the inventory, 101 to 120; Лютик
// (502) with case 3 (temporary disability, 333333333333, not a draft).
class Prints : public ::testing::Test {
protected:
    // Runs before every test. A failed ASSERT here skips the test body, but TearDown still runs;
    // that works because it resets smart pointers that may still be null.
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        // Template paths are resolved under AppPath, so it points at a temporary directory. Tests
        // can then delete a template without touching the source tree.
        Core::AppPath = programDir.path();
        QDir(Core::AppPath).mkpath(QStringLiteral("TEMPLATE"));
        // These are the templates the tests print from: the certificate, the three registers, the
        // request and the inventory. A test for another form has to add its template name here.
        for (const char *name : {"LN", "reestr123", "reestr4", "reestr5", "requestword", "inventoryword"})
            QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name) + QStringLiteral(".vpt"),
                        Core::AppPath + QStringLiteral("/TEMPLATE/") + QLatin1String(name) + QStringLiteral(".vpt"));
        // A case reaches its insurer through bd_employe_in_insured: row 21 ties person 11 to
        // insurer 501 and row 22 ties person 12 to insurer 502. Cases 1 and 2 therefore share
        // person and insurer, while case 3 differs in both. The list runs from the referenced rows
        // to the rows that refer to them.
        QStringList sql{
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, parent_num, phones, okved1) "
                           "values (501, 'Ромашка', '1234567890', '91002', '0987654321', '4951234', 'INS')"),
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (502, 'Лютик', "
                           "'5555555555', '91001', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname, snils, birthday, sex) values "
                           "(11, 'Антонова', 'Анна', 'Ивановна', '112-233-445 95', '1990-05-04', 2)"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values (12, 'Борисов', "
                           "'Борис', 'Петрович')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (22, 12, 502, 1, 1)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, date_out, year1, doc_dt1) values (1, 11, 21, 2, 1, '111111111111', '2024-03-01', "
                           "2022, '2024-04-01')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number) values (2, 11, 21, 6, 1, '222222222222')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number) values (3, 12, 22, 2, 2, '333333333333')"),
        };
        // Twenty further cases exceed the inventory's limit of fifteen. The number is padded to
        // eleven digits after the N, so 101 becomes N00000000101, twelve characters like the other
        // case numbers.
        for (int i = 101; i <= 120; ++i)
            sql << QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, "
                                  "id_status, number) values (%1, 11, 21, 2, 1, 'N%2')")
                       .arg(i)
                       .arg(i, 11, 10, QLatin1Char('0'));
        // The rows are written through the fixture, and dm then connects with the same parameters.
        // Tests rely on this when they add rows with db.run and expect the prints to find them.
        db.run(sql);
        dm.BASE.connect(db.params());
        // The data sets have to be set up on dm before CasePrints or a window is built on it,
        // since both work through dm.
        Benefits::setupBenefitDataSets(dm);
        prints = std::make_unique<CasePrints>(dm);
        hook(*prints);
    }
    // The windows go first, while dm and the database still exist, and events left over from them
    // are processed before the next test. AppPath outlives the fixture, so it is cleared rather
    // than left naming the temporary directory.
    void TearDown() override {
        journal.reset();
        editor.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }
    // Previews are recorded instead of shown; every case passes its check.
    void hook(CasePrints &p) {
        // The callbacks capture the fixture, and the report is copied into previews because it
        // arrives as a const reference.
        p.show = [this](const PreparedReport &document, const QString &) { previews.push_back(document); };
        // The flag is read when a print asks for it, so a test can set design after hook has run.
        // The same holds for invalidCase below.
        p.designRequested = [this] { return design; };
        p.checkCase = [this](int id, int &res, QStringList &errors) {
            // A non-zero res marks the case as failing and comes with one error text. The default
            // invalidCase of 0 matches none of the fixture's cases, as their ids start at 1.
            res = id == invalidCase ? 1 : 0;
            if (res)
                errors << QStringLiteral("Не заполнено поле");
        };
    }
    // Gathers the text items of every page in drawing order. Calling contains on the resulting
    // list matches a whole item, so looking for "2" does not succeed because of "2024"; a search
    // in the PDF text is a substring match instead.
    static QStringList texts(const PreparedReport &document) {
        QStringList out;
        for (int p = 0; p < document.pageCount(); ++p)
            for (const auto &item : document.page(p).items)
                if (item.kind == Platform::Print::DrawItem::Kind::Text)
                    out << document.itemText(p, item);
        return out;
    }
    // Searches the first page and returns the first item of that name, or null when the page has
    // none. Take such pointers after the last print of a test: another report pushed into previews
    // can make the vector relocate its elements.
    static const Platform::Print::DrawItem *item(const PreparedReport &document, const QString &name) {
        for (const auto &i : document.page(0).items)
            if (i.name == name)
                return &i;
        return nullptr;
    }
    // Each call writes to the same out.pdf. Comparing two reports works because the extracted text
    // is returned as a string and does not depend on the file afterwards.
    QString pdfOf(const PreparedReport &document) {
        const QString path = programDir.filePath(QStringLiteral("out.pdf"));
        Platform::Print::writePdf(document, path);
        return Testing::pdfText(path);
    }
    // The journal's actions print through the journal's own CasePrints, not through the fixture's
    // prints member, hence the second hook.
    void openJournal() {
        journal = std::make_unique<Benefits::TfrmHL>(dm, windows);
        journal->show();
        hook(journal->prints());
    }
    // Gives the position of a case in dsHL, or -1 if it is not there. Callers use it as a row of
    // the grid's model, which assumes that the grid shows the records in data set order.
    int rowOf(int id) {
        const Platform::Db::Field &f = dm.dsHL.FieldByName(QStringLiteral("ID"));
        for (int r = 0; r < dm.dsHL.RecordCount(); ++r)
            if (f.valueAt(r).toInt() == id)
                return r;
        return -1;
    }

    // Members are destroyed in reverse order, so the reports, windows and prints go before dm, dm
    // before the database, and the temporary directory last. Keep anything that uses dm declared
    // below it.
    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Core::WindowRegistry windows;
    // Messages accumulate over the whole test, which is why some checks compare with an earlier
    // count or expect a running total.
    Testing::MessageRecorder messages;
    std::unique_ptr<CasePrints> prints;
    std::unique_ptr<Benefits::TfrmHL> journal;
    std::unique_ptr<Benefits::TfrEditHL> editor;
    std::vector<PreparedReport> previews;
    bool design = false;
    int invalidCase = 0;
};

TEST_F(Prints, RegistersRefuseSelectionsTheyDoNotTake) {
    // Each entry breaks one rule: cases 1 and 3 belong to insurers 501 and 502; case 2 is child
    // care, which register 4 does not take; cases 1 and 2 mix two kinds of benefit, so one
    // unsuitable case refuses the whole selection; and 999 matches no row.
    const struct {
        CasePrints::Register kind;
        QList<int> ids;
        const char *message;
    } cases[] = {
        {CasePrints::Register::R5, {1, 3}, "Для печати реестра необходимо выбрать ЛН только одного страхователя."},
        {CasePrints::Register::R4, {2}, "Вид пособия выбранного отчета не соответствует печатному варианту отчета."},
        {CasePrints::Register::R123, {1, 2}, "Вид пособия выбранного отчета не соответствует печатному варианту отчета."},
        {CasePrints::Register::R123, {999}, "Для печати отчета необходимо выбрать один или несколько ЛН."},
    };
    for (const auto &c : cases) {
        messages.texts();
        const size_t before = messages.shown().size();
        EXPECT_FALSE(prints->PrintRegister(c.kind, c.ids)) << c.message;
        // Exactly one new message per refusal. This has to be an ASSERT because the next line
        // calls back(), which needs a non-empty list.
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, QString::fromUtf8(c.message));
    }
    // Case 1 is otherwise acceptable for register 123, so the refusal comes from the check
    // callback. The message has to name the case by its number and end with the callback's error
    // text.
    invalidCase = 1;
    EXPECT_FALSE(prints->PrintRegister(CasePrints::Register::R123, {1}));
    EXPECT_TRUE(messages.shown().back().text.startsWith(
        QStringLiteral("Внимание! Необходимо исправить исходные данные .\n\r Номер ЛН 111111111111\n\r\n\r")));
    EXPECT_TRUE(messages.shown().back().text.endsWith(QStringLiteral("Не заполнено поле")));
    // Covers every refusal above: neither a rejected selection nor a failed check may produce a
    // report.
    EXPECT_TRUE(previews.empty());
}

// The register rows carry what each register prints: periods, documents, the record, the payment
// and the other information as the register writes them; registers 4 and 5 read back too.
TEST_F(Prints, RegistersPrintEveryValueOfTheirCases) {
    // Fills in what the shared fixture leaves empty. Person 11 becomes a non-resident with two
    // documents, 71 linked as the person's own document and 72 found through the person, and case
    // 1 gets two periods, an account and the wage data. Case 4 is added because no fixture case is
    // of the kind register 4 takes.
    db.run({QStringLiteral("insert into bd_account (id, bank_name, account, account_bik, account_ks, id_employes_new, "
                           "type_object) values (61, 'Банк', '40817810000000000001', '044525225', "
                           "'30101810400000000225', 11, 1)"),
            QStringLiteral("insert into bd_doc_employes (id, id_employes_new, id_view_doc_employe, ser_doc, num_doc, "
                           "datedoc, type_object) values (71, 11, 3, 'AB', '765432', '2015-06-01', 1)"),
            QStringLiteral("insert into bd_doc_employes (id, id_employes_new, id_view_doc_employe, ser_doc, num_doc, "
                           "datedoc, type_object) values (72, 11, 4, '82', '0012345', '2020-02-03', 1)"),
            QStringLiteral("update bd_employes_insur set is_resident = 0, id_doc_employes = 71 where id = 11"),
            QStringLiteral("insert into kl_other_info_for_grant (id, code, name) values (1, '1', 'Беженец')"),
            QStringLiteral("insert into kl_other_info_for_grant (id, code, name) values (2, '2', 'Инвалид')"),
            QStringLiteral("insert into kl_other_info_for_grant (id, code, name) values (3, '3', 'Мигрант')"),
            QStringLiteral("update bd_hl set bdate_liberation1 = '2024-03-01', edate_liberation1 = '2024-03-05', "
                           "bdate_liberation2 = '2024-03-06', edate_liberation2 = '2024-03-10', code_nuclear = 3, "
                           "payment_type = 1, id_emp_account = 61, kf_short_day = 0.5, age_year_insured = 5, "
                           "age_month_insured = 2, role_wage = 30000, other_info_bit_intf = 5, "
                           "downtime_start = '2024-01-09', downtime_finish = '2024-01-19' where id = 1"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, count_baby) values (4, 11, 21, 5, 1, '000000000000', 2)")});
    ASSERT_TRUE(prints->PrintRegister(CasePrints::Register::R123, {1}));
    ASSERT_TRUE(prints->PrintRegister(CasePrints::Register::R4, {4}));
    ASSERT_TRUE(prints->PrintRegister(CasePrints::Register::R5, {2}));
    ASSERT_EQ(previews.size(), 3u);
    // Values are compared in printed form: dates as dd.MM.yyyy, a decimal comma, two periods
    // joined by a semicolon, and 0012345 with its leading zeros. The other information is a bit
    // mask: 5 is 1 + 4, which selects entries 1 and 3 and leaves out entry 2, giving "Беженец;
    // Мигрант".
    const QStringList all = texts(previews[0]);
    for (const char *value : {"с 01.03.2024 по 05.03.2024; с 06.03.2024 по 10.03.2024", "Маяк", "5 лет 2 мес.",
                              "0,5", "30000,00", "Банковский счет (расчетный счет)", "30101810400000000225",
                              "Вид на жительство в Российской Федерации", "0012345", "03.02.2020", "AB", "01.06.2015",
                              "Беженец; Мигрант", "с 09.01.2024 по 19.01.2024", "Нет"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(value))) << value;
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Маяк"))) << pdf.toStdString();
    EXPECT_TRUE(pdfOf(previews[1]).contains(QStringLiteral("единовременного пособия при рождении ребенка")));
    // The number of children of case 4, expected as an item of its own.
    EXPECT_TRUE(texts(previews[1]).contains(QStringLiteral("2")));
    const QString care = pdfOf(previews[2]);
    EXPECT_TRUE(care.contains(QStringLiteral("по уходу за ребенком"))) << care.toStdString();
    EXPECT_TRUE(care.contains(QStringLiteral("Антонова")));
}

TEST_F(Prints, Register123WithoutSelectionPrintsTheFocusedCaseAndLeavesItSelected) {
    openJournal();
    QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
    sel->clearSelection();
    // NoUpdate moves the focus without selecting the row, which produces the state under test: a
    // current case but an empty selection. Case 3 is used because its insurer and number differ
    // from those of case 1, so printing the wrong row would show.
    sel->setCurrentIndex(journal->grHLTWv->model()->index(rowOf(3), 1), QItemSelectionModel::NoUpdate);
    journal->actPrintReestr123->trigger();
    ASSERT_EQ(previews.size(), 1u);
    // The action itself has to turn the focused row into the selection and leave the data set
    // standing on it.
    EXPECT_EQ(journal->SelectedIds(), QList<int>{3});
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Реестр сведений"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("333333333333")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Лютик")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("111111111111")));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Prints, ShiftOpensTheTemplateInsteadOfThePreview) {
    QStringList opened;
    // The opener keeps a reference to the local list, so the previous one must be restored before
    // the test ends. The checks in between are EXPECTs, which do not return early and so cannot
    // skip the restore.
    const Core::ShellOpener previous = Core::setShellOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    design = true;
    // Opening the template counts as success, so the result is true although no preview appears.
    EXPECT_TRUE(prints->PrintRegister(CasePrints::Register::R5, {2}));
    Core::setShellOpener(previous);
    EXPECT_EQ(opened, QStringList{CasePrints::templatePath(QStringLiteral("reestr5"))});
    EXPECT_TRUE(previews.empty());
}

TEST_F(Prints, RequestGivesOnePreviewPerRow) {
    openJournal();
    QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
    // Select adds to what is already selected, and Rows widens the single index to its whole row.
    // The two cases belong to different insurers, which a register refuses but the request
    // accepts, with one form for each case.
    for (int id : {1, 3})
        sel->select(journal->grHLTWv->model()->index(rowOf(id), 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    journal->actPrintRequest->trigger();
    ASSERT_EQ(previews.size(), 2u);
    const QStringList first = texts(previews[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("А"))); // the applicant's surname, one letter a box
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("о перерасчете ранее назначенного пособия"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("111111111111")));
    EXPECT_TRUE(pdfOf(previews[1]).contains(QStringLiteral("333333333333")));
    // Printing walks through the selected cases, and the user's selection has to survive that.
    EXPECT_EQ(journal->SelectedIds(), (QList<int>{1, 3}));
}

TEST_F(Prints, InventoryListsAtMostFifteenCasesOfTheInsurer) {
    QList<int> ids;
    for (int i = 101; i <= 120; ++i)
        ids << i;
    // Twenty ids go in and one form comes out; the surplus cases are dropped without a second
    // report.
    prints->PrintInventory(ids);
    ASSERT_EQ(previews.size(), 1u);
    const QStringList all = texts(previews[0]);
    int listed = 0;
    // contains yields a bool, which adds 1 for each number found among the printed items.
    for (int i = 101; i <= 120; ++i)
        listed += all.contains(QStringLiteral("N%1").arg(i, 11, 10, QLatin1Char('0')));
    EXPECT_EQ(listed, 15);
    EXPECT_FALSE(dm.dsHL.isActive() && prints->dsRepInventoryEmpl.isActive());
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Опись заявлений и документов"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("N00000000101")));
    // KPS ending in 2: the registration number in the first group.
    EXPECT_EQ(item(previews[0], QStringLiteral("Memo114")) ? previews[0].itemText(0, *item(previews[0], QStringLiteral("Memo114"))) : QString(),
              QStringLiteral("1"));
}

// The inventory's table writes the person's names one upper-cased letter a column: a surname of 22
// letters is cut to 20, a short name leaves the rest empty.
TEST_F(Prints, InventoryNamesAreWrittenOneLetterAColumn) {
    db.run({QStringLiteral("update bd_employes_insur set surname = 'Абвгдеёжзийклмнопрстуф' where id = 11")});
    // Opens the print's own data set without a report, so the letter columns can be read directly.
    // It is closed first, because parameters take effect on opening.
    Platform::Db::DataSet &empl = prints->dsRepInventoryEmpl;
    empl.Close();
    // The ids travel as one string in which each id is followed by the separator given in sep:
    // "1~" is the list holding case 1.
    empl.setParam(QStringLiteral("str_id"), QStringLiteral("1~"));
    empl.setParam(QStringLiteral("sep"), QStringLiteral("~"));
    empl.setParam(QStringLiteral("id_insured"), 501);
    empl.Open();
    ASSERT_EQ(empl.RecordCount(), 1);
    QString surname, name;
    // Joins the columns F1 to F20 and I1 to I20. Empty columns add nothing, so the four letters of
    // the first name come back as АННА without padding.
    for (int n = 1; n <= 20; ++n) {
        surname += empl.FieldByName(QStringLiteral("F%1").arg(n)).asString();
        name += empl.FieldByName(QStringLiteral("I%1").arg(n)).asString();
    }
    EXPECT_EQ(surname, QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТ"));
    EXPECT_EQ(name, QStringLiteral("АННА"));
    EXPECT_EQ(empl.FieldByName(QStringLiteral("I5")).asString(), QString());
    // The limit of 20 lies in the table itself: there is no column for a 21st letter.
    EXPECT_FALSE(empl.findField(QStringLiteral("F21")));
    empl.Close();
}

// A case's linked documents: certificates first, then orders, by date; five at most, each with
// its sheets as tens and units (a certificate without a count and an order are one sheet).
TEST_F(Prints, InventoryListsTheFirstFiveDocumentsOfACaseWithTheirSheets) {
    // Certificate 31 has 12 sheets and certificate 32 has no count, so both the two-digit case and
    // the default of one sheet are covered.
    QStringList sql{
        QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, series, number, "
                       "date_issue, pagess) values (31, 1, 11, 1, 'II-АБ', '123456', '2024-01-10', 12)"),
        QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                       "date_issue) values (32, 2, 11, 1, '77', '2024-02-01')"),
    };
    // The argument %2 is used three times, so k = 3 gives an order with id 43, type 3, number П3
    // and date 2024-03-03.
    for (int k = 1; k <= 4; ++k)
        sql << QStringLiteral("insert into bd_order (id, id_type_order, id_object_new, type_object, number, date_order) "
                              "values (%1, %2, 11, 1, 'П%2', '2024-03-0%2')")
                   .arg(40 + k)
                   .arg(k);
    // The links are inserted out of order on purpose, so the expected sequence cannot result from
    // insertion order. Ids below 40 are the certificates, linked with type_object 8; the orders
    // are linked with 9.
    for (int id : {41, 32, 43, 31, 44, 42})
        sql << QStringLiteral("insert into bd_ref_ord_to_hl (id_hl, id_object, type_object) values (101, %1, %2)")
                   .arg(id)
                   .arg(id < 40 ? 8 : 9);
    db.run(sql);
    prints->PrintInventory({101, 102});
    ASSERT_EQ(previews.size(), 1u);
    const PreparedReport &form = previews[0];
    const auto textOf = [&](const char *name) {
        const auto *i = item(form, QLatin1String(name));
        return i ? form.itemText(0, *i) : QStringLiteral("<none>");
    };
    EXPECT_EQ(textOf("DOC1"), QStringLiteral("Свидетельство о рождении (№ II-АБ 123456 от 10.01.2024)"));
    // In PGnm, n is the document and m the digit: the 12 sheets of the first document are split
    // into 1 in PG11 and 2 in PG12.
    EXPECT_EQ(textOf("PG11"), QStringLiteral("1"));
    EXPECT_EQ(textOf("PG12"), QStringLiteral("2"));
    EXPECT_EQ(textOf("DOC2"), QStringLiteral("Свидетельство о смерти (№ 77 от 01.02.2024)"));
    EXPECT_EQ(textOf("PG22"), QStringLiteral("1"));
    EXPECT_EQ(textOf("DOC3"), QStringLiteral("Приказ о предоставлении отпуска по уходу за ребенком (№ П1 от 01.03.2024)"));
    EXPECT_EQ(textOf("DOC5"), QStringLiteral("Приказ о прекращении трудовых отношений (№ П3 от 03.03.2024)"));
    EXPECT_EQ(textOf("PG52"), QStringLiteral("1"));
    const QStringList all = texts(form);
    // Two certificates and four orders make six documents. The order П4 has the latest date and
    // comes sixth, so it is the one left out.
    EXPECT_FALSE(all.contains(QStringLiteral("Приказ о предоставлении отпуска по беременности и родам (№ П4 от 04.03.2024)")));
    EXPECT_TRUE(pdfOf(form).contains(QStringLiteral("123456")));
}

TEST_F(Prints, CertificateHidesTheOtherSectionAndMovesTheCells) {
    // The same case is printed once per section, with an offset for the first section and none for
    // the second. Both prints come before any item pointer is taken from previews.
    ASSERT_TRUE(prints->PrintCertificate(1, 1, {20, 8}));
    ASSERT_TRUE(prints->PrintCertificate(1, 2, {0, 0}));
    ASSERT_EQ(previews.size(), 2u);
    // The doctor's section: the certificate number moved by 5 mm and 2 mm, no employer's cells.
    const auto *number = item(previews[0], QStringLiteral("Memo3"));
    ASSERT_TRUE(number);
    const auto *unmoved = item(previews[1], QStringLiteral("Memo3"));
    // A hidden section is absent from the prepared page rather than printed blank, so the lookup
    // by name returns null.
    EXPECT_FALSE(unmoved);
    EXPECT_FALSE(item(previews[0], QStringLiteral("Memo1345")));
    ASSERT_TRUE(item(previews[1], QStringLiteral("Memo1345")));
    EXPECT_EQ(previews[0].itemText(0, *number), QStringLiteral("1"));
    // An offset divided by 3.937 gives millimetres: 20 becomes 5.08 and 8 becomes 2.03. The cell
    // therefore moves from 110 to about 115.08 on the left and from 14 to about 16.03 at the top.
    EXPECT_NEAR(number->rect.left(), 10 + 100 + 20 / 3.937, 0.01);
    EXPECT_NEAR(number->rect.top(), 10 + 4 + 8 / 3.937, 0.01);
    EXPECT_NEAR(item(previews[1], QStringLiteral("Memo1345"))->rect.left(), 10 + 10, 0.01);
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("А"))) << pdf.toStdString();
    // The surname is printed one letter a box, so the PDF text has spaces between the letters. The
    // employer's section must not carry it.
    EXPECT_FALSE(pdfOf(previews[1]).contains(QStringLiteral("Н Т О В А")));
}

TEST_F(Prints, NoRowLoadsNoTemplateAndAMissingTemplateSaysSoOnce) {
    // The template is removed before the first call. Case 999 then gives no message, which shows
    // that the row is looked up before the template is loaded; case 1 exists and does run into the
    // missing file.
    QFile::remove(CasePrints::templatePath(QStringLiteral("LN")));
    EXPECT_FALSE(prints->PrintCertificate(999, 0, {}));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(prints->PrintCertificate(1, 0, {}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_FALSE(messages.shown()[0].text.isEmpty());
    // A register and the request without their templates: one message each, nothing put out.
    QFile::remove(CasePrints::templatePath(QStringLiteral("reestr5")));
    EXPECT_FALSE(prints->PrintRegister(CasePrints::Register::R5, {2}));
    QFile::remove(CasePrints::templatePath(QStringLiteral("requestword")));
    EXPECT_FALSE(prints->PrintRequest({1, 3}));
    // One message each from the certificate, the register and the request. The request covers two
    // cases, yet it must report its missing template once, not once per case.
    EXPECT_EQ(messages.shown().size(), 3u);
    EXPECT_TRUE(previews.empty());
}

TEST_F(Prints, EditorPrintsAllSectionsFromZeroOffsetsAndHandsOverOnlyNumberedCases) {
    // Each pass loads the case into dsEditHL before building the editor, which works on that data
    // set. The last pass leaves the editor on case 2, and that is the case printed below.
    for (int id : {1, 2}) {
        dm.dsEditHL.Close();
        dm.dsEditHL.setParam(QStringLiteral("id"), id);
        dm.dsEditHL.Open();
        editor = std::make_unique<Benefits::TfrEditHL>(dm);
        editor->show();
        QApplication::processEvents();
        EXPECT_TRUE(editor->actHL_to_LN->isEnabled()) << id;
    }
    // Hooked after the loop, since each pass replaces the editor and its CasePrints with it.
    hook(editor->prints());
    // Offsets as an earlier print might have left them. Printing all sections has to reset these
    // shared values, not just ignore them.
    Benefits::PrintOffsetX = 20;
    Benefits::PrintOffsetY = 8;
    editor->actPrintAll->trigger();
    EXPECT_EQ(Benefits::PrintOffsetX, 0);
    EXPECT_EQ(Benefits::PrintOffsetY, 0);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(item(previews[0], QStringLiteral("Memo1345")));
    EXPECT_TRUE(item(previews[0], QStringLiteral("Memo3")));
    // 110 is the cell's place without an offset; with the 20 set above it would be at about
    // 115.08.
    EXPECT_NEAR(item(previews[0], QStringLiteral("Memo3"))->rect.left(), 110, 0.01);

    dm.dsEditHL.Edit();
    // The edit is not posted, so the action has to follow the field's current value and not the
    // stored row. Cancel then drops the change.
    dm.dsEditHL.FieldByName(QStringLiteral("NUMBER")).setValue(QStringLiteral("000000000000"));
    EXPECT_FALSE(editor->actHL_to_LN->isEnabled());
    dm.dsEditHL.Cancel();
}

TEST_F(Prints, SingleCaseXmlChecksTheDraftAndLeavesTheUsersFileAlone) {
    // Every call replaces the editor, which discards the callbacks set on the old one. arm
    // therefore has to follow each openEditor, also because hook installs its own checkCase.
    const auto openEditor = [this](int id) {
        dm.dsEditHL.Close();
        dm.dsEditHL.setParam(QStringLiteral("id"), id);
        dm.dsEditHL.Open();
        editor = std::make_unique<Benefits::TfrEditHL>(dm);
        hook(editor->prints());
    };
    int checked = 0, asked = 0;
    const QString chosen = programDir.filePath(QStringLiteral("mine.xml"));
    {
        // The inner block closes the file, so its content is on disk before the export is tried.
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const auto arm = [&] {
        editor->prints().checkCase = [&checked](int, int &res, QStringList &) {
            ++checked;
            res = 0;
        };
        // Stands in for the file dialog and returns a file that already exists, as if the user had
        // agreed to overwrite it.
        editor->chooseXmlFile = [&asked, &chosen](const QString &, const QString &) {
            ++asked;
            return chosen;
        };
    };
    // Case 3 is not a draft. The status is tested first, so neither the check nor the question for
    // a file may happen.
    openEditor(3);
    arm();
    editor->actXML->trigger();
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Для формирования файла XML статус документа должен быть -Черновик-"));

    // Case 1 is a draft and gets past both steps, once each, but the export ends with a message
    // that no file was formed. The chosen file must then keep its old content, and ExportFileName
    // must stay empty.
    openEditor(1);
    arm();
    editor->actXML->trigger();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(asked, 1);
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("Файл не сформирован"))) << messages.texts().join(u'|').toStdString();
}

} // namespace
