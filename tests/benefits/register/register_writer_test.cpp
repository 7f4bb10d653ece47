#include <benefits/register/export_driver.h>
#include <benefits/register/register_writer.h>
#include <tests/support/test_support.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Benefits::Register;

// The database as the writer sees it: rows, periods, statuses and batch numbers in memory, with
// the changes of one export undone on rollback.
class FakeStore : public RegisterStore {
public:
    QList<QVariantMap> rows;
    QMap<int, QList<QVariantMap>> excluded, downtime;
    QMap<int, QString> status, batch;
    std::set<int> invalid, uncalculated;
    QStringList batchRows;
    QString nextBatch;
    QMap<int, QString> savedStatus, savedBatch;
    QStringList savedBatchRows;
    int commits = 0, rollbacks = 0;

    QList<QVariantMap> exportRows(const QString &, const QString &) override { return rows; }
    QList<QVariantMap> excludedPeriods(int id) override { return excluded.value(id); }
    QList<QVariantMap> downtimePeriods(int id) override { return downtime.value(id); }
    bool fltrStatus(int id, const QString &s, int mode) override {
        if (mode == -1) {
            status[id] = s;
            return true;
        }
        return status.value(id, QStringLiteral("DFT")) == s;
    }
    void setBatchNo(const QString &b, int id) override { batch[id] = b; }
    void checkRecord(int id, int &res, QStringList &errors) override {
        res = invalid.count(id) ? 1 : 0;
        if (res)
            errors << QStringLiteral("ошибка");
    }
    bool isCalculated(int id) override { return !uncalculated.count(id); }
    void deleteBatchRows(const QString &b) override { batchRows.removeAll(b); }
    QString batchNumber(const QString &, const QString &) override {
        if (nextBatch.isEmpty())
            return {};
        batchRows << nextBatch.chopped(1);
        return nextBatch;
    }
    void beginExport() override {
        savedStatus = status;
        savedBatch = batch;
        savedBatchRows = batchRows;
    }
    void commitExport() override { ++commits; }
    void rollbackExport() override {
        ++rollbacks;
        status = savedStatus;
        batch = savedBatch;
        batchRows = savedBatchRows;
    }
};

// A complete paper certificate of kind 1 for a resident paid through the bank.
QVariantMap case1(int id) {
    return {{"ID", id},
            {"DOC_TYPE", 1},
            {"TYPE_INFO", 0},
            {"DOC_DT1", QDate(2026, 3, 2)},
            {"SNILS", "112-233-445 95"},
            {"SURNAME", "Антонова"},
            {"NAME", "Анна"},
            {"IS_RESIDENT", 1},
            {"RESIDENT_CODE", "643"},
            {"ID_TYPE", "21"},
            {"ID_NO", "4501 123456"},
            {"ID_DT", QDate(2010, 1, 1)},
            {"ID_DEPT", "ОВД"},
            {"ADDR_GUID", "g"},
            {"ADDR2_GUID", "g2"},
            {"PAYMENT_TYPE", 1},
            {"OWNER_FLAG", 1},
            {"ACCOUNT_BIC", "044525225"},
            {"ACCOUNT_NAME", "Банк"},
            {"ACCOUNT", "40817810000000000001"},
            {"POST_INDEX2", "101000"},
            {"EMPLOYER", "Ромашка"},
            {"EMPL_FLAG", 1},
            {"EMPL_REG_NO", "1234567890"},
            {"EMPL_PARENT_NO", "1"},
            {"EMPL_INN", "7701000000"},
            {"APPROVE1", "Петров"},
            {"YEAR_CHANGE_FLAG", 0},
            {"YEAR1", 2024},
            {"YEAR2", 2025},
            {"BASE_CALC_DAYS", 730},
            {"BASE_AVG_SAL", 1000.5},
            {"KF_REG", "1"},
            {"KF_SHORT_DAY", 1.0},
            {"INSUR_YY", 5},
            {"INSUR_MM", 1},
            {"LN_CODE", "123456789012"},
            {"LN_TYPE", 0},
            {"PRIMARY_FLAG", 1},
            {"DUPLICATE_FLAG", 0},
            {"LN_DATE", QDate(2026, 2, 1)},
            {"LPU_NAME", "Поликлиника"},
            {"LPU_OGRN", "1027700000000"},
            {"BIRTHDAY", QDate(1990, 5, 5)},
            {"GENDER", 1},
            {"REASON1", "01"},
            {"TREAT1_DT1", QDate(2026, 2, 1)},
            {"TREAT1_DT2", QDate(2026, 2, 10)},
            {"TREAT1_DOCTOR_ROLE", "терапевт"},
            {"TREAT1_DOCTOR", "Сидоров"},
            {"MSE_RESULT", QVariant()},
            {"RETURN_DATE_LPU", QDate(2026, 2, 11)},
            {"KRV_PAYMENT", 0.0},
            {"CALC_DAYS", 10},
            {"REASON_EMPL", 0},
            {"AUTHORNAME", "Иванов И.И."}};
}

class Writer : public ::testing::Test {
protected:
    FakeStore store;
    QStringList listErrors;
    QString version = QStringLiteral("177");
    QStringList shown;
    QStringList messages;
    QTemporaryDir tmp;
    QString dir = Testing::makeTempDir(tmp);

    WriterEnvironment env(bool asRegister = true) {
        WriterEnvironment e;
        e.store = &store;
        e.listErrors = &listErrors;
        e.exportVersion = &version;
        e.asRegister = asRegister;
        for (const QVariantMap &r : store.rows)
            e.selectedIds << r.value("ID").toInt();
        e.currentCase = store.rows.isEmpty() ? QVariantMap() : store.rows.first();
        e.softwareVersion = QStringLiteral("1.0.0.1");
        e.showErrors = [this](const QString &t) { shown << t; };
        e.message = [this](const QString &t, const QString &) { messages << t; };
        return e;
    }
    QString write(bool asRegister = true, int *countOut = nullptr) {
        TXMLHL2011 w(env(asRegister));
        int count = 0;
        QString errors;
        const QString path = dir + QStringLiteral("/r.xml");
        QFile::remove(path);
        w.WriteRowset177(path, QStringLiteral("E_1234567890_2026_03_02_0001:"), count, errors);
        if (countOut)
            *countOut = count;
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

bool hasElement(const QString &xml, const char *name) {
    return xml.contains(QStringLiteral("<%1>").arg(QLatin1String(name))) ||
           xml.contains(QStringLiteral("<%1/>").arg(QLatin1String(name)));
}

TEST(FormatValue, ByTypeOfValue) {
    struct Case {
        QVariant value;
        bool required;
        const char *format;
        const char *text;
    } cases[] = {
        {QVariant(), true, "", ""},
        {QVariant(42), false, "", "42"},
        {QVariant(7), false, "A3", "007"},
        {QVariant(1234.5), false, "", "1234.5"},
        {QVariant(1234.567), false, "", "1234.57"},
        {QVariant(0.0), false, "", "0"},
        {QVariant(QDate(2026, 1, 9)), false, "", "2026-01-09"},
        {QVariant(QDate(1899, 12, 30)), false, "", ""},
        {QVariant(QDate(1899, 12, 30)), true, "", ""},
        {QVariant(QStringLiteral("abc")), false, "", "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TXMLHL2011::FormatValue(c.value, c.required, QLatin1String(c.format)), QString::fromUtf8(c.text))
            << c.value.toString().toStdString();
    EXPECT_THROW(TXMLHL2011::PadValue(QStringLiteral("1"), QStringLiteral("Ax")), std::exception);
}

TEST(Rows177, EveryRuleHasNameAndCaption) {
    int n = 0;
    std::function<void(const std::vector<ElementRule> &)> walk = [&](const std::vector<ElementRule> &rules) {
        for (const ElementRule &r : rules) {
            ++n;
            EXPECT_TRUE(r.name && *r.name);
            if (r.kind == RuleKind::Element)
                EXPECT_TRUE(r.caption && *r.caption) << r.name;
            else {
                ++n; // the container of one period
                walk(*r.itemRules);
            }
        }
    };
    walk(Rows177());
    EXPECT_EQ(n, 228);
}

TEST_F(Writer, PaperCaseOfKind1WritesRowWithHeader) {
    store.rows = {case1(1)};
    int count = 0;
    const QString xml = write(true, &count);
    ASSERT_EQ(count, 1);
    ASSERT_TRUE(listErrors.isEmpty()) << listErrors.join(u'\n').toStdString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<ROWSET  version=\"1.7.7\" software=\"velgor\" version_software=\"1.0.0.1\" author=\"Иванов ИИ\" "
        "phone=\"\" email=\"\" EMPL_INN=\"7701000000\" EMPL_REG_NO=\"1234567890\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<BATCH_NO>E_1234567890_2026_03_02_0001:1</BATCH_NO>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SNILS>11223344595</SNILS>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<BASE_SUM1>0.00</BASE_SUM1>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ADDR_KLADR> </ADDR_KLADR>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<KRV_PAYMENT_FLAG>0</KRV_PAYMENT_FLAG>")));
    EXPECT_FALSE(hasElement(xml, "REASON_EMPL"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ADDR_GUID>g</ADDR_GUID>")));
    EXPECT_EQ(store.status.value(1), QStringLiteral("FRX"));
    EXPECT_EQ(version, QStringLiteral("18"));
}

TEST_F(Writer, ElectronicCertificateLeavesOutPaperElementsOnlyInARegister) {
    QVariantMap r = case1(1);
    r["LN_TYPE"] = 1;
    r["REASON2"] = "17";
    store.rows = {r};
    const QString reg = write(true);
    for (const char *name : {"PRIMARY_FLAG", "LN_DATE", "LPU_NAME", "REASON1", "REASON2", "TREAT1_DT1",
                             "RETURN_DATE_LPU"})
        EXPECT_FALSE(hasElement(reg, name)) << name;
    for (const char *name : {"LN_CODE", "LN_TYPE", "BIRTHDAY", "GENDER"})
        EXPECT_TRUE(hasElement(reg, name)) << name;
    store.status.clear();
    const QString plain = write(false);
    for (const char *name : {"PRIMARY_FLAG", "LN_DATE", "LPU_NAME", "REASON1", "REASON2", "TREAT1_DT1"})
        EXPECT_TRUE(hasElement(plain, name)) << name;
    EXPECT_TRUE(store.status.isEmpty()); // a plain unload marks nothing
}

TEST_F(Writer, SpecialNumbersMakeCertificateElementsRequired) {
    QVariantMap r = case1(1);
    r["DOC_TYPE"] = 3;
    r["LN_CODE"] = "999000000000";
    r.remove("LN_DATE");
    store.rows = {r};
    int count = 0;
    write(true, &count);
    EXPECT_TRUE(listErrors.join(u'\n').contains(QStringLiteral("Дата выдачи")));
    EXPECT_TRUE(listErrors.join(u'\n').contains(QStringLiteral("Начало периода за который начисляется пособие")));
    EXPECT_FALSE(listErrors.join(u'\n').contains(QStringLiteral("Дата начала работы")));
    EXPECT_TRUE(store.status.isEmpty()); // nothing saved: no case is marked
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/r.xml")));
    ASSERT_FALSE(shown.isEmpty());
}

TEST_F(Writer, KindSixRowsAreSkippedAndNumbersStayConsecutive) {
    QVariantMap six = case1(3);
    six["DOC_TYPE"] = 6;
    store.rows = {case1(1), case1(2), six, case1(4)};
    int count = 0;
    write(true, &count);
    EXPECT_EQ(store.batch.value(4), QStringLiteral("E_1234567890_2026_03_02_0001:3"));
    EXPECT_FALSE(store.batch.contains(3));
    store.rows = {six};
    store.batch.clear();
    write(true, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(Writer, DocType11CountsAsKind1AndTwoExcludedPeriodsAreWritten) {
    QVariantMap r = case1(1);
    r["DOC_TYPE"] = 11;
    store.rows = {r};
    store.excluded[1] = {{{"code_vid_excl", "1"}, {"START_DATE", QDate(2026, 2, 2)}, {"END_DATE", QDate(2026, 2, 3)},
                          {"ID_VID_EXCL", 1}},
                         {{"code_vid_excl", "2"}, {"START_DATE", QDate(2026, 2, 5)}, {"END_DATE", QDate(2026, 2, 6)},
                          {"ID_VID_EXCL", 2}}};
    const QString xml = write(true);
    EXPECT_EQ(xml.count(QStringLiteral("<PERIOD_EXCL>")), 2);
    EXPECT_LT(xml.indexOf(QStringLiteral("2026-02-03")), xml.indexOf(QStringLiteral("2026-02-06")));
    EXPECT_TRUE(hasElement(xml, "LN_CODE"));
}

TEST_F(Writer, ValidationErrorsReplaceTheTextAndUndoNothingSaved) {
    store.rows = {case1(1)};
    store.invalid = {1};
    store.batchRows = {QStringLiteral("other_2026_03_02_0001")};
    int count = 0;
    write(true, &count);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Внимание! Необходимо исправить исходные данные .")));
    EXPECT_EQ(store.batchRows, QStringList{QStringLiteral("other_2026_03_02_0001")});
}

TEST_F(Writer, DriverLeavesEverythingAsItWasWhenTheFolderIsReadOnly) {
    store.rows = {case1(1)};
    store.nextBatch = QStringLiteral("1234567890_2026_03_02_0001:");
    // A folder that cannot be written into, whoever runs the test: its place is taken by a file.
    QFile blocker(dir + QStringLiteral("/ro"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString ro = dir + QStringLiteral("/ro/sub");
    QString exportFile;
    TDMXMLHL::Hooks hooks;
    hooks.saveDialog = [&](const QString &proposed, const QString &) -> QString {
        EXPECT_EQ(proposed, QStringLiteral("E_1234567890_2026_03_02_0001.xml"));
        return ro + u'/' + proposed;
    };
    hooks.message = [this](const QString &t, const QString &) { messages << t; };
    TDMXMLHL driver(env(), exportFile, dir, 2026, hooks);
    EXPECT_EQ(driver.ExportList(), 3);
    EXPECT_FALSE(driver.wroteFile());
    EXPECT_TRUE(store.status.isEmpty());
    EXPECT_TRUE(store.batch.isEmpty());
    EXPECT_TRUE(store.batchRows.isEmpty());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("2.Файл не сформирован.")));
}

TEST_F(Writer, DriverProposesTheDefaultNameAndTakesDopNumBefore2015) {
    QVariantMap r = case1(1);
    r["REG_NUM"] = "1234567890";
    r["DOP_NUM"] = "55";
    store.rows = {r};
    QString exportFile;
    QStringList proposed;
    TDMXMLHL::Hooks hooks;
    hooks.saveDialog = [&](const QString &p, const QString &) -> QString {
        proposed << p;
        return QString();
    };
    TDMXMLHL(env(), exportFile, dir, 2014, hooks).ExportList();
    TDMXMLHL(env(), exportFile, dir, 2015, hooks).ExportList();
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("E_55_1899_12_31_0001.xml"),
                                     QStringLiteral("E_1234567890_1899_12_31_0001.xml")}));
}

} // namespace
