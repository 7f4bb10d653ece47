// The export's adapter over the program's own data sets, on the embedded database, and the one
// value model: an amount of each exact kind reaches the spreadsheet cell, the report file's
// attribute and the control-ratio operand with the same digits.
#include "xlsx_reader.h"

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/db/transaction.h>
#include <platform/text/value_convert.h>
#include <platform/xml/writer.h>
#include <report4/common/rule_values.h>
#include <report4xml/core/report_writer.h>
#include <spreadsheet/sheets/db_data_set.h>
#include <spreadsheet/sheets/workbook_viewer.h>
#include <spreadsheet/sheets/writer.h>

#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Spreadsheet::Sheets;
using Platform::Text::Currency;
using Platform::Text::Decimal;

namespace {

// Gives each test a fresh T_AMOUNT table, an open data set over it with two calculated fields, and
// a workbook viewer that only records paths. Field indexes follow the order of the add calls: ID
// 0, KIND 1, S 2, C 3, D 4.
class DbDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        // The three rows cover a plain amount, a small negative one and a null. IDs run from 1
        // without gaps, and the query orders by ID, so the ID equals the record number; the start
        // and count test relies on that.
        db.run({QStringLiteral("create table T_AMOUNT (ID integer not null primary key, KIND varchar(2), "
                               "S numeric(18,2))"),
                QStringLiteral("insert into T_AMOUNT values (1, '01', 1234.50)"),
                QStringLiteral("insert into T_AMOUNT values (2, '02', -0.05)"),
                QStringLiteral("insert into T_AMOUNT values (3, '01', null)")});
        att.connect(db.params());
        ds.SelectSQL = QStringLiteral("select ID, KIND, S from T_AMOUNT order by ID");
        ds.addDataField(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("Номер"));
        ds.addDataField(QStringLiteral("KIND")).setDisplayLabel(QStringLiteral("Категория"));
        ds.addDataField(QStringLiteral("S")).setDisplayLabel(QStringLiteral("Сумма"));
        // A money value (three times the amount) and an exact ratio (an eighth of it).
        ds.addCalculatedField(QStringLiteral("C"), Platform::Db::ColumnInfo::Type::Other)
            .setDisplayLabel(QStringLiteral("Тройная"));
        ds.addCalculatedField(QStringLiteral("D"), Platform::Db::ColumnInfo::Type::Other)
            .setDisplayLabel(QStringLiteral("Восьмая"));
        ds.OnCalcFields = [](Platform::Db::DataSet &d) {
            const QVariant s = d.FieldByName(QStringLiteral("S")).value();
            // With a null S both C and D stay unset, which is how record 3 gets empty calculated
            // cells.
            if (!s.isValid())
                return;
            // The arithmetic is done in Decimal, so no binary rounding enters: 1234.50 * 3 is
            // 3703.50 and 1234.50 / 8 is 154.3125. C is then narrowed to Currency while D stays
            // Decimal, which gives the two fields different value types.
            const Decimal amount = Platform::Text::VariantToDecimal(s);
            d.FieldByName(QStringLiteral("C"))
                .setValue(Platform::Text::ExactVariant(Currency::fromDecimal(amount * Decimal(3))));
            d.FieldByName(QStringLiteral("D")).setValue(Platform::Text::ExactVariant(amount / Decimal(8)));
        };
        // The handler gets the stored code in text and replaces it, so "01" is exported as its
        // label while value() still returns the code.
        ds.FieldByName(QStringLiteral("KIND")).OnGetText = [](const Platform::Db::Field &, int,
                                                             QString &text) {
            text = text == u"01" ? QStringLiteral("Наёмный работник") : QStringLiteral("Прочие");
        };
        ds.Open();

        m_folder = Testing::makeTempDir(m_dir);
        setShownWorkbookFolder(m_folder);
        // Returning true reports the workbook as shown. The path is kept so that exportSheet can
        // open the file afterwards.
        m_previousViewer = setWorkbookViewer([this](const QString &path) {
            shown.push_back(path);
            return true;
        });
    }
    void TearDown() override
    {
        // The recording viewer captures this, so it has to be taken out before the fixture is
        // destroyed.
        setWorkbookViewer(m_previousViewer);
        setShownWorkbookFolder(QString());
    }

    // Exports through the program's own path and reads the shown workbook back.
    Testing::XlsxSheet exportSheet(int startRecNo, int maxRecords, const QString &fields)
    {
        ISSWriterSourcePtr source;
        // The true here restricts the export to visible fields when the list is empty; hiding D in
        // a test therefore removes its column.
        MakeDataSetSource(ds, QStringLiteral("Суммы"), startRecNo, maxRecords, fields, true, source);
        TSSWriter writer;
        writer.Export(source, QString(), true);
        // One export must show exactly one workbook, so this helper can be called only once in a
        // test: shown is not cleared between calls.
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty())
            return {};
        const Testing::XlsxBook book = Testing::readXlsx(shown.back());
        return book.sheets.empty() ? Testing::XlsxSheet() : book.sheets.front();
    }

    // The order of these members matters: tr is built on att and ds on tr, and destruction runs
    // the other way, so the data set goes before its transaction and the transaction before its
    // attachment.
    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    Platform::Db::Transaction tr{att, Platform::Db::TransactionParams::writeNowaitReadCommitted()};
    Platform::Db::DataSet ds{tr, QStringLiteral("dsAmounts")};
    std::vector<QString> shown;
    QTemporaryDir m_dir;
    QString m_folder;
    WorkbookViewer m_previousViewer;
};

TEST_F(DbDataSetTest, EveryExactKindReachesCellAttributeAndRatioWithItsDigits)
{
    struct Case {
        const char *field;
        const char *expectedKind; // the value's own type, as the data set hands it out
        const char *cell;         // the number the .xlsx cell holds
        const char *attribute;    // "#0.00", written only when not zero
        const char *plainAttribute; // no format: "#0.##"
        std::int64_t ticks;       // the ratio operand as fixed point of four decimals
    };
    // Each row follows one value through its outputs. D is 154.3125: the cell keeps four decimals,
    // both attribute forms round to 154.31, and the operand is 154.3125 * 10000 = 1543125 ticks.
    // For S the cell drops the trailing zero while "#0.00" keeps it.
    const Case cases[] = {
        {"S", "Platform::Text::Numeric", "1234.5", "1234.50", "1234.5", 12345000},
        {"C", "Platform::Text::Currency", "3703.5", "3703.50", "3703.5", 37035000},
        {"D", "Platform::Text::Decimal", "154.3125", "154.31", "154.31", 1543125},
    };
    const Testing::XlsxSheet sheet = exportSheet(1, 1, QStringLiteral("S,C,D"));
    // The export puts the data set back where it was, so the test moves to record 1 itself to
    // compare with the exported row.
    ds.First();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.field);
        const QVariant v = ds.FieldByName(QString::fromLatin1(c.field)).value();
        // The type name is compared as well as the digits, because a value that had turned into a
        // double could print the same text.
        EXPECT_STREQ(v.metaType().name(), c.expectedKind);

        // The header is at B2 and the first row at B3.
        const Testing::XlsxCell *cell = sheet.at(1 + i, 2);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->value, QString::fromLatin1(c.cell));
        EXPECT_TRUE(cell->type.isEmpty() || cell->type == u"n") << "a number, not a text";

        Platform::Xml::XmlElement node(QStringLiteral("F4INF1"));
        Report4Xml::Core::TXMLKRV2011::WriteAttr(node, QStringLiteral("SUM"), QStringLiteral("Сумма"), v,
                                                  false, false, u"#0.00");
        Report4Xml::Core::TXMLKRV2011::WriteAttr(node, QStringLiteral("PLAIN"), QStringLiteral("Сумма"), v,
                                                  true, true, u"");
        EXPECT_EQ(node.attribute(QStringLiteral("SUM")), QString::fromLatin1(c.attribute));
        EXPECT_EQ(node.attribute(QStringLiteral("PLAIN")), QString::fromLatin1(c.plainAttribute));

        // The operand is checked as an integer tick count, so the comparison involves no floating
        // point.
        EXPECT_EQ(Report4::Common::currencyOf(Report4::Common::amountOf(v)).ticks(), c.ticks);
    }
    // The ratios the calculated fields stand for hold on the operands as the checkers read them.
    const Decimal s = Report4::Common::amountOf(ds.FieldByName(QStringLiteral("S")).value());
    EXPECT_EQ(Report4::Common::amountOf(ds.FieldByName(QStringLiteral("C")).value()), s * Decimal(3));
    EXPECT_EQ(Report4::Common::amountOf(ds.FieldByName(QStringLiteral("D")).value()) * Decimal(8), s);
    EXPECT_EQ(Report4::Common::countOf(ds.FieldByName(QStringLiteral("C")).value()), 0)
        << "an amount with a fraction is no count";

    // The grid shows them through the same conversion, to the field's display format.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("C")).text(), QStringLiteral("3703.5"));
    // The display format affects only the text: D keeps 154.3125 as its value and shows 154.31.
    ds.FieldByName(QStringLiteral("D")).setDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("D")).textAt(0), QStringLiteral("154.31"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("S")).text(), QStringLiteral("1234.50"));

    // A small negative amount and zero: the sign stays, and an optional zero is left out.
    ds.Next();
    Platform::Xml::XmlElement node(QStringLiteral("F4INF1"));
    Report4Xml::Core::TXMLKRV2011::WriteAttr(node, QStringLiteral("S"), QString(),
                                              ds.FieldByName(QStringLiteral("S")).value(), false, false,
                                              u"#0.00");
    Report4Xml::Core::TXMLKRV2011::WriteAttr(node, QStringLiteral("Z"), QString(),
                                              Platform::Text::ExactVariant(Platform::Db::Numeric{0, 2}),
                                              false, false, u"#0.00");
    EXPECT_EQ(node.attribute(QStringLiteral("S")), QStringLiteral("-0.05"));
    // isNull tells a missing attribute from one written with empty text.
    EXPECT_TRUE(node.attribute(QStringLiteral("Z")).isNull());
}

TEST_F(DbDataSetTest, ExportsDisplayTextCalculatedFieldsAndNullsAndRestoresThePosition)
{
    // Record 2 is neither the first nor the last, so a data set left at either end by the export
    // would fail the position check.
    ds.setRecNo(2);
    ds.FieldByName(QStringLiteral("D")).setVisible(false);
    const Testing::XlsxSheet sheet = exportSheet(1, -1, QString());
    EXPECT_EQ(ds.RecNo(), 2) << "the data set is back on its record";
    EXPECT_FALSE(ds.controlsDisabled());

    // Visible fields only, with their labels; the hidden ratio is left out.
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Номер"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("Категория"));
    EXPECT_EQ(sheet.text(3, 1), QStringLiteral("Сумма"));
    EXPECT_EQ(sheet.text(4, 1), QStringLiteral("Тройная"));
    EXPECT_TRUE(sheet.text(5, 1).isEmpty());
    // KIND comes out as the handler's text, while S and C come out as numbers, so 1234.50 reads as
    // 1234.5. In the second row C is -0.05 * 3 = -0.15. The null S of the third row leaves both
    // amounts empty.
    const QStringList rows[] = {
        {QStringLiteral("1"), QStringLiteral("Наёмный работник"), QStringLiteral("1234.5"), QStringLiteral("3703.5")},
        {QStringLiteral("2"), QStringLiteral("Прочие"), QStringLiteral("-0.05"), QStringLiteral("-0.15")},
        {QStringLiteral("3"), QStringLiteral("Наёмный работник"), QString(), QString()},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sheet.text(1 + c, 2 + r), rows[r][c]) << "row " << r + 1 << " column " << c;
    // Looks for the cell itself: at gives a null result when the sheet has no cell there, whereas
    // text would be empty for a blank cell too.
    EXPECT_FALSE(sheet.at(3, 4)) << "a null amount leaves its cell empty";
    // The header is in row 1 and the three records in rows 2 to 4, so nothing may be written below
    // row 4.
    EXPECT_EQ(sheet.maxRow, 4);
}

TEST_F(DbDataSetTest, StartAndCountSelectTheRecordsAndAnUnknownFieldStopsBeforeAnyRow)
{
    TDbSSDataSet adapter(ds);
    ASSERT_EQ(adapter.FieldCount(), 5);
    EXPECT_EQ(adapter.Field(1)->DisplayText(), QStringLiteral("Наёмный работник"));
    EXPECT_TRUE(adapter.Field(1)->HasGetText());
    EXPECT_FALSE(adapter.Field(2)->HasGetText());
    // The lookup ignores case and must return the same pointer as access by index, not a second
    // adapter for the field.
    EXPECT_EQ(adapter.FieldByName(QStringLiteral("s")), adapter.Field(2)) << "one adapter per field";

    struct Case {
        int start, max;
        int rows;
    };
    // There are three records, so start 2 without a limit gives records 2 and 3, a limit of 1 cuts
    // that to one, a limit of 0 gives none, and start 7 lies past the end.
    for (const Case c : {Case{2, -1, 2}, Case{2, 1, 1}, Case{1, 0, 0}, Case{7, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " max " << c.max);
        ISSWriterSourcePtr source;
        MakeDataSetSource(ds, QString(), c.start, c.max, QStringLiteral("ID"), false, source);
        source->FieldCount();
        source->Begin();
        int rows = 0;
        while (!source->Eof()) {
            // The ID equals the record number, so for start 2 the values must be 2 and then 3; a
            // skipped or repeated record would show here.
            EXPECT_EQ(source->GetValue(0).toInt(), c.start + rows);
            ++rows;
            source->Next();
        }
        source->End({}, {}, true, rows > 0);
        EXPECT_EQ(rows, c.rows);
        EXPECT_FALSE(ds.controlsDisabled());
    }

    ISSWriterSourcePtr source;
    MakeDataSetSource(ds, QString(), 1, -1, QStringLiteral("ID, NO_SUCH"), false, source);
    // The unknown name is reported while the columns are being resolved, before Begin, so no
    // record has been visited by then.
    EXPECT_THROW(source->FieldCount(), Platform::Db::Error);
}

} // namespace
