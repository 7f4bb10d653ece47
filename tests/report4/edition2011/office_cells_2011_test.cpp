// The cell maps of the spreadsheet forms up to 2014 against the report row and the forms drawn in
// TEMPLATE/.
#include <report4/edition2011/office_cells_2011.h>

#include <core/data/main_data_module.h>
#include <report4/common/report_data_sets.h>
#include <spreadsheet/sheets/spreadsheet.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Edition2011;
using E = OfficeEdition;

QStringList reportFields() {
    static const QStringList names = [] {
        Core::TDM dm;
        Report4::setupReportDataSets(dm);
        QStringList n;
        for (int i = 0; i < dm.dsF4Edit.fieldCount(); ++i)
            n << dm.dsF4Edit.field(i).name();
        return n;
    }();
    return names;
}

struct Map {
    QStringList links, chars;
};

Map mapOf(E edition) {
    Map m;
    fillOfficeCells2011(edition, dataSheetOrder2011(reportFields()), m.links, m.chars);
    return m;
}

QStringList tokens(const QString &line) {
    QStringList t = line.split(u'#');
    EXPECT_TRUE(line.endsWith(u'#')) << line.toStdString();
    t.removeLast();
    return t;
}

constexpr E kEditions[] = {E::Y2011, E::Y2012, E::Y2013Q2, E::Y2014};

TEST(OfficeCells2011, EachEditionHasItsLinesAndTheFormOfItsPeriod) {
    const struct {
        E edition;
        int links, chars;
    } counts[] = {{E::Y2011, 327, 50}, {E::Y2012, 356, 56}, {E::Y2013Q2, 362, 61}, {E::Y2014, 366, 63}};
    for (const auto &c : counts) {
        const Map m = mapOf(c.edition);
        EXPECT_EQ(m.links.size(), c.links) << int(c.edition);
        EXPECT_EQ(m.chars.size(), c.chars) << int(c.edition);
    }
    const struct {
        int year, quarter;
        const char *form; // null: none
        const char *print;
    } periods[] = {{2010, 4, nullptr, "4KRV_2011.xls"},       {2011, 3, "4KRV_2011.xls", "4KRV_2011.xls"},
                   {2012, 2, "4KRV_2012.xls", "4KRV_2012.xls"}, {2013, 1, "4KRV_2012.xls", "4KRV_2012.xls"},
                   {2013, 2, "4KRV_2012_3kv.xls", "4KRV_2012_3kv.xls"}, {2013, 4, "4KRV_2012_3kv.xls", "4KRV_2012_3kv.xls"},
                   {2014, 1, "4KRV_2014.xls", "4KRV_2014.xls"}, {2016, 2, "4KRV_2014.xls", "4KRV_2014.xls"}};
    for (const auto &p : periods) {
        const OfficeForm *f = officeForm2011(p.year, p.quarter);
        EXPECT_EQ(f ? f->templateName : QString(), QString::fromLatin1(p.form ? p.form : ""))
            << p.year << " Q" << p.quarter;
        EXPECT_EQ(spreadsheetTemplate2011(p.year, p.quarter), QLatin1String(p.print)) << p.year << " Q" << p.quarter;
        QString fromTable;
        for (const auto &[period, name] : spreadsheetTemplates2011())
            if (fromTable.isEmpty() && period.holds(p.year, p.quarter))
                fromTable = name;
        EXPECT_EQ(fromTable, QLatin1String(p.print)) << p.year << " Q" << p.quarter;
    }
    EXPECT_EQ(officeForm2011(2013, 1)->dataSheet, 13);
    EXPECT_EQ(officeForm2011(2013, 2)->dataSheet, 14);
}

TEST(OfficeCells2011, DataCellsFollowTheOrderOfTheDataSheet) {
    const QStringList fields = reportFields();
    const QStringList order = dataSheetOrder2011(fields);
    ASSERT_GE(fields.size(), 449);
    EXPECT_EQ(order.size(), fields.size()) << "no place is left empty";
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()), QSet<QString>(fields.begin(), fields.end()));
    const struct {
        const char *field;
        const char *cell;
    } fixed[] = {{"ID", "A2"},     {"YEAR_NUM", "B2"}, {"QUART_NUM", "C2"}, {"PERSTR", "D2"}, {"ID1", "E2"},
                 {"REG_NUM", "F2"}, {"KPS_NUM", "G2"}, {"T1P2", "H2"},      {"T1P21", "I2"},  {"S3QCASE", "GG2"},
                 {"VNAME", "EL4"}, {"LIKV", "FI4"},   {"S3QCASE4", "FJ4"},  {"UPOLN", "GK4"}};
    for (const auto &f : fixed)
        EXPECT_EQ(dataCell2011(order, QLatin1String(f.field)), QLatin1String(f.cell)) << f.field;
    // The others keep the data set's order.
    QStringList rest = fields, placed = order;
    for (const auto &f : fixed) {
        rest.removeAll(QLatin1String(f.field));
        placed.removeAll(QLatin1String(f.field));
    }
    EXPECT_EQ(placed, rest);
    EXPECT_EQ(dataCell2011(order, QStringLiteral("NOSUCH")), QString());

    for (E e : kEditions) {
        const Map m = mapOf(e);
        for (const QString &line : m.links) {
            const QStringList t = tokens(line);
            ASSERT_EQ(t.size(), 4) << line.toStdString();
            const int p = int(order.indexOf(t[3] == u"T43P3C3" ? QStringLiteral("t43p3c3") : t[3])) + 1;
            EXPECT_GT(p, 0) << "a field of the report row: " << line.toStdString();
            if (p == 0)
                continue;
            const QString expected = p <= 256 ? Spreadsheet::Sheets::CellName(p - 1, 1)
                                              : Spreadsheet::Sheets::CellName(p - 257, 3);
            EXPECT_EQ(t[2], expected) << line.toStdString();
        }
    }
    const Map m2011 = mapOf(E::Y2011);
    EXPECT_TRUE(m2011.links.contains(QStringLiteral("0#AF28#EL4#VNAME#"))) << m2011.links.first().toStdString();
    EXPECT_TRUE(m2011.links.contains(QStringLiteral("1#CA9#I2#T1P21#")));
}

// Sheet → the fields of its character lines in order.
QHash<int, QStringList> charFieldsBySheet(const Map &m) {
    QHash<int, QStringList> r;
    for (const QString &line : m.chars) {
        const QStringList t = tokens(line);
        r[t[0].toInt()] << t[1];
    }
    return r;
}

TEST(OfficeCells2011, EverySheetButDataHasTheHeaderAndTheFieldsAreTheReportsOwn) {
    const QStringList fields = reportFields();
    const QStringList header{QStringLiteral("VREG_NUM"), QStringLiteral("VDOP_NUM"), QStringLiteral("VKPS_NUM")};
    for (E e : kEditions) {
        const OfficeForm &form = officeForm2011(e);
        const Map m = mapOf(e);
        const QHash<int, QStringList> bySheet = charFieldsBySheet(m);
        EXPECT_FALSE(bySheet.contains(form.dataSheet));
        EXPECT_EQ(bySheet.size(), form.dataSheet) << "sheets 0 to the last page";
        int lastSheet = -1;
        for (const QString &line : m.chars) {
            const QStringList t = tokens(line);
            EXPECT_GE(t[0].toInt(), lastSheet) << "sheets in rising order: " << line.toStdString();
            lastSheet = t[0].toInt();
            EXPECT_TRUE(fields.contains(t[1])) << line.toStdString();
        }
        for (const QString &line : m.links) {
            const QString f = tokens(line)[3];
            EXPECT_TRUE(fields.contains(f, Qt::CaseInsensitive)) << line.toStdString();
        }
        for (int s = 1; s < form.dataSheet; ++s)
            EXPECT_EQ(bySheet[s].mid(0, 3), header) << int(e) << " sheet " << s;
        const bool okvedOnPages = e == E::Y2013Q2 || e == E::Y2014;
        EXPECT_EQ(bySheet[1].size(), okvedOnPages ? 4 : 3);
        if (okvedOnPages) {
            EXPECT_EQ(bySheet[1].last(), QStringLiteral("VOKVED1"));
            EXPECT_EQ(bySheet[e == E::Y2014 ? 12 : 11].last(), QStringLiteral("VOKVED"));
        }
        EXPECT_EQ(bySheet[0].contains(QStringLiteral("VOKVED")), !okvedOnPages);
        EXPECT_EQ(bySheet[0].contains(QStringLiteral("VOKATO")), e != E::Y2014);
        EXPECT_EQ(bySheet[0].contains(QStringLiteral("CRE_DATE")), okvedOnPages);
        QStringList linked;
        for (const QString &line : m.links)
            linked << tokens(line)[3];
        EXPECT_EQ(linked.contains(QStringLiteral("LIKV")), e != E::Y2011);
        EXPECT_EQ(linked.contains(QStringLiteral("ATT_C1")), okvedOnPages);
        EXPECT_EQ(linked.removeDuplicates(), 0) << "one line per field";
    }
}

// The cells of a flat ODF workbook: sheet → cell name → (style, text); covered cells are absent.
struct FlatBook {
    QStringList sheets;
    QSet<QString> hidden;
    QHash<int, QHash<QString, std::pair<QString, QString>>> cells;
    QHash<QString, QString> ranges;
};

FlatBook readFlat(const QString &path) {
    FlatBook b;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader x(&f);
    QHash<QString, bool> hiddenStyles;
    QString style;
    int sheet = -1, row = 0, col = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        const QStringView n = x.name();
        if (n == u"style" && a.value(QStringLiteral("style:family")) == u"table")
            style = a.value(QStringLiteral("style:name")).toString();
        else if (n == u"table-properties")
            hiddenStyles[style] = a.value(QStringLiteral("table:display")) == u"false";
        else if (n == u"table") {
            b.sheets << a.value(QStringLiteral("table:name")).toString();
            if (hiddenStyles.value(a.value(QStringLiteral("table:style-name")).toString()))
                b.hidden.insert(b.sheets.last());
            ++sheet;
            row = 0;
        } else if (n == u"table-row") {
            ++row;
            col = 0;
        } else if (n == u"table-cell" || n == u"covered-table-cell") {
            const int repeat = std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
            if (n == u"table-cell") {
                const QString name = Spreadsheet::Sheets::CellName(col, row - 1);
                const QString cellStyle = a.value(QStringLiteral("table:style-name")).toString();
                QString text;
                if (a.hasAttribute(QStringLiteral("office:value-type")))
                    text = x.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!cellStyle.isEmpty() || !text.isEmpty())
                    b.cells[sheet][name] = {cellStyle, text};
            }
            col += repeat;
        } else if (n == u"named-range")
            b.ranges[a.value(QStringLiteral("table:name")).toString()] = a.value(QStringLiteral("table:cell-range-address")).toString();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return b;
}

TEST(OfficeCells2011, EveryCellOfTheMapsIsACellOfItsForm) {
    for (E e : kEditions) {
        const OfficeForm &form = officeForm2011(e);
        const QString fods = QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + form.templateName.chopped(4) +
                             QStringLiteral(".fods");
        const FlatBook book = readFlat(fods);
        SCOPED_TRACE(fods.toStdString());
        ASSERT_EQ(book.sheets.size(), form.dataSheet + (form.dataInTemplate ? 1 : 0));
        EXPECT_EQ(book.sheets.first(), QStringLiteral("Титул"));
        if (form.dataInTemplate) {
            EXPECT_EQ(book.sheets.last(), QStringLiteral("DATA"));
            EXPECT_TRUE(book.hidden.contains(QStringLiteral("DATA")));
        }
        EXPECT_EQ(book.hidden.size(), form.dataInTemplate ? 1 : 0);
        const QString inv = book.sheets[form.invalidSheet];
        EXPECT_EQ(book.ranges.value(QStringLiteral("RInv")), QStringLiteral("$'%1'.$B$14:.$DN$14").arg(inv));
        EXPECT_EQ(book.cells[form.invalidSheet].value(QStringLiteral("G14")).second, QStringLiteral("[dsInvalid.FIO]"));
        if (form.patentSheet >= 0) {
            const QString pat = book.sheets[form.patentSheet];
            EXPECT_EQ(book.ranges.value(QStringLiteral("RPat")), QStringLiteral("$'%1'.$B$17:.$DK$17").arg(pat));
            EXPECT_EQ(book.cells[form.patentSheet].value(QStringLiteral("F17")).second, QStringLiteral("[dsPatent.NUM]"));
        } else {
            EXPECT_FALSE(book.ranges.contains(QStringLiteral("RPat")));
        }

        const Map m = mapOf(e);
        for (const QString &line : m.links) {
            const QStringList t = tokens(line);
            const auto cell = book.cells[t[0].toInt()].value(t[1]);
            EXPECT_EQ(cell.second, QStringLiteral("[dsF4Edit.%1]").arg(t[3])) << line.toStdString();
        }
        for (const QString &line : m.chars) {
            const QStringList t = tokens(line);
            for (int k = 2; k < t.size(); ++k) {
                const auto cell = book.cells[t[0].toInt()].value(t[k], {QStringLiteral("none"), {}});
                // The first box takes the whole field in the spreadsheet print: a text cell of a style of its own.
                EXPECT_EQ(cell.first, k == 2 ? QStringLiteral("ceBoxFirst") : QStringLiteral("ceBox"))
                    << line.toStdString() << " box " << t[k].toStdString();
                if (k == 2)
                    EXPECT_EQ(cell.second, QStringLiteral("[dsF4Edit.%1]").arg(t[1])) << line.toStdString();
            }
        }
    }
}

} // namespace
