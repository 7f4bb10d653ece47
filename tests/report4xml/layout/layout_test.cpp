#include <report4xml/core/catalogue.h>
#include <report4xml/core/version_layout.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Report4Xml::Core;

namespace {

QStringList names(HeaderVersion v, Element e) {
    QStringList out;
    for (const QStringView n : attributeOrder(v, e))
        out << n.toString();
    return out;
}

QStringList split(const char *text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

std::vector<HeaderVersion> allVersions() {
    std::vector<HeaderVersion> out;
    for (int v = 0; v < HeaderVersionCount; ++v)
        out.push_back(static_cast<HeaderVersion>(v));
    return out;
}

bool writes(std::span<const ElementNode> nodes, Element e) {
    for (const ElementNode &n : nodes)
        if (n.element == e || writes(n.children, e))
            return true;
    return false;
}

struct PeriodCase {
    int year;
    int quarter;
    const char16_t *version;
};

TEST(HeaderVersion, IsChosenByReportingYearAndQuarter) {
    const PeriodCase cases[] = {
        {2010, 4, u"0.3"}, {2011, 4, u"0.3"}, {2012, 1, u"0.4"},  {2013, 1, u"0.4"},
        {2013, 2, u"0.5"}, {2013, 4, u"0.5"}, {2014, 1, u"0.6"},  {2014, 4, u"0.6"},
        {2015, 1, u"0.7"}, {2015, 4, u"0.7"}, {2016, 1, u"0.8"},  {2016, 2, u"0.8"},
        {2016, 3, u"0.9"}, {2016, 4, u"0.9"}, {2017, 1, u"0.92"}, {2017, 2, u"0.92"},
        {2017, 3, u"0.93"}, {2017, 4, u"0.93"}, {2019, 1, u"0.93"},
    };
    for (const PeriodCase &c : cases)
        EXPECT_EQ(QStringView(headerVersionInfo(headerVersionFor(c.year, c.quarter)).text),
                  QStringView(c.version))
            << c.year << " quarter " << c.quarter;
}

TEST(HeaderVersion, TableCoversEveryVersionInOrder) {
    ASSERT_EQ(headerVersions().size(), static_cast<size_t>(HeaderVersionCount));
    for (const HeaderVersion v : allVersions()) {
        const HeaderVersionInfo &info = headerVersionInfo(v);
        EXPECT_EQ(info.version, v);
        EXPECT_EQ(headerVersionFromText(info.text).value_or(HeaderVersion::Count), v);
        // The namespaced root and the appname header came with 0.7 and 0.5.
        EXPECT_EQ(info.schemaFile != nullptr, v >= HeaderVersion::V0_7);
        EXPECT_EQ(QStringView(info.appAttribute) == u"appname", v >= HeaderVersion::V0_5);
        EXPECT_FALSE(documentTree(v).empty());
    }
    for (int e = 0; e < ElementCount; ++e)
        EXPECT_FALSE(elementTag(static_cast<Element>(e)).isEmpty()) << e;
}

// The versions told as changes of an earlier one, against the orders and counts printed for them.
TEST(AttributeOrder, DerivedVersionsMatchTheirPrintedOrders) {
    EXPECT_EQ(names(HeaderVersion::V0_4, Element::Title),
              split("REG_NUM KPS_NUM DOP_NUM INN KPP OGRN OKATO OKVED QUART_NUM YEAR_NUM NAME "
                    "CRE_DATE CEO PHONE CADDR EMAIL NumCorr NumDot LIKV TaxType TaxType2 TaxType3 "
                    "T1R1C2 T1R2C2 T1R4C2 T1R6C2 Upoln UpolnDoc"));
    const QStringList inf1 = names(HeaderVersion::V0_4, Element::F4Inf1);
    EXPECT_EQ(inf1.size(), 135);
    EXPECT_EQ(inf1.indexOf(u"S3QCase4"), inf1.indexOf(u"S3R2C3") + 1);
    EXPECT_EQ(inf1.mid(inf1.indexOf(u"S3_3") + 1, 8), split("S6 S6_1 S6_2 S6_3 S7 S7_1 S7_2 S7_3"));
    EXPECT_EQ(inf1.mid(inf1.indexOf(u"IT_ACC_NM") + 1),
              split("IT2WRK_CNT IT2PRF_ALL IT2PRF_SPC OKV_S1 OKV_S2 CUL_SP1 CUL_SP2 CUL_SP3 CUL_SP4 "
                    "CUL_S1 CUL_S2 CUL_S3 CUL_S4"));
    EXPECT_EQ(names(HeaderVersion::V0_4, Element::F4Info), names(HeaderVersion::V0_3, Element::F4Info));

    EXPECT_EQ(names(HeaderVersion::V0_8, Element::Title).size(), 23);
    EXPECT_EQ(names(HeaderVersion::V0_8, Element::F4Inf1).size(), 128);
    const QStringList info8 = names(HeaderVersion::V0_8, Element::F4Info);
    EXPECT_EQ(info8.size(), 126);
    EXPECT_EQ(info8.mid(info8.indexOf(u"T5R32C9") + 1, 4), split("T5R5C T5R5C1 T5R5C2 T5R6C2"));
    EXPECT_EQ(info8.mid(info8.indexOf(u"OKVED"), 22),
              split("OKVED IS_INV IS_BUDJET T1R4C2 T1R6C2 NC NC1 NC2 NC3 T1R3C2 C1 C2 C3 T1R5C2 "
                    "I1 I2 I3 RATE_MIS RATE_DEC RATE_INC INC_DATE T7R1C1"));
    EXPECT_FALSE(names(HeaderVersion::V0_8, Element::F4Inf1).contains(u"S3R8C3"));

    for (const Element e : {Element::Title, Element::F4Inf1, Element::F4Info, Element::F4Inost,
                            Element::F4Pat, Element::F4Decode})
        EXPECT_EQ(names(HeaderVersion::V0_9, e), names(HeaderVersion::V0_8, e));
    EXPECT_TRUE(names(HeaderVersion::V0_8, Element::F4Dogov).isEmpty());
    EXPECT_EQ(names(HeaderVersion::V0_9, Element::F4Dogov).size(), 14);

    const QStringList title92 = names(HeaderVersion::V0_92, Element::Title);
    EXPECT_EQ(names(HeaderVersion::V0_93, Element::Title), title92 + QStringList{QStringLiteral("BO_IF")});
    const QStringList info93 = names(HeaderVersion::V0_93, Element::F4Info);
    EXPECT_EQ(info93.size(), names(HeaderVersion::V0_92, Element::F4Info).size() + 2);
    EXPECT_EQ(info93.indexOf(u"T7R41C1"), info93.indexOf(u"T7R1C1") + 1);
    EXPECT_EQ(info93.indexOf(u"T7R42C1"), info93.indexOf(u"T7R40C1") + 1);

    for (int e = 0; e < ElementCount; ++e)
        EXPECT_EQ(names(HeaderVersion::V0_6, static_cast<Element>(e)),
                  names(HeaderVersion::V0_5, static_cast<Element>(e)));
}

// Every name a version lists is in the catalogue for that version, and every catalogue entry is
// listed in each version it claims: a typo in either table shows here.
TEST(AttributeCatalogue, AgreesWithTheVersionLists) {
    for (const HeaderVersion v : allVersions()) {
        for (int e = 0; e < ElementCount; ++e) {
            const auto element = static_cast<Element>(e);
            const QStringList list = names(v, element);
            EXPECT_EQ(list.isEmpty(), !writes(documentTree(v), element)) << e;
            EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size()) << "duplicate in " << e;
            for (const QString &n : list) {
                const AttributeDef *def = findAttribute(element, n);
                ASSERT_NE(def, nullptr) << n.toStdString();
                EXPECT_TRUE(def->versions.contains(v)) << n.toStdString();
            }
        }
    }
    for (const AttributeDef &d : attributeCatalogue()) {
        const QString name = QString::fromUtf16(d.name);
        bool listed = false;
        for (const HeaderVersion v : allVersions()) {
            const bool inList = names(v, d.element).contains(name);
            EXPECT_EQ(inList, d.versions.contains(v)) << name.toStdString() << " in version " << int(v);
            listed = listed || inList;
        }
        EXPECT_TRUE(listed) << name.toStdString();
    }
}

TEST(AttributeCatalogue, FormatsSuitTheKindAndMandatoryValuesHaveCaptions) {
    for (const AttributeDef &d : attributeCatalogue()) {
        for (const HeaderVersion v : allVersions()) {
            if (!d.versions.contains(v))
                continue;
            const AttributeSettings s = resolveAttribute(v, d);
            const QString name = QString::fromUtf16(d.name);
            switch (d.kind) {
            case ValueKind::Integer:
                EXPECT_TRUE(s.format.isEmpty() || s.format == u"#0" || s.format == u"A2") << name.toStdString();
                break;
            case ValueKind::Float:
                EXPECT_TRUE(s.format.isEmpty() || s.format == u"#0.00" || s.format == u"#0.0")
                    << name.toStdString();
                break;
            case ValueKind::Text:
            case ValueKind::Date:
                EXPECT_TRUE(s.format.isEmpty()) << name.toStdString();
                break;
            }
            EXPECT_EQ(d.field == nullptr, d.source == Source::LastMonthOfQuarter) << name.toStdString();
            if (s.always && s.mandatory)
                EXPECT_FALSE(s.caption.isEmpty()) << name.toStdString() << " in version " << int(v);
            if (d.field) {
                const QString field = QString::fromUtf16(d.field);
                EXPECT_EQ(field, field.toUpper()) << name.toStdString();
            }
        }
    }
    for (const AttributeOverride &o : attributeOverrides()) {
        const AttributeDef *def = findAttribute(o.element, o.name);
        ASSERT_NE(def, nullptr) << QString::fromUtf16(o.name).toStdString();
        EXPECT_TRUE(def->versions.contains(o.from));
    }
}

} // namespace
