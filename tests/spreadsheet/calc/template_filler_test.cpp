#include "office_fixture.h"

#include <tests/spreadsheet/sheets/memory_data_set.h>

#include <spreadsheet/calc/calc_backend.h>
#include <spreadsheet/sheets/back_ends.h>
#include <spreadsheet/sheets/template_filler.h>
#include <spreadsheet/sheets/writer.h>
#include <spreadsheet/sheets/xlsx_file.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Spreadsheet::Calc;
using Testing::MemoryDataSet;
using Testing::Office;

namespace {

QString cellXml(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("<table:table-cell/>")
                          : QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>").arg(text);
}

// A template of two sheets: the report's fields on both, the foreigners' row RInv on the second
// with a taller row and a line below it.
QByteArray templateText(const QString &rowField = QStringLiteral("LNAME"))
{
    return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="5mm" style:use-optimal-row-height="false"/></style:style>
  <style:style style:name="ro2" style:family="table-row"><style:table-row-properties style:row-height="12mm" style:use-optimal-row-height="false"/></style:style>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="Титул">
   <table:table-row table:style-name="ro1">)") + cellXml(QStringLiteral("[dsF4Edit.VNAME]")) + cellXml(QStringLiteral("ИНН [dsf4edit.vinn] от [dsF4Edit.DT]")) + cellXml(QStringLiteral("[1]")) + QStringLiteral(R"(</table:table-row>
  </table:table>
  <table:table table:name="Сведения">
   <table:table-row table:style-name="ro1">)") + cellXml(QStringLiteral("[dsF4Edit.VINN]")) + QStringLiteral(R"(</table:table-row>
   <table:table-row table:style-name="ro2">)") + cellXml(QStringLiteral("[dsInOst.%1]").arg(rowField)) + cellXml(QStringLiteral("[dsInOst.INN]")) + cellXml(QStringLiteral("№")) + QStringLiteral(R"(</table:table-row>
   <table:table-row table:style-name="ro1">)") + cellXml(QStringLiteral("Итого")) + QStringLiteral(R"(</table:table-row>
  </table:table>
  <table:named-expressions>
   <table:named-range table:name="RInv" table:base-cell-address="$'Сведения'.$A$2" table:cell-range-address="$'Сведения'.$A$2:.$C$2"/>
  </table:named-expressions>
 </office:spreadsheet></office:body></office:document>
)")).toUtf8();
}

class FillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_OFFICE();
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("VELGOR_TEST_TMP", QDir::tempPath()) +
                                                QStringLiteral("/filler-XXXXXX"));
        report.ActiveSheet = QStringLiteral("Титул");
        report.MultiSheetAlias = QStringLiteral("dsF4Edit");
        report.AddSource(QStringLiteral("dsF4Edit"), &title);
        report.AddSource(QStringLiteral("dsInOst"), &foreigners, QStringLiteral("RInv"));
        foreigners.SetRecNo(2);
    }
    QString file(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    TSSBackEnds calcOnly()
    {
        TSSBackEnds table;
        const TSSOCalcSettings settings = Office::settings();
        table.add(TSSBackEndKind::Calc, [settings] { return std::make_unique<TSSOCalc>(settings); });
        return table;
    }

    MemoryDataSet title{{{QStringLiteral("VNAME")}, {QStringLiteral("VINN")}, {QStringLiteral("DT")}},
                        {{QStringLiteral("ООО \"Ромашка\""), QStringLiteral("7701234567"), QDate(2017, 9, 30)}}};
    MemoryDataSet foreigners{{{QStringLiteral("LNAME")}, {QStringLiteral("INN")}},
                             {{QStringLiteral("Иванов"), QStringLiteral("111")},
                              {QStringLiteral("Петров"), QVariant()},
                              {QStringLiteral("[dsF4Edit.VNAME]"), QStringLiteral("333")}}};
    TSSTemplateReport report;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QVariant valueOf(const SSWorkbook &book, int sheet, int col, int row)
{
    const SSCell *c = book.sheets.at(size_t(sheet)).cell(col, row);
    return c ? c->value : QVariant();
}

} // namespace

TEST_F(FillerTest, PlaceholdersOnEverySheetAndOneRowPerRecord)
{
    TSSOCalc calc(Office::settings());
    calc.OpenBook(file(QStringLiteral("t.fods"), templateText()), true);
    const int templateHeight = [&] {
        calc.SelectSheet(1);
        return calc.GetRowHeight(1);
    }();
    report.Fill(calc);
    EXPECT_EQ(calc.GetActiveSheetIndex(), 0) << "Титул is selected";
    EXPECT_EQ(foreigners.record(), 1) << "the data set is back on its record";
    EXPECT_EQ(foreigners.disabledDepth(), 0);
    calc.SelectSheet(1);
    for (int r = 1; r <= 3; ++r)
        EXPECT_NEAR(calc.GetRowHeight(r), templateHeight, 20) << "row " << r;
    const QString path = m_dir->filePath(QStringLiteral("filled.xlsx"));
    calc.SaveCopyAs(path);
    calc.CloseDocument();

    const SSWorkbook book = loadXlsx(path);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(valueOf(book, 0, 0, 0), QVariant(QStringLiteral("ООО \"Ромашка\"")));
    EXPECT_EQ(valueOf(book, 0, 1, 0), QVariant(QStringLiteral("ИНН 7701234567 от 30.09.2017")));
    EXPECT_EQ(valueOf(book, 0, 2, 0), QVariant(QStringLiteral("[1]"))) << "a bracket naming no source stays";
    EXPECT_EQ(valueOf(book, 1, 0, 0), QVariant(QStringLiteral("7701234567"))) << "the multi-sheet source";
    const QString names[] = {QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("[dsF4Edit.VNAME]")};
    const QVariant inns[] = {QStringLiteral("111"), QVariant(), QStringLiteral("333")};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(valueOf(book, 1, 0, 1 + k), QVariant(names[k])) << "row " << k << ": values are never read as placeholders";
        const QVariant inn = valueOf(book, 1, 1, 1 + k);
        EXPECT_EQ(inn.isValid() ? inn.toString() : QString(), inns[k].toString()) << "row " << k;
        EXPECT_EQ(valueOf(book, 1, 2, 1 + k), QVariant(QStringLiteral("№"))) << "the row's other cells are copied";
    }
    EXPECT_EQ(valueOf(book, 1, 0, 4), QVariant(QStringLiteral("Итого"))) << "what was below moves down";
}

TEST_F(FillerTest, AnEmptySourceClearsItsRow)
{
    MemoryDataSet none{{{QStringLiteral("LNAME")}, {QStringLiteral("INN")}}, {}};
    report.Sources[1].DataSet = &none;
    TSSOCalc calc(Office::settings());
    calc.OpenBook(file(QStringLiteral("t.fods"), templateText()), true);
    report.Fill(calc);
    calc.SelectSheet(1);
    EXPECT_EQ(calc.GetCellValue(0, 1), QVariant(QString()));
    EXPECT_EQ(calc.GetCellValue(0, 2), QVariant(QStringLiteral("Итого")));
    calc.CloseDocument();
}

TEST_F(FillerTest, AMissingTemplateOrFieldLeavesNoDocumentBehind)
{
    const TSSBackEnds table = calcOnly();
    TSSOCalc probe(Office::settings());
    const int documents = probe.DocumentCount();
    {
        TSSWriter writer(nullptr, table);
        try {
            report.Run(writer, m_dir->filePath(QStringLiteral("нет.xls")));
            ADD_FAILURE() << "a missing template was filled";
        } catch (const ESSError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не найден файл шаблона "))) << e.message().toStdString();
        }
        EXPECT_FALSE(writer.IsConnected());
    }
    EXPECT_EQ(probe.DocumentCount(), documents);
    {
        TSSWriter writer(nullptr, table);
        try {
            report.Run(writer, file(QStringLiteral("bad.fods"), templateText(QStringLiteral("NOSUCH"))));
            ADD_FAILURE() << "a field the source lacks was filled";
        } catch (const ESSError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("В шаблоне поле \"NOSUCH\" не найдено в источнике \"dsInOst\""));
        }
        EXPECT_FALSE(writer.IsConnected());
    }
    EXPECT_EQ(probe.DocumentCount(), documents) << "the new document is closed";
    EXPECT_EQ(foreigners.record(), 1);
}
