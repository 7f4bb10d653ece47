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

    // The rows of the ids in the list, in the order of the rows.
    QList<QVariantMap> exportRows(const QString &ids, const QString &sep) override {
        const QStringList wanted = ids.split(sep, Qt::SkipEmptyParts);
        QList<QVariantMap> out;
        for (const QVariantMap &r : rows)
            if (wanted.contains(r.value("ID").toString()))
                out << r;
        return out;
    }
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
            {"ID_NO", "45 01 123456"},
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

// The bytes equal tests/fixtures/<folder>/<name>.xml; a missing file fails. On a difference the
// bytes are left beside the test program (<name>.actual.xml) to be looked at.
void expectGolden(const char *folder, const char *name, const QByteArray &bytes) {
    QFile golden(QStringLiteral(VELGOR_FIXTURES_DIR "/%1/%2.xml").arg(QLatin1String(folder), QLatin1String(name)));
    const bool present = golden.open(QIODevice::ReadOnly);
    if (!present || golden.readAll() != bytes) {
        QFile actual(QStringLiteral(VELGOR_BINARY_DIR "/tests/%1.actual.xml").arg(QLatin1String(name)));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(bytes);
        ADD_FAILURE() << name << (present ? ": differs from its golden copy" : ": missing golden file");
    }
}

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
    EXPECT_EQ(count, 0); // and no case counted as written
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
    store.excluded[1] = {{{"CODE_VID_EXCL", "1"}, {"START_DATE", QDate(2026, 2, 2)}, {"END_DATE", QDate(2026, 2, 3)},
                          {"ID_VID_EXCL", 1}},
                         {{"CODE_VID_EXCL", "2"}, {"START_DATE", QDate(2026, 2, 5)}, {"END_DATE", QDate(2026, 2, 6)},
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

// Whole files compared byte for byte with the hand-checked files of tests/fixtures/register177; a
// missing file fails. On a difference the file written is left beside the test program
// (<name>.actual.xml) to be looked at.
TEST_F(Writer, FilesMatchTheirGoldenCopies) {
    const auto with = [](QVariantMap r, const QVariantMap &changes) {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            r[it.key()] = it.value();
        return r;
    };
    const QList<QVariantMap> twoExcluded = {
        {{"CODE_VID_EXCL", "1"}, {"START_DATE", QDate(2026, 2, 2)}, {"END_DATE", QDate(2026, 2, 3)},
         {"ID_VID_EXCL", 1}},
        {{"CODE_VID_EXCL", "2"}, {"START_DATE", QDate(2026, 2, 5)}, {"END_DATE", QDate(2026, 2, 6)},
         {"ID_VID_EXCL", 2}}};
    // Child care with the father of the case and no earnings base: what kind 5 requires.
    const QVariantMap kind5 = {{"DOC_TYPE", 5},
                               {"LN_CODE", "999020000000"},
                               {"CERT_NO", "II-АБ 123456"},
                               {"CERT_DT", QDate(2025, 6, 1)},
                               {"CERT_BR", QDate(2025, 5, 20)},
                               {"CERT_SURNAME", "Антонов"},
                               {"CERT_NAME", "Пётр"},
                               {"CHILD_SER", 1},
                               {"MN_OUT", 0},
                               {"MULTPATR", 0},
                               {"HOLID_ORD_NO", "12-о"},
                               {"HOLID_ORD_DT", QDate(2026, 2, 20)},
                               {"HOLID_DT_ST", QDate(2026, 3, 1)},
                               {"HOLID_DT_FN", QDate(2027, 11, 20)},
                               {"DT1", QDate(2026, 3, 1)},
                               {"DT2", QDate(2026, 3, 31)}};
    struct Case {
        const char *file;
        QVariantMap row;
        bool asRegister;
        QList<QVariantMap> excluded;
    } cases[] = {
        {"kind1_eln_register", with(case1(1), {{"LN_TYPE", 1}, {"REASON2", "17"}}), true, {}},
        {"kind1_eln_unload", with(case1(1), {{"LN_TYPE", 1}, {"REASON2", "17"}}), false, {}},
        {"kind5_special", with(case1(1), kind5), true, {}},
        {"kind3_special",
         with(case1(1), {{"DOC_TYPE", 3}, {"LN_CODE", "999000000000"}, {"DT1", QDate(2026, 1, 10)},
                         {"DT2", QDate(2026, 1, 10)}, {"KRV_PAYMENT", 700.25}, {"REF_12WEEK_NO", "17"},
                         {"REF_12WEEK_DT", QDate(2026, 1, 9)}}),
         true, {}},
        {"doc_type_11", with(case1(1), {{"DOC_TYPE", 11}}), true, {}},
        {"tag_with_kpp_ogrn", with(case1(1), {{"EMPL_KPP", "770101001"}, {"EMPL_OGRN", "1027700000001"}}), true, {}},
        {"payment_by_post_kladr",
         with(case1(1), {{"PAYMENT_TYPE", 0}, {"ADDR_GUID", QVariant()}, {"ADDR_KLADR", "7700000000000"},
                         {"ADDR2_GUID", QVariant()}, {"ADDR2_KLADR", "7700000000001"}, {"POST_INDEX", "101001"}}),
         true, {}},
        {"payment_by_card_guid",
         with(case1(1), {{"PAYMENT_TYPE", 2}, {"PAYCARD_NUM", "2200000000000001"}, {"ADDR_KLADR", ""}}), true, {}},
        {"two_excluded_periods", case1(1), true, twoExcluded},
        {"base_sums", with(case1(1), {{"BASE_SUM2", 1234.5}}), true, {}},
        {"reason2_17",
         with(case1(1), {{"REASON2", "17"}, {"DATE1", QDate(2026, 2, 3)}, {"DATE2", QDate(2026, 2, 24)},
                         {"VOUCHER_NO", "77"}, {"VOUCHER_OGRN", "1027700000002"}}),
         true, {}},
        {"reason2_017", with(case1(1), {{"REASON2", "017"}, {"DATE1", QDate(2026, 2, 3)}}), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        store.rows = {c.row};
        store.excluded.clear();
        store.excluded[1] = c.excluded;
        store.status.clear();
        listErrors.clear();
        int count = 0;
        const QString xml = write(c.asRegister, &count);
        EXPECT_TRUE(listErrors.isEmpty()) << listErrors.join(u'\n').toStdString();
        EXPECT_EQ(count, 1);
        QFile written(dir + QStringLiteral("/r.xml"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        expectGolden("register177", c.file, bytes);
    }
}

TEST_F(Writer, Version174AsksAgainUntilTheProposedNameIsKept) {
    version = QStringLiteral("174");
    QString exportFile;
    QStringList answers = {dir + QStringLiteral("/other.xml"), dir + QStringLiteral("/E_1_2026_03_02_01.xml")};
    int dialogs = 0;
    TDMXMLHL::Hooks hooks;
    hooks.saveDialog = [&](const QString &proposed, const QString &) -> QString {
        EXPECT_EQ(proposed, QStringLiteral("E_1_2026_03_02_01.xml"));
        ++dialogs;
        return answers.takeFirst();
    };
    hooks.message = [this](const QString &t, const QString &) { messages << t; };
    TDMXMLHL driver(env(), exportFile, dir, 2026, hooks);
    EXPECT_EQ(driver.ChooseFileName(QStringLiteral("E_1_2026_03_02_01:"), 2011, QString()),
              dir + QStringLiteral("/E_1_2026_03_02_01.xml"));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Изменение наименования файла доступно в меню:\rВывод с заданным номером реестра")});
    // A cancelled dialog ends the loop; in version 1.7.7 any name is taken at once.
    answers = {QString()};
    EXPECT_TRUE(driver.ChooseFileName(QStringLiteral("E_1_2026_03_02_01:"), 2011, QString()).isEmpty());
    version = QStringLiteral("177");
    answers = {dir + QStringLiteral("/other.xml")};
    TDMXMLHL driver177(env(), exportFile, dir, 2026, hooks);
    EXPECT_EQ(driver177.ChooseFileName(QStringLiteral("E_1_2026_03_02_01:"), 2011, QString()),
              dir + QStringLiteral("/other.xml"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(Writer, Reason2Of17RequiresTheVoucherButNot017) {
    QVariantMap r = case1(1);
    r["DATE1"] = QDate(2026, 2, 3);
    r["REASON2"] = "17";
    store.rows = {r};
    write(true);
    const QString errors = listErrors.join(u'\n');
    EXPECT_TRUE(errors.contains(QStringLiteral("Дата окончания путевки"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("ОГРН санатория или клиники НИИ")));
    store.rows[0]["REASON2"] = "017";
    store.status.clear();
    listErrors.clear();
    int count = 0;
    write(true, &count);
    EXPECT_TRUE(listErrors.isEmpty()) << listErrors.join(u'\n').toStdString();
    EXPECT_EQ(count, 1);
}


// The older versions (1.7 to 1.7.6 and the short register of 1.7.2) run through the export
// driver; each file is compared byte for byte with its copy in tests/fixtures/register17x, typed
// by hand from the version's table. A missing file fails.
class OlderVersions : public Writer {
protected:
    static QVariantMap with(QVariantMap r, const QVariantMap &changes) {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            r[it.key()] = it.value();
        return r;
    }
    // A paper certificate of kind 1 as the older versions need it: with its calculation method,
    // the registration address's KLADR code and the values a case stored in the database has,
    // so that the files read back into a database give the same files again: the counters the
    // database keeps at 0 and the residence that is the registration address.
    static QVariantMap paper(int id) {
        return with(case1(id), {{"CALC_METHOD", 1},
                                {"ADDR2_KLADR", "7700000000001"},
                                {"ADDR_KLADR", "7700000000001"},
                                {"POST_INDEX", "101000"},
                                {"ADDR_GUID", "g2"},
                                {"SERV1_DAYS", 0},
                                {"SERV2_DAYS", 0},
                                {"MSE_INVALID_GROUP", 0},
                                {"PAYMENT", 0.0},
                                {"OTHER_CHILD_FLAG_BR", 0},
                                {"OTHER_CHILD_FLAG_DT", 0}});
    }
    // The same case of another person: addresses belong to the person, so a case with addresses
    // of its own is another person's.
    static QVariantMap ofPerson(QVariantMap r, char person) {
        if (person == 'B')
            return with(r, {{"SNILS", "123-456-789 64"}, {"SURNAME", "Борисова"}, {"NAME", "Вера"},
                            {"BIRTHDAY", QDate(1991, 6, 6)}});
        return with(r, {{"SNILS", "987-654-321 83"}, {"SURNAME", "Волкова"}, {"NAME", "Галина"},
                        {"BIRTHDAY", QDate(1992, 7, 7)}});
    }
    // The same person's case of another kind: none of the certificate's values.
    static QVariantMap otherKind(int id, int docType) {
        QVariantMap r = paper(id);
        for (const char *name : {"INSUR_YY", "INSUR_MM", "LN_CODE", "PRIMARY_FLAG", "DUPLICATE_FLAG", "LN_DATE",
                                 "LPU_NAME", "LPU_OGRN", "REASON1", "TREAT1_DT1", "TREAT1_DT2", "TREAT1_DOCTOR_ROLE",
                                 "TREAT1_DOCTOR", "RETURN_DATE_LPU", "CALC_DAYS"})
            r[name] = QVariant();
        r["DOC_TYPE"] = docType;
        return r;
    }
    // Birth of a child with its birth certificate and the registry office's reference.
    static QVariantMap birth(int id) {
        return with(otherKind(id, 4), {{"CERT_TYPE", "0123"},
                                       {"CERT_NO", "I-МЮ 654321"},
                                       {"CERT_DT", QDate(2026, 1, 25)},
                                       {"CERT_BR", QDate(2026, 1, 15)},
                                       {"CERT_SURNAME", "Антонов"},
                                       {"CERT_NAME", "Пётр"},
                                       {"REF_24_NO", "24-001"},
                                       {"REF_24_DT", QDate(2026, 1, 20)},
                                       {"KRV_PAYMENT", 24604.3},
                                       {"DT1", QDate(2026, 1, 15)},
                                       {"DT2", QDate(2026, 1, 15)}});
    }
    // A birth shown by another document in place of the certificate and the reference.
    static QVariantMap birthByOtherDocument(int id) {
        return with(birth(id), {{"CERT_TYPE", QVariant()},
                                {"CERT_NO", QVariant()},
                                {"CERT_DT", QVariant()},
                                {"REF_24_NO", QVariant()},
                                {"REF_24_DT", QVariant()},
                                {"O_CERT_NO", "ИД-7"},
                                {"O_CERT_DT", QDate(2026, 1, 22)}});
    }
    // Child care for the first child.
    static QVariantMap care(int id) {
        return with(otherKind(id, 5), {{"MULTPATR", 0},
                                       {"KRV_PAYMENT", 7677.81},
                                       {"DT1", QDate(2026, 3, 1)},
                                       {"DT2", QDate(2026, 3, 31)},
                                       {"CERT_NO", "II-АБ 123456"},
                                       {"CERT_DT", QDate(2025, 6, 1)},
                                       {"CERT_BR", QDate(2025, 5, 20)},
                                       {"CERT_SURNAME", "Антонов"},
                                       {"CERT_NAME", "Пётр"},
                                       {"CHILD_SER", 1},
                                       {"MN_OUT", 0},
                                       {"HOLID_ORD_NO", "12-о"},
                                       {"HOLID_ORD_DT", QDate(2026, 2, 20)},
                                       {"HOLID_DT_ST", QDate(2026, 3, 1)},
                                       {"HOLID_DT_FN", QDate(2027, 11, 20)}});
    }

    // Runs the driver for the version on store.rows (all selected); the file's bytes, empty when
    // none was written.
    QByteArray exportAs(const QString &code, bool shortRegister, int *result = nullptr) {
        version = code;
        store.nextBatch = QStringLiteral("1234567890_2026_03_02_01:");
        WriterEnvironment e = env();
        e.shortRegister = shortRegister;
        for (const QVariantMap &r : store.rows)
            if (r.value("IS_SHORT_REESTR").toInt() == 1)
                e.shortIds << r.value("ID").toInt();
        QString exportFile;
        TDMXMLHL::Hooks hooks;
        hooks.saveDialog = [this](const QString &proposed, const QString &) -> QString { return dir + u'/' + proposed; };
        hooks.message = [this](const QString &t, const QString &) { messages << t; };
        TDMXMLHL driver(e, exportFile, dir, 2026, hooks);
        const int r = driver.ExportList();
        if (result)
            *result = r;
        QFile f(exportFile);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(exportFile);
        return bytes;
    }
};

TEST_F(OlderVersions, FilesMatchTheirGoldenCopies) {
    const QList<QVariantMap> twoIdle = {
        {{"START_DATE", QDate(2026, 2, 2)}, {"END_DATE", QDate(2026, 2, 3)}, {"IDLE_AVERAGE", 500.5}},
        {{"START_DATE", QDate(2026, 2, 5)}, {"END_DATE", QDate(2026, 2, 6)}, {"IDLE_AVERAGE", 600.0}}};
    const QVariantMap bank = {{"ACCOUNT_BIC", QVariant()}, {"ACCOUNT_NAME", QVariant()}, {"ACCOUNT", QVariant()}};
    const QVariantMap paidDates = {{"DT1", QDate(2026, 2, 1)}, {"DT2", QDate(2026, 2, 10)}};
    const QVariantMap card = {{"PAYCARD_NUM", "2200000000000001"}};
    struct Case {
        const char *file;
        const char *code;
        bool shortRegister;
        QList<QVariantMap> rows;
        QList<QVariantMap> idleOfFirst;
    } cases[] = {
        // Paid by post office 3: no PAYMENT_TYPE, no address required; the average of the two
        // years' sums; the rate cut to four characters; two idle periods.
        {"v17", "17", false,
         {with(with(with(paper(1), bank), paidDates),
               {{"PAYMENT_TYPE", 3}, {"BASE_SUM1", 500.5}, {"BASE_SUM2", 250.25}, {"KF_SHORT_DAY", 0.333333}})},
         twoIdle},
        // DT1 and DT2 without a guard; CERT_TYPE in place of REF_TYPE.
        {"v171", "171", false, {with(paper(1), paidDates), birth(2)}, {}},
        // Paid by post (0) with its address; KRV_PAYMENT 0 leaves out DT1 and DT2; a birth with
        // and without another document.
        {"v172", "172", false,
         {ofPerson(with(with(with(paper(1), bank), paidDates),
                        {{"PAYMENT_TYPE", 0}, {"ADDR_KLADR", "7700000000000"}, {"POST_INDEX", "101001"}}),
                   'B'),
          birth(2), birthByOtherDocument(3)},
         {}},
        // Only the marked case; no name, no certificate's details.
        {"v172_short", "172", true,
         {paper(1), with(paper(2), {{"IS_SHORT_REESTR", 1}, {"SERV1_DAYS", 5}, {"MSE_INVALID_DAYS", 3}})},
         {}},
        // The card number is not written before 1.7.4.
        {"v173", "173", false, {with(paper(1), card)}, {}},
        {"v174", "174", false, {with(paper(1), card), paper(2), care(3)}, {}},
        // The identifiers written as one blank; PAYMENT_TYPE 3 written; the whole rate; the card
        // number without the flag; an early return and a foster family's statement.
        {"v175", "175", false,
         {ofPerson(with(with(paper(1), bank), {{"ADDR_GUID", QVariant()},
                                               {"ADDR2_GUID", QVariant()},
                                               {"PAYMENT_TYPE", 3},
                                               {"KF_SHORT_DAY", 0.125}}),
                   'B'),
          with(paper(2), card),
          with(care(3), {{"HOLID_TYPE", 1},
                         {"HOLID_NO", "77-к"},
                         {"HOLID_DT", QDate(2026, 4, 1)},
                         {"HOLID_DT_EX", QDate(2026, 4, 2)},
                         {"RESP_NO", "П-5"},
                         {"RESP_DT", QDate(2026, 1, 30)}})},
         {}},
        // Both address pairs without a value, then the residence's identifier without its KLADR
        // code (each another person's); a changed reason 08
        // that no longer asks for DATE2; the other document "35" of a birth and of a care case;
        // the second child with its death document only; a birth with its reference kind.
        {"v176", "176", false,
         {ofPerson(with(with(paper(1), bank), {{"PAYMENT_TYPE", 0},
                                               {"ADDR_GUID", QVariant()},
                                               {"ADDR_KLADR", QVariant()},
                                               {"POST_INDEX", "101001"},
                                               {"ADDR2_GUID", QVariant()},
                                               {"ADDR2_KLADR", QVariant()},
                                               {"REASON3", "08"},
                                               {"DATE1", QDate(2026, 2, 5)}}),
                   'B'),
          ofPerson(with(with(paper(2), bank),
                        {{"PAYMENT_TYPE", 0}, {"ADDR_GUID", "g"}, {"ADDR_KLADR", QVariant()}, {"POST_INDEX", "101002"}}),
                   'C'),
          with(birthByOtherDocument(3), {{"CERT_TYPE", "35"}}),
          with(care(4), {{"CERT_TYPE", "35"},
                         {"O_CERT_NO", "ИД-9"},
                         {"O_CERT_DT", QDate(2025, 6, 2)},
                         {"CHILD_SER", 2},
                         {"OTHER_CHILD_FLAG_DT", 1}}),
          birth(5)},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        store.rows.clear();
        for (const QVariantMap &r : c.rows)
            store.rows << r;
        store.downtime.clear();
        store.downtime[1] = c.idleOfFirst;
        store.status.clear();
        listErrors.clear();
        messages.clear();
        int result = 0;
        const QByteArray bytes = exportAs(QLatin1String(c.code), c.shortRegister, &result);
        EXPECT_EQ(result, 1) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(listErrors.isEmpty()) << listErrors.join(u'\n').toStdString();
        EXPECT_EQ(version, QStringLiteral("18"));
        expectGolden("register17x", c.file, bytes);
    }
}

// Cases that cannot be written: the missing-value lines each version gives, and those it does not.
TEST_F(OlderVersions, RequiredElementsByVersion) {
    const auto line = [](const char *caption) {
        return QStringLiteral("Для обязательного элемента %1 не определено значение").arg(QString::fromUtf8(caption));
    };
    const QVariantMap noStatus = {{"MSE_RESULT", QVariant()}, {"RETURN_DATE_LPU", QVariant()}, {"REASON1", "03"}};
    const QVariantMap reason3Alone = {{"REASON3", "08"}};
    struct Case {
        const char *what;
        const char *code;
        QVariantMap row;
        std::vector<const char *> reported;
        std::vector<const char *> notReported;
    } cases[] = {
        {"neutral KLADR code", "172", with(paper(1), {{"PAYMENT_TYPE", 0}, {"ADDR_KLADR", "#"}, {"POST_INDEX", "1"}}),
         {"Застрахованное лицо: Адрес проживания: Код по КЛАДР"}, {}},
        {"card of type 2 without number", "175", with(paper(1), {{"PAYMENT_TYPE", 2}}), {"Номер платежной карты"}, {}},
        {"reason 03 in 1.7.5", "175", with(paper(1), noStatus),
         {"Установлен/изменен статус нетрудоспособного ", "Дата начала работы"}, {}},
        {"reason 03 in 1.7.4", "174", with(paper(1), noStatus), {},
         {"Установлен/изменен статус нетрудоспособного ", "Дата начала работы"}},
        {"early return without its order", "175", with(care(1), {{"HOLID_TYPE", 1}}),
         {"Серия и номер приказа о преждевременном выходе, прекращении тр.отношений"}, {}},
        {"statement number alone", "175", with(paper(1), {{"RESP_NO", "П-5"}}),
         {"Дата выдачи справки о передаче в приемную семью"}, {}},
        {"other places of work: number alone", "176", with(care(1), {{"REF_OTW_NO", "С-1"}}),
         {"Дата получения справки  о неполучении пособия по другим местам работы"}, {}},
        {"hospital end alone in 1.7.6", "176", with(paper(1), {{"HOSPITAL_DT2", QDate(2026, 2, 5)}}),
         {"Находился в стационаре с"}, {}},
        {"hospital end alone in 1.7.5", "175", with(paper(1), {{"HOSPITAL_DT2", QDate(2026, 2, 5)}}), {},
         {"Находился в стационаре с"}},
        {"reason3 08 in 1.7.6", "176", with(paper(1), reason3Alone),
         {"Дата изменения причины нетрудоспособности, предполагаемая дата родов, дата начала путевки"},
         {"Дата окончания путевки"}},
        {"reason3 08 in 1.7.5", "175", with(paper(1), reason3Alone), {"Дата окончания путевки"}, {}},
        {"insurance years in 1.7.6", "176", with(paper(1), {{"INSUR_YY", QVariant()}}), {"Страховой стаж (лет) "}, {}},
        {"second child without documents", "176",
         with(care(1), {{"CHILD_SER", 2}, {"OTHER_CHILD_FLAG_BR", QVariant()}, {"OTHER_CHILD_FLAG_DT", QVariant()}}),
         {"Наличие документа о рождении другого ребенка", "Наличие документа о смерти другого ребенка"}, {}},
        {"kind 5 other document 35 without number", "176", with(care(1), {{"CERT_TYPE", "35"}}),
         {"Серия и номер иного документа"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store.rows = {c.row};
        store.status.clear();
        listErrors.clear();
        int result = 0;
        EXPECT_TRUE(exportAs(QLatin1String(c.code), false, &result).isEmpty() || c.reported.empty());
        const QString lines = listErrors.join(u'\n');
        for (const char *caption : c.reported)
            EXPECT_TRUE(lines.contains(line(caption))) << caption << "\n" << lines.toStdString();
        for (const char *caption : c.notReported)
            EXPECT_FALSE(lines.contains(line(caption))) << caption << "\n" << lines.toStdString();
        if (!c.reported.empty()) {
            EXPECT_EQ(result, 3);
            EXPECT_TRUE(store.status.isEmpty()); // nothing marked
        }
    }
}

TEST(RowsOf, EveryVersionHasATableAndAWrongEditIsRefused) {
    for (const char *code : {"17", "171", "172", "173", "174", "175", "176", "177"}) {
        ASSERT_NE(RowsOf(QLatin1String(code)), nullptr) << code;
        ASSERT_NE(ProfileOf(QLatin1String(code)), nullptr) << code;
        for (const ElementRule &r : *RowsOf(QLatin1String(code)))
            EXPECT_TRUE(r.name && *r.name && r.caption && (*r.caption || r.kind != RuleKind::Element)) << code;
    }
    EXPECT_EQ(RowsOf(QStringLiteral("18")), nullptr);
    EXPECT_LT(RowsOf(QStringLiteral("172"), true)->size(), RowsOf(QStringLiteral("172"))->size());
    RuleEdit wrong{RuleEdit::Op::Remove, "NO_SUCH_ELEMENT"};
    EXPECT_THROW(ApplyEdits(Rows177(), {wrong}), std::logic_error);
}

} // namespace
