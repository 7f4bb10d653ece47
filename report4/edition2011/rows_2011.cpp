#include "tables_2011.h"

#include <QSet>

namespace Report4::Edition2011 {

namespace {

using Common::Period;
using Editor::EditionRow;
using Kind = Platform::Ui::RowEditorKind;
namespace P = Periods2011;

// The report fields whose names the title rows show without their "V".
constexpr std::pair<const char *, const char *> kTitleNames[] = {
    {"VREG_NUM", "vgrREG_NUM"}, {"VDOP_NUM", "vgrDOP_NUM"}, {"VKPS_NUM", "vgrKPS_NUM"}, {"VNAME", "vgrNAME"},
    {"VINN", "vgrINN"},         {"VKPP", "vgrKPP"},         {"VOGRN", "vgrOGRN"},       {"VOKATO", "vgrOKATO"},
    {"VCADDR", "vgrCADDR"},     {"VEMAIL", "vgrEMAIL"},     {"VOKOPF", "vgrOKOPF"},     {"VOKPO", "vgrOKPO"},
    {"VOKFS", "vgrOKFS"},       {"VOKVED", "vgrOKVED"},     {"VCFO", "vgrCFO"},         {"VCEO", "vgrCEO"}};

// Adds the rows of a grid as the row table writes them: "*" ends a read-only field, "(h)" a
// hidden one, "n:" starts a row named "vgrn" + field; a name that starts with "vgr" is the row's
// own name over that field.
class Builder {
public:
    explicit Builder(std::vector<EditionRow> &rows) : m_rows(rows) {}

    void category(const char16_t *grid, const char16_t *name, const char16_t *caption, const char16_t *parent = u"") {
        EditionRow r;
        r.grid = grid;
        r.parent = parent;
        r.name = QString::fromUtf16(name);
        r.caption = QString::fromUtf16(caption);
        r.isCategory = true;
        m_rows.push_back(r);
    }

    void rows(const char16_t *grid, const char16_t *parent, std::initializer_list<const char *> entries) {
        for (const char *entry : entries)
            add(grid, parent, QString::fromLatin1(entry));
    }

    void add(const char16_t *grid, const char16_t *parent, QString entry) {
        EditionRow r;
        r.grid = grid;
        r.parent = parent;
        if (entry.endsWith(QLatin1String("(h)"))) {
            r.hidden = true;
            entry.chop(3);
        }
        if (entry.endsWith(u'*')) {
            r.focusable = false;
            entry.chop(1);
        }
        QString prefix = QStringLiteral("vgr");
        if (entry.startsWith(QLatin1String("n:"))) {
            prefix = QStringLiteral("vgrn");
            entry.remove(0, 2);
        }
        if (entry.startsWith(QLatin1String("vgr"))) {
            r.field = entry.mid(3);
            r.name = entry;
        } else {
            r.field = entry;
            r.name = prefix + entry;
        }
        if (grid == std::u16string_view(u"vgr4KRVTitul"))
            for (const auto &[field, name] : kTitleNames)
                if (r.field == QLatin1String(field))
                    r.name = QLatin1String(name);
        if (r.field == u"KRVDEBTC")
            r.name = QStringLiteral("vgrKRVDEBT");
        else if (r.field == u"INSDEBTC")
            r.name = QStringLiteral("vgrINSDEBT");
        else if (r.field == u"T1P151")
            r.name = QStringLiteral("vgrT1p151");
        r.editor = Editor::editorOfField(r.field);
        // A display row that stands in several tables is one component per table.
        if (m_names.contains(r.name.toUpper()))
            r.name += QStringLiteral("_") + QString::fromUtf16(grid).mid(3);
        m_names.insert(r.name.toUpper());
        m_rows.push_back(r);
    }

private:
    std::vector<EditionRow> &m_rows;
    QSet<QString> m_names;
};

void title(Builder &b) {
    const char16_t *t = u"vgr4KRVTitul";
    b.category(t, u"vgrKatIdent", u"Идентификация страхователя в КРВ");
    b.rows(t, u"vgrKatIdent", {"VREG_NUM", "VDOP_NUM", "VKPS_NUM", "WRO"});
    b.category(t, u"vgrKatDocument", u"Формирование документа");
    b.rows(t, u"vgrKatDocument", {"PERSTR*", "YEAR_NUM*", "NUMCORR", "NUMDOT", "LIKV"});
    b.category(t, u"vgrKatOrg", u"Реквизиты организации");
    b.rows(t, u"vgrKatOrg", {"VNAME", "VINN", "VKPP", "VOGRN", "VOKATO", "PHONE", "VCADDR", "VEMAIL"});
    b.category(t, u"vgrKatTax", u"Шифр страхователя");
    b.rows(t, u"vgrKatTax", {"TAXTYPE", "TAXTYPE2", "TAXTYPE3"});
    b.category(t, u"vgrKatCodes", u"Коды");
    b.rows(t, u"vgrKatCodes", {"VOKOPF", "VOKPO", "VOKFS", "VOKVED"});
    b.category(t, u"vgrKatOfficials", u"Должностные лица");
    b.rows(t, u"vgrKatOfficials", {"VCFO", "AUTHOR"});
    b.category(t, u"vgrKatWorkers", u"Численность работников");
    b.rows(t, u"vgrKatWorkers", {"T1R1C2", "T1R2C2", "T1R4C2", "T1R6C2"});
    b.category(t, u"vgrFORMAT2012_0", u"Подпись");
    b.rows(t, u"vgrFORMAT2012_0", {"UPOLN", "VCEO", "CRE_DATE", "UPOLNDOC"});
}

void section1(Builder &b) {
    b.rows(u"vgrInsurePayments", u"",
           {"VOKVED1*(h)", "S2R1",    "T1P2*",   "S2R3",    "T1P21*",  "CH1",     "CH2",      "CH3",
            "T1P3*",       "N0",      "T1P31*",  "N1",      "N2",      "N3",      "S2R2",     "T1P5*",
            "NRE0",        "T1P51*",  "NRE1",    "NRE2",    "S2R13",   "T1P6*",   "S2F0",     "T1P61*",
            "S2F1",        "S2F2",    "S2R16",   "S2N",     "T1P8*",   "KRVDEBTC*", "T1P10*", "S2R18",
            "S2R19",       "T1P13*",  "S2R20",   "T1P15*",  "S2R21",   "T1P151*", "RE1",      "RE2",
            "RE3",         "T1P16*",  "S2R27",   "T1P161*", "T1P16NOM1*(h)", "T1P16DAT1*(h)", "S2R29",
            "T1P16NOM2*(h)", "T1P16DAT2*(h)", "S2R30", "T1P16NOM3*(h)", "T1P16DAT3*(h)", "S2R26", "S2R32",
            "T1P18*",      "INSDEBTC*", "INSDELDEBT"});
    b.rows(u"vgrBenefitPayments", u"",
           {"S3QCASE", "S3R1C1",  "S3R1C2",  "S3R1C3",  "S3QCASE2", "S3R2C1",  "S3R2C2",  "S3R2C3",
            "S3QCASE4", "S3R4C1", "S3R4C2",  "S3R4C3",  "S3QCASE3", "S3R41C1", "S3R41C2", "S3R41C3",
            "S3R5C1",  "S3R5C2",  "S3R6C1",  "S3R6C2",  "S3RCP7",   "T2P7C3",  "T2P7C4",  "T2P7C5",
            "S3RCP71", "S3R71C1", "S3R71C2", "S3R71C3", "S3RCP72",  "S3R72C1", "S3R72C2", "S3R72C3",
            "S3R3C1",  "S3R3C2",  "S3R3C3",  "S3R8C1",  "S3R8C2",   "S3R8C3",  "T2P12C4*", "T2P12C5*"});
    // Table 3 in its eight line groups; groups 6 (pharmacies), 7 (ship crews) and 8 (the patent
    // system) are categories of their own, shown or hidden as a whole.
    const char16_t *c = u"vgrCalculation";
    b.rows(c, u"", {"S1", "vgrSumRecQuarterAll*", "S1_1", "S1_2", "S1_3", "S2", "SumNotSubjectQuarterAll*", "S2_1",
                    "S2_2", "S2_3", "S4", "SumOverLimitQuarterAll*", "S4_1", "S4_2", "S4_3", "T3P4C3*",
                    "vgrTaxBaseQuarterAll*", "T3P4C4*", "T3P4C5*", "T3P4C6*", "S3", "S3_1", "S3_2", "S3_3"});
    b.category(c, u"vgrFORMAT2012_3_6", u"6. Выплаты фармацевтов аптечных организаций");
    b.rows(c, u"vgrFORMAT2012_3_6", {"S6", "S6_1", "S6_2", "S6_3"});
    b.category(c, u"vgrFORMAT2012_3_7", u"7. Выплаты членам экипажей судов");
    b.rows(c, u"vgrFORMAT2012_3_7", {"S7", "S7_1", "S7_2", "S7_3"});
    b.category(c, u"vgrFORMAT2014_1_8", u"8. Выплаты по патентной системе налогообложения");
    b.rows(c, u"vgrFORMAT2014_1_8", {"S8", "S8_1", "S8_2", "S8_3"});

    b.rows(u"vgrTable4", u"",
           {"IOO_C",  "IOO_C1",  "IOO_C2",  "IOO_C3",  "IOO_CI",  "SumNotSubjectQuarterAll*", "IOO_CI1", "IOO_CI2",
            "IOO_CI3", "T4P3C3*", "SumDisabledQuarterAll*", "T4P3C4*", "T4P3C5*", "T4P3C6*", "IUK_C",
            "SumOverLimitQuarterAll*", "IUK_C1", "IUK_C2", "IUK_C3", "IUK_CI", "TaxBaseQuarterAll*", "IUK_CI1",
            "IUK_CI2", "IUK_CI3", "T4P6C3*", "T4P6C4*", "T4P6C5*", "T4P6C6*", "IUK_S", "IUK_S1", "IUK_S2",
            "IUK_S3", "IUK_SI", "IUK_SI1", "IUK_SI2", "IUK_SI3", "T4P9C3*", "T4P9C4*", "T4P9C5*", "T4P9C6*"});
    b.rows(u"vgrTable41", u"", {"IT_WRK_CNT", "IT_PRF_ALL", "IT_PRF_SPC", "T41P4C3*", "IT_ACC_DT", "IT_ACC_NM"});
    b.rows(u"vgrTable4_2012", u"",
           {"n:IOO_C", "n:IOO_C1", "n:IOO_C2", "n:IOO_C3", "n:IOO_CI", "SumNotSubjectQuarterAll*", "n:IOO_CI1",
            "n:IOO_CI2", "n:IOO_CI3", "n:T4P3C3*", "SumDisabledQuarterAll*", "T4P3C4*", "T4P3C5*", "T4P3C6*"});
    b.rows(u"vgrTable41_2012", u"",
           {"n:IUK_C",   "SumOverLimitQuarterAll*", "n:IUK_C1", "n:IUK_C2",  "n:IUK_C3",  "n:IUK_CI",
            "TaxBaseQuarterAll*", "n:IUK_CI1", "n:IUK_CI2", "n:IUK_CI3", "n:T4P6C3*", "T4P6C4*", "T4P6C5*",
            "T4P6C6*",   "n:IUK_S",  "n:IUK_S1", "n:IUK_S2",  "n:IUK_S3",  "n:IUK_SI",  "n:IUK_SI1",
            "n:IUK_SI2", "n:IUK_SI3", "n:T4P9C3*", "T4P9C4*", "T4P9C5*", "T4P9C6*"});
    b.rows(u"vgrTable42_2012", u"",
           {"n:IT_WRK_CNT", "n:IT2WRK_CNT", "n:IT_PRF_ALL", "n:IT2PRF_ALL", "n:IT_PRF_SPC", "n:IT2PRF_SPC",
            "n:T41P4C3*", "n:T42P4C4*", "n:IT_ACC_DT", "n:IT_ACC_NM"});
    b.rows(u"vgrTable43_2012", u"", {"n:OKV_S1", "n:OKV_S2", "n:t43p3c3*"});
    b.rows(u"vgrTable44_2012", u"",
           {"n:CUL_SP1", "n:CUL_S1", "n:CUL_SP2", "n:CUL_S2", "n:CUL_SP3", "n:CUL_S3", "n:CUL_SP4", "n:CUL_S4",
            "n:T44P5C3*", "n:T44P5C4*"});
}

// Table 5: each part (1, 2, 3, 3.1, 3.2, 4) opens with its three totals, then its cells; the
// totals of line 7 close it.
void table5(Builder &b) {
    const char16_t *g = u"vgrTable5";
    const std::vector<int> full{4, 14, 3, 6, 16, 5, 8, 18, 7, 10, 20, 9, 12, 22, 11};
    const std::vector<int> part2{4, 14, 3, 6, 16, 5, 10, 20, 9, 12, 22, 11};
    const std::vector<int> short3{4, 14, 3, 6, 16, 5, 10, 20, 9};
    const struct {
        int n;
        const char *line;
        const std::vector<int> *columns;
    } parts[] = {{1, "1", &full}, {2, "2", &part2}, {3, "3", nullptr}, {4, "31", &short3}, {5, "32", &short3},
                 {6, "4", &short3}};
    for (const auto &p : parts) {
        for (int c : {3, 4, 5})
            b.add(g, u"", QStringLiteral("T5P%1C%2*").arg(p.n).arg(c));
        if (p.columns) {
            for (int c : *p.columns)
                b.add(g, u"", QStringLiteral("T5R%1C%2").arg(QLatin1String(p.line)).arg(c));
        } else {
            for (int c : {4, 6, 10})
                b.add(g, u"", QStringLiteral("T5R3C%1").arg(c));
            for (int c : {7, 8, 10, 11, 16, 17})
                b.add(g, u"", QStringLiteral("T5P3C%1*").arg(c));
        }
    }
    for (int c : {3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20})
        b.add(g, u"", QStringLiteral("T5P7C%1*").arg(c));
}

void section2(Builder &b) {
    b.rows(u"vgrT6", u"",
           {"VOKVED*(h)", "IS_INV(h)", "T1R3C2", "T1R5C2", "NC", "RATE_MIS", "RATE_DEC", "INC_DATE", "RATE_INC",
            "T6P1C10*", "T6P2C3*", "T6P2C4*", "T6P2C5*", "C1", "I1", "NC1", "C2", "I2", "NC2", "C3", "I3", "NC3"});
    b.rows(u"vgrT7", u"",
           {"T7R1C1",   "T7P2C3*",  "T7R3C1",   "T7P2C1*",  "T7R5C1",  "T7R6C1",  "T7R7C1",  "T7R9C1",
            "T7R13C1",  "T7R11C1",  "T7R16C1",  "T7R17C61", "T7P8C3*", "T7R18C1", "T7R19C1", "T7P11C3*",
            "T7R21C1",  "T7P11C1*", "T7R23C1",  "T7R24C1",  "T7R25C1", "T7P12C3*", "T7R27C1", "T7P12C1*",
            "T7P12NUM1*(h)", "T7P12DAT1*(h)", "T7R29C1", "T7P12NUM2*(h)", "T7P12DAT2*(h)", "T7R30C1",
            "T7P12NUM3*(h)", "T7P12DAT3*(h)", "T7R31C1", "T7R38C1", "T7P14C3*", "T7R34C1", "T7R35C1"});
    b.rows(u"vgrT8", u"",
           {"T6R3C1", "T6R3C2", "T6R13C1", "T6R13C2", "T6R4C1", "T6R4C2", "T6R8C1", "T6R8C2", "T6R14C1",
            "T6R14C2", "T6R9C1", "T6R9C2", "T6R5C1", "T6R5C2", "T6R6C1", "T6R6C2", "T6R10C2", "T8P10C4*"});
    b.rows(u"vgrT9", u"", {"M1", "M2", "M3", "T9P4C3*", "M5"});
    const char16_t *t10 = u"vgrT10";
    b.category(t10, u"cxCategoryRow105", u"Сведения о результатах аттестации рабочих мест по условиям труда и "
                                         u"проведенных обязательных предварительных и периодических медицинских "
                                         u"осмотров работников на начало года");
    b.category(t10, u"vgrT10CategoryRow2", u"Аттестация рабочих мест по условиям труда", u"cxCategoryRow105");
    b.rows(t10, u"vgrT10CategoryRow2", {"ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4"});
    b.category(t10, u"vgrT10CategoryRow1", u"Проведение обязательных предварительных и периодических медицинских осмотров",
               u"cxCategoryRow105");
    b.rows(t10, u"vgrT10CategoryRow1", {"MED_C1", "MED_C2"});
}

// Captions from 2014 on: table 10 names the special assessment of working conditions.
constexpr std::pair<const char16_t *, const char16_t *> kCaptions2014[] = {
    {u"cxCategoryRow105", u"Сведения  о результатах проведенной специальной оценки условий труда* и проведенных "
                          u"обязательных предварительных и периодических медицинских осмотров работников на начало "
                          u"года"},
    {u"vgrT10CategoryRow2", u"Проведение специальной оценки условий труда*"},
    {u"vgrT10CategoryRow1", u"Проведение обязательных предварительных и периодических медицинских осмотров работников"},
    {u"vgrATT_C1", u"Общее количество рабочих мест страхователя"},
    {u"vgrATT_C2", u"Кол-во рабочих мест, на которых проведена оценка на начало года - Всего"},
    {u"vgrATT_CL3", u"в т.ч. отнесенных к вредным и опасным условиям труда - 3 класс"},
    {u"vgrATT_CL4", u"в т.ч. отнесенных к вредным и опасным условиям труда - 4 класс"}};

// Captions of rows whose fields may lack a label of their own.
constexpr std::pair<const char16_t *, const char16_t *> kFallbackCaptions[] = {
    {u"vgrIS_INV", u"Льгота 60%"},
    {u"vgrWRO", u"Код исполнительного органа Фонда, в который предоставляется отчет"},
    {u"vgrINC_DATE", u"Дата установления"},
    {u"vgrYEAR_NUM", u"Текущий расчетный период"},
    {u"vgrPERSTR", u"Отчетный период"},
    {u"vgrPHONE", u"Телефон"},
    {u"vgrCRE_DATE", u"Дата представления"},
    {u"vgrTAXTYPE", u"Шифр: код тарифа"},
    {u"vgrTAXTYPE2", u"Шифр: вторая часть"},
    {u"vgrTAXTYPE3", u"Шифр: третья часть"}};

// The form's place of each cell of tables 1 to 9, as the control ratios' messages name it ("стр.2
// гр.1 за 1 мес."), with the line's or column's text where the form gives one. A row found here
// shows this caption over its field's display label; a grid's row is found by its grid and field.
struct LineCaption {
    const char16_t *grid;
    const char16_t *field;
    const char16_t *caption;
};
constexpr LineCaption kLineCaptions[] = {
    {u"vgrInsurePayments", u"S2R3", u"стр.2 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P21", u"стр.2 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"CH1", u"стр.2 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"CH2", u"стр.2 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"CH3", u"стр.2 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P2", u"стр.2 гр.3"},
    {u"vgrInsurePayments", u"N0", u"стр.3 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P31", u"стр.3 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"N1", u"стр.3 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"N2", u"стр.3 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"N3", u"стр.3 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P3", u"стр.3 гр.3"},
    {u"vgrInsurePayments", u"NRE0", u"стр.5 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P51", u"стр.5 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"NRE1", u"стр.5 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"NRE2", u"стр.5 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"S2R13", u"стр.5 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P5", u"стр.5 гр.3"},
    {u"vgrInsurePayments", u"S2F0", u"стр.6 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P61", u"стр.6 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"S2F1", u"стр.6 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"S2F2", u"стр.6 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"S2R16", u"стр.6 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P6", u"стр.6 гр.3"},
    {u"vgrInsurePayments", u"S2R21", u"стр.15 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P151", u"стр.15 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"RE1", u"стр.15 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"RE2", u"стр.15 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"RE3", u"стр.15 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P15", u"стр.15 гр.3"},
    {u"vgrInsurePayments", u"S2R27", u"стр.16 гр.1 на начало"},
    {u"vgrInsurePayments", u"T1P161", u"стр.16 гр.1 за посл. три мес."},
    {u"vgrInsurePayments", u"S2R29", u"стр.16 гр.1 за 1 мес."},
    {u"vgrInsurePayments", u"S2R30", u"стр.16 гр.1 за 2 мес."},
    {u"vgrInsurePayments", u"S2R26", u"стр.16 гр.1 за 3 мес."},
    {u"vgrInsurePayments", u"T1P16", u"стр.16 гр.3"},
    {u"vgrInsurePayments", u"S2R1", u"стр.1 гр.3"},
    {u"vgrInsurePayments", u"S2R2", u"стр.4 гр.3"},
    {u"vgrInsurePayments", u"S2N", u"стр.7 гр.3"},
    {u"vgrInsurePayments", u"T1P8", u"стр.8 гр.3"},
    {u"vgrInsurePayments", u"KRVDEBTC", u"стр.9 гр.3"},
    {u"vgrInsurePayments", u"T1P10", u"стр.10 гр.3"},
    {u"vgrInsurePayments", u"S2R18", u"стр.11 гр.3"},
    {u"vgrInsurePayments", u"S2R19", u"стр.12 гр.3"},
    {u"vgrInsurePayments", u"T1P13", u"стр.13 гр.3"},
    {u"vgrInsurePayments", u"S2R20", u"стр.14 гр.3"},
    {u"vgrInsurePayments", u"S2R32", u"стр.17 гр.3"},
    {u"vgrInsurePayments", u"T1P18", u"стр.18 гр.3"},
    {u"vgrInsurePayments", u"INSDEBTC", u"стр.19 гр.3"},
    {u"vgrInsurePayments", u"INSDELDEBT", u"стр.20 гр.3"},
    {u"vgrBenefitPayments", u"S3QCASE", u"стр.1 гр.1"},
    {u"vgrBenefitPayments", u"S3R1C1", u"стр.1 гр.3"},
    {u"vgrBenefitPayments", u"S3R1C2", u"стр.1 гр.4"},
    {u"vgrBenefitPayments", u"S3R1C3", u"стр.1 гр.5"},
    {u"vgrBenefitPayments", u"S3QCASE2", u"стр.2 гр.1"},
    {u"vgrBenefitPayments", u"S3R2C1", u"стр.2 гр.3"},
    {u"vgrBenefitPayments", u"S3R2C2", u"стр.2 гр.4"},
    {u"vgrBenefitPayments", u"S3R2C3", u"стр.2 гр.5"},
    {u"vgrBenefitPayments", u"S3QCASE4", u"стр.3 гр.1"},
    {u"vgrBenefitPayments", u"S3R4C1", u"стр.3 гр.3"},
    {u"vgrBenefitPayments", u"S3R4C2", u"стр.3 гр.4"},
    {u"vgrBenefitPayments", u"S3R4C3", u"стр.3 гр.5"},
    {u"vgrBenefitPayments", u"S3QCASE3", u"стр.4 гр.1"},
    {u"vgrBenefitPayments", u"S3R41C1", u"стр.4 гр.3"},
    {u"vgrBenefitPayments", u"S3R41C2", u"стр.4 гр.4"},
    {u"vgrBenefitPayments", u"S3R41C3", u"стр.4 гр.5"},
    {u"vgrBenefitPayments", u"S3R5C1", u"стр.5 гр.3"},
    {u"vgrBenefitPayments", u"S3R5C2", u"стр.5 гр.4"},
    {u"vgrBenefitPayments", u"S3R6C1", u"стр.6 гр.3"},
    {u"vgrBenefitPayments", u"S3R6C2", u"стр.6 гр.4"},
    {u"vgrBenefitPayments", u"S3RCP7", u"стр.7 гр.1"},
    {u"vgrBenefitPayments", u"T2P7C3", u"стр.7 гр.3"},
    {u"vgrBenefitPayments", u"T2P7C4", u"стр.7 гр.4"},
    {u"vgrBenefitPayments", u"T2P7C5", u"стр.7 гр.5"},
    {u"vgrBenefitPayments", u"S3RCP71", u"стр.8 гр.1"},
    {u"vgrBenefitPayments", u"S3R71C1", u"стр.8 гр.3"},
    {u"vgrBenefitPayments", u"S3R71C2", u"стр.8 гр.4"},
    {u"vgrBenefitPayments", u"S3R71C3", u"стр.8 гр.5"},
    {u"vgrBenefitPayments", u"S3RCP72", u"стр.9 гр.1"},
    {u"vgrBenefitPayments", u"S3R72C1", u"стр.9 гр.3"},
    {u"vgrBenefitPayments", u"S3R72C2", u"стр.9 гр.4"},
    {u"vgrBenefitPayments", u"S3R72C3", u"стр.9 гр.5"},
    {u"vgrBenefitPayments", u"S3R3C1", u"стр.10 гр.3"},
    {u"vgrBenefitPayments", u"S3R3C2", u"стр.10 гр.4"},
    {u"vgrBenefitPayments", u"S3R3C3", u"стр.10 гр.5"},
    {u"vgrBenefitPayments", u"S3R8C1", u"стр.11 гр.3"},
    {u"vgrBenefitPayments", u"S3R8C2", u"стр.11 гр.4"},
    {u"vgrBenefitPayments", u"S3R8C3", u"стр.11 гр.5"},
    {u"vgrBenefitPayments", u"T2P12C4", u"стр.12 гр.4"},
    {u"vgrBenefitPayments", u"T2P12C5", u"стр.12 гр.5"},
    {u"vgrCalculation", u"S1", u"стр.1 гр.3. Всего"},
    {u"vgrCalculation", u"S1_1", u"стр.1 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S1_2", u"стр.1 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S1_3", u"стр.1 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S2", u"стр.2 гр.3. Всего"},
    {u"vgrCalculation", u"S2_1", u"стр.2 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S2_2", u"стр.2 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S2_3", u"стр.2 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S4", u"стр.3 гр.3. Всего"},
    {u"vgrCalculation", u"S4_1", u"стр.3 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S4_2", u"стр.3 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S4_3", u"стр.3 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S3", u"стр.5 гр.3. Всего"},
    {u"vgrCalculation", u"S3_1", u"стр.5 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S3_2", u"стр.5 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S3_3", u"стр.5 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S6", u"стр.6 гр.3. Всего"},
    {u"vgrCalculation", u"S6_1", u"стр.6 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S6_2", u"стр.6 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S6_3", u"стр.6 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S7", u"стр.7 гр.3. Всего"},
    {u"vgrCalculation", u"S7_1", u"стр.7 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S7_2", u"стр.7 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S7_3", u"стр.7 гр.6. 3 месяц"},
    {u"vgrCalculation", u"S8", u"стр.8 гр.3. Всего"},
    {u"vgrCalculation", u"S8_1", u"стр.8 гр.4. 1 месяц"},
    {u"vgrCalculation", u"S8_2", u"стр.8 гр.5. 2 месяц"},
    {u"vgrCalculation", u"S8_3", u"стр.8 гр.6. 3 месяц"},
    {u"vgrCalculation", u"T3P4C3", u"стр.4 гр.3. Всего"},
    {u"vgrCalculation", u"T3P4C4", u"стр.4 гр.4. 1 месяц"},
    {u"vgrCalculation", u"T3P4C5", u"стр.4 гр.5. 2 месяц"},
    {u"vgrCalculation", u"T3P4C6", u"стр.4 гр.6. 3 месяц"},
    {u"vgrCalculation", u"SumRecQuarterAll", u"стр.1 сумма гр.4,5,6"},
    {u"vgrCalculation", u"SumNotSubjectQuarterAll", u"стр.2 сумма гр.4,5,6"},
    {u"vgrCalculation", u"SumOverLimitQuarterAll", u"стр.3 сумма гр.4,5,6"},
    {u"vgrCalculation", u"TaxBaseQuarterAll", u"стр.4 сумма гр.4,5,6"},
    {u"vgrTable4", u"IOO_C", u"стр.1 гр.3. Всего"},
    {u"vgrTable4", u"IOO_C1", u"стр.1 гр.4. 1 месяц"},
    {u"vgrTable4", u"IOO_C2", u"стр.1 гр.5. 2 месяц"},
    {u"vgrTable4", u"IOO_C3", u"стр.1 гр.6. 3 месяц"},
    {u"vgrTable4", u"IOO_CI", u"стр.2 гр.3. Всего"},
    {u"vgrTable4", u"IOO_CI1", u"стр.2 гр.4. 1 месяц"},
    {u"vgrTable4", u"IOO_CI2", u"стр.2 гр.5. 2 месяц"},
    {u"vgrTable4", u"IOO_CI3", u"стр.2 гр.6. 3 месяц"},
    {u"vgrTable4", u"T4P3C3", u"стр.3 гр.3. Всего"},
    {u"vgrTable4", u"T4P3C4", u"стр.3 гр.4. 1 месяц"},
    {u"vgrTable4", u"T4P3C5", u"стр.3 гр.5. 2 месяц"},
    {u"vgrTable4", u"T4P3C6", u"стр.3 гр.6. 3 месяц"},
    {u"vgrTable4", u"IUK_C", u"стр.4 гр.3. Всего"},
    {u"vgrTable4", u"IUK_C1", u"стр.4 гр.4. 1 месяц"},
    {u"vgrTable4", u"IUK_C2", u"стр.4 гр.5. 2 месяц"},
    {u"vgrTable4", u"IUK_C3", u"стр.4 гр.6. 3 месяц"},
    {u"vgrTable4", u"IUK_CI", u"стр.5 гр.3. Всего"},
    {u"vgrTable4", u"IUK_CI1", u"стр.5 гр.4. 1 месяц"},
    {u"vgrTable4", u"IUK_CI2", u"стр.5 гр.5. 2 месяц"},
    {u"vgrTable4", u"IUK_CI3", u"стр.5 гр.6. 3 месяц"},
    {u"vgrTable4", u"T4P6C3", u"стр.6 гр.3. Всего"},
    {u"vgrTable4", u"T4P6C4", u"стр.6 гр.4. 1 месяц"},
    {u"vgrTable4", u"T4P6C5", u"стр.6 гр.5. 2 месяц"},
    {u"vgrTable4", u"T4P6C6", u"стр.6 гр.6. 3 месяц"},
    {u"vgrTable4", u"IUK_S", u"стр.7 гр.3. Всего"},
    {u"vgrTable4", u"IUK_S1", u"стр.7 гр.4. 1 месяц"},
    {u"vgrTable4", u"IUK_S2", u"стр.7 гр.5. 2 месяц"},
    {u"vgrTable4", u"IUK_S3", u"стр.7 гр.6. 3 месяц"},
    {u"vgrTable4", u"IUK_SI", u"стр.8 гр.3. Всего"},
    {u"vgrTable4", u"IUK_SI1", u"стр.8 гр.4. 1 месяц"},
    {u"vgrTable4", u"IUK_SI2", u"стр.8 гр.5. 2 месяц"},
    {u"vgrTable4", u"IUK_SI3", u"стр.8 гр.6. 3 месяц"},
    {u"vgrTable4", u"T4P9C3", u"стр.9 гр.3. Всего"},
    {u"vgrTable4", u"T4P9C4", u"стр.9 гр.4. 1 месяц"},
    {u"vgrTable4", u"T4P9C5", u"стр.9 гр.5. 2 месяц"},
    {u"vgrTable4", u"T4P9C6", u"стр.9 гр.6. 3 месяц"},
    {u"vgrTable4_2012", u"IOO_C", u"стр.1 гр.3. Всего"},
    {u"vgrTable4_2012", u"IOO_C1", u"стр.1 гр.4. 1 месяц"},
    {u"vgrTable4_2012", u"IOO_C2", u"стр.1 гр.5. 2 месяц"},
    {u"vgrTable4_2012", u"IOO_C3", u"стр.1 гр.6. 3 месяц"},
    {u"vgrTable4_2012", u"IOO_CI", u"стр.2 гр.3. Всего"},
    {u"vgrTable4_2012", u"IOO_CI1", u"стр.2 гр.4. 1 месяц"},
    {u"vgrTable4_2012", u"IOO_CI2", u"стр.2 гр.5. 2 месяц"},
    {u"vgrTable4_2012", u"IOO_CI3", u"стр.2 гр.6. 3 месяц"},
    {u"vgrTable4_2012", u"T4P3C3", u"стр.3 гр.3. Всего"},
    {u"vgrTable4_2012", u"T4P3C4", u"стр.3 гр.4. 1 месяц"},
    {u"vgrTable4_2012", u"T4P3C5", u"стр.3 гр.5. 2 месяц"},
    {u"vgrTable4_2012", u"T4P3C6", u"стр.3 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"IUK_C", u"стр.1 гр.3. Всего"},
    {u"vgrTable41_2012", u"IUK_C1", u"стр.1 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"IUK_C2", u"стр.1 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"IUK_C3", u"стр.1 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"IUK_CI", u"стр.2 гр.3. Всего"},
    {u"vgrTable41_2012", u"IUK_CI1", u"стр.2 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"IUK_CI2", u"стр.2 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"IUK_CI3", u"стр.2 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"T4P6C3", u"стр.3 гр.3. Всего"},
    {u"vgrTable41_2012", u"T4P6C4", u"стр.3 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"T4P6C5", u"стр.3 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"T4P6C6", u"стр.3 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"IUK_S", u"стр.4 гр.3. Всего"},
    {u"vgrTable41_2012", u"IUK_S1", u"стр.4 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"IUK_S2", u"стр.4 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"IUK_S3", u"стр.4 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"IUK_SI", u"стр.5 гр.3. Всего"},
    {u"vgrTable41_2012", u"IUK_SI1", u"стр.5 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"IUK_SI2", u"стр.5 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"IUK_SI3", u"стр.5 гр.6. 3 месяц"},
    {u"vgrTable41_2012", u"T4P9C3", u"стр.6 гр.3. Всего"},
    {u"vgrTable41_2012", u"T4P9C4", u"стр.6 гр.4. 1 месяц"},
    {u"vgrTable41_2012", u"T4P9C5", u"стр.6 гр.5. 2 месяц"},
    {u"vgrTable41_2012", u"T4P9C6", u"стр.6 гр.6. 3 месяц"},
    {u"vgrTable4", u"SumNotSubjectQuarterAll", u"стр.2 сумма гр.4,5,6"},
    {u"vgrTable4", u"SumDisabledQuarterAll", u"стр.3 сумма гр.4,5,6"},
    {u"vgrTable4", u"SumOverLimitQuarterAll", u"стр.4 сумма гр.4,5,6"},
    {u"vgrTable4", u"TaxBaseQuarterAll", u"стр.5 сумма гр.4,5,6"},
    {u"vgrTable4_2012", u"SumNotSubjectQuarterAll", u"стр.2 сумма гр.4,5,6"},
    {u"vgrTable4_2012", u"SumDisabledQuarterAll", u"стр.3 сумма гр.4,5,6"},
    {u"vgrTable41_2012", u"SumOverLimitQuarterAll", u"стр.1 сумма гр.4,5,6"},
    {u"vgrTable41_2012", u"TaxBaseQuarterAll", u"стр.2 сумма гр.4,5,6"},
    {u"vgrTable41", u"IT_WRK_CNT", u"стр.1 гр.3"},
    {u"vgrTable41", u"IT_PRF_ALL", u"стр.2 гр.3"},
    {u"vgrTable41", u"IT_PRF_SPC", u"стр.3 гр.3"},
    {u"vgrTable41", u"T41P4C3", u"стр.4 гр.3"},
    {u"vgrTable41", u"IT_ACC_DT", u"стр.5 гр.3"},
    {u"vgrTable41", u"IT_ACC_NM", u"стр.5 гр.4"},
    {u"vgrTable42_2012", u"IT_WRK_CNT", u"стр.1 гр.3"},
    {u"vgrTable42_2012", u"IT2WRK_CNT", u"стр.1 гр.4. По итогам текущего отчетного (расчетного) периода"},
    {u"vgrTable42_2012", u"IT_PRF_ALL", u"стр.2 гр.3"},
    {u"vgrTable42_2012", u"IT2PRF_ALL", u"стр.2 гр.4. По итогам текущего отчетного (расчетного) периода"},
    {u"vgrTable42_2012", u"IT_PRF_SPC", u"стр.3 гр.3"},
    {u"vgrTable42_2012", u"IT2PRF_SPC", u"стр.3 гр.4. По итогам текущего отчетного (расчетного) периода"},
    {u"vgrTable42_2012", u"T41P4C3", u"стр.4 гр.3"},
    {u"vgrTable42_2012", u"T42P4C4", u"стр.4 гр.4"},
    {u"vgrTable42_2012", u"IT_ACC_DT", u"стр.5 гр.3"},
    {u"vgrTable42_2012", u"IT_ACC_NM", u"стр.5 гр.4"},
    {u"vgrTable43_2012", u"OKV_S1", u"стр.1 гр.3. С начала отчетного (расчетного) периода"},
    {u"vgrTable43_2012", u"OKV_S2", u"стр.2 гр.3. С начала отчетного (расчетного) периода"},
    {u"vgrTable43_2012", u"t43p3c3", u"стр.3 гр.3"},
    {u"vgrTable44_2012", u"CUL_SP1", u"стр.1 гр.3. По итогам года, предшествующего текущему расчетному периоду*"},
    {u"vgrTable44_2012", u"CUL_S1", u"стр.1 гр.4. По итогам года текущего расчетного периода"},
    {u"vgrTable44_2012", u"CUL_SP2", u"стр.2 гр.3. По итогам года, предшествующего текущему расчетному периоду*"},
    {u"vgrTable44_2012", u"CUL_S2", u"стр.2 гр.4. По итогам года текущего расчетного периода"},
    {u"vgrTable44_2012", u"CUL_SP3", u"стр.3 гр.3. По итогам года, предшествующего текущему расчетному периоду*"},
    {u"vgrTable44_2012", u"CUL_S3", u"стр.3 гр.4. По итогам года текущего расчетного периода"},
    {u"vgrTable44_2012", u"CUL_SP4", u"стр.4 гр.3. По итогам года, предшествующего текущему расчетному периоду*"},
    {u"vgrTable44_2012", u"CUL_S4", u"стр.4 гр.4. По итогам года текущего расчетного периода"},
    {u"vgrTable44_2012", u"T44P5C3", u"стр.5 гр.3"},
    {u"vgrTable44_2012", u"T44P5C4", u"стр.5 гр.4"},
    {u"vgrTable5", u"T5P1C3", u"стр.1 гр.3"},
    {u"vgrTable5", u"T5P1C4", u"стр.1 гр.4"},
    {u"vgrTable5", u"T5P1C5", u"стр.1 гр.5"},
    {u"vgrTable5", u"T5R1C4", u"стр.1 гр.6"},
    {u"vgrTable5", u"T5R1C14", u"стр.1 гр.7"},
    {u"vgrTable5", u"T5R1C3", u"стр.1 гр.8"},
    {u"vgrTable5", u"T5R1C6", u"стр.1 гр.9"},
    {u"vgrTable5", u"T5R1C16", u"стр.1 гр.10"},
    {u"vgrTable5", u"T5R1C5", u"стр.1 гр.11"},
    {u"vgrTable5", u"T5R1C8", u"стр.1 гр.12"},
    {u"vgrTable5", u"T5R1C18", u"стр.1 гр.13"},
    {u"vgrTable5", u"T5R1C7", u"стр.1 гр.14"},
    {u"vgrTable5", u"T5R1C10", u"стр.1 гр.15"},
    {u"vgrTable5", u"T5R1C20", u"стр.1 гр.16"},
    {u"vgrTable5", u"T5R1C9", u"стр.1 гр.17"},
    {u"vgrTable5", u"T5R1C12", u"стр.1 гр.18"},
    {u"vgrTable5", u"T5R1C22", u"стр.1 гр.19"},
    {u"vgrTable5", u"T5R1C11", u"стр.1 гр.20"},
    {u"vgrTable5", u"T5P2C3", u"стр.2 гр.3"},
    {u"vgrTable5", u"T5P2C4", u"стр.2 гр.4"},
    {u"vgrTable5", u"T5P2C5", u"стр.2 гр.5"},
    {u"vgrTable5", u"T5R2C4", u"стр.2 гр.6"},
    {u"vgrTable5", u"T5R2C14", u"стр.2 гр.7"},
    {u"vgrTable5", u"T5R2C3", u"стр.2 гр.8"},
    {u"vgrTable5", u"T5R2C6", u"стр.2 гр.9"},
    {u"vgrTable5", u"T5R2C16", u"стр.2 гр.10"},
    {u"vgrTable5", u"T5R2C5", u"стр.2 гр.11"},
    {u"vgrTable5", u"T5R2C10", u"стр.2 гр.15"},
    {u"vgrTable5", u"T5R2C20", u"стр.2 гр.16"},
    {u"vgrTable5", u"T5R2C9", u"стр.2 гр.17"},
    {u"vgrTable5", u"T5R2C12", u"стр.2 гр.18"},
    {u"vgrTable5", u"T5R2C22", u"стр.2 гр.19"},
    {u"vgrTable5", u"T5R2C11", u"стр.2 гр.20"},
    {u"vgrTable5", u"T5P3C3", u"стр.3 гр.3"},
    {u"vgrTable5", u"T5P3C4", u"стр.3 гр.4"},
    {u"vgrTable5", u"T5P3C5", u"стр.3 гр.5"},
    {u"vgrTable5", u"T5R3C4", u"стр.3 гр.6"},
    {u"vgrTable5", u"T5R3C6", u"стр.3 гр.9"},
    {u"vgrTable5", u"T5R3C10", u"стр.3 гр.15"},
    {u"vgrTable5", u"T5P4C3", u"стр.4 гр.3"},
    {u"vgrTable5", u"T5P4C4", u"стр.4 гр.4"},
    {u"vgrTable5", u"T5P4C5", u"стр.4 гр.5"},
    {u"vgrTable5", u"T5R31C4", u"стр.4 гр.6"},
    {u"vgrTable5", u"T5R31C14", u"стр.4 гр.7"},
    {u"vgrTable5", u"T5R31C3", u"стр.4 гр.8"},
    {u"vgrTable5", u"T5R31C6", u"стр.4 гр.9"},
    {u"vgrTable5", u"T5R31C16", u"стр.4 гр.10"},
    {u"vgrTable5", u"T5R31C5", u"стр.4 гр.11"},
    {u"vgrTable5", u"T5R31C10", u"стр.4 гр.15"},
    {u"vgrTable5", u"T5R31C20", u"стр.4 гр.16"},
    {u"vgrTable5", u"T5R31C9", u"стр.4 гр.17"},
    {u"vgrTable5", u"T5P5C3", u"стр.5 гр.3"},
    {u"vgrTable5", u"T5P5C4", u"стр.5 гр.4"},
    {u"vgrTable5", u"T5P5C5", u"стр.5 гр.5"},
    {u"vgrTable5", u"T5R32C4", u"стр.5 гр.6"},
    {u"vgrTable5", u"T5R32C14", u"стр.5 гр.7"},
    {u"vgrTable5", u"T5R32C3", u"стр.5 гр.8"},
    {u"vgrTable5", u"T5R32C6", u"стр.5 гр.9"},
    {u"vgrTable5", u"T5R32C16", u"стр.5 гр.10"},
    {u"vgrTable5", u"T5R32C5", u"стр.5 гр.11"},
    {u"vgrTable5", u"T5R32C10", u"стр.5 гр.15"},
    {u"vgrTable5", u"T5R32C20", u"стр.5 гр.16"},
    {u"vgrTable5", u"T5R32C9", u"стр.5 гр.17"},
    {u"vgrTable5", u"T5P6C3", u"стр.6 гр.3"},
    {u"vgrTable5", u"T5P6C4", u"стр.6 гр.4"},
    {u"vgrTable5", u"T5P6C5", u"стр.6 гр.5"},
    {u"vgrTable5", u"T5R4C4", u"стр.6 гр.6"},
    {u"vgrTable5", u"T5R4C14", u"стр.6 гр.7"},
    {u"vgrTable5", u"T5R4C3", u"стр.6 гр.8"},
    {u"vgrTable5", u"T5R4C6", u"стр.6 гр.9"},
    {u"vgrTable5", u"T5R4C16", u"стр.6 гр.10"},
    {u"vgrTable5", u"T5R4C5", u"стр.6 гр.11"},
    {u"vgrTable5", u"T5R4C10", u"стр.6 гр.15"},
    {u"vgrTable5", u"T5R4C20", u"стр.6 гр.16"},
    {u"vgrTable5", u"T5R4C9", u"стр.6 гр.17"},
    {u"vgrTable5", u"T5P3C7", u"стр.3 гр.7"},
    {u"vgrTable5", u"T5P3C8", u"стр.3 гр.8"},
    {u"vgrTable5", u"T5P3C10", u"стр.3 гр.10"},
    {u"vgrTable5", u"T5P3C11", u"стр.3 гр.11"},
    {u"vgrTable5", u"T5P3C16", u"стр.3 гр.16"},
    {u"vgrTable5", u"T5P3C17", u"стр.3 гр.17"},
    {u"vgrTable5", u"T5P7C3", u"стр.7 гр.3"},
    {u"vgrTable5", u"T5P7C5", u"стр.7 гр.5"},
    {u"vgrTable5", u"T5P7C6", u"стр.7 гр.6"},
    {u"vgrTable5", u"T5P7C8", u"стр.7 гр.8"},
    {u"vgrTable5", u"T5P7C9", u"стр.7 гр.9"},
    {u"vgrTable5", u"T5P7C11", u"стр.7 гр.11"},
    {u"vgrTable5", u"T5P7C12", u"стр.7 гр.12"},
    {u"vgrTable5", u"T5P7C14", u"стр.7 гр.14"},
    {u"vgrTable5", u"T5P7C15", u"стр.7 гр.15"},
    {u"vgrTable5", u"T5P7C17", u"стр.7 гр.17"},
    {u"vgrTable5", u"T5P7C18", u"стр.7 гр.18"},
    {u"vgrTable5", u"T5P7C20", u"стр.7 гр.20"},
    {u"vgrT6", u"T1R3C2", u"стр.1 гр.3. Выплаты в пользу работников"},
    {u"vgrT6", u"T1R5C2", u"стр.1 гр.4. Выплаты в пользу работающих инвалидов"},
    {u"vgrT6", u"NC", u"стр.1 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы"},
    {u"vgrT6", u"RATE_MIS", u"стр.1 гр.6. Страховой тариф (в %)"},
    {u"vgrT6", u"RATE_DEC", u"стр.1 гр.7. Скидка к страховому тарифу"},
    {u"vgrT6", u"RATE_INC", u"стр.1 гр.9. Надбавка к страховому тарифу"},
    {u"vgrT6", u"T6P1C10", u"стр.1 гр.10. Тариф с учетом скидки и надбавки"},
    {u"vgrT6", u"T6P2C3", u"стр.2 гр.3. Выплаты в пользу работников"},
    {u"vgrT6", u"T6P2C4", u"стр.2 гр.4. Выплаты в пользу работающих инвалидов"},
    {u"vgrT6", u"T6P2C5", u"стр.2 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы"},
    {u"vgrT6", u"C1", u"стр.3 гр.3. Выплаты в пользу работников, 1-й месяц"},
    {u"vgrT6", u"I1", u"стр.3 гр.4. Выплаты в пользу работающих инвалидов, 1-й месяц"},
    {u"vgrT6", u"NC1", u"стр.3 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы, 1-й месяц"},
    {u"vgrT6", u"C2", u"стр.4 гр.3. Выплаты в пользу работников, 2-й месяц"},
    {u"vgrT6", u"I2", u"стр.4 гр.4. Выплаты в пользу работающих инвалидов, 2-й месяц"},
    {u"vgrT6", u"NC2", u"стр.4 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы, 2-й месяц"},
    {u"vgrT6", u"C3", u"стр.5 гр.3. Выплаты в пользу работников, 3-й месяц"},
    {u"vgrT6", u"I3", u"стр.5 гр.4. Выплаты в пользу работающих инвалидов, 3-й месяц"},
    {u"vgrT6", u"NC3", u"стр.5 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы, 3-й месяц"},
    {u"vgrT7", u"T7R1C1", u"стр.1 гр.3"},
    {u"vgrT7", u"T7R3C1", u"стр.2 гр.1 на начало. Начисленные страховые взносы"},
    {u"vgrT7", u"T7P2C1", u"стр.2 гр.1 за посл. три мес. Начисленные страховые взносы"},
    {u"vgrT7", u"T7R5C1", u"стр.2 гр.1 за 1 мес. Начисленные страховые взносы"},
    {u"vgrT7", u"T7R6C1", u"стр.2 гр.1 за 2 мес. Начисленные страховые взносы"},
    {u"vgrT7", u"T7R7C1", u"стр.2 гр.1 за 3 мес. Начисленные страховые взносы"},
    {u"vgrT7", u"T7P2C3", u"стр.2 гр.3. Начисленные страховые взносы"},
    {u"vgrT7", u"T7R9C1", u"стр.3 гр.3"},
    {u"vgrT7", u"T7R13C1", u"стр.4 гр.3"},
    {u"vgrT7", u"T7R11C1", u"стр.5 гр.3"},
    {u"vgrT7", u"T7R16C1", u"стр.6 гр.3"},
    {u"vgrT7", u"T7R17C61", u"стр.7 гр.3"},
    {u"vgrT7", u"T7P8C3", u"стр.8 гр.3"},
    {u"vgrT7", u"T7R18C1", u"стр.9 гр.3"},
    {u"vgrT7", u"T7R19C1", u"стр.10 гр.3"},
    {u"vgrT7", u"T7R21C1", u"стр.11 гр.1 на начало"},
    {u"vgrT7", u"T7P11C1", u"стр.11 гр.1 за посл. три мес."},
    {u"vgrT7", u"T7R23C1", u"стр.11 гр.1 за 1 мес."},
    {u"vgrT7", u"T7R24C1", u"стр.11 гр.1 за 2 мес."},
    {u"vgrT7", u"T7R25C1", u"стр.11 гр.1 за 3 мес."},
    {u"vgrT7", u"T7P11C3", u"стр.11 гр.3"},
    {u"vgrT7", u"T7R27C1", u"стр.12 гр.1 на начало"},
    {u"vgrT7", u"T7P12C1", u"стр.12 гр.1 за посл. три мес."},
    {u"vgrT7", u"T7R29C1", u"стр.12 гр.1 за 1 мес."},
    {u"vgrT7", u"T7R30C1", u"стр.12 гр.1 за 2 мес."},
    {u"vgrT7", u"T7R31C1", u"стр.12 гр.1 за 3 мес."},
    {u"vgrT7", u"T7P12C3", u"стр.12 гр.3"},
    {u"vgrT7", u"T7R38C1", u"стр.13 гр.3"},
    {u"vgrT7", u"T7P14C3", u"стр.14 гр.3"},
    {u"vgrT7", u"T7R34C1", u"стр.15 гр.3"},
    {u"vgrT7", u"T7R35C1", u"стр.16 гр.3"},
    {u"vgrT8", u"T6R3C1", u"стр.1 гр.3"},
    {u"vgrT8", u"T6R3C2", u"стр.1 гр.4"},
    {u"vgrT8", u"T6R13C1", u"стр.2 гр.3"},
    {u"vgrT8", u"T6R13C2", u"стр.2 гр.4"},
    {u"vgrT8", u"T6R4C1", u"стр.3 гр.3"},
    {u"vgrT8", u"T6R4C2", u"стр.3 гр.4"},
    {u"vgrT8", u"T6R8C1", u"стр.4 гр.3"},
    {u"vgrT8", u"T6R8C2", u"стр.4 гр.4"},
    {u"vgrT8", u"T6R14C1", u"стр.5 гр.3"},
    {u"vgrT8", u"T6R14C2", u"стр.5 гр.4"},
    {u"vgrT8", u"T6R9C1", u"стр.6 гр.3"},
    {u"vgrT8", u"T6R9C2", u"стр.6 гр.4"},
    {u"vgrT8", u"T6R5C1", u"стр.7 гр.3"},
    {u"vgrT8", u"T6R5C2", u"стр.7 гр.4"},
    {u"vgrT8", u"T6R6C1", u"стр.8 гр.3"},
    {u"vgrT8", u"T6R6C2", u"стр.8 гр.4"},
    {u"vgrT8", u"T6R10C2", u"стр.9 гр.4"},
    {u"vgrT8", u"T8P10C4", u"стр.10 гр.4. Сумма строк 1, 4, 7, 9 по графе 4"},
    {u"vgrT9", u"M1", u"стр.1 гр.3"},
    {u"vgrT9", u"M2", u"стр.2 гр.3"},
    {u"vgrT9", u"M3", u"стр.3 гр.3"},
    {u"vgrT9", u"M5", u"стр.5 гр.3"},
    {u"vgrT9", u"T9P4C3", u"стр.4 гр.3. Сумма строк 1 и 3 по графе 3"},
};

// The editors, periods and captions the table gives a row. The table-1 code is the row
// vgrVOKVED1; the table-6 code (VOKVED) is vgrVOKVED, the title's own code row is vgrOKVED. Both
// later rows stand in the layout from the second quarter of 2013.
void finishRow(EditionRow &r) {
    if (r.grid == std::u16string_view(u"vgrInsurePayments") && r.field == u"VOKVED1") {
        r.hidden = false;
        r.shown = P::FromQ2_2013;
    }
    if (r.grid == std::u16string_view(u"vgrT6") && r.field == u"VOKVED") {
        r.hidden = false;
        r.shown = P::FromQ2_2013;
    }
    if (r.field == u"IS_INV") {
        r.hidden = false;
        r.shown = P::From2014;
        r.editor = Kind::Check;
    }
    if (r.field == u"LIKV" || r.field == u"UPOLN")
        r.editor = Kind::Lookup;
    if (listFields2011().contains(r.field))
        r.editor = Kind::List;
    for (const auto &[name, caption] : kCaptions2014)
        if (r.name == QStringView(name)) {
            r.periodCaption = QString::fromUtf16(caption);
            r.captionPeriod = P::From2014;
        }
    for (const LineCaption &c : kLineCaptions)
        if (r.grid == std::u16string_view(c.grid) && r.field == QStringView(c.field))
            r.caption = QString::fromUtf16(c.caption);
    for (const auto &[name, caption] : kFallbackCaptions)
        if (r.name == QStringView(name))
            r.fallbackCaption = QString::fromUtf16(caption);
}

std::vector<EditionRow> makeRows() {
    std::vector<EditionRow> rows;
    Builder b(rows);
    title(b);
    section1(b);
    table5(b);
    section2(b);
    for (EditionRow &r : rows)
        finishRow(r);
    return rows;
}

} // namespace

std::vector<EditionRow> entryRows2011(const char16_t *grid, std::initializer_list<const char *> entries) {
    std::vector<EditionRow> rows;
    Builder b(rows);
    b.rows(grid, u"", entries);
    for (EditionRow &r : rows)
        finishRow(r);
    return rows;
}

const std::vector<EditionRow> &editorRows2011() {
    static const std::vector<EditionRow> rows = makeRows();
    return rows;
}

const std::vector<PeriodHide> &periodHides2011() {
    static const std::vector<PeriodHide> hides{
        // The 2011 layout: no signature, no pharmacy and ship-crew groups of table 3.
        {u"vgrFORMAT2012_0", P::Year2011},
        {u"vgrFORMAT2012_3_6", P::Year2011},
        {u"vgrFORMAT2012_3_7", P::Year2011},
        {u"vgrS3QCASE4", P::Year2011},
        // From 2012 the title drops the executive body's code, the codes and the officials.
        {u"vgrWRO", P::From2012},
        {u"vgrOKOPF", P::From2012},
        {u"vgrOKPO", P::From2012},
        {u"vgrOKFS", P::From2012},
        {u"vgrAUTHOR", P::From2012},
        {u"vgrCFO", P::From2012},
        // From the second quarter of 2013 the OKVED codes stand in tables 1 and 6.
        {u"vgrOKVED", P::FromQ2_2013},
        {u"vgrKatCodes", P::FromQ2_2013},
        {u"vgrKatOfficials", P::FromQ2_2013},
        {u"vgrOKATO", P::From2014},
    };
    return hides;
}

const std::vector<TabHide> &tabHides2011() {
    static const std::vector<TabHide> hides{
        {u"pgSection1", 4, P::From2012},
        {u"pgSection1", 5, P::From2012},
        {u"pgSection1", 6, P::Year2011},
        {u"pgSection1", 7, P::Year2011},
        {u"pgSection1", 8, P::Year2011},
        {u"pgSection1", 9, P::Year2011},
        {u"pgSection1", 10, P::Year2011},
        {u"pgSection2", 4, Period(2011, 1, 2013, 1)},
    };
    return hides;
}

QStringList listFields2011() { return {QStringLiteral("TAXTYPE"), QStringLiteral("TAXTYPE2"), QStringLiteral("TAXTYPE3")}; }

QList<Platform::Ui::RowItem> listItems2011(const QString &field, int year, int quarter) {
    QStringList codes;
    if (field == u"TAXTYPE") {
        codes = {QStringLiteral("032"), QStringLiteral("041"), QStringLiteral("042"), QStringLiteral("043"),
                 QStringLiteral("051"), QStringLiteral("061"), QStringLiteral("071"), QStringLiteral("081"),
                 QStringLiteral("091"), QStringLiteral("101"), QStringLiteral("121"), QStringLiteral("131"),
                 QStringLiteral("141"), QStringLiteral("151"), QStringLiteral("161"), QString()};
        if (P::FromQ2_2013.holds(year, quarter))
            codes.insert(15, QStringLiteral("171"));
    } else if (field == u"TAXTYPE2") {
        codes = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    } else if (field == u"TAXTYPE3") {
        codes = {QStringLiteral("00"), QStringLiteral("01")};
    }
    QList<Platform::Ui::RowItem> items;
    for (const QString &c : codes)
        items.push_back({c, c});
    return items;
}

const std::vector<CodeDigits> &codeDigits2011() {
    static const std::vector<CodeDigits> codes{{u"VREG_NUM", 10}, {u"VDOP_NUM", 10}, {u"VKPS_NUM", 5}, {u"WRO", 4},
                                               {u"VINN", 12},     {u"VKPP", 9},      {u"VOGRN", 15},   {u"VOKATO", 11},
                                               {u"VOKOPF", 2},    {u"VOKFS", 2},     {u"VOKPO", 10}};
    return codes;
}

std::vector<Editor::OkvedRow> okvedRows2011() {
    using Editor::OkvedButton;
    constexpr auto first = Refbooks::Books::TfrmRefOKVED::Edition::First;
    const std::vector<OkvedButton> buttons{{OkvedButton::Kind::Pick, QStringLiteral("…"), first},
                                           {OkvedButton::Kind::Clear, QStringLiteral("×"), first}};
    std::vector<Editor::OkvedRow> rows(3);
    rows[0].row = QStringLiteral("vgrOKVED");
    rows[0].field = QStringLiteral("VOKVED");
    rows[1].row = QStringLiteral("vgrVOKVED1");
    rows[1].field = QStringLiteral("VOKVED1");
    rows[1].rules = {120011, 120012};
    rows[1].rulesPeriod = P::FromQ2_2013;
    rows[2].row = QStringLiteral("vgrVOKVED");
    rows[2].field = QStringLiteral("VOKVED");
    rows[2].rules = {30000201, 30000202};
    rows[2].rulesPeriod = Period::from(2013, 1);
    for (Editor::OkvedRow &r : rows) {
        r.nameTable = QStringLiteral("KL_OKVED");
        r.buttons = buttons;
        r.hintRules = true;
        r.ruleRows = {r.row};
    }
    return rows;
}

const QStringList &vgrnFields2011() {
    static const QStringList fields{
        QStringLiteral("IOO_C"),      QStringLiteral("IOO_C1"),     QStringLiteral("IOO_C2"),     QStringLiteral("IOO_C3"),
        QStringLiteral("IOO_CI"),     QStringLiteral("IOO_CI1"),    QStringLiteral("IOO_CI2"),    QStringLiteral("IOO_CI3"),
        QStringLiteral("T4P3C3"),     QStringLiteral("T4P6C3"),     QStringLiteral("T4P9C3"),     QStringLiteral("IUK_C"),
        QStringLiteral("IUK_C1"),     QStringLiteral("IUK_C2"),     QStringLiteral("IUK_C3"),     QStringLiteral("IUK_CI"),
        QStringLiteral("IUK_CI1"),    QStringLiteral("IUK_CI2"),    QStringLiteral("IUK_CI3"),    QStringLiteral("IUK_S"),
        QStringLiteral("IUK_S1"),     QStringLiteral("IUK_S2"),     QStringLiteral("IUK_S3"),     QStringLiteral("IUK_SI"),
        QStringLiteral("IUK_SI1"),    QStringLiteral("IUK_SI2"),    QStringLiteral("IUK_SI3"),    QStringLiteral("IT_WRK_CNT"),
        QStringLiteral("IT2WRK_CNT"), QStringLiteral("IT_PRF_ALL"), QStringLiteral("IT2PRF_ALL"), QStringLiteral("IT_PRF_SPC"),
        QStringLiteral("IT2PRF_SPC"), QStringLiteral("IT_ACC_DT"),  QStringLiteral("IT_ACC_NM"),  QStringLiteral("T41P4C3"),
        QStringLiteral("T42P4C4"),    QStringLiteral("OKV_S1"),     QStringLiteral("OKV_S2"),     QStringLiteral("t43p3c3"),
        QStringLiteral("CUL_SP1"),    QStringLiteral("CUL_SP2"),    QStringLiteral("CUL_SP3"),    QStringLiteral("CUL_SP4"),
        QStringLiteral("CUL_S1"),     QStringLiteral("CUL_S2"),     QStringLiteral("CUL_S3"),     QStringLiteral("CUL_S4"),
        QStringLiteral("T44P5C3"),    QStringLiteral("T44P5C4")};
    return fields;
}

QString rowOfRelatedField(const QString &field, int year, int quarter) {
    // The names are compared as written: the control names the fields as the report does.
    if (P::FromQ2_2013.holds(year, quarter) && vgrnFields2011().contains(field))
        return QStringLiteral("vgrn") + field;
    return QStringLiteral("vgr") + field;
}

} // namespace Report4::Edition2011
