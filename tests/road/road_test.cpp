// The roads of an accountant on the database a new installation gets: a copy of the very database
// the build makes, nothing inserted by SQL, every step driven through the windows the main window
// opens. A failing step says which window and which step.
//
// Road.*         the steps that work;
// RoadWaiting.*  steps written ahead of the work they need; each is registered as an expected
//                failure named after that work, so the day it passes its registration changes.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/new_record_wizard.h>
#include <core/shell/window_registry.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <refbooks/books/address_page.h>
#include <refbooks/books/edit_panel.h>
#include <benefits/editor/case_editor_window.h>
#include <benefits/journal/journal_window.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/person_window.h>
#include <report4/form4a/form4a_editor_window.h>
#include <report4/form4a/form4a_list_window.h>
#include <report4xml/dialog/form4a_export_dialog.h>
#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <tests/platform/print/print_test_support.h>
#include <report4/editor/edition_commands.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2017/editor_window_2017.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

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
#include <QPlainTextEdit>
#include <QPushButton>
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
    void typePerson(const QString &surname, const QString &name, const QString &snils, int sex) {
        SCOPED_TRACE(QString(QStringLiteral("step 1, window \"Застрахованные лица\", person ") + surname).toStdString());
        auto *book = openFromMenu<TfrRefEmplIns>(dma->actEIns, WindowKind::frRefEmplIns);
        ASSERT_NE(book, nullptr);
        book->dsRefer.Insert();
        set(book->dsRefer, {{"SURNAME", surname}, {"FSTNAME", name}, {"PATNAME", QStringLiteral("Иванович")},
                            {"BIRTHDAY", QDate(1985, 3, 14)}, {"SEX", sex}, {"IS_RESIDENT", 1}, {"SNILS", snils},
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

class RoadWaiting : public Road {};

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
    auto *list = openFromMenu<Report4::TfrmF4>(dma->actF4, WindowKind::frmF4);
    ASSERT_NE(list, nullptr);
    const bool wizardSeen = runNewRecordWizard(list->actNew, [](TfrmNewRecord &wizard) {
        wizard.cxYear->setCurrentIndex(wizard.cxYear->findText(QStringLiteral("2013")));
        wizard.cxQuart->setCurrentIndex(wizard.cxQuart->findText(QStringLiteral("3")));
    });
    ASSERT_TRUE(wizardSeen) << "the wizard did not open";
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

TEST_F(Road, Step2_TheReportOf2017PrintedToPdf) {
    typeEmployerAndPersons();
    ASSERT_FALSE(HasFatalFailure());
    auto *editor = createReport2017();
    ASSERT_NE(editor, nullptr) << shown();
    typeAndCheckReport2017(*this, editor);
    SCOPED_TRACE("step 2, the command \"Печать\" of the 2017 editor");
    const QString pdf = program.path() + QStringLiteral("/f4_2017.pdf");
    int pages = 0;
    editor->FCommands->showPrint = [&](const Platform::Print::PreparedReport &d) {
        pages = d.pageCount();
        Platform::Print::writePdf(d, pdf);
    };
    editor->FCommands->actFRPrint->trigger();
    QApplication::processEvents();
    ASSERT_GE(pages, 1) << "nothing was printed; " << shown();
    const QString text = Testing::pdfText(pdf);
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
    const QStringList before = Testing::firstColumn(
        db.params(), QStringLiteral("select vreg_num || '|' || coalesce(t1r1c2, 0) || '|' || coalesce(t1r4c2, 0) "
                                    "from bd_f4"));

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
    EXPECT_EQ(Testing::firstColumn(second.params(),
                                   QStringLiteral("select vreg_num || '|' || coalesce(t1r1c2, 0) || '|' || "
                                                  "coalesce(t1r4c2, 0) from bd_f4")),
              before)
        << shown();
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

} // namespace
