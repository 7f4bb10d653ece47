#include "print_boxes.h"

#include <core/data/report_figures.h>

#include <cmath>

namespace Benefits {

namespace {

void fill(Platform::Print::Report &report, const QString &text, const BoxRun &run) {
    const std::vector<int> n = run.numbers();
    Core::FillRequestMemos(report, text, std::span<const int>(n));
}

// The request's runs in the order the certificate journal fills them; the numbers of the runs the
// benefit journal fills too are those of RequestBoxes.
constexpr ColumnRun kCertificateRequestRuns[] = {
    {"ORGKRVNAME", {1, 135}},
    {"OTNAME1", {136, 27}},
    {"OTNAME2", {163, 27}},
    {"OTNAME3", {190, 27}},
    {"ACCOUNT_NAME", {550, 117}},
    {"ACCOUNT_BIC", {667, 9}},
    {"ACCOUNT", {676, 20}},
    {"ZNAME1", {341, 36}},
    {"ZNAME2", {377, 36}},
    {"ZNAME3", {413, 36}},
    {"ZBIRTHDAY", {449, 8}},
    {"PSP_SER", {696, 4}},
    {"PSP_NUM", {700, 6}},
    {"PSP_DAT", {706, 8}},
    {"PSP_WHOM", {714, 117}},
    {"VUDL_NUM", {831, 6}},
    {"VUDL_DAT", {837, 6}},
    {"OTHDOC_SER", {843, 2}},
    {"OTHDOC_NUM", {845, 8}},
    {"OTHDOC_DAT", {853, 6}},
    {"VIDLIV_SER", {859, 2}},
    {"VIDLIV_NUM", {861, 8}},
    {"VIDLIV_DAT", {869, 8}},
    {"VREMLIV_SER", {877, 2}},
    {"VREMLIV_NUM", {879, 8}},
    {"VREMLIV_DAT", {887, 8}},
    {"REG_IND", {895, 6}},
    {"REG_REG", {901, 37}},
    {"REG_RAI", {938, 37}},
    {"REG_NAS", {975, 37}},
    {"REG_UL", {1012, 37}},
    {"REG_DOM", {1049, 8}},
    {"REG_KORP", {1057, 3}},
    {"REG_STR", {1060, 3}},
    {"REG_KVA", {1063, 6}},
    {"LIV_IND", {1069, 6}},
    {"LIV_REG", {1075, 37}},
    {"LIV_RAI", {1112, 37}},
    {"LIV_NAS", {1149, 37}},
    {"LIV_UL", {1186, 37}},
    {"LIV_DOM", {1223, 8}},
    {"LIV_KORP", {1231, 3}},
    {"LIV_STR", {1234, 3}},
    {"LIV_KVA", {1237, 6}},
    {"HL_NUM", {1243, 12}},
    {"HL_DATEOUT", {1255, 6}},
    {"HLBER_NUM", {1261, 12}},
    {"HLBER_DATEOUT", {1273, 6}},
    {"EARLYBER_NUM", {1279, 11}},
    {"EARLYBER_DAT", {1290, 6}},
    {"F24_NUM", {1296, 10}},
    {"F24_DAT", {1306, 6}},
    {"CHILDBIR_SER", {1312, 7}},
    {"CHILDBIR_NUM", {1319, 12}},
    {"CHILDBIR_DAT", {1331, 8}},
    {"OTHBIR_NUM", {1339, 12}},
    {"OTHBIR_DAT", {1351, 8}},
    {"OTHPAR_NUM", {1359, 12}},
    {"OTHPAR_DAT", {1371, 6}},
    {"OPEK_NUM", {1377, 12}},
    {"OPEK_DAT", {1389, 8}},
    {"USINOVL_NUM", {1397, 12}},
    {"USINOVL_DAT", {1409, 8}},
    {"OTHFAM_NUM", {1417, 12}},
    {"OTHFAM_DAT", {1429, 8}},
    {"CHILDBIRUHOD_SER", {1437, 7}},
    {"CHILDBIRUHOD_NUM", {1444, 12}},
    {"CHILDBIRUHOD_DAT", {1456, 8}},
    {"OTHBIRUHOD_NUM", {1464, 12}},
    {"OTHBIRUHOD_DAT", {1476, 8}},
    {"OPEKUHOD_NUM", {1484, 12}},
    {"OPEKUHOD_DAT", {1496, 8}},
    {"NOTPOSOB1_NUM", {1504, 11}},
    {"NOTPOSOB1_DAT", {1515, 6}},
    {"NOTPOSOB2_NUM", {1521, 11}},
    {"NOTPOSOB2_DAT", {1532, 6}},
    {"OTHERWORK_NUM", {1538, 11}},
    {"OTHERWORK_DAT", {1549, 6}},
    {"INSUR_NAME", {1555, 105}},
    {"ZSNILS", {463, 11}},
    {"ZINN", {1660, 12}},
    {"OTHYEAR1", {1672, 2}},
    {"OTHYEARNA1", {1674, 2}},
    {"OTHYEAR2", {1676, 2}},
    {"OTHYEARNA2", {1678, 2}},
    {"PERIOD2010_BDAT", {1680, 6}},
    {"PERIOD2010_EDAT", {1686, 6}},
    {"PERIOD2010_DAYS", {1692, 3}},
    {"STAVKA", {1695, 4}},
    {"OKLAD_RUB", {1699, 7}},
    {"OKLAD_KOP", {1706, 2}},
    {"PERIOD_AVG_RUB", {1708, 8}},
    {"PERIOD_AVG_KOP", {1716, 2}},
    {"ORDERUHOD_NUM", {1718, 10}},
    {"ORDERUHOD_DAT", {1728, 6}},
    {"ORDERUHOD_BDAT", {1734, 6}},
    {"ORDERUHOD_EDAT", {1740, 6}},
    {"DOWNTIME1_BDAT", {1746, 6}},
    {"DOWNTIME1_EDAT", {1752, 6}},
    {"DOWNTIME1_AVG_RUB", {1758, 6}},
    {"DOWNTIME1_AVG_KOP", {1764, 2}},
    {"DOWNTIME2_BDAT", {1766, 6}},
    {"DOWNTIME2_EDAT", {1772, 6}},
    {"DOWNTIME2_AVG_RUB", {1778, 6}},
    {"DOWNTIME2_AVG_KOP", {1784, 2}},
    {"NOTPOSOB1_BDAT", {1786, 6}},
    {"NOTPOSOB1_EDAT", {1792, 6}},
    {"NOTPOSOB2_BDAT", {1798, 6}},
    {"NOTPOSOB2_EDAT", {1804, 6}},
    {"JOB_PROXY", {474, 39}},
    {"HEAD_NAME", {1810, 14}},
    {"ZPHONE", {1824, 12}},
    {"INSPHONE", {513, 12}},
};

struct InventoryValue {
    BoxRun run;
    QString text;
};

void fillInventory(Platform::Print::Report &report, std::initializer_list<InventoryValue> values) {
    for (const InventoryValue &v : values)
        fill(report, v.text, v.run);
}

} // namespace

std::span<const ColumnRun> CertificateRequestRuns() { return kCertificateRequestRuns; }

std::vector<int> BoxRun::numbers() const {
    std::vector<int> n;
    n.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        n.push_back(first + i);
    return n;
}

QString ReversedText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i > 0;) {
        qsizetype start = i - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        out += text.mid(start, i - start);
        i = start;
    }
    return out;
}

QString HeadName(const QString &surname, const QString &name, const QString &patronymic) {
    return surname + u' ' + name.left(1) + QStringLiteral(". ") + patronymic.left(1) + u'.';
}

QString SignatoryLine(const QString &job, const QString &surname, const QString &name, const QString &patronymic) {
    return job + QStringLiteral(", ") + HeadName(surname, name, patronymic);
}

NumberGroups InventoryNumberGroups(const QString &kps, const QString &regNum, const QString &parentNum) {
    if (kps.size() == 5)
        return kps.at(4) == u'2' ? NumberGroups{regNum, parentNum} : NumberGroups{QString(), regNum};
    return {parentNum, regNum};
}

void FillRequestBoxes(Platform::Print::Report &report, const RowText &row) {
    using namespace RequestBoxes;
    fill(report, row("ORGKRVNAME"), OrgKrvName);
    fill(report, row("OTNAME1"), OtName1);
    fill(report, row("OTNAME2"), OtName2);
    fill(report, row("OTNAME3"), OtName3);
    fill(report, row("RECALC_REASON"), RecalcReason);
    fill(report, row("ZNAME1"), ZName1);
    fill(report, row("ZNAME2"), ZName2);
    fill(report, row("ZNAME3"), ZName3);
    fill(report, row("ZBIRTHDAY"), ZBirthday);
    fill(report, row("ZAYAVL_DAT"), ZayavlDat);
    fill(report, row("ZSNILS"), ZSnils);
    fill(report, SignatoryLine(row("JOB_PROXY"), row("INAME1"), row("INAME2"), row("INAME3")), Signatory);
    fill(report, ReversedText(row("INSPHONE")), InsPhone);
    fill(report, row("INSEMAIL"), InsEmail);
}

void FillInventoryBoxes(Platform::Print::Report &report, const RowText &row) {
    using namespace InventoryBoxes;
    const QString kps = row("KPS");
    const NumberGroups groups = InventoryNumberGroups(kps, row("REGNUM"), row("PARENT_NUM"));
    fillInventory(report, {{OrgKrvName, row("ORGKRVNAME")},
                           {FirstGroup, groups.first},
                           {SecondGroup, groups.second},
                           {Kps, kps},
                           {Inn, row("INN")},
                           {Kpp, row("KPP")},
                           {NameInsur, row("NAME_INSUR")},
                           {Phone, ReversedText(row("PHONE"))},
                           {Email, row("EMAIL")}});
}

void FillCertificateInventoryBoxes(Platform::Print::Report &report, const RowText &row) {
    using namespace InventoryBoxes;
    fillInventory(report, {{OrgKrvName, row("ORGKRVNAME")},
                           {FirstGroup, row("REGNUM")},
                           {SecondGroup, row("DOPNUM")},
                           {Kps, row("KPS")},
                           {Inn, row("INN")},
                           {Kpp, row("KPP")},
                           {NameInsur, row("NAME_INSUR")},
                           {Phone, ReversedText(row("PHONE"))}});
}

void FillCertificateRequestBoxes(Platform::Print::Report &report, const RowText &row) {
    // A certificate number and its date are written only for a real certificate.
    const auto certificate = [&row](const char *number) {
        const QString n = row(number);
        return !n.isEmpty() && n != QLatin1String(NoCertificateNumber);
    };
    const bool hl = certificate("HL_NUM"), hlBer = certificate("HLBER_NUM");
    for (const ColumnRun &r : CertificateRequestRuns()) {
        const QLatin1String column(r.column);
        QString text;
        if (column == QLatin1String("HEAD_NAME"))
            text = HeadName(row("INAME1"), row("INAME2"), row("INAME3"));
        else if (column == QLatin1String("ZPHONE") || column == QLatin1String("INSPHONE"))
            text = ReversedText(row(r.column));
        else if (column.startsWith(QLatin1String("HLBER_")) ? hlBer : !column.startsWith(QLatin1String("HL_")) || hl)
            text = row(r.column);
        fill(report, text, r.run);
    }
    for (const auto &[column, box] : RequestMarks::Marks)
        fill(report, row(column), BoxRun{box, 1});
}

void CertificateBeforePrint(Platform::Print::PrintedObject &object, Platform::Print::PrintOffset offset, int outParam) {
    if (object.kind != Platform::Print::ObjectKind::Text || !object.name.startsWith(u"Memo", Qt::CaseInsensitive))
        return;
    bool ok = false;
    const int n = QStringView(object.name).mid(4).toInt(&ok);
    if (!ok || n < 1 || n > 1726 || object.name.at(4) == u'+' || object.name.at(4) == u'-')
        return;
    object.offset.left += offset.left;
    object.offset.top += offset.top;
    const bool employer = n >= 1345 && n <= 1549;
    if ((outParam == 1 && employer) || (outParam == 2 && !employer))
        object.visible = false;
}

int MillimetresToUnits(const QString &typed) {
    bool ok = false;
    const int mm = typed.trimmed().toInt(&ok);
    return ok ? int(std::lround(mm * Platform::Print::UnitsPerMillimetre)) : 0;
}

int UnitsToMillimetres(int units) { return int(std::lround(units / Platform::Print::UnitsPerMillimetre)); }

} // namespace Benefits
