#include <sickleave/journal/journal_window.h>

#include <benefits/journal/export_errors_window.h>
#include <core/data/error_translation.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/window_registry.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using SickLeave::TfrmELNJournal;

// The certificate journal on a fresh database with one insurer and the program's translation of
// database errors; register files are read through the journal's own command, the file chosen in
// place of the dialog.
class ElnRegisterImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::installErrorTranslation();
        Core::AppPath = Testing::makeTempDir(programDir);
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '7701000001')")});
        dm.BASE.connect(db.params());
        SickLeave::registerElnJournalWindow(dm, windows);
        journal = std::make_unique<TfrmELNJournal>(dm, windows);
        journal->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (Benefits::frmMessErr)
            delete Benefits::frmMessErr;
        journal.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }

    // Runs "Загрузить ЛН из XML файла" on a file of these bytes.
    void import(const QByteArray &bytes) {
        const QString file = Testing::writeFile(Core::AppPath + QStringLiteral("/register.xml"), bytes);
        journal->chooseImportFile = [file] { return file; };
        journal->actImpXML->trigger();
        QApplication::processEvents();
    }
    void importRows(const QString &rows) {
        import((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<ROWSET version=\"1.7.7\" software=\"Тест\" author=\"Бухгалтер\">")
                + rows + QStringLiteral("</ROWSET>"))
                   .toUtf8());
    }
    // A row that the procedure makes a case of: a certificate of temporary disability.
    static QString row(const QString &surname, const QString &extra = QString(), bool batch = true,
                       const QString &snils = QStringLiteral("112-233-445 95")) {
        return QStringLiteral("<ROW>")
               + (batch ? QStringLiteral("<BATCH_NO>E_7701000001_2026_01_01_0001</BATCH_NO>") : QString())
               + QStringLiteral("<DOC_TYPE>1</DOC_TYPE><SNILS>") + snils + QStringLiteral("</SNILS><SURNAME>") + surname
               + QStringLiteral("</SURNAME><NAME>Анна</NAME><LN_CODE>900000000001</LN_CODE>"
                                "<LPU_NAME>Поликлиника</LPU_NAME><LPU_OGRN>1027700000001</LPU_OGRN>"
                                "<EMPLOYER>Ромашка</EMPLOYER><EMPL_REG_NO>7701000001</EMPL_REG_NO>")
               + extra + QStringLiteral("</ROW>");
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    int cases() { return scalar(QStringLiteral("select count(*) from bd_hl")).toInt(); }
    QString errorWindowText() const { return Benefits::frmMessErr ? Benefits::frmMessErr->cxMemoErr->toPlainText() : QString(); }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Core::WindowRegistry windows;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrmELNJournal> journal;
};

TEST_F(ElnRegisterImport, MakesTheCasesOfARegisterWithItsValuesStoredAsText) {
    EXPECT_TRUE(journal->actImpXML->isEnabled());
    importRows(row(QStringLiteral("О'Нил"), QStringLiteral("<PATRONIMIC>Петровна~Ивановна</PATRONIMIC>"))
               + row(QStringLiteral("x'); delete from bd_hl; --"),
                     QStringLiteral("<PERIODS><PERIOD><START_DATE>2026-01-01</START_DATE><END_DATE>2026-01-05</END_DATE>"
                                    "<IDLE_AVERAGE>1,5</IDLE_AVERAGE></PERIOD></PERIODS>"),
                     false, QStringLiteral("112-233-446 96")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Загрузка успешно завершена!")});
    EXPECT_EQ(Benefits::frmMessErr, nullptr);
    // Committed: another transaction sees both cases; the second row, without its BATCH_NO,
    // is a case of its own all the same.
    EXPECT_EQ(cases(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select surname from bd_employes_insur where snils = '112-233-445 95'")).toString(),
              QStringLiteral("О\"Нил"));
    EXPECT_EQ(scalar(QStringLiteral("select patname from bd_employes_insur where snils = '112-233-445 95'")).toString(),
              QStringLiteral("Петровна~Ивановна"));
    EXPECT_EQ(scalar(QStringLiteral("select surname from bd_employes_insur where snils = '112-233-446 96'")).toString(),
              QStringLiteral("x\"); delete from bd_hl; --"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_downtime")).toInt(), 1);
}

TEST_F(ElnRegisterImport, AFileWithoutBatchNoOpensTheErrorWindowWithItsLineAndImportsNothing) {
    importRows(row(QStringLiteral("Антонова"), QString(), false));
    ASSERT_NE(Benefits::frmMessErr, nullptr);
    EXPECT_TRUE(errorWindowText().startsWith(QStringLiteral("- не найден обязательный  элемент BATCH_NO")))
        << errorWindowText().toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(cases(), 0);
}

struct RuleCase {
    const char *name;
    const char16_t *docType;
    const char16_t *element;
    const char16_t *finding; // the end of the finding; empty: the file is imported
};

class ElnRegisterRules : public ElnRegisterImport, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ElnRegisterRules, TheCheckWalksEveryRuleOfTheTable) {
    const RuleCase &c = GetParam();
    QString r = row(QStringLiteral("Борисова"), QString::fromUtf16(c.element));
    r.replace(QStringLiteral("<DOC_TYPE>1</DOC_TYPE>"), QStringLiteral("<DOC_TYPE>%1</DOC_TYPE>").arg(QString::fromUtf16(c.docType)));
    importRows(r);
    const QString finding = QString::fromUtf16(c.finding);
    if (finding.isEmpty()) {
        EXPECT_EQ(Benefits::frmMessErr, nullptr) << errorWindowText().toStdString();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Загрузка успешно завершена!")});
        EXPECT_EQ(cases(), 1);
        return;
    }
    ASSERT_NE(Benefits::frmMessErr, nullptr);
    const QString expected = QStringLiteral(" для СНИЛС № 112-233-445 95, пособие 0%1,  ЛН № 900000000001 : ")
                                 .arg(QString::fromUtf16(c.docType))
                             + finding;
    EXPECT_EQ(errorWindowText().trimmed(), expected.trimmed());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(cases(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, ElnRegisterRules,
    ::testing::Values(
        RuleCase{"AvgSalInKind1", u"1", u"<AVG_SAL>25000</AVG_SAL>",
                 u"Среднемесячный заработок з/л используется только в пособии 05. (AVG_SAL)"},
        RuleCase{"EmptyAvgSal", u"1", u"<AVG_SAL></AVG_SAL>", u""},
        RuleCase{"NeutralMultpatr", u"1", u"<MULTPATR>0</MULTPATR>", u""},
        RuleCase{"ReasonEmplInKind2", u"2", u"<REASON_EMPL>1</REASON_EMPL>",
                 u"Отметка о том, что з/л является пострадавшим на другом предприятии используется только в пособии 06. (REASON _EMPL)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ElnRegisterImport, AnEmptyRequiredElementCancelsTheImport) {
    importRows(row(QStringLiteral("Васильева")) + row(QString()));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().constFirst(),
              QStringLiteral("Ошибка :\r\n\r\n\r\nПоле фамилия застрахованного должно быть заполнено\r\r\nОтмена загрузки XML файла."));
    EXPECT_EQ(messages.shown().front().caption, QStringLiteral(" Внимание"));
    EXPECT_EQ(cases(), 0);
}

TEST_F(ElnRegisterImport, FilesThatAreNoRegisterAreRefusedWithTheReadersMessage) {
    import(QByteArray());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Данных не найдено.")});
    import(QByteArrayLiteral("<!DOCTYPE r [<!ENTITY e \"x\">]><ROWSET><ROW><BATCH_NO>&e;</BATCH_NO></ROW></ROWSET>"));
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(1).contains(QStringLiteral("DOCTYPE"))) << messages.texts().at(1).toStdString();
    EXPECT_TRUE(messages.texts().at(1).endsWith(QStringLiteral("Отмена загрузки XML файла.")));
    EXPECT_EQ(cases(), 0);
}

TEST_F(ElnRegisterImport, ALineThatCannotBeStoredLeavesNoCaseOfTheRegister) {
    // TEXT0 holds 4000 characters; the second row's line is longer.
    importRows(row(QStringLiteral("Григорьева"))
               + row(QStringLiteral("Дмитриева"), QStringLiteral("<ACCOUNT_NAME>") + QString(4100, u'я')
                                                       + QStringLiteral("</ACCOUNT_NAME>")));
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().constFirst().startsWith(
        QStringLiteral("Ошибка при записи в TEMP1!\r\nТекст запроса \r\n------------\r\ninsert into temp1 (text0) values ('ACCOUNT_NAME~яяя")))
        << messages.texts().constFirst().left(200).toStdString();
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Загрузка успешно завершена!")));
    EXPECT_EQ(cases(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur where surname = 'Григорьева'")).toInt(), 0);
}

// A value the procedure could not convert is refused before anything is stored, the element and
// the value named.
TEST_F(ElnRegisterImport, AValueTheProcedureCouldNotConvertLoadsNoCase) {
    importRows(row(QStringLiteral("Егорова")) + row(QStringLiteral("Жукова"), QStringLiteral("<CALC_DAYS>много</CALC_DAYS>")));
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().constLast().contains(
        QStringLiteral("Неверное значение \"много\" (элемент CALC_DAYS): ожидается целое число")))
        << messages.texts().constLast().toStdString();
    EXPECT_TRUE(messages.texts().constLast().endsWith(QStringLiteral("Отмена загрузки XML файла.")));
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Загрузка успешно завершена!")));
    EXPECT_EQ(cases(), 0);
}

} // namespace
