#include <benefits/dialogs/setup_printer.h>
#include <benefits/print/print_boxes.h>
#include <core/util/constants.h>
#include <platform/print/memory_data_source.h>
#include <platform/print/report.h>
#include <platform/settings/registry.h>
#include <tests/platform/print/print_test_support.h>

#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <tests/support/typing.h>

#include <gtest/gtest.h>

namespace {

using namespace Benefits;
using Platform::Print::PrintedObject;

// The text of every named box of the prepared form, by name.
QHash<QString, QString> boxTexts(const Platform::Print::PreparedReport &document) {
    QHash<QString, QString> out;
    for (int p = 0; p < document.pageCount(); ++p)
        for (const auto &item : document.page(p).items)
            if (!item.name.isEmpty())
                out.insert(item.name, document.itemText(p, item));
    return out;
}

QString runOf(const QHash<QString, QString> &texts, BoxRun run) {
    QString s;
    for (int n : run.numbers())
        s += texts.value(QStringLiteral("Memo") + QString::number(n), QStringLiteral("?"));
    return s;
}

class Forms : public ::testing::Test {
protected:
    Platform::Print::PreparedReport fill(const QString &form, const QHash<QString, QString> &row,
                                         bool certificates = false) {
        Platform::Print::Report report;
        report.load(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + form + QStringLiteral(".vpt"));
        const RowText text = [&row](const char *c) { return row.value(QLatin1String(c)); };
        if (form == u"inventoryword")
            (certificates ? FillCertificateInventoryBoxes : FillInventoryBoxes)(report, text);
        else
            (certificates ? FillCertificateRequestBoxes : FillRequestBoxes)(report, text);
        report.setDataSource(QStringLiteral("frxDBInventoryEmpl"), &cases);
        report.setDataSource(QStringLiteral("frxDBRequest"), &request);
        Platform::Print::PreparedReport document;
        report.prepare(document);
        return document;
    }
    static QStringList caseColumns() {
        QStringList c;
        for (const char *part : {"F", "I", "O"})
            for (int n = 1; n <= 20; ++n)
                c << QLatin1String(part) + QString::number(n);
        for (const char *f : {"CODE_VIEW_AID", "NUMBER", "DOC1", "DOC2", "DOC3", "DOC4", "DOC5", "PG11", "PG12",
                              "PG21", "PG22", "PG31", "PG32", "PG41", "PG42", "PG51", "PG52"})
            c << QLatin1String(f);
        return c;
    }
    Platform::Print::MemoryDataSource cases{caseColumns()};
    Platform::Print::MemoryDataSource request{{"NUMBER", "REGNUM"}, {{QStringLiteral("1"), QStringLiteral("2")}}};
};

TEST_F(Forms, InventoryCutsLongValuesClearsTheRestAndFillsThePhoneFromItsEnd) {
    const QString longName = QString(120, u'ж');
    const auto texts = boxTexts(fill(QStringLiteral("inventoryword"),
                                     {{"ORGKRVNAME", longName}, {"NAME_INSUR", QStringLiteral("ооо ромашка")},
                                      {"PHONE", QStringLiteral("1234")}, {"KPS", QStringLiteral("91002")},
                                      {"REGNUM", QStringLiteral("7701")}, {"PARENT_NUM", QStringLiteral("55")}}));
    EXPECT_EQ(runOf(texts, InventoryBoxes::OrgKrvName), QString(113, u'Ж'));
    EXPECT_FALSE(texts.contains(QStringLiteral("Memo0")));
    EXPECT_EQ(runOf(texts, InventoryBoxes::NameInsur), QStringLiteral("ООО РОМАШКА"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo160")), QStringLiteral("О"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo171")), QString());
    // Box 1 of the phone holds its last digit, box 4 its first; the other eight are empty.
    EXPECT_EQ(runOf(texts, InventoryBoxes::Phone), QStringLiteral("4321"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo229")), QStringLiteral("4"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo232")), QStringLiteral("1"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo233")), QString());
    EXPECT_EQ(runOf(texts, InventoryBoxes::FirstGroup), QStringLiteral("7701"));
    EXPECT_EQ(runOf(texts, InventoryBoxes::SecondGroup), QStringLiteral("55"));
}

TEST(InventoryNumberGroups, TakeTheNumbersByTheSubordinationCode) {
    const struct {
        const char *kps;
        const char *first, *second;
    } cases[] = {{"91002", "R", "P"}, {"91001", "", "R"}, {"9100", "P", "R"}, {"", "P", "R"}};
    for (const auto &c : cases) {
        const NumberGroups g = InventoryNumberGroups(QLatin1String(c.kps), QStringLiteral("R"), QStringLiteral("P"));
        EXPECT_EQ(g.first, QLatin1String(c.first)) << c.kps;
        EXPECT_EQ(g.second, QLatin1String(c.second)) << c.kps;
    }
}

TEST_F(Forms, RequestSignatoryLineKeepsThePointsOfMissingInitials) {
    EXPECT_EQ(SignatoryLine(QStringLiteral("Директор"), QStringLiteral("Иванов"), QString(), QString()),
              QStringLiteral("Директор, Иванов . ."));
    EXPECT_EQ(SignatoryLine(QStringLiteral("Директор"), QStringLiteral("Иванов"), QStringLiteral("Пётр"),
                            QStringLiteral("Ильич")),
              QStringLiteral("Директор, Иванов П. И."));
    const auto texts = boxTexts(fill(QStringLiteral("requestword"),
                                     {{"JOB_PROXY", QStringLiteral("Бухгалтер")}, {"INAME1", QStringLiteral("Петров")},
                                      {"INSPHONE", QStringLiteral("8495")}, {"ZSNILS", QStringLiteral("11223344595")}}));
    EXPECT_EQ(runOf(texts, RequestBoxes::Signatory), QStringLiteral("БУХГАЛТЕР, ПЕТРОВ . ."));
    EXPECT_EQ(runOf(texts, RequestBoxes::InsPhone), QStringLiteral("5948"));
    EXPECT_EQ(runOf(texts, RequestBoxes::ZSnils), QStringLiteral("11223344595"));
    EXPECT_EQ(runOf(texts, RequestBoxes::ZName1), QString());
}

// The certificate journal fills every run of the request: the runs follow each other without
// overlapping and miss the five mark boxes; the certificate's boxes stay empty for a case without
// a certificate; the head's name has its own run after the position.
TEST_F(Forms, CertificateRequestFillsEveryColumnAndSkipsTheEmptyCertificateNumber) {
    QSet<int> boxes;
    for (const ColumnRun &r : CertificateRequestRuns())
        for (int n : r.run.numbers()) {
            EXPECT_FALSE(boxes.contains(n)) << r.column << " " << n;
            boxes.insert(n);
        }
    for (const auto &[column, box] : RequestMarks::Marks)
        EXPECT_FALSE(boxes.contains(box)) << column;

    QHash<QString, QString> row;
    for (const ColumnRun &r : CertificateRequestRuns())
        row.insert(QLatin1String(r.column), QStringLiteral("7"));
    row.insert(QStringLiteral("HL_NUM"), QLatin1String(NoCertificateNumber));
    row.insert(QStringLiteral("HLBER_NUM"), QStringLiteral("900000000001"));
    row.insert(QStringLiteral("INAME1"), QStringLiteral("Петров"));
    row.insert(QStringLiteral("INAME2"), QStringLiteral("Иван"));
    row.insert(QStringLiteral("ZPHONE"), QStringLiteral("123"));
    row.insert(QStringLiteral("F25_FL"), QStringLiteral("x"));
    const auto texts = boxTexts(fill(QStringLiteral("requestword"), row, true));
    for (const ColumnRun &r : CertificateRequestRuns()) {
        const QLatin1String c(r.column);
        const QString got = runOf(texts, r.run);
        if (c == QLatin1String("HL_NUM") || c == QLatin1String("HL_DATEOUT"))
            EXPECT_EQ(got, QString()) << r.column;
        else if (c == QLatin1String("HLBER_NUM"))
            EXPECT_EQ(got, QStringLiteral("900000000001"));
        else if (c == QLatin1String("HEAD_NAME"))
            EXPECT_EQ(got, QStringLiteral("ПЕТРОВ И. ."));
        else if (c == QLatin1String("ZPHONE"))
            EXPECT_EQ(got, QStringLiteral("321"));
        else
            EXPECT_EQ(got, QStringLiteral("7")) << r.column;
    }
    EXPECT_EQ(texts.value(QStringLiteral("Memo3437")), QStringLiteral("X"));
    EXPECT_EQ(texts.value(QStringLiteral("Memo3500")), QString());
    // A null number clears its date too.
    row.remove(QStringLiteral("HLBER_NUM"));
    const auto again = boxTexts(fill(QStringLiteral("requestword"), row, true));
    for (const ColumnRun &r : CertificateRequestRuns())
        if (QLatin1String(r.column).startsWith(QLatin1String("HLBER_")))
            EXPECT_EQ(runOf(again, r.run), QString()) << r.column;
}

TEST_F(Forms, CertificateInventoryPutsTheRegistrationAndAdditionalNumbersInTheirGroups) {
    const auto texts = boxTexts(fill(QStringLiteral("inventoryword"),
                                     {{"KPS", QStringLiteral("91001")}, {"REGNUM", QStringLiteral("7701")},
                                      {"DOPNUM", QStringLiteral("12")}, {"PARENT_NUM", QStringLiteral("55")},
                                      {"EMAIL", QStringLiteral("a@b")}, {"PHONE", QStringLiteral("12")}},
                                     true));
    EXPECT_EQ(runOf(texts, InventoryBoxes::FirstGroup), QStringLiteral("7701"));
    EXPECT_EQ(runOf(texts, InventoryBoxes::SecondGroup), QStringLiteral("12"));
    EXPECT_EQ(runOf(texts, InventoryBoxes::Phone), QStringLiteral("21"));
    EXPECT_EQ(runOf(texts, InventoryBoxes::Email), QString());
}

TEST(ReversedText, KeepsCharactersOutsideTheBasicPlaneWhole) {
    EXPECT_EQ(ReversedText(QStringLiteral("a\U0001F600b")), QStringLiteral("b\U0001F600a"));
    EXPECT_EQ(ReversedText(QString()), QString());
}

TEST(CertificateBeforePrint, MovesOnlyTheMemoCellsAndHidesTheOtherSection) {
    const struct {
        const char *name;
        int outParam;
        bool moved, visible;
    } cases[] = {{"Memo1", 0, true, true},      {"Memo1726", 0, true, true},   {"Memo1345", 1, true, false},
                 {"Memo1549", 1, true, false},  {"Memo1344", 1, true, true},   {"Memo1550", 1, true, true},
                 {"Memo1344", 2, true, false},  {"Memo1550", 2, true, false},  {"Memo1", 2, true, false},
                 {"Memo1345", 2, true, true},   {"Memo1727", 1, false, true},  {"Memo0", 2, false, true},
                 {"Memo+5", 2, false, true},    {"Label1", 1, false, true},    {"Memo", 2, false, true}};
    const Platform::Print::PrintOffset offset{MillimetresToUnits(QStringLiteral("5")),
                                              MillimetresToUnits(QStringLiteral("2"))};
    ASSERT_EQ(offset.left, 20);
    ASSERT_EQ(offset.top, 8);
    for (const auto &c : cases) {
        PrintedObject o;
        o.name = QLatin1String(c.name);
        CertificateBeforePrint(o, offset, c.outParam);
        EXPECT_EQ(o.offset.left, c.moved ? 20 : 0) << c.name << " " << c.outParam;
        EXPECT_EQ(o.offset.top, c.moved ? 8 : 0) << c.name;
        EXPECT_EQ(o.visible, c.visible) << c.name << " " << c.outParam;
    }
    PrintedObject line;
    line.kind = Platform::Print::ObjectKind::Line;
    line.name = QStringLiteral("Memo5");
    CertificateBeforePrint(line, offset, 2);
    EXPECT_TRUE(line.visible);
    EXPECT_EQ(line.offset.left, 0);
}

TEST(SetupPrinter, StoresWholeMillimetresAsUnitsAndDropsLetters) {
    EXPECT_EQ(MillimetresToUnits(QStringLiteral("10")), 39);
    EXPECT_EQ(UnitsToMillimetres(39), 10);
    EXPECT_EQ(MillimetresToUnits(QStringLiteral("999")), 3933);
    EXPECT_EQ(MillimetresToUnits(QString()), 0);

    QTemporaryDir settings;
    Platform::Settings::setSettingsRoot(settings.path());
    int x = 39, y = 0;
    TfrSetupPrinter dialog(x, y);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Установка смещения"));
    EXPECT_EQ(dialog.cxHorEd->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.cxVertEd->text(), QStringLiteral("0"));
    dialog.cxHorEd->clear();
    Testing::typeKeys(dialog.cxHorEd, QStringLiteral("9a9,9x1"));
    EXPECT_EQ(dialog.cxHorEd->text(), QStringLiteral("999"));
    dialog.cxVertEd->clear();
    dialog.btOK->click();
    EXPECT_EQ(x, 3933);
    EXPECT_EQ(y, 0);
    Platform::Settings::Registry reg;
    ASSERT_TRUE(reg.openKey(Core::FormsRegKey + QStringLiteral("\\Report\\LN"), false));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Left")), 3933);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Top")), 0);

    // Closed without OK, the offsets stay.
    TfrSetupPrinter again(x, y);
    again.cxHorEd->setText(QStringLiteral("1"));
    again.reject();
    EXPECT_EQ(x, 3933);
    Platform::Settings::setSettingsRoot(QString());
}

} // namespace
