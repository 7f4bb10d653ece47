#include <benefits/case/case_data_sets.h>
#include <benefits/journal/export_errors_window.h>
#include <benefits/journal/journal_window.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Benefits::TfrmHL;

// The journal's "Загрузить XML" on an empty database, the file chosen in place of the dialog.
class JournalImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
        journal = std::make_unique<TfrmHL>(dm, windows);
        journal->chooseImportFile = [this] { return chosen; };
        journal->show();
    }
    void TearDown() override {
        if (Benefits::frmMessErr)
            delete Benefits::frmMessErr;
        journal.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }
    // A register file of one paper certificate of kind 1, with the replacements given.
    void choose(const QList<std::pair<QByteArray, QByteArray>> &changes = {}) {
        QFile f(QStringLiteral(VELGOR_FIXTURES_DIR "/register_import/round_trip_177.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        for (const auto &[from, to] : changes)
            bytes.replace(from, to);
        chosen = Testing::writeFile(Testing::makeTempDir(filesDir) + QStringLiteral("/r.xml"), bytes);
    }
    int committedCases() {
        return Testing::committedScalar(dm.TransactionLup, QStringLiteral("select count(*) from bd_hl")).toInt();
    }

    QTemporaryDir programDir, filesDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Core::WindowRegistry windows;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrmHL> journal;
    QString chosen;
};

TEST_F(JournalImport, LoadsTheFileCommitsAndListsTheCase) {
    choose();
    ASSERT_TRUE(journal->actImpXML->isEnabled());
    journal->actImpXML->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Загрузка успешно завершена!")});
    EXPECT_EQ(committedCases(), 1);
    ASSERT_EQ(dm.dsHL.RecordCount(), 1);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("NAME1")).asString(), QStringLiteral("Д'Арк"));
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("NUMBER")).asString(), QStringLiteral("123456789012"));
}

TEST_F(JournalImport, FindingsOfASecondFileReplaceWhatTheOpenErrorWindowShows) {
    choose({{"<KF_SHORT_DAY>", "<AVG_SAL>100</AVG_SAL><KF_SHORT_DAY>"}});
    journal->actImpXML->trigger();
    ASSERT_NE(Benefits::frmMessErr, nullptr);
    EXPECT_TRUE(Benefits::frmMessErr->cxMemoErr->toPlainText().contains(u"(AVG_SAL)"));
    choose({{"<KF_SHORT_DAY>", "<MULTPATR>1</MULTPATR><KF_SHORT_DAY>"}});
    journal->actImpXML->trigger();
    ASSERT_NE(Benefits::frmMessErr, nullptr);
    const QString shown = Benefits::frmMessErr->cxMemoErr->toPlainText();
    EXPECT_TRUE(shown.contains(u"(MULTPATR)")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"(AVG_SAL)"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(committedCases(), 0);
}

TEST_F(JournalImport, ARefusedFileIsShownWithTheCancelTextAndLoadsNothing) {
    choose({{"<SNILS>11223344595</SNILS>", "<SNILS></SNILS>"}});
    journal->actImpXML->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Ошибка :\r\n\r\n\r\nПоле СНИЛС застрахованного должно быть "
                                                           "заполнено\r\r\nОтмена загрузки XML файла.")});
    EXPECT_EQ(committedCases(), 0);
    EXPECT_EQ(dm.dsHL.RecordCount(), 0);
}

TEST_F(JournalImport, AnEmptyFileHasNoData) {
    chosen = Testing::writeFile(Testing::makeTempDir(filesDir) + QStringLiteral("/empty.xml"), " \r\n");
    journal->actImpXML->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Данных не найдено.")});
    EXPECT_EQ(committedCases(), 0);
}

} // namespace
