#include <benefits/import/import_2d.h>

#include <app/subsystems.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/scan_input_dialog.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <refbooks/books/book_hooks.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Core::WindowKind;

// A version "01" record of a paper certificate as a scanner gives it.
QString scannedRecord(const QString &surname = QStringLiteral("Кузнецова")) {
    QStringList f(63);
    f[5] = QStringLiteral("01");
    f[6] = QStringLiteral("900000000001");     // LN_CODE
    f[8] = QStringLiteral("1");                // PRIMARY_FLAG
    f[10] = QStringLiteral("01.02.2024");      // LN_DATE
    f[11] = QStringLiteral("ГБУЗ Поликлиника 2");
    f[12] = QStringLiteral("г. Тверь, ул. Новая, 3");
    f[13] = QStringLiteral("1026900000002");
    f[14] = surname;
    f[15] = QStringLiteral("Мария");
    f[16] = QStringLiteral("Олеговна");
    f[17] = QStringLiteral("10.03.1985");
    f[18] = QStringLiteral("1");
    f[19] = QStringLiteral("ООО \"Лютик\"");
    f[20] = QStringLiteral("1");
    f[21] = QStringLiteral("01");              // REASON1
    f[47] = QStringLiteral("01.02.2024");      // TREAT1_DT1
    f[48] = QStringLiteral("09.02.2024");      // TREAT1_DT2
    f[49] = QStringLiteral("Терапевт");
    f[50] = QStringLiteral("Сидоров П.И.");
    f[61] = QStringLiteral("10.02.2024");      // RETURN_DATE_LPU
    return f.join(u'!') + u'!';
}

// The program as main() puts it together, on a fresh database.
class Scan2D : public Testing::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        // An id of 1 would mean "no case" to the command.
        db.run({QStringLiteral("set generator gen_bd_hl_id to 100")});
        startProgram(db.params());
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(Core::DM->TransactionLup, sql); }
    int cases() { return scalar(QStringLiteral("select count(*) from bd_hl")).toInt(); }
    // Scans the text into the 2D-code dialog of the main window's command and presses "Создать ЛН".
    void scan(const QString &text) {
        Testing::whenModal([text](QWidget *modal) {
            auto *dialog = qobject_cast<Core::TfrmInputDlg *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->cxMemoScan->setPlainText(text);
            dialog->cxButtonOk->click();
        });
        dmm->act2DCode->trigger();
        QApplication::processEvents();
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
};

TEST_F(Scan2D, ScannedRecordFromTheJournalBecomesACaseOpenInItsEditor) {
    dmm->UpdateActions();
    EXPECT_FALSE(dmm->act2DCode->isEnabled()); // no journal yet
    dma->actHL->trigger();
    QApplication::processEvents();
    ASSERT_NE(dma->Windows.instance(WindowKind::frmHL), nullptr);
    dmm->UpdateActions();
    ASSERT_TRUE(dmm->act2DCode->isEnabled());

    scan(scannedRecord());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(cases(), 1); // committed: another transaction sees it
    const int id = scalar(QStringLiteral("select id from bd_hl")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select h.number || '|' || e.surname || '|' || e.fstname || '|' || m.name || '|' || "
                                    "h.bdate_liberation1 || '|' || h.date_work || '|' || h.isfirst || '|' || i.name "
                                    "from bd_hl h join bd_employes_insur e on e.id = h.id_employes_new "
                                    "join bd_med_org m on m.id = h.id_insured_med_new "
                                    "join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured "
                                    "join bd_insureds_org i on i.id = ei.id_insureds_new"))
                  .toString(),
              QStringLiteral("900000000001|Кузнецова|Мария|ГБУЗ Поликлиника 2|2024-02-01|2024-02-10|1|ООО \"Лютик\""));
    ASSERT_NE(dma->Windows.instance(WindowKind::frEditHL), nullptr);
    EXPECT_EQ(Core::DM->dsEditHL.FieldByName(QStringLiteral("ID")).asInteger(), id);
}

TEST_F(Scan2D, SeveralRecordsMakeOneCaseEachAndABadOneMakesNone) {
    dma->actHL->trigger();
    QApplication::processEvents();
    // The second record names no medical organisation: its case is refused as a whole, the
    // first one stays, and the journal lists what was made.
    QString bad = scannedRecord(QStringLiteral("Орлова"));
    bad.replace(QStringLiteral("ГБУЗ Поликлиника 2"), QString()).replace(QStringLiteral("1026900000002"), QString());
    scan(scannedRecord() + QStringLiteral("\n~\n") + bad + QStringLiteral("\n~\n"));
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Ошибка :"))) << messages.texts().first().toStdString();
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Не определено Мед. учреждение")));
    EXPECT_TRUE(messages.texts().first().endsWith(QStringLiteral("Ошибка обработки данных [процедура PR_INSERT_TEMP1]!")));
    EXPECT_EQ(cases(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur where surname = 'Орлова'")).toInt(), 0);
    EXPECT_EQ(dma->Windows.instance(WindowKind::frEditHL), nullptr);
    EXPECT_EQ(Core::DM->dsHL.RecordCount(), 1);
}

TEST_F(Scan2D, AFailedStoreRunsNothingAndANullResultKeepsTheCallersId) {
    Benefits::Import::TImport2DCode import(*Core::DM, dma->Windows);
    // A value too long for its line fails the store at that line: no procedure, no case.
    QString tooLong = scannedRecord();
    tooLong.replace(QStringLiteral("Кузнецова"), QString(5000, u'к'));
    int newId = 7;
    import.Import2DCode(tooLong, newId);
    EXPECT_EQ(newId, 7);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Ошибка при записи в TEMP1!")});
    EXPECT_EQ(cases(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur")).toInt(), 0);

    // A procedure that gives no case: the caller's id stays, and the work is still committed.
    db.run({QStringLiteral("create or alter procedure pr_insert_temp1 returns (result integer) as "
                           "begin insert into bd_insureds_org (name) values ('след'); result = null; suspend; end")});
    import.Import2DCode(scannedRecord(), newId);
    EXPECT_EQ(newId, 7);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_insureds_org where name = 'след'")).toInt(), 1);
}

} // namespace
