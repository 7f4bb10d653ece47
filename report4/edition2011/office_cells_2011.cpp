#include "office_cells_2011.h"

#include <spreadsheet/sheets/spreadsheet.h>

#include <QSet>

#include <algorithm>

namespace Report4::Edition2011 {

namespace {

using Common::Period;
using E = OfficeEdition;
using Spreadsheet::Sheets::CellName;

QStringList words(const char *text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

// The fields of each page in the order of their lines; where the editions differ, the parts.
const char *const kTitleLinks2011 = "VNAME VCADDR VCEO";
const char *const kTitleLinksLater = "UPOLNDOC UPOLN LIKV";
const char *const kPageA =
    "S2R1 S2R3 T1P21 CH1 CH2 CH3 T1P2 N0 T1P31 N1 N2 N3 T1P3 S2R2 NRE0 T1P51 NRE1 NRE2 S2R13 T1P5 S2F0 T1P61 "
    "S2F1 S2F2 S2R16 T1P6 S2N T1P8 KRVDEBT T1P10 S2R18 S2R19 T1P13 S2R20 T1P15 S2R21 T1P151 RE1 RE2 RE3 S2R27 "
    "T1P161 S2R29 S2R30 S2R26 T1P16 S2R32 T1P18 INSDEBT INSDELDEBT T1P16STR1 T1P16STR2 T1P16STR3";
const char *const kPageB = // S3QCASE4 is left out of the 2011 form
    "S3QCASE S3QCASE4 S3QCASE2 S3QCASE3 S3RCP7 S3RCP71 S3RCP72 S3R1C1 S3R1C2 S3R1C3 S3R2C1 S3R2C2 S3R2C3 "
    "S3R4C1 S3R4C2 S3R4C3 S3R41C1 S3R41C2 S3R41C3 S3R5C1 S3R5C2 S3R6C1 S3R6C2 T2P7C3 T2P7C4 T2P7C5 S3R71C1 "
    "S3R71C2 S3R71C3 S3R72C1 S3R72C2 S3R72C3 S3R3C1 S3R3C2 S3R3C3 S3R8C1 S3R8C2 S3R8C3 T2P12C4 T2P12C5";
const char *const kPageC2011 =
    "S1 S1_1 S1_2 S1_3 S2 S2_1 S2_2 S2_3 S4 S4_1 S4_2 S4_3 S3 S3_1 S3_2 S3_3 T3P4C3 T3P4C4 T3P4C5 T3P4C6";
const char *const kPageC2012 = "S6 S6_1 S6_2 S6_3 S7 S7_1 S7_2 S7_3";
const char *const kPageC2014 = "S8 S8_1 S8_2 S8_3";
const char *const kPageD1 = "IOO_C IOO_C1 IOO_C2 IOO_C3 IOO_CI IOO_CI1 IOO_CI2 IOO_CI3 T4P3C3 T4P3C4 T4P3C5 T4P3C6";
const char *const kPageD2 =
    "IUK_C IUK_C1 IUK_C2 IUK_C3 IUK_CI IUK_CI1 IUK_CI2 IUK_CI3 T4P6C3 T4P6C4 T4P6C5 T4P6C6 IUK_S IUK_S1 IUK_S2 "
    "IUK_S3 IUK_SI IUK_SI1 IUK_SI2 IUK_SI3 T4P9C3 T4P9C4 T4P9C5 T4P9C6";
const char *const kPageE2011 = "IT_WRK_CNT IT_PRF_ALL IT_PRF_SPC T41P4C3 T41P5C31 IT_ACC_NM";
const char *const kPageE2012 = "IT2WRK_CNT IT2PRF_ALL IT2PRF_SPC T42P4C4";
const char *const kPageF = "OKV_S1 OKV_S2 T43P3C3";
const char *const kPageG = "CUL_SP1 CUL_SP2 CUL_SP3 CUL_SP4 T44P5C3 CUL_S1 CUL_S2 CUL_S3 CUL_S4 T44P5C4";
const char *const kPageH =
    "T5P1C3 T5P2C3 T5P3C3 T5P4C3 T5P5C3 T5P6C3 T5P7C3 T5P1C4 T5P2C4 T5P3C4 T5P4C4 T5P5C4 T5P6C4 T5P1C5 T5P2C5 "
    "T5P3C5 T5P4C5 T5P5C5 T5P6C5 T5P7C5 T5R1C4 T5R2C4 T5R3C4 T5R31C4 T5R32C4 T5R4C4 T5P7C6 T5R1C14 T5R2C14 "
    "T5P3C7 T5R31C14 T5R32C14 T5R4C14 T5R1C3 T5R2C3 T5P3C8 T5R31C3 T5R32C3 T5R4C3 T5P7C8 T5R1C6 T5R2C6 T5R3C6 "
    "T5R31C6 T5R32C6 T5R4C6 T5P7C9 T5R1C16 T5R2C16 T5P3C10 T5R31C16 T5R32C16 T5R4C16 T5R1C5 T5R2C5 T5P3C11 "
    "T5R31C5 T5R32C5 T5R4C5 T5P7C11 T5R1C8 T5P7C12 T5R1C18 T5R1C7 T5P7C14 T5R1C10 T5R2C10 T5R3C10 T5R31C10 "
    "T5R32C10 T5R4C10 T5P7C15 T5R1C20 T5R2C20 T5P3C16 T5R31C20 T5R32C20 T5R4C20 T5R1C9 T5R2C9 T5P3C17 T5R31C9 "
    "T5R32C9 T5R4C9 T5P7C17 T5R1C12 T5R2C12 T5P7C18 T5R1C22 T5R2C22 T5R1C11 T5R2C11 T5P7C20";
const char *const kPageI =
    "T1R3C2 T1R5C2 NC T6P2C3 T6P2C4 T6P2C5 C1 I1 NC1 C2 I2 NC2 C3 I3 NC3 RATE_MIS RATE_DEC T6P1C8 RATE_INC "
    "T6P1C10 T7R1C1 T7R3C1 T7P2C1 T7R5C1 T7R6C1 T7R7C1 T7P2C3 T7R9C1 T7R13C1 T7R11C1 T7R16C1 T7R17C61 T7P8C3 "
    "T7R18C1 T7R19C1 T7R21C1 T7P11C1 T7R23C1 T7R24C1 T7R25C1 T7P11C3 T7R27C1 T7P12C1 T7R29C1 T7R30C1 T7R31C1 "
    "T7P12STR1 T7P12STR2 T7P12STR3 T7P12C3 T7R38C1 T7P14C3 T7R34C1 T7R35C1";
const char *const kPageJ =
    "T6R3C1 T6R3C2 T6R13C1 T6R13C2 T6R4C1 T6R4C2 T6R8C1 T6R8C2 T6R14C1 T6R14C2 T6R9C1 T6R9C2 T6R5C1 T6R5C2 "
    "T6R6C1 T6R6C2 T6R10C2 T8P10C4 M1 M2 M3 T9P4C3 M5";
const char *const kPageK = "ATT_C1 ATT_C2 ATT_CL3 ATT_CL4 MED_C1 MED_C2";

// The fields with fixed places on the DATA sheet (positions from 1).
constexpr std::pair<const char *, int> kFixedDataPlaces[] = {
    {"ID", 1},        {"YEAR_NUM", 2}, {"QUART_NUM", 3}, {"PERSTR", 4}, {"ID1", 5},
    {"REG_NUM", 6},   {"KPS_NUM", 7},  {"T1P2", 8},      {"T1P21", 9},  {"S3QCASE", 189},
    {"VNAME", 398},   {"LIKV", 421},   {"S3QCASE4", 422}, {"UPOLN", 449}};

BoxRun run(const char *field, int boxes, const char16_t *caption) {
    return {QString::fromLatin1(field), boxes, QString::fromUtf16(caption)};
}

const BoxRun kOkved = run("VOKVED", 6, u"Код по ОКВЭД");
const BoxRun kOkved1 = run("VOKVED1", 6, u"Код по ОКВЭД (статья 58)");

} // namespace

const std::vector<OfficeForm> &officeForms2011() {
    static const std::vector<OfficeForm> forms{
        {E::Y2011, Period(2011, 1, 2011, 4), QStringLiteral("4KRV_2011.xls"), 10, false},
        {E::Y2012, Period(2012, 1, 2013, 1), QStringLiteral("4KRV_2012.xls"), 13, false},
        {E::Y2013Q2, Period(2013, 2, 2013, 4), QStringLiteral("4KRV_2012_3kv.xls"), 14, true},
        {E::Y2014, Period::from(2014, 1), QStringLiteral("4KRV_2014.xls"), 15, true, 4, 10},
    };
    return forms;
}

const OfficeForm *officeForm2011(int year, int quarter) {
    for (const OfficeForm &f : officeForms2011())
        if (f.period.holds(year, quarter))
            return &f;
    return nullptr;
}

const OfficeForm &officeForm2011(OfficeEdition edition) { return officeForms2011()[size_t(edition)]; }

QString spreadsheetTemplate2011(int year, int quarter) {
    const OfficeForm *f = officeForm2011(year, quarter);
    return (f ? *f : officeForm2011(E::Y2011)).templateName;
}

std::vector<std::pair<Common::Period, QString>> spreadsheetTemplates2011() {
    std::vector<std::pair<Common::Period, QString>> rows{{Period::until(2010, 4), officeForm2011(E::Y2011).templateName}};
    for (const OfficeForm &f : officeForms2011())
        rows.emplace_back(f.period, f.templateName);
    return rows;
}

std::vector<BoxRun> pageHeaderBoxes2011() {
    return {run("VREG_NUM", 10, u"Рег. номер"), run("VDOP_NUM", 10, u"Доп. код"), run("VKPS_NUM", 5, u"Код подч.")};
}

std::vector<BoxRun> titleBoxes2011(OfficeEdition edition) {
    std::vector<BoxRun> r{run("VREG_NUM", 10, u"Регистрационный номер страхователя"),
                          run("VDOP_NUM", 10, u"Дополнительный код"),
                          run("VKPS_NUM", 5, u"Код подчиненности"),
                          run("SNUMCORR", 3, u"Номер корректировки"),
                          run("PERSTR", 2, u"Отчетный период (код)"),
                          run("SNUMDOT", 2, u"Номер обращения за выделением средств"),
                          run("YEAR_NUM", 4, u"Календарный год")};
    if (edition != E::Y2014)
        r.push_back(run("VOKATO", 11, u"Код по ОКАТО"));
    if (edition == E::Y2011 || edition == E::Y2012)
        r.push_back(kOkved);
    if (edition == E::Y2011) {
        r.push_back(run("VOKPO", 10, u"Код по ОКПО"));
        r.push_back(run("VOKOPF", 2, u"Код по ОКОПФ"));
        r.push_back(run("VOKFS", 4, u"Код по ОКФС"));
    }
    for (BoxRun b : {run("TAXTYPE", 3, u"Код страхователя"), run("TAXTYPE2", 2, u"Код страхователя (часть 2)"),
                     run("TAXTYPE3", 2, u"Код страхователя (часть 3)"), run("VINN", 12, u"ИНН"),
                     run("VKPP", 9, u"КПП"), run("VOGRN", 15, u"ОГРН (ОГРНИП)"),
                     run("PHONE", 15, u"Контактный телефон"), run("T1R1C2", 6, u"Численность работников"),
                     run("T1R2C2", 6, u"из них: женщин"), run("T1R4C2", 6, u"из них: работающих инвалидов"),
                     run("T1R6C2", 6, u"из них: занятых на работах с вредными и (или) опасными производственными факторами")})
        r.push_back(b);
    if (edition == E::Y2013Q2 || edition == E::Y2014)
        r.push_back(run("CRE_DATE", 10, u"Дата представления"));
    return r;
}

std::vector<OfficePage> officePages2011(OfficeEdition edition) {
    const bool y2011 = edition == E::Y2011;
    std::vector<OfficePage> pages;
    int sheet = 0;
    auto page = [&](const char16_t *name, const char16_t *heading, QStringList links, BoxRun own = {}) {
        pages.push_back({sheet++, QString::fromUtf16(name), QString::fromUtf16(heading), std::move(links), std::move(own)});
    };
    QStringList title = words(kTitleLinks2011);
    if (!y2011)
        title << words(kTitleLinksLater);
    page(u"Титул", u"Расчетная ведомость по средствам Фонда социального страхования Российской Федерации (Форма 4 - ФСС)",
         title);
    const bool okvedOnPages = edition == E::Y2013Q2 || edition == E::Y2014;
    page(u"Таблица 1", u"Раздел I. Таблица 1. Расчеты по обязательному социальному страхованию на случай временной "
                       u"нетрудоспособности и в связи с материнством",
         words(kPageA), okvedOnPages ? kOkved1 : BoxRun{});
    QStringList b = words(kPageB);
    if (y2011)
        b.removeAll(QStringLiteral("S3QCASE4"));
    page(u"Таблица 2", u"Раздел I. Таблица 2. Расходы по обязательному социальному страхованию на случай временной "
                       u"нетрудоспособности и в связи с материнством",
         b);
    QStringList c = words(kPageC2011);
    if (!y2011)
        c << words(kPageC2012);
    if (edition == E::Y2014)
        c << words(kPageC2014);
    page(u"Таблица 3", u"Раздел I. Таблица 3. База для начисления страховых взносов", c);
    page(u"Таблица 3.1", u"Раздел I. Таблица 3.1. Сведения, необходимые для применения страхователями тарифа "
                         u"страховых взносов в отношении выплат работникам-инвалидам",
         {});
    if (y2011) {
        page(u"Таблица 4", u"Раздел I. Таблица 4", words(kPageD1) + words(kPageD2));
        page(u"Таблица 4.1", u"Раздел I. Таблица 4.1", words(kPageE2011));
    } else {
        page(u"Таблица 4", u"Раздел I. Таблица 4", words(kPageD1));
        page(u"Таблица 4.1", u"Раздел I. Таблица 4.1", words(kPageD2));
        page(u"Таблица 4.2", u"Раздел I. Таблица 4.2", words(kPageE2011) + words(kPageE2012));
        page(u"Таблица 4.3", u"Раздел I. Таблица 4.3", words(kPageF));
        page(u"Таблица 4.4", u"Раздел I. Таблица 4.4", words(kPageG));
    }
    if (edition == E::Y2014)
        page(u"Таблица 4.5", u"Раздел I. Таблица 4.5. Сведения о патентах", {});
    page(u"Таблица 5", u"Раздел I. Таблица 5. Расчет соответствия условиям применения пониженного тарифа", words(kPageH));
    page(u"Таблицы 6 и 7", u"Раздел II. Таблицы 6 и 7. Расчеты по обязательному социальному страхованию от несчастных "
                           u"случаев на производстве и профессиональных заболеваний",
         words(kPageI), okvedOnPages ? kOkved : BoxRun{});
    page(u"Таблицы 8 и 9", u"Раздел II. Таблицы 8 и 9", words(kPageJ));
    if (okvedOnPages)
        page(u"Таблица 10", u"Раздел II. Таблица 10. Сведения о результатах проведенной специальной оценки условий "
                            u"труда и обязательных медицинских осмотрах",
             words(kPageK));
    return pages;
}

namespace OfficeLayout {

int linkRow(int sheet, int index, int titleBoxRuns) {
    if (sheet == 0)
        return kTitleBoxRow + titleBoxRuns + 1 + index;
    return kFirstLinkRow + index;
}

QString linkCell(int sheet, int index, int titleBoxRuns) {
    return CellName(sheet == 0 ? kTitleValueCol : kPageValueCol, linkRow(sheet, index, titleBoxRuns) - 1);
}

QStringList boxCells(int row, int firstCol, int boxes) {
    QStringList cells;
    for (int i = 0; i < boxes; ++i)
        cells << CellName(firstCol + i * kBoxWidth, row - 1);
    return cells;
}

} // namespace OfficeLayout

QStringList dataSheetOrder2011(const QStringList &reportFields) {
    QSet<QString> fixed;
    QSet<int> fixedPlaces;
    qsizetype places = reportFields.size();
    for (const auto &[name, place] : kFixedDataPlaces) {
        fixed.insert(QLatin1String(name));
        fixedPlaces.insert(place);
        places = std::max<qsizetype>(places, place);
    }
    QStringList order(places);
    for (const auto &[name, place] : kFixedDataPlaces)
        if (reportFields.contains(QLatin1String(name)))
            order[place - 1] = QLatin1String(name);
    qsizetype free = 0;
    for (const QString &f : reportFields) {
        if (fixed.contains(f))
            continue;
        while (free < order.size() && (!order[free].isEmpty() || fixedPlaces.contains(int(free + 1))))
            ++free;
        if (free == order.size())
            order.append(QString());
        order[free++] = f;
    }
    while (!order.isEmpty() && order.last().isEmpty())
        order.removeLast();
    return order;
}

QString dataCell2011(const QStringList &order, const QString &field) {
    // Field names are matched as the data set matches them, without regard to case (t43p3c3).
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&field](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    if (at == order.end())
        return {};
    const int p = int(at - order.begin()) + 1;
    return p <= 256 ? CellName(p - 1, 1) : CellName(p - 257, 3);
}

void fillOfficeCells2011(OfficeEdition edition, const QStringList &order, QStringList &linkCells,
                         QStringList &charCells) {
    using namespace OfficeLayout;
    const std::vector<BoxRun> titleRuns = titleBoxes2011(edition);
    const std::vector<OfficePage> pages = officePages2011(edition);
    const int runs = int(titleRuns.size());
    for (const OfficePage &p : pages)
        for (int i = 0; i < p.links.size(); ++i)
            linkCells << QStringLiteral("%1#%2#%3#%4#")
                             .arg(p.sheet)
                             .arg(linkCell(p.sheet, i, runs), dataCell2011(order, p.links[i]), p.links[i]);
    auto line = [&charCells](int sheet, const BoxRun &r, const QStringList &cells) {
        charCells << QString::number(sheet) + u'#' + r.field + u'#' + cells.join(u'#') + u'#';
    };
    for (int j = 0; j < runs; ++j)
        line(0, titleRuns[j], boxCells(kTitleBoxRow + j, kTitleValueCol, titleRuns[j].boxes));
    const std::vector<BoxRun> header = pageHeaderBoxes2011();
    for (const OfficePage &p : pages) {
        if (p.sheet == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            line(p.sheet, header[k], boxCells(kHeaderRow, kHeaderBoxCols[k], header[k].boxes));
        if (!p.ownBoxes.field.isEmpty())
            line(p.sheet, p.ownBoxes, boxCells(kOwnBoxRow, kPageValueCol, p.ownBoxes.boxes));
    }
}

} // namespace Report4::Edition2011
