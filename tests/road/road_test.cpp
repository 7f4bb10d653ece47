// The roads of an accountant on the database a new installation gets: a copy of the very database
// the build makes, nothing inserted by SQL, every step driven through the windows the main window
// opens. A failing step says which window and which step.
//
// Road.*, RoadExchange.*, RoadCertificate.*, RoadBenefits.*: the steps, each run by the `road` test.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/new_record_wizard.h>
#include <core/shell/window_registry.h>
#include <exchange/crypto/crypto_helpers.h>
#include <exchange/services/service_settings.h>
#include <exchange/signing/sent_archive.h>
#include <exchange/signing/signing_window.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <refbooks/address/address_entry_window.h>
#include <refbooks/address/qv_address.h>
#include <refbooks/books/address_page.h>
#include <refbooks/books/edit_panel.h>
#include <benefits/editor/case_editor_window.h>
#include <benefits/editor/excluded_periods.h>
#include <benefits/journal/journal_window.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/doctors_book.h>
#include <refbooks/persons/person_window.h>
#include <refbooks/pick_list/list_find.h>
#include <report4/form4a/form4a_editor_window.h>
#include <sickleave/editor/eln_editor_window.h>
#include <sickleave/fetch/fetch_window.h>
#include <sickleave/journal/journal_window.h>
#include <tests/exchange/services/sick_leave_double_process.h>
#include <report4/form4a/form4a_list_window.h>
#include <report4xml/dialog/form4a_export_dialog.h>
#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <tests/platform/print/print_test_support.h>
#include <report4/editor/edition_commands.h>
#include <tests/report4/editor/print_to_pdf.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2015/editor_window_2015.h>
#include <report4/common/report_editor.h>
#include <report4/edition2016/editor_window_2016.h>
#include <report4/edition2017/editor_window_2017.h>
#include <report4/list/report_list_window.h>
#include <tests/exchange/fund_double.h>
#include <tests/platform/crypto/test_pki.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>
#include <tests/report4/editor/spreadsheet_print.h>

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Platform::Db::DataSet;
using Platform::Db::DataSetState;
using Refbooks::Books::TfrRefInsuredOrg;
using Refbooks::Insured::TfrRefEmplIns;
using Report4::Edition2016::TfrEditF4_2016;
using Report4::Edition2017::TfrEditF4_2017;
namespace Id = Platform::Ui::Id;

class Road : public Testing::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        resetRunState();
        AppPath = Testing::makeTempDir(program);
        ASSERT_TRUE(QDir(AppPath).mkpath(QStringLiteral("TEMPLATE")));
        for (const QString &name : QDir(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + name, AppPath + QStringLiteral("/TEMPLATE/") + name);
        startProgram(db.params());
        dma->UpdateActions();
    }

    // The rows of a query, committed as another attachment sees them.
    int rows(const QString &sql) {
        const QStringList first = Testing::firstColumn(db.params(), sql);
        return first.isEmpty() ? 0 : first.front().toInt();
    }
    QString value(const QString &sql) {
        const QStringList first = Testing::firstColumn(db.params(), sql);
        return first.isEmpty() ? QString() : first.front();
    }
    template <class W>
    W *openFromMenu(QAction *action, WindowKind kind) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QApplication::processEvents();
        return qobject_cast<W *>(dma->Windows.instance(kind));
    }
    void closeChild(QWidget *w) {
        for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
            if (sub->widget() == w)
                sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Runs command, fills the new-record wizard it opens with fill and confirms it ("Yes" to its
    // question); any other dialog shown first is closed. Tells whether the wizard was shown.
    bool runNewRecordWizard(QAction *command, std::function<void(TfrmNewRecord &)> fill) {
        bool wizardSeen = false;
        Testing::whenModal([&](QWidget *modal) {
            auto *wizard = qobject_cast<TfrmNewRecord *>(modal);
            if (!wizard) {
                modal->close();
                return;
            }
            wizardSeen = true;
            fill(*wizard);
            messages.answer(Id::Yes);
            wizard->btNext->click();
        });
        command->trigger();
        QApplication::processEvents();
        return wizardSeen;
    }
    static void set(DataSet &ds, const QMap<QString, QVariant> &values) {
        for (auto it = values.begin(); it != values.end(); ++it)
            ds.FieldByName(it.key()).setValue(it.value());
    }
    std::string shown() const { return messages.texts().join(QLatin1Char('|')).toStdString(); }
    // Answers the save dialog of the report file with the proposed name in folder, which is made
    // first; written gets the path chosen.
    static void saveReportFileInto(const QString &folder, QString &written) {
        QDir().mkpath(folder);
        Testing::whenFileDialog([folder, &written](const QString &proposed) {
            written = folder + QLatin1Char('/') + QFileInfo(proposed).fileName();
            return written;
        });
    }

    // "Печать (MS Excel)" of an edition editor where an office is at hand: the filled workbook is
    // shown with the insurer's name on its title sheet, and nothing is said.
    void expectSpreadsheetPrint(Report4::Editor::TEditionCommands &commands, const QString &sheet, const QString &saved) {
#ifdef VELGOR_HAVE_CALC
        if (!Testing::Office::available())
            return;
        const qsizetype before = messages.texts().size();
        const Testing::ShownWorkbook workbook = Testing::spreadsheetPrint(commands, sheet, saved);
        EXPECT_EQ(messages.texts().mid(before), QStringList()) << shown();
        EXPECT_EQ(workbook.added, 1) << "the filled workbook is not shown";
        ASSERT_FALSE(workbook.book.sheets.empty());
        ASSERT_TRUE(workbook.book.sheets.front().cell(1, 9));
        EXPECT_EQ(workbook.book.sheets.front().cell(1, 9)->value.toString(), QStringLiteral("ООО Ромашка"));
#else
        (void)commands, (void)sheet, (void)saved;
#endif
    }

    // Step 1: the employer with its fund office, from "Страхователи".
    void typeEmployer() {
        SCOPED_TRACE("step 1, window \"Страхователи\"");
        auto *book = openFromMenu<TfrRefInsuredOrg>(dma->actOrgI, WindowKind::frRefInsuredOrg);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Append();
        set(book->dsRefer, {{"NAME", QStringLiteral("ООО Ромашка")}, {"REG_NUM", QStringLiteral("7701234567")},
                            {"KPS_NUM", QStringLiteral("12341")}, {"INN", QStringLiteral("7707083893")},
                            {"KPP", QStringLiteral("770701001")}, {"OGRN", QStringLiteral("1027700132195")},
                            {"CEO", QStringLiteral("Сидоров С.С.")}, {"PHONES", QStringLiteral("84951234567")}});
        book->dsRefer.Post();
        ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_insureds_org where reg_num = '7701234567'")), 1)
            << shown();
        ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("REG_NUM"), QStringLiteral("7701234567")));
        employerId = book->dsRefer.FieldByName(QStringLiteral("ID")).asInteger();
        book->dsKRVDEPT.Append();
        set(book->dsKRVDEPT, {{"NAME", QStringLiteral("Филиал № 1 ГУ МРО ФСС РФ")}, {"CODE", QStringLiteral("7701")},
                              {"IS_ACTUAL", 1}});
        book->dsKRVDEPT.Post();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_krv_dept where code = '7701' and id_insureds_new = %1")
                           .arg(employerId)),
                  1)
            << shown();
        closeChild(book);
    }

    // Step 1: a person typed into "Застрахованные лица", with a place of work at the employer, an
    // identity document and a bank account on the book's pages.
    void typePerson(const QString &surname, const QString &name, const QString &snils, int sex,
                    const QString &patronymic = QStringLiteral("Иванович"), const QDate &birthday = QDate(1985, 3, 14)) {
        SCOPED_TRACE(QString(QStringLiteral("step 1, window \"Застрахованные лица\", person ") + surname).toStdString());
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Insert();
        set(book->dsRefer, {{"SURNAME", surname}, {"FSTNAME", name}, {"PATNAME", patronymic},
                            {"BIRTHDAY", birthday}, {"SEX", sex}, {"IS_RESIDENT", 1}, {"SNILS", snils},
                            {"INSUR_YY", 10}, {"INSUR_MM", 2}, {"INSUR_DATE_RECORD", QDate(2017, 1, 9)}});
        book->aPost->trigger();
        ASSERT_EQ(book->dsRefer.state(), DataSetState::Browse) << shown();
        const QString id = value(QStringLiteral("select id from bd_employes_insur where snils = '%1'").arg(snils));
        ASSERT_FALSE(id.isEmpty()) << shown();
        ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), id.toInt()));

        // The place of work: the employer moved from the free organisations with ">".
        book->pcAddProp->setCurrentIndex(TfrRefEmplIns::PlaceWork);
        ASSERT_TRUE(book->dsFreeInsr.Locate(QStringLiteral("ID"), employerId)) << "the employer is not offered";
        book->btInsertClick();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_employe_in_insured where id_employe_new = %1 and "
                                      "id_insureds_new = %2 and type_object = 1 and type_object_ins = 5")
                           .arg(id)
                           .arg(employerId)),
                  1)
            << shown();

        // The passport.
        DataSet &docs = book->page(TfrRefEmplIns::DocEmpl)->data;
        book->pcAddProp->setCurrentIndex(TfrRefEmplIns::DocEmpl);
        QApplication::processEvents();
        book->navInsert->trigger();
        set(docs, {{"ID_VIEW_DOC_EMPLOYE", value(QStringLiteral("select id from kl_view_doc_employe where code = '21'")).toInt()},
                   {"SER_DOC", QStringLiteral("45 10")}, {"NUM_DOC", QStringLiteral("123456")},
                   {"DATEDOC", QDate(2005, 4, 1)}, {"DEPT", QStringLiteral("ОВД Тверской")}, {"IS_ACTUAL", 1}});
        book->navPost->trigger();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_doc_employes where id_employes_new = %1 and num_doc = "
                                      "'123456'").arg(id)),
                  1)
            << shown();

        // The bank account.
        DataSet &accounts = book->page(TfrRefEmplIns::AccEmpl)->data;
        book->pcAddProp->setCurrentIndex(TfrRefEmplIns::AccEmpl);
        QApplication::processEvents();
        book->navInsert->trigger();
        set(accounts, {{"BANK_NAME", QStringLiteral("ПАО Сбербанк")}, {"ACCOUNT", QStringLiteral("40817810938160925982")},
                       {"ACCOUNT_BIK", QStringLiteral("044525225")}, {"ACCOUNT_KS", QStringLiteral("30101810400000000225")},
                       {"IS_ACTUAL", 1}});
        book->navPost->trigger();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_account where id_employes_new = %1 and type_object = 1")
                           .arg(id)),
                  1)
            << shown();
        closeChild(book);
    }

    void typeEmployerAndPersons() {
        typeEmployer();
        if (HasFatalFailure())
            return;
        typePerson(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("112-233-445 95"), 0);
        if (HasFatalFailure())
            return;
        typePerson(QStringLiteral("Петрова"), QStringLiteral("Мария"), QStringLiteral("123-456-789 64"), 1);
    }

    // A report of the year and quarter made by the wizard of the report list that the main menu
    // opens; whether the wizard was seen.
    bool createReportWithWizard(const QString &year, const QString &quarter) {
        auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
        EXPECT_NE(list, nullptr);
        return list && runNewRecordWizard(list->actNew, [&](TfrmNewRecord &wizard) {
                   wizard.cxYear->setCurrentIndex(wizard.cxYear->findText(year));
                   wizard.cxQuart->setCurrentIndex(wizard.cxQuart->findText(quarter));
               });
    }

    // Step 2: the report of the third quarter of 2017 made by the list's wizard and opened in the
    // 2017 editor.
    Report4::Edition2017::TfrEditF4_2017 *createReport2017() {
        SCOPED_TRACE("step 2, window \"4-КРВ\" and the wizard \"Создание новой записи\"");
        auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        const bool wizardSeen = runNewRecordWizard(list->actNew, [](TfrmNewRecord &wizard) {
            wizard.cxYear->setCurrentIndex(wizard.cxYear->findText(QStringLiteral("2017")));
            wizard.cxQuart->setCurrentIndex(wizard.cxQuart->findText(QStringLiteral("3")));
        });
        EXPECT_TRUE(wizardSeen) << "the wizard did not open";
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_f4 f join bd_period p on p.id = f.id_period where "
                                      "p.year_num = 2017 and p.quart_num = 3 and f.id_insureds_new = %1")
                           .arg(employerId)),
                  1)
            << shown();
        return qobject_cast<Report4::Edition2017::TfrEditF4_2017 *>(dma->Windows.instance(WindowKind::frEditF4_2017));
    }

    Testing::TestDatabase db;
    QTemporaryDir program;
    Testing::MessageRecorder messages;
    int employerId = 0;
};

TEST_F(Road, Step1_TheEmployerAndTwoInsuredPersons) {
    typeEmployerAndPersons();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_employes_insur")), 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_employe_in_insured")), 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_account")), 2);
}

QStringList typedFields; // the fields of table 1 that the last typing reached

// Step 2, up to the check: the report made by the wizard, values typed into tables 1 and 2 of the
// 2017 editor, the full check run.
TfrEditF4_2017 *typeAndCheckReport2017(Road &road, TfrEditF4_2017 *editor) {
    SCOPED_TRACE("step 2, the 2017 editor");
    // Table 1: the headcount and the base; table 2: the contributions due.
    const auto typeInto = [](Platform::Ui::DbVerticalGrid *grid, const QString &text, int count) {
        QStringList typed;
        for (const QString &row : grid->rowNames()) {
            if (grid->isCategory(row) || !grid->isRowFocusable(row) || grid->isRowReadOnly(row) ||
                grid->fieldOfRow(row).isEmpty())
                continue;
            if (grid->setRowText(row, text))
                typed << grid->fieldOfRow(row);
            if (typed.size() == count)
                break;
        }
        return typed;
    };
    // The title's headcounts: two employees, none of them disabled or in harmful work.
    for (const auto &[row, text] : {std::pair{"vgrT1R1C2", "2"}, std::pair{"vgrT1R4C2", "0"}, std::pair{"vgrT1R6C2", "0"}})
        EXPECT_TRUE(editor->vgr4KRVTitul->setRowText(QString::fromLatin1(row), QString::fromLatin1(text))) << row;
    typedFields = typeInto(editor->vgrT6, QStringLiteral("1000"), 3);
    EXPECT_EQ(typedFields.size(), 3) << "table 1 took no values";
    EXPECT_EQ(typeInto(editor->vgrT7, QStringLiteral("20"), 2).size(), 2) << "table 2 took no values";
    // Table 1 row 5: the insurance tariff of the employer's class of risk (the first class, 0.2).
    for (const QString &row : editor->vgrT6->rowNames())
        if (editor->vgrT6->fieldOfRow(row) == QLatin1String("RATE_MIS"))
            EXPECT_TRUE(editor->vgrT6->setRowText(row, QStringLiteral("0,2"))) << row.toStdString();
    editor->checkCommand()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(editor->log()->toPlainText().isEmpty()) << "the full check wrote nothing";
    (void)road;
    return editor;
}

TEST_F(Road, Step2_AReportOf2017CreatedTypedAndChecked) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << "step 2: the 2017 editor did not open after the wizard; " << shown();
    typeAndCheckReport2017(*this, editor);
    // What was typed stands in the report the editor holds.
    ASSERT_FALSE(typedFields.isEmpty());
    EXPECT_EQ(DM->dsF4Edit.FieldByName(typedFields.front()).asString().toDouble(), 1000.0)
        << typedFields.front().toStdString();
}

// Step 2, the print: the report's form prepared by "Печать" of the 2017 editor, written to PDF and
// its text read back.
// A report of an earlier year: the third quarter of 2013, made by the wizard, opens in the editor
// of the editions up to 2014 in the layout of its period; a value typed there is saved when the
// editor closes and the user agrees.
TEST_F(Road, Step2_AReportOf2013CreatedTypedAndSaved) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(createReportWithWizard(QStringLiteral("2013"), QStringLiteral("3"))) << "the wizard did not open";
    auto *editor = qobject_cast<Report4::Edition2011::TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    ASSERT_NE(editor, nullptr) << "the editor up to 2014 did not open after the wizard; " << shown();
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("2013 г., 3-й квартал, рег. н. 7701234567"))) << shown();
    EXPECT_TRUE(editor->vgrInsurePayments->isRowVisible(QStringLiteral("vgrVOKVED1")));
    EXPECT_FALSE(editor->vgr4KRVTitul->isRowVisible(QStringLiteral("vgrOKVED")));
    EXPECT_TRUE(editor->vgrT9->setRowText(QStringLiteral("vgrM1"), QStringLiteral("2")));
    messages.answer(Id::Yes);
    closeChild(editor);
    EXPECT_EQ(dma->Windows.instance(WindowKind::frEditF4), nullptr) << shown();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_f4 f join bd_period p on p.id = f.id_period where "
                                  "p.year_num = 2013 and p.quart_num = 3 and f.m1 = 2 and f.id_insureds_new = %1")
                       .arg(employerId)),
              1)
        << shown();
}

// Step 2 for a report of 2013: its persons with disabilities loaded from a file with the main
// window's "Загрузить" on table 3.1, and the report file written in its period's format from the
// main window's XML menu.
TEST_F(Road, Step2_AReportOf2013WithItsDisabledEmployeesWrittenAsTheReportFile) {
    typeEmployer();
    ASSERT_FALSE(HasFatalFailure());
    auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runNewRecordWizard(list->actNew, [](TfrmNewRecord &wizard) {
        wizard.cxYear->setCurrentIndex(wizard.cxYear->findText(QStringLiteral("2013")));
        wizard.cxQuart->setCurrentIndex(wizard.cxQuart->findText(QStringLiteral("3")));
    })) << "the wizard did not open";
    auto *editor = qobject_cast<Report4::Edition2011::TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    ASSERT_NE(editor, nullptr) << shown();
    ASSERT_TRUE(editor->vgr4KRVTitul->setRowText(QStringLiteral("vgrTAXTYPE"), QStringLiteral("071")));
    ASSERT_TRUE(editor->vgrT9->setRowText(QStringLiteral("vgrM1"), QStringLiteral("2")));

    SCOPED_TRACE("step 2, \"Загрузить\" on table 3.1 of the editor up to 2014");
    const QString csv = program.path() + QStringLiteral("/invalids.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Platform::Text::toCp1251(
            QStringLiteral("Сидорова;Анна;Петровна;01.03.2010;01.03.2016;1500.50;500;500;500.50\r\n")));
    }
    editor->pg4KRV->setCurrentIndex(1);
    editor->pgSection1->setCurrentIndex(3);
    ASSERT_TRUE(window->dxBarLargeButtonTo->isEnabled());
    Testing::whenFileDialog([&](const QString &) { return csv; });
    messages.answer(Id::Yes); // "Подтверждаете загрузку сведений об инвалидах в отчет? ..."
    window->dxBarLargeButtonTo->click();
    QApplication::processEvents();
    ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_invalid v join bd_f4 f on f.id = v.id_f4 where "
                                  "v.lname = 'Сидорова' and v.s = 1500.5 and f.id_insureds_new = %1")
                       .arg(employerId)),
              1)
        << shown();

    SCOPED_TRACE("step 2, \"Выгрузить в XML Ф-4\" of the main window's XML menu");
    Q_EMIT window->dxPopupToXML->aboutToShow();
    ASSERT_TRUE(window->dxBarLargeButtonExportXMLF4->isVisible());
    const QString folder = program.path() + QStringLiteral("/xml");
    QDir().mkpath(folder);
    QString written;
    Testing::whenFileDialog([&](const QString &proposed) {
        written = folder + QLatin1Char('/') + QFileInfo(proposed).fileName();
        return written;
    });
    messages.answer(Id::No); // "Подписать XML-файл?"
    window->dxBarLargeButtonExportXMLF4->trigger();
    QApplication::processEvents();
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("7701234567_2013_09.xml"));
    QFile xml(written);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << shown();
    const QString text = Platform::Text::fromCp1251(xml.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<?F4FORM version=\"0.5\""))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" M1=\"2\""))) << "the typed value";
    EXPECT_TRUE(text.contains(QStringLiteral("LNAME=\"Сидорова\""))) << "the loaded person";
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?"))) << shown();
}

TEST_F(Road, Step2_TheReportOf2017PrintedToPdf) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << shown();
    typeAndCheckReport2017(*this, editor);
    SCOPED_TRACE("step 2, the command \"Печать\" of the 2017 editor");
    const Testing::PrintedPdf pdf = Testing::printToPdf(*editor->FCommands, program.path() + QStringLiteral("/f4_2017.pdf"));
    ASSERT_GE(pdf.pages, 1) << "nothing was printed; " << shown();
    const QString &text = pdf.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Титульный лист"))) << text.left(600).toStdString();
    // The title's period: the quarter and the year, each beside its caption.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Отчетный период\\s+3\\s")))) << text.left(1200).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Текущий расчетный период\\s+2017\\s"))))
        << text.left(1200).toStdString();
}

// Step 2, the report file: it carries the insurer's registration number, which the wizard's new
// report takes from the employer's record (the editor's title page filled from the insurer), as the
// print's title carries the insurer's name. Returns the path written, empty when none was.
QString writeReportFile2017(Road &road, TfrEditF4_2017 *editor, const QString &folder,
                            Testing::MessageRecorder &messages) {
    SCOPED_TRACE("step 2, the command \"Выгрузить в XML Ф-4\" of the 2017 editor");
    (void)road;
    QDir().mkpath(folder);
    QString written;
    Testing::whenFileDialog([&](const QString &proposed) {
        written = folder + QLatin1Char('/') + QFileInfo(proposed).fileName();
        return written;
    });
    messages.answer(Id::No); // "Подписать XML-файл?"
    editor->FCommands->actCreateXML->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(written.isEmpty()) << "the save dialog did not open";
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("7701234567"))) << written.toStdString();
    return QFile::exists(written) ? written : QString();
}

TEST_F(Road, Step2_TheReportFileOf2017) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << "step 2: the 2017 editor did not open after the wizard; " << shown();
    typeAndCheckReport2017(*this, editor);
    // The print's title names the insurer.
    const QString pdf = program.path() + QStringLiteral("/f4_2017.pdf");
    editor->FCommands->showPrint = [&](const Platform::Print::PreparedReport &d) { Platform::Print::writePdf(d, pdf); };
    editor->FCommands->actFRPrint->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Testing::pdfText(pdf).contains(QStringLiteral("ООО Ромашка"))) << "the print's title lacks the insurer";
    const QString written = writeReportFile2017(*this, editor, program.path() + QStringLiteral("/xml"), messages);
    ASSERT_FALSE(written.isEmpty()) << shown();
    QFile xml(written);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("7701234567")) << "the file lacks the registration number";
}

// Every stored column of the one report in BD_F4, as "NAME=value" texts in the table's order. The
// columns a load gives values of its own (the row's keys, the fund's office, who made it and when)
// are left out, and a zero reads as empty: the file leaves a zero out, so it loads as no value.
QStringList storedReport(const Platform::Db::ConnectParams &params) {
    static const QStringList own{QStringLiteral("ID"),          QStringLiteral("ID_PERIOD"),   QStringLiteral("ID_INSUREDS"),
                                 QStringLiteral("ID_INSUREDS_NEW"), QStringLiteral("ID_CODE_KRV"), QStringLiteral("CREATE_USER"),
                                 QStringLiteral("CREATE_DATE"), QStringLiteral("MODIFY_USER"), QStringLiteral("MODIFY_DATE"),
                                 QStringLiteral("DATE_EXPIRY")};
    QStringList columns = Testing::firstColumn(
        params, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = 'BD_F4' "
                               "and rdb$update_flag = 1 order by rdb$field_position"));
    columns.removeIf([](const QString &c) { return own.contains(c); });
    QStringList values;
    // In pieces, so that no concatenation outgrows the engine's longest text.
    for (qsizetype from = 0; from < columns.size(); from += 60) {
        QStringList parts;
        for (const QString &c : columns.mid(from, 60))
            parts << QStringLiteral("'%1=' || coalesce(nullif(cast(%1 as varchar(256)), '0'), '')").arg(c);
        const QStringList row = Testing::firstColumn(
            params, QStringLiteral("select ") + parts.join(QStringLiteral(" || ascii_char(10) || ")) + QStringLiteral(" from bd_f4"));
        if (row.size() != 1)
            return {};
        values += row.first().split(QLatin1Char('\n'));
    }
    return values;
}

// Step 3: the report file of step 2 loaded by "Загрузить 4-КРВ из XML файла" into a second new
// database; the loaded report holds every value of the written one.
TEST_F(Road, Step3_TheReportFileLoadedIntoASecondNewDatabase) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << shown();
    typeAndCheckReport2017(*this, editor);
    const QString written = writeReportFile2017(*this, editor, program.path() + QStringLiteral("/xml"), messages);
    ASSERT_FALSE(written.isEmpty()) << "step 3 needs the file of step 2; " << shown();
    const QStringList before = storedReport(db.params());
    ASSERT_GT(before.size(), 100) << "the report's row was not read";

    // The second installation: the program closed and started again on a new copy.
    window->MdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Testing::TestDatabase second;
    ASSERT_TRUE(second.isValid());
    resetRunState();
    AppPath = Testing::makeTempDir(program);
    startProgram(second.params());
    dma->UpdateActions();
    SCOPED_TRACE("step 3, window \"4-КРВ\", \"Загрузить 4-КРВ из XML файла\"");
    auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
    ASSERT_NE(list, nullptr);
    Testing::whenFileDialog([&](const QString &) { return written; });
    messages.answer(Id::Yes);
    list->actXMLImport->trigger();
    QApplication::processEvents();
    const QStringList after = storedReport(second.params());
    ASSERT_EQ(after.size(), before.size()) << shown();
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
}

// Step 5, its start: a medical organisation typed into "Медицинские учреждения", a case of
// illness made by the wizard of "Подготовка реестров ПВСО" for the first person, and its editor,
// whose regional coefficient (KF_REG, which a register requires) offers the regions' coefficients.
// The benefit classifiers come with the work on the benefit registers.
TEST_F(Road, Step5_ABenefitCaseOfIllnessFindsTheRegionalCoefficients) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 5, window \"Медицинские учреждения\"");
        auto *book = openFromMenu<Refbooks::Books::TfrRefMedOrg>(dma->actOrgM, WindowKind::frRefMedOrg);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Append();
        set(book->dsRefer, {{"NAME", QStringLiteral("ГП № 1")}, {"OGRN", QStringLiteral("1027700000002")}});
        book->ExecuteAction(Platform::Ui::DataSetCommand::Post);
        ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_med_org")), 1) << shown();
        closeChild(book);
    }
    SCOPED_TRACE("step 5, window \"Подготовка реестров ПВСО\" and the wizard");
    auto *journal = openFromMenu<Benefits::TfrmHL>(dma->actHL, WindowKind::frmHL);
    ASSERT_NE(journal, nullptr);
    const bool wizardSeen = runNewRecordWizard(journal->actNewHL, [](TfrmNewRecord &wizard) {
        wizard.cxViewAid->setCurrentIndex(0); // "1 [Пособие по временной нетрудоспособности]"
    });
    ASSERT_TRUE(wizardSeen);
    ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_hl")), 1) << shown();
    auto *editor = qobject_cast<Benefits::TfrEditHL *>(dma->Windows.instance(WindowKind::frEditHL));
    ASSERT_NE(editor, nullptr) << "the case editor did not open; " << shown();
    if (!editor->dsRegKoeff.isActive())
        editor->dsRegKoeff.Open();
    editor->dsRegKoeff.FetchAll();
    EXPECT_GT(editor->dsRegKoeff.RecordCount(), 1) << "no regional coefficient besides \"НЕ ВЫБРАНО\"";
}

// Step 4: a voluntary insured typed into "Застрахованные лица" with the person type the form 4а
// lists read, a form 4а report of 2017 made by the wizard of "Формирование формы 4а", edited,
// printed and written as its XML file.
TEST_F(Road, Step4_AForm4aReportOfAVoluntaryInsured) {
    typeEmployer();
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 4, window \"Застрахованные лица\", the voluntary insured");
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Insert();
        set(book->dsRefer, {{"SURNAME", QStringLiteral("Сидоров")}, {"FSTNAME", QStringLiteral("Сидор")},
                            {"PATNAME", QStringLiteral("Сидорович")}, {"BIRTHDAY", QDate(1970, 5, 5)}, {"SEX", 0},
                            {"IS_RESIDENT", 1}, {"SNILS", QStringLiteral("087-654-303 00")}, {"INSUR_YY", 5},
                            {"INSUR_MM", 0}, {"INSUR_DATE_RECORD", QDate(2017, 1, 9)}});
        ASSERT_NE(book->typeList, nullptr);
        QAction *voluntary = nullptr;
        for (QAction *a : book->typeList->menu()->actions())
            if (a->text() == QStringLiteral("Добровольно застрахованное лицо"))
                voluntary = a;
        ASSERT_NE(voluntary, nullptr) << "the book offers no type of a voluntary insured";
        voluntary->trigger();
        book->aPost->trigger();
        ASSERT_EQ(book->dsRefer.state(), DataSetState::Browse) << shown();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_employes_insur e join kl_type_employe k on k.code = "
                                      "'VLT' where bin_and(bin_shr(e.type_empl, k.id), 1) = 1")),
                  1)
            << shown();
        closeChild(book);
    }
    SCOPED_TRACE("step 4, window \"Формирование формы 4а\" and the wizard");
    auto *list = openFromMenu<Report4::Form4a::TfrmF4a>(dma->actF4a, WindowKind::frmF4a);
    ASSERT_NE(list, nullptr);
    const bool wizardSeen = runNewRecordWizard(list->actNew, [](TfrmNewRecord &wizard) {
        wizard.cxYear4a->setCurrentIndex(wizard.cxYear4a->findText(QStringLiteral("2017")));
    });
    ASSERT_TRUE(wizardSeen);
    ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_f4a where year_num = 2017 and id_insureds_new = %1")
                       .arg(employerId)),
              1)
        << shown();
    auto *editor = qobject_cast<Report4::Form4a::TfrEditF4a *>(dma->Windows.instance(WindowKind::frEditF4a));
    ASSERT_NE(editor, nullptr) << "the form 4а editor did not open; " << shown();

    // Edited: the insurance base of table 1 and the contributions paid of table 2.
    int typed = 0;
    for (Platform::Ui::DbVerticalGrid *grid : {editor->vgr4aKRVTable1, editor->vgr4aKRVTable2})
        for (const QString &row : grid->rowNames())
            if (!grid->isCategory(row) && grid->isRowFocusable(row) && !grid->isRowReadOnly(row) &&
                !grid->fieldOfRow(row).isEmpty() && typed < 2 && grid->setRowText(row, QStringLiteral("1200"))) {
                ++typed;
                break;
            }
    EXPECT_EQ(typed, 2);
    editor->actPost->trigger();
    EXPECT_EQ(DM->dsF4aEdit.state(), DataSetState::Browse) << shown();

    // Printed.
    int pages = -1;
    editor->showPrint = [&pages](const Platform::Print::PreparedReport &d) { pages = d.pageCount(); };
    editor->actFRDesign->trigger();
    EXPECT_GE(pages, 1) << "the form 4а printed nothing; " << shown();

    // Written as XML, not signed.
    const QString path = program.path() + QStringLiteral("/f4a_2017.xml");
    editor->exporter()->askPath = [path](const QString &, const QString &) { return path; };
    messages.answer(Id::No);
    editor->actCreXML->trigger();
    QApplication::processEvents();
    QFile xml(path);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << "no form 4а file; " << shown();
    const QByteArray text = xml.readAll();
    EXPECT_TRUE(text.contains("YEAR_NUM=\"2017\"")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("7701234567")) << text.left(300).toStdString();
}

// Step 2, the exchange: the report file handed to the signing window by "Подписать XML-файл?",
// signed, sent in the test direction to the loopback double of the fund's services, its receipt
// fetched and the sent row of the archive "Успешно обработан.". The certificate store holds the
// insurer's key and the fund's certificate, chosen in the signing window's settings beforehand.
class RoadExchange : public Road {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(settings));
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/KRV"))
            .removeRecursively();
        Exchange::Crypto::ClearLastError();
        using Platform::Crypto::KeyKind;
        const Testing::Party &insurer = Testing::TestPki::insurer(KeyKind::Gost2012_256);
        const Testing::Party &fund = Testing::TestPki::fund(KeyKind::Gost2001);
        ASSERT_TRUE(Exchange::Crypto::CertStore::openSystem(0).addPersonal(insurer.certificate, insurer.key));
        ASSERT_NE(Exchange::Crypto::CertStore::openSystem(7).addCertificate(fund.certificate),
                  Exchange::Crypto::CertStore::AddResult::Failed);
        Platform::Settings::Registry mode;
        ASSERT_TRUE(mode.openKey(Exchange::Signing::TMainForm::ProgramKey() + QStringLiteral("\\F4"), true));
        mode.writeString(QStringLiteral("PrivSubject"), QStringLiteral("Страхователь"));
        mode.writeString(QStringLiteral("PrivSernum"), insurer.certificate.serialText());
        mode.writeString(QStringLiteral("PubSubject"), QStringLiteral("КРВ"));
        mode.writeString(QStringLiteral("PubSernum"), fund.certificate.serialText());
        mode.writeString(QStringLiteral("ProvName"), Exchange::Crypto::OfferedProviders()[1].name);
        mode.writeInteger(QStringLiteral("ProvType"), Exchange::Crypto::OfferedProviders()[1].type);
        const QString certFile = Testing::writeFile(settings.filePath(QStringLiteral("fund.pem")), pem(fund.certificate));
        const QString keyFile = Testing::writeFile(settings.filePath(QStringLiteral("fund.key")), fund.key.toPem());
        // The fund accepts the report: its receipt is built for the id asked for.
        fundServices = std::make_unique<Testing::FundDouble>(
            QJsonObject{{"upload.UploadGetByExtID", QJsonObject{{"fields", QJsonObject{{"STATE_ID", 4}}}, {"receipt", QJsonObject{}}}}},
            QStringList{QStringLiteral("--fund-cert"), certFile, QStringLiteral("--fund-key"), keyFile});
        Exchange::Services::ServiceSettings hosts = Exchange::Services::ServiceSettings::load();
        hosts.uploadTestHost = hosts.gatewayTestHost = fundServices->base() + QLatin1Char('/');
        hosts.save();
        chooseMoreCertificates(mode);
        if (HasFatalFailure())
            return;
        Road::SetUp();
    }
    // Further choices of the signing window's settings, made before the program starts.
    virtual void chooseMoreCertificates(Platform::Settings::Registry &) {}
    void TearDown() override {
        Road::TearDown();
        fundServices.reset();
        Exchange::Crypto::CloseAllStores();
        Platform::Settings::setSettingsRoot(previousRoot);
    }
    static QByteArray pem(const Platform::Crypto::Certificate &c) {
        QByteArray text = "-----BEGIN CERTIFICATE-----\n";
        const QByteArray b64 = c.der().toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 64)
            text += b64.mid(i, 64) + '\n';
        return text + "-----END CERTIFICATE-----\n";
    }
    // Runs action on the signing window once it is shown modal, then closes it.
    static void whenSigningWindow(std::function<void(Exchange::Signing::TMainForm &)> action) {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            auto *w = qobject_cast<Exchange::Signing::TMainForm *>(QApplication::activeModalWidget());
            if (!w)
                return;
            timer->stop();
            timer->deleteLater();
            action(*w);
            w->reject();
        });
        timer->start();
    }

    QTemporaryDir settings;
    QString previousRoot;
    std::unique_ptr<Testing::FundDouble> fundServices;
};

// A report of 2015: the second quarter, made by the wizard, opens in the 2015 editor; a headcount
// below the women typed there is marked at once on both rows, the full check runs, the value is
// in the report, and "Выгрузить в XML Ф-4" writes the file and hands it to the signing window.
TEST_F(RoadExchange, Step2_AReportOf2015CreatedTypedCheckedAndHandedToSigning) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(createReportWithWizard(QStringLiteral("2015"), QStringLiteral("2"))) << "the wizard did not open";
    auto *editor = qobject_cast<Report4::Edition2015::TfrEditF4_2015 *>(dma->Windows.instance(WindowKind::frEditF4_2015));
    ASSERT_NE(editor, nullptr) << "the 2015 editor did not open after the wizard; " << shown();
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("2015 г., полугодие, рег. н. 7701234567"))) << shown();
    // Active, the editor leaves the main window's print button disabled and gives it its report file.
    EXPECT_EQ(window->ActiveChild(), editor);
    EXPECT_FALSE(window->dxBarLargeButtonPrint->isEnabled());
    EXPECT_EQ(window->dxBarLargeButtonExportXMLF4->boundAction(), editor->FCommands->actCreateXML);
    Platform::Ui::DbVerticalGrid *title = editor->vgr4KRVTitul;
    // The insurer's code: the tariff picked from the edition's list (the whole report is checked).
    for (const auto &[row, code] : {std::pair{"vgrTAXTYPE", "071"}, {"vgrTAXTYPE2", "00"}, {"vgrTAXTYPE3", "00"}})
        EXPECT_TRUE(title->setRowText(QLatin1String(row), QLatin1String(code))) << row;
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("1")));
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("2")));
    for (const char *row : {"vgrT1R1C2", "vgrT1R2C2"})
        EXPECT_TRUE(title->rowHint(QLatin1String(row)).startsWith(QStringLiteral("[150001]"))) << row << "; " << shown();
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("2")));
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R2C2")).isEmpty()) << shown();
    editor->checkCommand()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(editor->checkCommand()->isEnabled());
    EXPECT_EQ(DM->dsF4Edit.FieldByName(QStringLiteral("T1R2C2")).asInteger(), 2);

    SCOPED_TRACE("step 2, \"Печать (FastReport)\" of the 2015 editor");
    const Testing::PrintedPdf pdf = Testing::printToPdf(*editor->FCommands, program.path() + QStringLiteral("/f4_2015.pdf"));
    ASSERT_GE(pdf.pages, 1) << "nothing was printed; " << shown();
    for (const char *wanted : {"Титульный лист", "ООО Ромашка", "Раздел I.", "Таблица 4.3", "Раздел II.", "Таблица 7."})
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << pdf.text.left(1200).toStdString();
    EXPECT_TRUE(pdf.text.contains(QRegularExpression(QStringLiteral("Численность работников\\s+2\\s"))))
        << pdf.text.left(1600).toStdString();

    SCOPED_TRACE("step 2, \"Печать (MS Excel)\" of the 2015 editor");
    expectSpreadsheetPrint(*editor->FCommands, QStringLiteral("4KRV_2015.xls"), program.path() + QStringLiteral("/f4_2015.xlsx"));

    SCOPED_TRACE("step 2, \"Выгрузить в XML Ф-4\" of the 2015 editor and the signing window");
    const QString folder = program.path() + QStringLiteral("/xml2015");
    QDir().mkpath(folder);
    QString written;
    Testing::whenFileDialog([&](const QString &proposed) {
        written = folder + QLatin1Char('/') + QFileInfo(proposed).fileName();
        return written;
    });
    messages.answer(Id::Yes); // "Подписать XML-файл?"
    QString kind;
    whenSigningWindow([&](Exchange::Signing::TMainForm &w) { kind = w.DocumentKind; });
    window->dxBarLargeButtonExportXMLF4->trigger(); // the main window's item, bound to the editor's command
    QApplication::processEvents();
    ASSERT_FALSE(written.isEmpty()) << "the save dialog did not open; " << shown();
    EXPECT_EQ(kind, QStringLiteral("ef4")) << "the signing window did not open; " << shown();
    QFile xml(written);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    // The 2015 format: the title with the registration number and what was typed.
    EXPECT_TRUE(text.contains("<?F4FORM version=\"0.7\"")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("REG_NUM=\"7701234567\"")) << "the file lacks the registration number";
    EXPECT_TRUE(text.contains("T1R2C2=\"2\"")) << "the file lacks the typed headcount";
}

TEST_F(RoadExchange, Step2_TheReportOf2017SignedSentAndItsReceiptInTheArchive) {
    using namespace Exchange::Signing;
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << shown();
    typeAndCheckReport2017(*this, editor);

    SCOPED_TRACE("step 2, \"Выгрузить в XML Ф-4\" of the 2017 editor and the signing window");
    QString written;
    saveReportFileInto(program.path() + QStringLiteral("/xml"), written);
    messages.answer(Id::Yes); // "Подписать XML-файл?"
    bool seen = false;
    QString signedStatus, sentStatus, sentId, kind, rowState, receiptText;
    whenSigningWindow([&](TMainForm &w) {
        seen = true;
        w.UploadStepMs = 0;
        w.FetchStepMs = 0;
        w.FirefoxFolder = settings.filePath(QStringLiteral("no-firefox"));
        kind = w.DocumentKind;
        w.rbTest->setChecked(true);
        w.acDo->trigger();
        signedStatus = w.StatusPanel1->text();
        if (!w.acSendWsdl->isEnabled())
            return;
        w.acSendWsdl->trigger();
        sentStatus = w.StatusPanel1->text();
        sentId = sentStatus.mid(sentStatus.lastIndexOf(u' ') + 1).chopped(1);
        // The list of sent files, the new row chosen, its receipt asked for.
        w.ExPageControl1->setCurrentWidget(w.TabSheet3);
        for (int r = 0; r < w.gRep->rowCount(); ++r)
            if (w.gRep->item(r, ColId) && w.gRep->item(r, ColId)->text() == sentId)
                w.gRep->setCurrentCell(r, ColId);
        if (w.gRep->currentRow() < 0 || w.gRep->item(w.gRep->currentRow(), ColId)->text() != sentId)
            return;
        w.acLoadKvitWsdl->trigger();
        receiptText = w.WebBrowser1->toPlainText();
        // The list read again shows the row's new state.
        w.ExPageControl1->setCurrentWidget(w.TabSheet3);
        for (int r = 0; r < w.gRep->rowCount(); ++r)
            if (w.gRep->item(r, ColId) && w.gRep->item(r, ColId)->text() == sentId)
                rowState = w.gRep->item(r, ColState)->text();
    });
    editor->FCommands->actCreateXML->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(written.isEmpty()) << "the save dialog did not open; " << shown();
    ASSERT_TRUE(seen) << "the signing window did not open; " << shown();
    EXPECT_EQ(kind, QStringLiteral("ef4"));
    EXPECT_EQ(signedStatus, QStringLiteral("Файл зашифрован и подписан.")) << shown();
    EXPECT_TRUE(sentStatus.startsWith(QStringLiteral("Отчет отправлен в ") + fundServices->base()))
        << sentStatus.toStdString() << "; " << shown();
    // The fund opened what was sent: the report file, signed by the insurer.
    const auto posts = fundServices->posts();
    QByteArray uploaded;
    for (const QJsonObject &p : posts)
        if (p.value("upload").isObject())
            uploaded = QByteArray::fromBase64(p.value("upload").toObject().value("content").toString().toLatin1());
    QFile source(written);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded, source.readAll()) << "the fund did not receive the report file";
    EXPECT_TRUE(receiptText.contains(QStringLiteral("Квитанция о приеме ") + sentId)) << receiptText.toStdString();
    EXPECT_EQ(rowState, StateAccepted) << shown();
}

// Step 2 for a report of 2016: made by the list's wizard for the third quarter of 2016, it opens in
// the 2016 editor; more women typed than the headcount marks both rows; the report is checked,
// printed by both prints, written as XML and handed to the signing window.
TEST_F(RoadExchange, Step2_AReportOf2016TypedCheckedPrintedAndHandedToSigning) {
    typeEmployer();
    ASSERT_FALSE(HasFatalFailure());
    SCOPED_TRACE("step 2, window \"4-КРВ\", the wizard and the 2016 editor");
    auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runNewRecordWizard(list->actNew, [](TfrmNewRecord &wizard) {
        wizard.cxYear->setCurrentIndex(wizard.cxYear->findText(QStringLiteral("2016")));
        wizard.cxQuart->setCurrentIndex(wizard.cxQuart->findText(QStringLiteral("3")));
    })) << "the wizard did not open";
    QPointer<TfrEditF4_2016> editor = qobject_cast<TfrEditF4_2016 *>(dma->Windows.instance(WindowKind::frEditF4_2016));
    ASSERT_NE(editor, nullptr) << "the 2016 editor did not open after the wizard; " << shown();
    EXPECT_EQ(window->ActiveChild(), editor.data());
    // The data handlers reach it through the registry.
    EXPECT_NE(dynamic_cast<Report4::IReportEditor *>(dma->Windows.instance(WindowKind::frEditF4_2016)), nullptr);
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("2016 г., 3-й квартал, рег. н. 7701234567"))) << shown();
    // The main window's collapse and expand reach the editor's grids.
    QTreeWidgetItem *part = editor->grid(QStringLiteral("vgrT10"))->row(QStringLiteral("cxCategoryRow105"));
    ASSERT_NE(part, nullptr);
    dmm->actCollapseEditF4->trigger();
    EXPECT_FALSE(part->isExpanded());
    dmm->actExpandEditF4->trigger();
    EXPECT_TRUE(part->isExpanded());

    // More women than workers on the title breaks 150001 on both rows, also after the full check.
    Platform::Ui::DbVerticalGrid *title = editor->vgr4KRVTitul;
    // The tariff code the report file must name.
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrTAXTYPE"), QStringLiteral("071")));
    // Table 6 line 5: the insurance tariff of the employer's class of risk (the first class, 0.2).
    ASSERT_TRUE(editor->grid(QStringLiteral("vgrT6"))->setRowText(QStringLiteral("vgrRATE_MIS"), QStringLiteral("0,2")));
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("3")));
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("5")));
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R1C2")).startsWith(QStringLiteral("[150001]")));
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
    editor->checkCommand()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
    EXPECT_FALSE(editor->log()->toPlainText().isEmpty()) << "the full check wrote nothing";

    SCOPED_TRACE("step 2, \"Печать (FastReport)\" of the 2016 editor");
    const Testing::PrintedPdf pdf = Testing::printToPdf(*editor->FCommands, program.path() + QStringLiteral("/f4_2016.pdf"));
    ASSERT_GE(pdf.pages, 1) << "nothing was printed; " << shown();
    const QString &text = pdf.text;
    for (const char *wanted : {"Титульный лист", "ООО Ромашка", "Раздел I.", "Таблица 4.3", "Раздел II.", "Таблица 6.1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.left(1200).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Численность работников\\s+3\\s")))) << text.left(1600).toStdString();

    SCOPED_TRACE("step 2, \"Печать (MS Excel)\" of the 2016 editor");
    expectSpreadsheetPrint(*editor->FCommands, QStringLiteral("4KRV_2016_3kv.xls"), program.path() + QStringLiteral("/f4_2016.xlsx"));

    SCOPED_TRACE("step 2, \"Выгрузить в XML Ф-4\" of the 2016 editor and the signing window");
    QString written;
    saveReportFileInto(program.path() + QStringLiteral("/xml"), written);
    messages.answer(Id::Yes); // "Подписать XML-файл?"
    QString kind;
    bool editorOpen = true, listOpen = true;
    whenSigningWindow([&](Exchange::Signing::TMainForm &w) {
        kind = w.DocumentKind;
        editorOpen = !editor.isNull() && editor->isVisible();
        listOpen = dma->Windows.instance(WindowKind::frmF4) != nullptr;
    });
    editor->FCommands->actCreateXML->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(written.isEmpty()) << "the save dialog did not open; " << shown();
    EXPECT_EQ(kind, QStringLiteral("ef4")) << "the signing window did not take the file; " << shown();
    EXPECT_FALSE(editorOpen) << "the editor stayed open beside the signing window";
    EXPECT_FALSE(listOpen) << "the report list stayed open beside the signing window";
    QFile xml(written);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << written.toStdString();
    const QByteArray content = xml.readAll();
    EXPECT_TRUE(content.contains("7701234567")) << "the file lacks the registration number";
    EXPECT_TRUE(content.contains("\"0.9\"")) << "a third-quarter report of 2016 is written in version 0.9";
}

// Step 6: a certificate of a third person fetched from the sick-leave double through the
// journal's "Получить ЭЛН" window, completed and stored in the certificate editor, sent to the
// fund with "-> КРВ" and copied into a benefit case. The signing window's settings name the
// insurer's, the chief's and the accountant's certificates for the certificates and the fund's.
class RoadCertificate : public RoadExchange {
protected:
    void SetUp() override {
        RoadExchange::SetUp();
        if (HasFatalFailure())
            return;
        service = std::make_unique<Testing::SickLeaveDouble>(serviceDir(), elnFund(),
                                                             Testing::TestPki::fund(Platform::Crypto::KeyKind::Gost2001),
                                                             QStringLiteral("ok"), QStringList{"--state", "030"});
    }
    void chooseMoreCertificates(Platform::Settings::Registry &mode) override {
        using Platform::Crypto::KeyKind;
        using Testing::TestPki;
        const Testing::Party *signers[] = {&TestPki::insurer(KeyKind::Gost2012_256), &TestPki::insurer(KeyKind::Gost2001),
                                           &TestPki::insurer(KeyKind::Gost2012_512)};
        const char16_t *suffixes[] = {u"_eln", u"_eln_\u0441hief", u"_eln_accountant"};
        const char *mrpa[] = {"PrivMRPA_eln", "PrivMRPA_elnChief", "PrivMRPA_elnAccountant"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Exchange::Crypto::CertStore::openSystem(0).addPersonal(signers[i]->certificate, signers[i]->key));
            const QString suffix = QString::fromUtf16(suffixes[i]);
            mode.writeString(QStringLiteral("PrivSubject") + suffix, signers[i]->certificate.subjectText());
            mode.writeString(QStringLiteral("PrivSernum") + suffix, signers[i]->certificate.serialText());
            mode.writeInteger(QStringLiteral("PrivStore") + suffix, 0);
            mode.writeString(QString::fromLatin1(mrpa[i]), Testing::MrpaId);
        }
        const Testing::Party &fund = elnFund();
        Exchange::Crypto::CertStore::openSystem(7).addCertificate(fund.certificate);
        mode.writeString(QStringLiteral("PubSubject_eln"), fund.certificate.subjectText());
        mode.writeString(QStringLiteral("PubSernum_eln"), fund.certificate.serialText());
        mode.writeInteger(QStringLiteral("PubStore_eln"), 7);
    }
    void TearDown() override {
        service.reset();
        RoadExchange::TearDown();
    }
    static const Testing::Party &elnFund() { return Testing::TestPki::fund(Platform::Crypto::KeyKind::Gost2012_256); }
    QString serviceDir() {
        const QString dir = settings.filePath(QStringLiteral("eln"));
        QDir().mkpath(dir);
        return dir;
    }
    // The values of "ProxySet.ini" that lead to the double.
    std::function<QString(const QString &, const QString &)> proxySet() const {
        const QString endpoint = service->endpoint();
        return [endpoint](const QString &section, const QString &name) {
            if (section == u"KRV_WEB_SERVICE_20" && name == u"WSDLLocation")
                return endpoint;
            return name == u"ProxyTimeout" ? QStringLiteral("30") : QString();
        };
    }

    // The journal's row of the certificate, -1 when it lists none.
    static int journalRow(const QString &number) {
        const Platform::Db::Field &f = Core::DM->dsELNJournal.FieldByName(QStringLiteral("NUMBER"));
        for (int r = 0; r < Core::DM->dsELNJournal.RecordCount(); ++r)
            if (f.valueAt(r).toString() == number)
                return r;
        return -1;
    }

    std::unique_ptr<Testing::SickLeaveDouble> service;
};

TEST_F(RoadCertificate, Step6_ACertificateFetchedCompletedSentAndCopiedIntoABenefitCase) {
    using SickLeave::TfrmELNJournal;
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    // The person the fund's certificate names, typed as her documents give her.
    typePerson(QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("087-654-303 00"), 1, QString(),
               QDate(1990, 1, 31));
    ASSERT_FALSE(HasFatalFailure());
    const QString person = value(QStringLiteral("select id from bd_employes_insur where snils = '087-654-303 00'"));
    const QString number = QStringLiteral("900000000001");

    SCOPED_TRACE("step 6, window \"Журнал ЭЛН\", \"Получить ЭЛН\"");
    auto *journal = openFromMenu<TfrmELNJournal>(dma->actELNJournal, WindowKind::frmELNJournal);
    ASSERT_NE(journal, nullptr);
    QString memo;
    bool fetchSeen = false;
    Testing::whenModal([&](QWidget *modal) {
        auto *d = qobject_cast<SickLeave::TfrmGetPrivateLNData20 *>(modal);
        if (!d) {
            modal->close();
            return;
        }
        fetchSeen = true;
        d->readSetting = proxySet();
        d->cxmskdtLN->setText(number);
        d->cxmskdtSNILS->setText(QStringLiteral("087-654-303 00"));
        for (int i = 0; i < d->cbbRegEdit->count(); ++i)
            if (SickLeave::TfrmGetPrivateLNData20::RegNumOf(d->cbbRegEdit->itemText(i)) == u"7701234567")
                d->cbbRegEdit->setCurrentIndex(i);
        d->btnGetData1Click();
        memo = d->lbl4->toPlainText();
        d->close();
    });
    journal->actGetELN->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(fetchSeen) << "the fetch window did not open; " << shown();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Данные получены"))) << memo.toStdString() << "; " << shown();
    ASSERT_EQ(rows(QStringLiteral("select count(*) from bd_eln where number = '%1' and id_employes_new = %2")
                       .arg(number, person)),
              1)
        << "the certificate is not the second person's; " << shown();

    SCOPED_TRACE("step 6, the certificate editor");
    Core::DM->dsELNJournal.Close();
    Core::DM->dsELNJournal.Open();
    ASSERT_GE(journalRow(number), 0);
    journal->grHLTWv->selectionModel()->setCurrentIndex(journal->grHLTWv->model()->index(journalRow(number), 1),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    journal->actEditHL->trigger();
    QApplication::processEvents();
    auto *editor = qobject_cast<SickLeave::TfrmELNEdit *>(dma->Windows.instance(WindowKind::frmELNEdit));
    ASSERT_NE(editor, nullptr) << "the certificate editor did not open; " << shown();
    // The person's only place of work is her main job.
    QWidget *mainJob = editor->control(QStringLiteral("cxISMAIN"));
    ASSERT_NE(mainJob, nullptr);
    QStringList chosen;
    for (QRadioButton *b : mainJob->findChildren<QRadioButton *>())
        if (b->isChecked())
            chosen << b->text();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Основное")});
    // The employer's part: the insurance record, the average earnings and the amounts.
    Platform::Db::DataSet &eln = Core::DM->dsELNEdit;
    if (eln.state() == DataSetState::Browse)
        eln.Edit();
    set(eln, {{"INSUR_YY", 10}, {"INSUR_MM", 2}, {"BASE_AVG_SAL", 1200000}, {"AVG_DAY_SUMM", 1643.84},
              {"SUMM_INSURED", 4931.52}, {"SUMM_KRV", 6575.36}});
    editor->ExecuteAction(Platform::Ui::DataSetCommand::Post);
    EXPECT_EQ(value(QStringLiteral("select summ_krv from bd_eln where number = '%1'").arg(number)).toDouble(), 6575.36)
        << shown();

    SCOPED_TRACE("step 6, \"-> КРВ\" of the certificate editor");
    editor->readSetting = proxySet();
    messages.answer(Id::Yes);
    editor->elnToKRV->click();
    QApplication::processEvents();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Реестр успешно загружен!"))) << shown();
    const auto requests = service->journal();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().value("plain").toString().contains(QStringLiteral("<ns1:krvPayment>6575.36</ns1:krvPayment>")))
        << requests.last().value("plain").toString().left(2000).toStdString();
    // The fund's answer "030" (closed) is stored.
    EXPECT_EQ(value(QStringLiteral("select id_status from bd_eln where number = '%1'").arg(number)).toInt(), 8);
    closeChild(editor);

    SCOPED_TRACE("step 6, \"Копировать в Подготовку реестров ЛН\"");
    Core::DM->dsELNJournal.Close();
    Core::DM->dsELNJournal.Open();
    ASSERT_GE(journalRow(number), 0);
    journal->grHLTWv->selectionModel()->select(journal->grHLTWv->model()->index(journalRow(number), 1),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    journal->actCopyToHL->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("1 ЭЛН скопировано в Подготовку реестров ЛН."))) << shown();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_hl where number = '%1' and id_employes_new = %2").arg(number, person)),
              1)
        << shown();
}

// Step 5: benefit cases typed into the case editor of "Подготовка реестров ПВСО" for the persons of
// step 1, after the medical organisation and its doctor; each is calculated, and the cases are
// written into the 1.7.7 register and handed to signing.
class RoadBenefits : public Road {
protected:
    // The medical organisation and its doctor, a therapist there, typed into their books.
    void typeMedicalOrganisationAndDoctor() {
        {
            SCOPED_TRACE("step 5, window \"Медицинские учреждения\"");
            auto *book = openFromMenu<Refbooks::Books::TfrRefMedOrg>(dma->actOrgM, WindowKind::frRefMedOrg);
            ASSERT_NE(book, nullptr);
            book->dsRefer.Append();
            set(book->dsRefer, {{"NAME", QStringLiteral("ГП № 1")}, {"OGRN", QStringLiteral("1027700000002")}});
            book->ExecuteAction(Platform::Ui::DataSetCommand::Post);
            closeChild(book);
            medOrgId = value(QStringLiteral("select id from bd_med_org where ogrn = '1027700000002'")).toInt();
            ASSERT_NE(medOrgId, 0) << shown();
        }
        SCOPED_TRACE("step 5, window \"Врачи\"");
        auto *book = openFromMenu<Refbooks::Persons::TfrRefEmplDoc>(dma->actED, WindowKind::frRefEmplDoc);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Append();
        set(book->dsRefer, {{"SURNAME", QStringLiteral("Лекарев")}, {"FSTNAME", QStringLiteral("Пётр")},
                            {"PATNAME", QStringLiteral("Ильич")}});
        book->aPost->trigger();
        ASSERT_EQ(book->dsRefer.state(), DataSetState::Browse) << shown();
        doctorId = value(QStringLiteral("select id from bd_employes_doc where surname = 'Лекарев'")).toInt();
        ASSERT_NE(doctorId, 0) << shown();
        ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), doctorId));
        ASSERT_TRUE(book->data.dsFreeInsr.Locate(QStringLiteral("ID"), medOrgId)) << "the organisation is not offered";
        book->btInsertClick();
        ASSERT_FALSE(book->data.dsInsEmp.isEmpty()) << shown();
        book->data.dsInsEmp.Edit();
        book->data.dsInsEmp.FieldByName(QStringLiteral("JOBTITLE")).setValue(QStringLiteral("Терапевт"));
        book->data.dsInsEmp.Post();
        doctorLinkId = value(QStringLiteral("select id from bd_employe_in_insured where id_employe_new = %1 and "
                                            "type_object = 2 and jobtitle = 'Терапевт'").arg(doctorId)).toInt();
        EXPECT_NE(doctorLinkId, 0) << shown();
        closeChild(book);
    }

    // The address classifier of the fund's files loaded by "Загрузка адресной базы" into the empty
    // address database a new installation has beside the main one, in the program folder.
    void loadAddressClassifier() {
        SCOPED_TRACE("step 5, \"Загрузка адресной базы\"");
        const QString database = Refbooks::Address::TQvAddress::defaultDatabasePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(database).path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_ADDRESS_DB), database));
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        // The component lives as long as the program and keeps the folder of the first test that
        // made it; each test's program has a folder of its own.
        auto *component = Refbooks::Address::TQvAddress::GetInstance(Core::ProgramRegKey);
        component->SetDatabaseName(database);
        component->SaveSettings();
        // The classifier's files, as the accountant has them from the fund: copied into a folder
        // of their own, where the load leaves its protocol.
        const QString folder = program.path() + QStringLiteral("/kladr");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char *name : {"KLADR.DBF", "STREET.DBF", "DOMA.DBF"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/tests/fixtures/kladr/") + QLatin1String(name),
                                    folder + QLatin1Char('/') + QLatin1String(name)));
        Testing::whenFileDialog([folder](const QString &) -> QString { return folder + QStringLiteral("/KLADR.DBF"); });
        dma->actLoadAddress->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Обновление базы адресов прошло успешно!"))) << shown();
    }

    // The person's registration address on the address page of "Застрахованные лица": the region,
    // street and index chosen from the classifier in "Адрес КЛАДР", the house and flat typed there.
    void typeRegistrationAddress(const QString &surname, const QString &street, const QString &house) {
        SCOPED_TRACE(QString(QStringLiteral("step 5, the address page of \"Застрахованные лица\", person ") + surname)
                         .toStdString());
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        ASSERT_NE(book, nullptr);
        const QString id = value(QStringLiteral("select id from bd_employes_insur where surname = '%1'").arg(surname));
        ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), id.toInt()));
        DataSet &addresses = book->page(TfrRefEmplIns::Address)->data;
        book->pcAddProp->setCurrentIndex(TfrRefEmplIns::Address);
        QApplication::processEvents();
        book->navInsert->trigger();
        set(addresses, {{"ID_TYPE_ADDRESS", value(QStringLiteral("select id from kl_type_address where code = 'REG'")).toInt()},
                        {"ISACTUAL", 1}});
        // The entry window is answered by a timer of this step alone, so that a window that does
        // not open leaves nothing behind to close the next step's dialogs.
        bool entrySeen = false;
        QTimer entryTimer;
        entryTimer.setInterval(10);
        QObject::connect(&entryTimer, &QTimer::timeout, [&] {
            using Entry = Refbooks::Address::TfrmAddrFull;
            auto *entry = qobject_cast<Entry *>(QApplication::activeModalWidget());
            if (!entry)
                return;
            entryTimer.stop();
            entrySeen = entry->choose(Entry::Region, QStringLiteral("77")) >= 0 && entry->choose(Entry::Street, street) >= 0;
            entry->edHouse->setText(house);
            entry->edFlat->setText(QStringLiteral("15"));
            entry->btnOk->click();
            if (entry->isVisible())
                entry->reject();
        });
        entryTimer.start();
        book->kladrButton->click();
        QApplication::processEvents();
        EXPECT_TRUE(entrySeen) << "\"Адрес КЛАДР\" did not offer the street; " << shown();
        book->navPost->trigger();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from bd_address a join bd_employes_insur e on e.id_address_main = "
                                      "a.id where e.id = %1 and a.a_home = '%2' and a.a_index <> '' and "
                                      "a.addres_code_kladr starting with '#77'").arg(id, house)),
                  1)
            << shown();
        closeChild(book);
    }

    // A row of the person typed on the detail page `page` (named `pageName`) of "Застрахованные
    // лица": inserted, its fields set to `values`, posted; gives the id of the row of `table` that
    // holds the person and `number`.
    int typeOnPage(const QString &surname, const QString &pageName, TfrRefEmplIns::Page page, const QString &table,
                   const QMap<QString, QVariant> &values, const QString &number) {
        SCOPED_TRACE(QString(QStringLiteral("step 5, the page \"") + pageName +
                             QStringLiteral("\" of \"Застрахованные лица\", person ") + surname)
                         .toStdString());
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        EXPECT_NE(book, nullptr);
        if (!book)
            return 0;
        const QString id = value(QStringLiteral("select id from bd_employes_insur where surname = '%1'").arg(surname));
        EXPECT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), id.toInt()));
        DataSet &rows = book->page(page)->data;
        book->pcAddProp->setCurrentIndex(page);
        QApplication::processEvents();
        book->navInsert->trigger();
        set(rows, values);
        book->navPost->trigger();
        const int row = value(QStringLiteral("select id from %1 where id_object_new = %2 and number = '%3'")
                                  .arg(table, id, number)).toInt();
        EXPECT_NE(row, 0) << shown();
        closeChild(book);
        return row;
    }

    // An order of the employer about the person typed on the page "Приказы"; gives its id.
    int typeOrder(const QString &surname, const QString &typeCode, const QString &number, const QDate &ordered,
                  const QDate &from, const QDate &to) {
        return typeOnPage(surname, QStringLiteral("Приказы"), TfrRefEmplIns::Order, QStringLiteral("bd_order"),
                          {{"ID_TYPE_ORDER", value(QStringLiteral("select id from kl_type_order where code = '%1'")
                                                       .arg(typeCode)).toInt()},
                           {"NUMBER", number}, {"DATE_ORDER", ordered}, {"BDATE", from}, {"EDATE", to}},
                          number);
    }

    // The person's citizenship in "Застрахованные лица": the country picked by its digital code from
    // the countries' list of the row "Цифровой код страны".
    void typeCitizenship(const QString &surname, const QString &country) {
        SCOPED_TRACE(QString(QStringLiteral("step 5, the row \"Цифровой код страны\" of \"Застрахованные лица\", "
                                            "person ") + surname).toStdString());
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        ASSERT_NE(book, nullptr);
        const QString id = value(QStringLiteral("select id from bd_employes_insur where surname = '%1'").arg(surname));
        ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), id.toInt()));
        bool offered = false;
        Testing::whenModal([&](QWidget *modal) {
            auto *list = qobject_cast<Refbooks::PickList::TfrListFind *>(modal);
            if (list && list->dsFind.Locate(QStringLiteral("name"), country)) {
                offered = true;
                list->btAcptClick();
            } else {
                modal->close();
            }
        });
        book->pickCountry();
        QApplication::processEvents();
        EXPECT_TRUE(offered) << "the countries' list did not offer " << country.toStdString();
        book->aPost->trigger();
        EXPECT_EQ(value(QStringLiteral("select c.iso_dig from bd_employes_insur e join kl_countrys c on c.id = "
                                       "e.id_country where e.id = %1").arg(id)),
                  country)
            << shown();
        closeChild(book);
    }

    // A certificate or reference of the person typed on the page "Справки, договора, свидетельства":
    // its kind (KL_REFERENCE_VIEW code), series, number and date of issue, the child's names and
    // birth date; gives its id.
    int typeReference(const QString &surname, const QString &kindCode, const QString &series, const QString &number,
                      const QDate &issued, const QDate &born, const QStringList &names) {
        return typeOnPage(surname, QStringLiteral("Справки, договора, свидетельства"), TfrRefEmplIns::Ref,
                          QStringLiteral("bd_reference"),
                          {{"ID_REFERENCE_VIEW", value(QStringLiteral("select id from kl_reference_view where code = '%1'")
                                                           .arg(kindCode)).toInt()},
                           {"SERIES", series}, {"NUMBER", number}, {"DATE_ISSUE", issued}, {"BDATE", born},
                           {"NAME1", names.value(0)}, {"NAME2", names.value(1)}, {"NAME3", names.value(2)}},
                          number);
    }

    // The first button of the editor's row: the pick-from-list dialog it opens is answered with its
    // row of the number; tells whether the dialog offered it.
    bool pickFromList(Benefits::TfrEditHL &editor, const QString &row, const QString &number) {
        SCOPED_TRACE(QString(QStringLiteral("step 5, the pick of the editor's row ") + row).toStdString());
        bool offered = false;
        Testing::whenModal([&](QWidget *modal) {
            auto *list = qobject_cast<Refbooks::PickList::TfrListFind *>(modal);
            if (list && list->dsFind.Locate(QStringLiteral("NUMBER"), number)) {
                offered = true;
                list->btAcptClick();
            } else {
                modal->close();
            }
        });
        editor.vgrReglament->clickRowButton(row, 0);
        QApplication::processEvents();
        EXPECT_TRUE(offered) << "the list did not offer " << number.toStdString() << "; " << shown();
        return offered;
    }

    // A paper certificate's case of the kind for the person, made by the journal's wizard and typed
    // into the editor: the certificate, the release from work by the doctor, the person's identity
    // document and account, the earnings of the two years before; then posted and calculated.
    // Tells whether the calculation ran.
    bool typeCase(Benefits::TfrmHL &journal, const QString &kind, const QString &surname, int n,
                  const QMap<QString, QVariant> &own, const std::function<void(Benefits::TfrEditHL &)> &more = {}) {
        SCOPED_TRACE("step 5, a case of kind " + kind.toStdString());
        const bool wizardSeen = runNewRecordWizard(journal.actNewHL, [&](TfrmNewRecord &wizard) {
            for (int i = 0; i < wizard.cxViewAid->count(); ++i)
                if (wizard.cxViewAid->itemText(i).startsWith(kind + QStringLiteral(" [")))
                    wizard.cxViewAid->setCurrentIndex(i);
            for (int i = 0; i < wizard.cxEmploye->count(); ++i)
                if (wizard.cxEmploye->itemText(i).startsWith(surname))
                    wizard.cxEmploye->setCurrentIndex(i);
        });
        EXPECT_TRUE(wizardSeen);
        auto *editor = qobject_cast<Benefits::TfrEditHL *>(dma->Windows.instance(WindowKind::frEditHL));
        EXPECT_NE(editor, nullptr) << "the case editor did not open; " << shown();
        if (!editor)
            return false;
        const QString person =
            value(QStringLiteral("select id from bd_employes_insur where surname = '%1'").arg(surname));
        const QString number = QStringLiteral("91000000000%1").arg(n);
        QMap<QString, QVariant> values{
            {"NUMBER", number}, {"ISFIRST", 1}, {"DATE_OUT", QDate(2024, 3, 1)},
            {"BDATE_LIBERATION1", QDate(2024, 3, 1)}, {"EDATE_LIBERATION1", QDate(2024, 3, 10)},
            {"ID_EMPLOYES_DOCTOR1_NEW", doctorId}, {"ID_DOCTOR_INSURED_1", doctorLinkId},
            {"PAYMENT_TYPE", 1}, {"ID_EMP_ACCOUNT", value(QStringLiteral("select id from bd_account where "
                                                                         "id_employes_new = %1").arg(person))},
            {"ACCOUNT_BIC", QStringLiteral("044525225")}, {"ACCOUNT_NAME", QStringLiteral("ПАО Сбербанк")},
            {"ACCOUNT", QStringLiteral("40817810938160925982")}, {"YEAR1", 2022}, {"YEAR2", 2023},
            {"BASE_SUM1", 800000}, {"BASE_SUM2", 800000}, {"CALC_METHOD", 1}, {"KF_SHORT_DAY", 1},
            {"AGE_YEAR_INSURED", 10}, {"AGE_MONTH_INSURED", 0}, {"OWNER_FLAG", 1},
            // The two years of earnings hold 730 calendar days; Moscow has no regional coefficient.
            {"BASE_CALC_DAYS", 730},
            {"ID_REGION_KOEFF", value(QStringLiteral("select id from kl_region_koeff where code = '1'"))}};
        for (auto it = own.begin(); it != own.end(); ++it)
            values.insert(it.key(), it.value());
        DataSet &hl = DM->dsEditHL;
        // Typed one by one, as the editor's controls put the case back into edit for each value.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (hl.state() == DataSetState::Browse)
                hl.Edit();
            EXPECT_NE(hl.state(), DataSetState::Inactive) << it.key().toStdString() << "; " << shown();
            if (hl.state() == DataSetState::Inactive)
                return false;
            hl.FieldByName(it.key()).setValue(it.value());
        }
        if (more)
            more(*editor);
        editor->actPostHL->trigger();
        QApplication::processEvents();
        EXPECT_EQ(hl.state(), DataSetState::Browse) << shown();
        editor->actCalc->trigger();
        QApplication::processEvents();
        const bool calculated = rows(QStringLiteral("select count(*) from bd_calc_hl c join bd_hl h on h.id = c.id_hl "
                                                    "where h.number = '%1'").arg(number)) > 0;
        EXPECT_TRUE(calculated) << "not calculated; " << shown();
        closeChild(editor);
        return calculated;
    }

    // The journal's 1.7.7 register of the listed cases of the numbers (every listed case when none
    // is given), answered Yes to signing; the file written.
    QString writeRegister(Benefits::TfrmHL &journal, bool &handed, const QStringList &numbers = {}) {
        SCOPED_TRACE("step 5, \"Реестр 1.7.7\" of the benefit journal");
        if (numbers.isEmpty()) {
            journal.grHLTWv->selectAll();
        } else {
            journal.grHLTWv->clearSelection();
            const std::vector<int> listed = journal.grHLTWv->rows()->records();
            const Platform::Db::Field &number = DM->dsHL.FieldByName(QStringLiteral("NUMBER"));
            for (size_t i = 0; i < listed.size(); ++i)
                if (numbers.contains(number.valueAt(listed[i]).toString()))
                    journal.grHLTWv->selectionModel()->select(journal.grHLTWv->model()->index(int(i), 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QString written;
        journal.chooseRegisterFile = [&](const QString &proposed, const QString &) {
            written = program.path() + QLatin1Char('/') + QFileInfo(proposed).fileName();
            return written;
        };
        journal.askSign = [] { return true; };
        journal.openSigning = [&] { handed = true; };
        journal.acVers177->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(journal.HLListErrors.isEmpty()) << journal.HLListErrors.join(u'\n').toStdString();
        return written;
    }
    static int registerRows(const QString &path) {
        QFile xml(path);
        return xml.open(QIODevice::ReadOnly) ? int(xml.readAll().count("<ROW>")) : -1;
    }

    // The child of the second person, born on 10.07.2024: the civil registry's birth certificate and
    // its Form 24 reference, and the employer's order of the care leave up to the age of one and a
    // half, typed into the person's book.
    struct ChildDocuments {
        int certificate = 0, form24 = 0, care = 0;
    };
    ChildDocuments typeChildDocuments() {
        const QStringList child{QStringLiteral("Петров"), QStringLiteral("Олег"), QStringLiteral("Иванович")};
        ChildDocuments d;
        d.certificate = typeReference(QStringLiteral("Петрова"), QStringLiteral("BIR"), QStringLiteral("II-МЮ"),
                                      QStringLiteral("654321"), QDate(2024, 7, 15), QDate(2024, 7, 10), child);
        d.form24 = typeReference(QStringLiteral("Петрова"), QStringLiteral("24"), QString(), QStringLiteral("2417"),
                                 QDate(2024, 7, 15), QDate(2024, 7, 10), child);
        d.care = typeOrder(QStringLiteral("Петрова"), QStringLiteral("CAR"), QStringLiteral("21-у"), QDate(2024, 7, 18),
                           QDate(2024, 7, 19), QDate(2026, 1, 10));
        return d;
    }

    // The birth grant of the child, its Form 24 reference and birth certificate picked in the editor.
    bool typeBirthGrant(Benefits::TfrmHL &journal, const ChildDocuments &d) {
        const bool calculated =
            typeCase(journal, QStringLiteral("4"), QStringLiteral("Петрова"), 4,
                     {{"COUNT_BABY", 1}, {"BDATE_PERIOD", QDate(2024, 7, 10)}, {"EDATE_PERIOD", QDate(2024, 7, 10)},
                      {"BDATE_LIBERATION1", QVariant()}, {"EDATE_LIBERATION1", QVariant()}},
                     [&](Benefits::TfrEditHL &editor) {
                         pickFromList(editor, QStringLiteral("vgrREF_24_NO"), QStringLiteral("2417"));
                         pickFromList(editor, QStringLiteral("vgrCERT_NO"), QStringLiteral("654321"));
                     });
        EXPECT_EQ(value(QStringLiteral("select id_reference_f24 || '/' || id_reference_base from bd_hl where number = "
                                       "'910000000004'")),
                  QStringLiteral("%1/%2").arg(d.form24).arg(d.certificate));
        return calculated;
    }

    // The care of the first child by its mother, not deprived of maternity, with no other child's
    // documents; the birth certificate and the care-leave order picked in the editor, whose leave
    // start the case takes from the order.
    bool typeChildCare(Benefits::TfrmHL &journal, const ChildDocuments &d) {
        const bool calculated =
            typeCase(journal, QStringLiteral("5"), QStringLiteral("Петрова"), 5,
                     {{"COUNT_BABY", 1}, {"BDATE_PERIOD", QDate(2024, 7, 19)}, {"EDATE_PERIOD", QDate(2024, 8, 31)},
                      {"BDATE_LIBERATION1", QVariant()}, {"EDATE_LIBERATION1", QVariant()}, {"CHILD_SER", 1},
                      {"MN_OUT", 0}, {"MULTPATR", 0}, {"OTHER_CHILD_FLAG_BR", 0}, {"OTHER_CHILD_FLAG_DT", 0}},
                     [&](Benefits::TfrEditHL &editor) {
                         pickFromList(editor, QStringLiteral("vgrCERT_NO"), QStringLiteral("654321"));
                         pickFromList(editor, QStringLiteral("vgrHOLID_ORD_NO"), QStringLiteral("21-у"));
                     });
        EXPECT_EQ(value(QStringLiteral("select h.id_reference_base || '/' || h.id_order_care || '/' || v.holid_dt_st "
                                       "from bd_hl h join v_hl_record v on v.id = h.id where h.number = "
                                       "'910000000005'")),
                  QStringLiteral("%1/%2/2024-07-19").arg(d.certificate).arg(d.care));
        return calculated;
    }

    // Steps 1 and 5 up to the journal: the employer and the two persons with their addresses, the
    // medical organisation and its doctor, the address classifier.
    Benefits::TfrmHL *typeUpToTheJournal() {
        typeEmployerAndPersons();
        if (HasFatalFailure())
            return nullptr;
        typeMedicalOrganisationAndDoctor();
        if (HasFatalFailure())
            return nullptr;
        loadAddressClassifier();
        if (HasFatalFailure())
            return nullptr;
        typeRegistrationAddress(QStringLiteral("Иванов"), QStringLiteral("0001"), QStringLiteral("3"));
        typeRegistrationAddress(QStringLiteral("Петрова"), QStringLiteral("0002"), QStringLiteral("12"));
        if (HasFatalFailure())
            return nullptr;
        return openFromMenu<Benefits::TfrmHL>(dma->actHL, WindowKind::frmHL);
    }

    int medOrgId = 0, doctorId = 0, doctorLinkId = 0;
};

// A maternity case of the second person, calculated and written alone into the 1.7.7 register,
// which goes to signing.
TEST_F(RoadBenefits, Step5_AMaternityCaseCalculatedAndWrittenIntoARegister) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    typeMedicalOrganisationAndDoctor();
    ASSERT_FALSE(HasFatalFailure());
    loadAddressClassifier();
    ASSERT_FALSE(HasFatalFailure());
    typeRegistrationAddress(QStringLiteral("Иванов"), QStringLiteral("0001"), QStringLiteral("3"));
    typeRegistrationAddress(QStringLiteral("Петрова"), QStringLiteral("0002"), QStringLiteral("12"));
    ASSERT_FALSE(HasFatalFailure());
    auto *journal = openFromMenu<Benefits::TfrmHL>(dma->actHL, WindowKind::frmHL);
    ASSERT_NE(journal, nullptr);
    // The employer's order of the maternity leave, which the case names.
    const int leave = typeOrder(QStringLiteral("Петрова"), QStringLiteral("04"), QStringLiteral("15-о"),
                                QDate(2024, 2, 28), QDate(2024, 3, 1), QDate(2024, 7, 18));
    ASSERT_TRUE(typeCase(*journal, QStringLiteral("2"), QStringLiteral("Петрова"), 2,
                         {{"ID_CAUSE_DISABILITY1", value(QStringLiteral("select id from kl_cause_disability where code = '05'"))},
                          {"BDATE_LIBERATION1", QDate(2024, 3, 1)}, {"EDATE_LIBERATION1", QDate(2024, 7, 18)},
                          {"BDATE_PERIOD", QDate(2024, 3, 1)}, {"EDATE_PERIOD", QDate(2024, 7, 18)},
                          {"DATE_WORK", QDate(2024, 7, 19)}, {"ID_ORDER_BER", leave}}));
    EXPECT_GT(value(QStringLiteral("select summ_krv from bd_hl where number = '910000000002'")).toDouble(), 0.0);
    bool handed = false;
    const QString written = writeRegister(*journal, handed);
    ASSERT_FALSE(written.isEmpty()) << shown();
    EXPECT_EQ(registerRows(written), 1) << shown();
    EXPECT_TRUE(handed) << "not handed to signing; " << shown();
}

// The four kinds: an illness of the first person, maternity, a birth grant and child care of the
// second, each checked and calculated, and written together into one register.
TEST_F(RoadBenefits, Step5_FourKindsCalculatedAndWrittenIntoOneRegister) {
    Benefits::TfrmHL *journal = typeUpToTheJournal();
    ASSERT_NE(journal, nullptr);
    // An illness's register row names the person's citizenship.
    typeCitizenship(QStringLiteral("Иванов"), QStringLiteral("643"));
    const QVariant illness = value(QStringLiteral("select id from kl_cause_disability where code = '01'"));
    int calculated = 0;
    // The illness's excluded period, typed on the editor's page of excluded periods.
    const auto excludedPeriod = [&](Benefits::TfrEditHL &editor) {
        SCOPED_TRACE("step 5, the page \"Свод данных по периодам исключения ВН\"");
        editor.pcEditHL->setCurrentIndex(Benefits::TfrEditHL::pgPeriodsExcl);
        QApplication::processEvents();
        DataSet &periods = Benefits::excludedPeriods(*DM).dsPERIODS_EXCL;
        ASSERT_TRUE(periods.isActive());
        periods.Append();
        periods.FieldByName(QStringLiteral("ID_VID_EXCL"))
            .setValue(value(QStringLiteral("select id from kl_vid_excl where num = '1'")));
        periods.FieldByName(QStringLiteral("START_DATE")).setValue(QDate(2024, 3, 4));
        periods.FieldByName(QStringLiteral("END_DATE")).setValue(QDate(2024, 3, 5));
        periods.Post();
        EXPECT_EQ(rows(QStringLiteral("select count(*) from db_periods_excl where bdate = '2024-03-04'")), 1) << shown();
    };
    calculated += typeCase(*journal, QStringLiteral("1"), QStringLiteral("Иванов"), 1,
                           {{"ID_CAUSE_DISABILITY1", illness}, {"BDATE_PERIOD", QDate(2024, 3, 1)},
                            {"EDATE_PERIOD", QDate(2024, 3, 10)}, {"DATE_WORK", QDate(2024, 3, 11)}},
                           excludedPeriod);
    const int leave = typeOrder(QStringLiteral("Петрова"), QStringLiteral("04"), QStringLiteral("15-о"),
                                QDate(2024, 2, 28), QDate(2024, 3, 1), QDate(2024, 7, 18));
    calculated += typeCase(*journal, QStringLiteral("2"), QStringLiteral("Петрова"), 2,
                           {{"ID_CAUSE_DISABILITY1", value(QStringLiteral("select id from kl_cause_disability where code = '05'"))},
                            {"EDATE_LIBERATION1", QDate(2024, 7, 18)}, {"BDATE_PERIOD", QDate(2024, 3, 1)},
                            {"EDATE_PERIOD", QDate(2024, 7, 18)}, {"DATE_WORK", QDate(2024, 7, 19)},
                            {"ID_ORDER_BER", leave}});
    const ChildDocuments documents = typeChildDocuments();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(documents.certificate * documents.form24 * documents.care, 0);
    calculated += typeBirthGrant(*journal, documents);
    calculated += typeChildCare(*journal, documents);
    EXPECT_EQ(calculated, 4);
    for (const char *number : {"910000000004", "910000000005"})
        EXPECT_GT(value(QStringLiteral("select summ_krv from bd_hl where number = '%1'").arg(QLatin1String(number)))
                      .toDouble(),
                  0.0)
            << number;
    bool handed = false;
    const QString written = writeRegister(*journal, handed);
    EXPECT_EQ(registerRows(written), 4) << shown();
    EXPECT_TRUE(handed) << "not handed to signing; " << shown();
    // The birth grant's row names the kind of the Form 24 reference it was given.
    QFile xml(written);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("<REF_TYPE>24</REF_TYPE>"));
}

} // namespace
