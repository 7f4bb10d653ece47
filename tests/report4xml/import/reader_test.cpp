#include <platform/xml/reader.h>
#include <report4xml/core/report_reader.h>

#include <QDate>

#include <gtest/gtest.h>

namespace {

using namespace Report4Xml::Core;

TEST(ReportReader, AnAttributeReachesOnlyTheFieldsTheFormatMapsItTo) {
    struct Case {
        Element element;
        const char *attribute;
        const char *field; // "" for none
    } cases[] = {
        {Element::Title, "KPP", "VKPP"},
        {Element::Title, "REG_NUM", "VREG_NUM"},
        {Element::Title, "Upoln", "UPOLN"},
        {Element::Title, "UPOLN", "UPOLN"},
        {Element::Title, "NumCorr", "NUMCORR"},
        {Element::Title, "Name", ""},  // the renaming compares with case; no title field is NAME
        {Element::Title, "ID_PERIOD", ""},
        {Element::Title, "ID_INSUREDS_NEW", ""},
        {Element::Title, "YEAR_NUM", ""},
        {Element::Title, "QUART_NUM", ""},
        {Element::Title, "T1P2", ""}, // a calculated column
        {Element::F4Inf1, "OKVED", "VOKVED1"},
        {Element::F4Info, "OKVED", "VOKVED"},
        {Element::F4Info, "rate_mis", "RATE_MIS"},
        {Element::PaymOrder, "SUM", "SUM_"},
        {Element::PaymOrder, "ID_TABLE_PAY_ORDER", ""},
        {Element::PaymOrder, "ID_F4", ""},
        {Element::F4Inost, "ID_F4", ""},
        {Element::F4Dogov, "ID", ""},
        {Element::F4Pat, "ID_WPAT", "ID_WPAT"},
        {Element::F4Decode, "OKVED", "OKVED"},
        {Element::F4Decode, "VREG_NUM", ""}, // a report-row field is not a field of the row's element
    };
    for (const Case &c : cases)
        EXPECT_EQ(importFieldOf(c.element, QString::fromLatin1(c.attribute)), QString::fromLatin1(c.field))
            << elementTag(c.element).toStdString() << "." << c.attribute;
}

TEST(ReportReader, ValuesConvertByPlaceAndType) {
    using P = ImportPlace;
    using T = ImportFieldType;
    struct Case {
        P place;
        T type;
        const char *text;
        QVariant want; // invalid: NULL
        bool payment = false;
    } cases[] = {
        {P::Summary, T::Integer, "12.00", 12},
        {P::Summary, T::Float, "1234.56", 1234.56},
        {P::Row, T::Float, "1234,56", 1234.56},
        {P::Title, T::Float, "0.5", 0.5},
        {P::Row, T::Date, "05.04.2014", QDate(2014, 4, 5)},
        {P::Row, T::Date, "2014-04-05", QDate(2014, 4, 5)},
        {P::Row, T::Date, "2014-4-5", QDate(2014, 4, 5)},
        {P::Title, T::Date, "2016-02-29", QDate(2016, 2, 29)},
        {P::Summary, T::Date, "05.04.2014", QDate(2014, 4, 5)},
        {P::Row, T::Text, "  abc\t", QStringLiteral("  abc\t")}, // trimming is the caller's
        {P::Row, T::Float, "", QVariant()},
        {P::Row, T::Float, "", 0.0, true}, // an empty payment-order value is 0
        {P::Title, T::Integer, "7", 7},
    };
    for (const Case &c : cases) {
        const QVariant v = importValue(c.place, c.type, QStringLiteral("F"), QString::fromUtf8(c.text), c.payment);
        EXPECT_EQ(v, c.want) << c.text;
    }
    struct Bad {
        P place;
        T type;
        const char *text;
    } bad[] = {
        {P::Row, T::Integer, "12.00"}, // only F4INF1 and F4INFO cut an integer at its point
        {P::Title, T::Integer, "12.00"},
        {P::Summary, T::Float, "abc"},
        {P::Summary, T::Float, "1e400"},
        {P::Row, T::Date, "31.02.2014"},
        {P::Title, T::Date, "2015-02-29"},
        {P::Title, T::Date, "2014-04-5x"},
        {P::Title, T::Date, "05.04.2014"}, // a title date is read as yyyy-mm-dd only
        {P::Row, T::Date, "", },
    };
    for (const Bad &b : bad) {
        const bool payment = QByteArray(b.text).isEmpty();
        EXPECT_THROW(importValue(b.place, b.type, QStringLiteral("F"), QString::fromUtf8(b.text), payment),
                     ImportValueError)
            << b.text;
    }
    EXPECT_EQ(trimmedImportText(QStringLiteral(" \t 12.5\r\n")), QStringLiteral("12.5"));
}

TEST(ReportReader, TaxCodesAndQuarters) {
    EXPECT_EQ(importTaxType(QStringLiteral("041"), 2016, false), QStringLiteral("071"));
    EXPECT_EQ(importTaxType(QStringLiteral("041"), 2016, true), QStringLiteral("041"));
    EXPECT_EQ(importTaxType(QStringLiteral("111"), 2011, false), QStringLiteral("111"));
    EXPECT_EQ(importTaxType(QStringLiteral("111"), 2012, true), QStringLiteral("071"));
    EXPECT_EQ(importTaxType(QStringLiteral("041"), 2014, false), QStringLiteral("041"));
    QString padded;
    EXPECT_EQ(quarterOfLastMonth(QStringLiteral("3"), &padded), 1);
    EXPECT_EQ(padded, QStringLiteral("03"));
    EXPECT_EQ(quarterOfLastMonth(QStringLiteral("03")), 1);
    EXPECT_EQ(quarterOfLastMonth(QStringLiteral("12")), 4);
    EXPECT_EQ(quarterOfLastMonth(QStringLiteral("1")), 0);
}

std::unique_ptr<Platform::Xml::XmlNode> title(const char *attributes) {
    return Platform::Xml::readXml(QByteArray("<TITLE ") + attributes + "/>");
}

TEST(ReportReader, TitleChecks) {
    struct Case {
        const char *attributes;
        bool container;
        const char *message;
    } cases[] = {
        {R"(REG_NUM="1234567890" YEAR_NUM="2018" QUART_NUM="3" INN="1" NAME="n" CEO="c")", false, ""},
        {R"(REG_NUM="1234567890" YEAR_NUM="2016" QUART_NUM="3" INN="1" NAME="n" CEO="c")", false,
         "- не найден атрибут TaxType элемента TITLE\n\r"},
        {R"(REG_NUM="1234567890" YEAR_NUM="2011" QUART_NUM="3" INN="1" NAME="n" CEO="c" TaxType="1")", false,
         "- не найден атрибут WRO элемента TITLE\n\r"},
        {R"(REG_NUM="0000000000" YEAR_NUM="2018" QUART_NUM="3" INN="1" NAME="n" CEO="c")", false,
         "рег. номер 0000000000\r\nне корректный рег. номер. Не обработан"},
        {R"(REG_NUM="" DOP_NUM="0000000000" YEAR_NUM="2013" QUART_NUM="3" INN="1" NAME="n" CEO="c" TaxType="1")",
         false, "рег. номер \r\nдоп. номер 0000000000\r\nне корректная комбинация. Не обработан"},
        // A DOP_NUM of ten characters stands for the registration number before 2015.
        {R"(REG_NUM="" DOP_NUM="1111111111" YEAR_NUM="2013" QUART_NUM="3" INN="1" NAME="n" CEO="c" TaxType="1")",
         false, ""},
        {R"(REG_NUM="1" YEAR_NUM="2018" QUART_NUM="3")", true,
         "- не найден атрибут INN элемента TITLE\n\r- не найден атрибут NAME элемента TITLE\n\r"
         "- не найден атрибут CEO элемента TITLE\n\r"},
    };
    for (const Case &c : cases) {
        int year = 0;
        EXPECT_EQ(titleCheckMessage(title(c.attributes).get(), c.container, year), QString::fromUtf8(c.message))
            << c.attributes;
    }
    // A message that must name a missing REG_NUM cannot be made.
    int year = 2018;
    EXPECT_THROW(titleCheckMessage(title(R"(YEAR_NUM="2018" QUART_NUM="3")").get(), true, year), ImportValueError);
    EXPECT_THROW(titleCheckMessage(title(R"(REG_NUM="1" YEAR_NUM="x")").get(), false, year), ImportValueError);
}

TEST(ReportReader, TheDeclaredVersionIsTheF4FormInstructionBeforeTheRoot) {
    EXPECT_EQ(declaredVersion(QStringLiteral(
                  "<?xml version=\"1.0\"?>\n<?F4FORM version=\"0.93\" appname=\"x\" version_app=\"2\"?><F4REPORT/>")),
              HeaderVersion::V0_93);
    EXPECT_EQ(declaredVersion(QStringLiteral("<?F4FORM appname=\"x\" version=\"0.7\"?><F4REPORT/>")),
              HeaderVersion::V0_7);
    EXPECT_EQ(declaredVersion(QStringLiteral("<F4REPORT/><?F4FORM version=\"0.7\"?>")), std::nullopt);
    EXPECT_EQ(declaredVersion(QStringLiteral("<?F4FORM version=\"9.9\"?><F4REPORT/>")), std::nullopt);
    EXPECT_EQ(declaredVersion(QStringLiteral("<F4REPORT/>")), std::nullopt);
    // What a version carries is what its writer writes; the period and keys are left alone.
    const QStringList title = carriedFields(HeaderVersion::V0_93, Element::Title);
    EXPECT_TRUE(title.contains(QStringLiteral("VREG_NUM")));
    EXPECT_FALSE(title.contains(QStringLiteral("YEAR_NUM")));
    EXPECT_FALSE(carriedFields(HeaderVersion::V0_93, Element::Title).contains(QStringLiteral("TAXTYPE")));
}

TEST(ReportReader, TheOutlineNamesTheReportsTheirTitlesAndWhetherTheyStream) {
    struct Case {
        const char *document;
        int rootChildren;
        const char *titles; // the REG_NUM of each report's TITLE, "-" for none, joined by ","
        bool inReadingOrder;
    } cases[] = {
        {"<F4REPORT a='1'><TITLE REG_NUM='1'/><TITLE REG_NUM='2'/><F4INFO><PAYM_ORDER/></F4INFO>"
         "<F4DECODE/><F4DECODE/><F4DOGOV/></F4REPORT>", 6, "1", true},
        {"<F4REPORT><X><TITLE REG_NUM='9'/></X><F4DECODE/></F4REPORT>", 2, "-", true},
        {"<F4REPORT><F4DECODE/><F4INFO/><F4DECODE/></F4REPORT>", 3, "-", false},
        {"<F4REPORT><F4DOGOV/><F4DECODE/><F4DOGOV/></F4REPORT>", 3, "-", false},
        // The rows of F4INF1 come in any order.
        {"<F4REPORT><F4INF1><PAYM_ORDER/><F4INVAL/><PAYM_ORDER/></F4INF1></F4REPORT>", 1, "-", true},
        {"<F4REPORTS><F4REPORT><TITLE REG_NUM='1'/></F4REPORT><X><F4REPORT/></X>"
         "<F4REPORT><F4DECODE/><F4DECODE/></F4REPORT></F4REPORTS>", 3, "1,-", true},
        {"<F4REPORTS><F4REPORT/><F4REPORT><F4DECODE/><TITLE/><F4DECODE/></F4REPORT></F4REPORTS>", 2, "-,", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const ReportOutline outline = outlineOfReport(QString::fromLatin1(c.document));
        EXPECT_EQ(outline.container(), QByteArray(c.document).startsWith("<F4REPORTS>"));
        EXPECT_EQ(outline.rootHasAttributes, QByteArray(c.document).startsWith("<F4REPORT a"));
        EXPECT_EQ(outline.rootChildren, c.rootChildren);
        QStringList titles;
        for (const ReportOutline::Report &r : outline.reports)
            titles.append(r.title ? r.title->attribute(u"", u"REG_NUM") : QStringLiteral("-"));
        EXPECT_EQ(titles.join(u','), QLatin1String(c.titles));
        EXPECT_EQ(outline.inReadingOrder(), c.inReadingOrder);
    }
    EXPECT_THROW(outlineOfReport(QStringLiteral("<F4REPORT><TITLE/>")), Platform::Xml::XmlReadError);
}

} // namespace
