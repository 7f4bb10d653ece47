// The prints of the certificate journal, opened from the main window on the embedded database:
// the benefit cases copied from the selected certificates are printed, each found by its number
// and its person's SNILS, whatever its id.
#include <sickleave/journal/journal_window.h>

#include <benefits/editor/case_editor_window.h>
#include <benefits/journal/journal_window.h>

#include <app/subsystems.h>
#include <benefits/print/case_prints.h>
#include <benefits/print/print_boxes.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/shell_open.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/print/output.h>
#include <platform/ui/db_grid.h>
#include <refbooks/books/book_hooks.h>
#include <tests/platform/print/print_test_support.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Benefits::CasePrints;
using Core::WindowKind;
using Platform::Print::PreparedReport;
using SickLeave::TfrmELNJournal;

// Insurers Ромашка (501) and Лютик (502). Certificates and the cases copied from them:
// 1 111111111111 of Антонова (Ромашка) → case 40, temporary disability;
// 2 333333333333 of Борисов (Лютик) → case 42;
// 3 555555555555 of Антонова, not copied;
// 4 444444444444 of Антонова → case 41, child care;
// 5 000000000000 of Борисов → case 43, birth grant (no certificate of its own).
// Case 44 has number 111111111111 too but belongs to another person.
class CertificatePrints : public Testing::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        QDir(Core::AppPath).mkpath(QStringLiteral("TEMPLATE"));
        for (const char *name : {"LN", "reestr123", "reestr4", "reestr5", "requestword", "inventoryword"})
            QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name) + QStringLiteral(".vpt"),
                        CasePrints::templatePath(QLatin1String(name)));
        QStringList sql{
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, dop_num, kps_num, phones) values (501, "
                           "'Ромашка', '7701000001', '123', '91001', '4951234')"),
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (502, 'Лютик', '7701000002')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname, snils) values (11, "
                           "'Антонова', 'Анна', 'Ивановна', '112-233-445 95')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils) values (12, 'Борисов', "
                           "'Борис', '222-333-444 55')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils) values (13, 'Другая', "
                           "'Дарья', '999-999-999 99')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (22, 12, 502, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (23, 13, 501, 1, 1)"),
        };
        const char *cases[][5] = {{"40", "11", "21", "2", "111111111111"},
                                  {"41", "11", "21", "6", "444444444444"},
                                  {"42", "12", "22", "2", "333333333333"},
                                  {"43", "12", "22", "5", "000000000000"},
                                  {"44", "13", "23", "2", "111111111111"}};
        for (const auto &c : cases)
            sql << QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, "
                                  "id_status, number, date_out) values (%1, %2, %3, %4, 1, '%5', '2024-03-01')")
                       .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3]),
                            QLatin1String(c[4]));
        const char *certificates[][3] = {{"1", "111111111111", "11"},
                                         {"2", "333333333333", "12"},
                                         {"3", "555555555555", "11"},
                                         {"4", "444444444444", "11"},
                                         {"5", "000000000000", "12"}};
        for (const auto &c : certificates)
            sql << QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_status) values (%1, '%2', %3, 6)")
                       .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]));
        db.run(sql);
        startProgram(db.params());
        dma->actELNJournal->trigger();
        QApplication::processEvents();
        journal = qobject_cast<TfrmELNJournal *>(dma->Windows.instance(WindowKind::frmELNJournal));
        ASSERT_TRUE(journal);
        hook(journal->prints());
    }
    // Previews are recorded instead of shown; every case passes its check.
    void hook(CasePrints &p) {
        p.show = [this](const PreparedReport &document, const QString &) { previews.push_back(document); };
        p.designRequested = [this] { return design; };
        p.checkCase = [this](int id, int &res, QStringList &) {
            checked << id;
            res = 0;
        };
    }

    Platform::Db::DataSet &list() { return Core::DM->dsELNJournal; }
    void select(std::initializer_list<int> ids) {
        QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
        sel->clearSelection();
        const Platform::Db::Field &f = list().FieldByName(QStringLiteral("ID"));
        for (int id : ids)
            for (int r = 0; r < list().RecordCount(); ++r)
                if (f.valueAt(r).toInt() == id)
                    sel->select(journal->grHLTWv->model()->index(r, 1),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QApplication::processEvents();
    }
    QString pdfOf(const PreparedReport &document) {
        const QString path = programDir.filePath(QStringLiteral("out.pdf"));
        Platform::Print::writePdf(document, path);
        return Testing::pdfText(path);
    }
    static QHash<QString, QString> boxTexts(const PreparedReport &document) {
        QHash<QString, QString> out;
        for (int p = 0; p < document.pageCount(); ++p)
            for (const auto &item : document.page(p).items)
                if (!item.name.isEmpty())
                    out.insert(item.name, document.itemText(p, item));
        return out;
    }
    static QString runOf(const QHash<QString, QString> &texts, const char *column) {
        for (const Benefits::ColumnRun &r : Benefits::CertificateRequestRuns())
            if (QLatin1String(r.column) == QLatin1String(column)) {
                QString s;
                for (int n : r.run.numbers())
                    s += texts.value(QStringLiteral("Memo") + QString::number(n), QStringLiteral("?"));
                return s;
            }
        return QStringLiteral("<no run>");
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QPointer<TfrmELNJournal> journal;
    std::vector<PreparedReport> previews;
    QList<int> checked;
    bool design = false;
};

TEST(CasesOfCertificates, FindTheCopiedCaseByNumberAndPersonAndLeaveOutTheOthers) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, snils) values (11, 'А', '1')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, snils) values (13, 'Б', '2')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, number) values (44, 13, 2, '111')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, number) values (40, 11, 2, '111')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, number) values (45, 11, 2, '111')"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new) values (1, '111', 11)"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new) values (2, '1_1', 11)"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new) values (3, '111', 11)")});
    Core::TDM dm;
    dm.BASE.connect(db.params());
    // The first case of the number and person, found as the copy finds it; the same case once.
    EXPECT_EQ(SickLeave::CasesOfCertificates(dm.Transact, {2, 1, 3, 99}), QList<int>{40});
}

TEST_F(CertificatePrints, RegistersPrintTheCopiedCasesAndRefuseWhatTheyDoNotTake) {
    // Certificate 1's case has the id 40: the register prints that case, the uncopied 3 is left out.
    select({1, 3});
    journal->actPrintReestr123->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(checked, QList<int>{40});
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("111111111111"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Антонова")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("555555555555")));
    EXPECT_EQ(list().FieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_TRUE(messages.shown().empty());

    // Two insurers: refused before the check set or the register rows are opened.
    select({1, 2});
    CasePrints &p = journal->prints();
    p.dsHLExportXML.Close();
    p.dsRepHospL155.Close();
    journal->actPrintReestr5->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Для печати реестра необходимо выбрать ЛН только одного страхователя."));
    EXPECT_FALSE(p.dsHLExportXML.isActive());
    EXPECT_FALSE(p.dsRepHospL155.isActive());
    EXPECT_EQ(p.dsHLExportXML.name(), QStringLiteral("dsELNJournalExportXML"));

    // A child-care case in register 4.
    select({4});
    journal->actPrintReestr4->trigger();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text,
              QStringLiteral("Вид пособия выбранного отчета не соответствует печатному варианту отчета."));
    // Only certificates not copied: nothing to print.
    select({3});
    journal->actPrintReestr4->trigger();
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[2].text, QStringLiteral("Для печати отчета необходимо выбрать один или несколько ЛН."));
    EXPECT_EQ(previews.size(), 1u);
}

TEST_F(CertificatePrints, RequestLeavesTheCertificateBoxesOfANumberlessCaseEmpty) {
    select({5, 1});
    journal->actPrintRequest->trigger();
    ASSERT_EQ(previews.size(), 2u);
    // One form per case, in the journal's order: 40 (Антонова) first, then 43 (000000000000).
    const auto numberless = boxTexts(previews[1]);
    EXPECT_EQ(runOf(numberless, "HL_NUM"), QString());
    EXPECT_EQ(runOf(numberless, "HL_DATEOUT"), QString());
    EXPECT_EQ(runOf(numberless, "ZNAME1"), QStringLiteral("БОРИСОВ"));
    const auto real = boxTexts(previews[0]);
    EXPECT_EQ(runOf(real, "HL_NUM"), QStringLiteral("111111111111"));
    EXPECT_EQ(runOf(real, "HL_DATEOUT"), QStringLiteral("010324"));
    EXPECT_EQ(runOf(real, "ZNAME1"), QStringLiteral("АНТОНОВА"));
    const QString pdf = pdfOf(previews[0]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Заявление о выплате пособия"))) << pdf.toStdString();
}

TEST_F(CertificatePrints, InventoryListsTheCopiedCasesOfEachInsurer) {
    select({1, 4, 2});
    journal->actPrintInventory->trigger();
    ASSERT_EQ(previews.size(), 2u);
    const QString pdf = pdfOf(previews[0]) + pdfOf(previews[1]);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Опись заявлений и документов"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("444444444444")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("333333333333")));
    // Ромашка's registration and additional numbers in the two groups.
    bool found = false;
    for (const PreparedReport &r : previews) {
        const auto t = boxTexts(r);
        if (t.value(QStringLiteral("Memo114")) == u"7" && t.value(QStringLiteral("Memo124")) == u"1")
            found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(CertificatePrints, ShiftOpensTheTemplateInsteadOfThePreview) {
    QStringList opened;
    const Core::ShellOpener previous = Core::setShellOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    design = true;
    select({2});
    journal->actPrintReestr123->trigger();
    journal->actPrintRequest->trigger();
    Core::setShellOpener(previous);
    EXPECT_EQ(opened, (QStringList{CasePrints::templatePath(QStringLiteral("reestr123")),
                                   CasePrints::templatePath(QStringLiteral("requestword"))}));
    EXPECT_TRUE(previews.empty());
}

// The benefit journal and the case editor opened from the main window: every item of the main
// window's "Печать ЛН" menu and of the editor's print menu puts out its form.
TEST_F(CertificatePrints, BenefitPrintsRunFromTheMainWindowAndTheEditorMenus) {
    dma->actHL->trigger();
    QApplication::processEvents();
    auto *cases = qobject_cast<Benefits::TfrmHL *>(dma->Windows.instance(WindowKind::frmHL));
    ASSERT_TRUE(cases);
    hook(cases->prints());
    Platform::Db::DataSet &hl = Core::DM->dsHL;
    ASSERT_TRUE(hl.Locate(QStringLiteral("ID"), 40));
    QItemSelectionModel *sel = cases->grHLTWv->selectionModel();
    sel->clearSelection();
    const std::vector<int> shown = cases->grHLTWv->rows()->records();
    for (size_t i = 0; i < shown.size(); ++i)
        if (hl.FieldByName(QStringLiteral("ID")).valueAt(shown[i]).toInt() == 40)
            sel->select(cases->grHLTWv->model()->index(int(i), 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Q_EMIT window->dxPopupPrint->aboutToShow();
    const QList<QAction *> items = window->dxBarSubItemPrtHL->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(window->dxBarSubItemPrtHL->menuAction()->isVisible());
    for (QAction *a : items)
        a->trigger();
    // Register 123, the request and the inventory; registers 4 and 5 refuse a temporary disability.
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_TRUE(pdfOf(previews[0]).contains(QStringLiteral("Реестр сведений")));
    EXPECT_TRUE(pdfOf(previews[1]).contains(QStringLiteral("Заявление о выплате пособия")));
    EXPECT_TRUE(pdfOf(previews[2]).contains(QStringLiteral("Опись заявлений и документов")));
    EXPECT_EQ(messages.shown().size(), 2u);

    previews.clear();
    ASSERT_TRUE(hl.Locate(QStringLiteral("ID"), 40));
    cases->actEditHL->trigger();
    QApplication::processEvents();
    auto *editor = qobject_cast<Benefits::TfrEditHL *>(dma->Windows.instance(WindowKind::frEditHL));
    ASSERT_TRUE(editor);
    hook(editor->prints());
    auto *menu = editor->findChild<QMenu *>(QStringLiteral("pmPrintLN"));
    ASSERT_TRUE(menu);
    for (QAction *a : menu->actions()) {
        // The separator is a line, not a caption of dashes.
        if (a->isSeparator())
            EXPECT_TRUE(a->text().isEmpty());
        if (a->objectName() != u"actSetPr" && !a->isSeparator())
            a->trigger();
    }
    // All sections, the doctor's and the employer's.
    EXPECT_EQ(previews.size(), 3u);
}

} // namespace
