#include "logic_2011.h"

#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <algorithm>
#include <array>
#include <functional>

namespace Report4::Edition2011 {

namespace {

using Common::Period;
using Common::ReportDataSet;
using Editor::LogicNames;
using Editor::LogicRow;
using Editor::LogicStep;

// The periods the table names.
constexpr Period Y2011 = Periods2011::Year2011;
constexpr Period F2012 = Periods2011::From2012;
constexpr Period F2012Q2 = Period::from(2012, 2);  // 2012 in quarters 2 to 4, and later years
constexpr Period F2012Q3 = Period::from(2012, 3);  // 2012 in quarters 3 and 4, and later years
constexpr Period F2013 = Period::from(2013, 1);
constexpr Period F2013Q2 = Periods2011::FromQ2_2013;
constexpr Period F2014 = Periods2011::From2014;
constexpr Period Q1 = Period::Q1;
constexpr Period F2012InQ1 = F2012.onlyQuarters(Period::quarterBit(1));
constexpr Period F2012InQ24 = F2012.onlyQuarters(Period::kAllQuarters & ~Period::quarterBit(1));

// One call of a row's line, written as the table writes it.
struct Call : LogicStep {
    Call(int id, bool keep) {
        ruleId = id;
        kept = keep;
    }
    Call &in(Period p) {
        when = p;
        return *this;
    }
    Call &on(const char16_t *row) {
        onRow = row;
        return *this;
    }
    Call &to(ReportDataSet ds) {
        grid = ds;
        return *this;
    }
    // Run for the rows it names only: the tariff code's row shows nothing.
    Call &unshown() {
        shown = false;
        return *this;
    }
    Call &whenCode(std::vector<const char16_t *> list) {
        codes = std::move(list);
        return *this;
    }
};
// A call that starts the row's text afresh, and one that keeps it (+id).
Call r(int id) { return {id, false}; }
Call k(int id) { return {id, true}; }

LogicNames names(std::vector<const char16_t *> list, Period when = Period::Always) { return {when, std::move(list)}; }

std::vector<LogicRow> buildTable() {
    std::vector<LogicRow> t;
    const auto line = [&t](std::vector<const char16_t *> rows, std::vector<LogicNames> related, std::vector<LogicStep> steps) {
        t.push_back({std::move(rows), std::move(related), std::move(steps)});
    };
    // Lines that differ only in one rule per row ("respectively").
    const auto each = [&line](std::vector<const char16_t *> rows, std::vector<LogicNames> related,
                              const std::function<std::vector<LogicStep>(size_t)> &steps) {
        for (size_t i = 0; i < rows.size(); ++i)
            line({rows[i]}, related, steps(i));
    };

    // The tariff code: the ratios of table 3.1 mark its grid, those of the patents theirs; the
    // others run for the rows they name.
    {
        std::vector<LogicStep> s = {r(3016).unshown(), k(3015).unshown(), k(311).unshown()};
        for (int id : {3011, 3012, 3013, 3014})
            s.push_back(r(id).to(ReportDataSet::Invalid));
        for (int id : {3015, 3016, 13})
            s.push_back(k(id).unshown());
        for (int id : {120317, 120141, 120142, 120143})
            s.push_back(k(id).unshown().in(F2012));
        s.push_back(r(123101).to(ReportDataSet::Invalid).in(F2012));
        s.push_back(r(144500).to(ReportDataSet::Patent).in(F2014));
        for (int id = 144501; id <= 144511; ++id)
            s.push_back(k(id).to(ReportDataSet::Patent).in(F2014));
        for (int id : {120009, 120011, 120012})
            s.push_back(k(id).unshown().in(F2013Q2));
        line({u"vgrTAXTYPE"}, {}, s);
    }
    line({u"vgrTAXTYPE2"}, {}, {r(120009).in(F2013Q2)});
    line({u"vgrVOKVED1"},
         {names({u"IOO_C", u"IOO_C1", u"IOO_C2", u"IOO_C3", u"IOO_CI", u"IOO_CI1", u"IOO_CI2", u"IOO_CI3"}, F2013Q2)},
         {r(120011).in(F2013Q2), k(120012).in(F2013Q2)});
    line({u"vgrVOKVED", u"vgrOKVED"}, {}, {r(30000201).in(F2013Q2), k(30000202).in(F2013Q2)});
    line({u"vgrATT_C1"}, {names({u"ATT_C2"}, F2013Q2)}, {r(301001).in(F2013Q2)});
    line({u"vgrATT_C2"}, {names({u"ATT_C1", u"ATT_CL4", u"ATT_CL3"}, F2013Q2)}, {r(301001).in(F2013Q2), k(301002).in(F2013Q2)});
    line({u"vgrATT_CL3"}, {names({u"ATT_C2", u"ATT_CL4"}, F2013Q2)}, {r(301002).in(F2013Q2)});
    line({u"vgrATT_CL4"}, {names({u"ATT_C2", u"ATT_CL3"}, F2013Q2)}, {r(301002).in(F2013Q2)});
    line({u"vgrMED_C1"}, {names({u"MED_C2"}, F2013Q2)}, {r(301003).in(F2013Q2), k(141000).in(F2014), k(141001).in(F2014)});
    line({u"vgrMED_C2"}, {names({u"MED_C1"}, F2013Q2)}, {r(301003).in(F2013Q2)});
    each({u"vgrRATE_MIS", u"vgrRATE_DEC", u"vgrRATE_INC"}, {}, [](size_t i) {
        return std::vector<LogicStep>{r(std::array{300600, 30060001, 30060002}[i]).in(F2013Q2)};
    });
    line({u"vgrIS_INV"}, {},
         {r(30070002).on(u"vgrT7R6C1").in(F2012), r(30070003).on(u"vgrT7R7C1").in(F2012),
          r(30070004).on(u"vgrT7R3C1").in(F2012)});

    // The title page's head counts.
    line({u"vgrT1R1C2"}, {names({u"IT2WRK_CNT"}, F2013Q2)}, {r(1), k(2), k(3), k(124204).in(F2013Q2)});
    line({u"vgrT1R2C2"}, {}, {r(1), k(4), k(5), k(120004).in(F2012)});
    line({u"vgrT1R4C2"}, {}, {r(2), k(6), k(7), k(3015)});
    line({u"vgrT1R6C2"}, {}, {r(3)});
    line({u"vgrT1R3C2"}, {names({u"T7P2C3", u"T1R5C2"})},
         {r(66), r(65).in(Y2011), k(120603).in(F2012), k(120602).in(F2012), k(300604).in(F2012Q3)});
    line({u"vgrT1R5C2"}, {names({u"T7P2C3", u"T1R3C2"})},
         {r(66), k(67).in(Y2011), k(69).in(Y2011), k(69).in(F2012), k(120604).in(F2012), k(120605).in(F2012),
          k(300609).in(F2012Q3)});

    // Table 1.
    const std::vector<const char16_t *> balances = {u"T1P8", u"T1P18", u"INSDEBT", u"KRVDEBT"};
    const auto withBalances = [&balances](std::vector<const char16_t *> first) {
        first.insert(first.end(), balances.begin(), balances.end());
        return std::vector<LogicNames>{names(first)};
    };
    line({u"vgrS2R1"}, {}, {r(11).in(Y2011), r(120101).in(F2012)});
    line({u"vgrS2R2", u"vgrS2N", u"vgrS2R32"}, withBalances({}), {});
    line({u"vgrS2R3"}, withBalances({u"T1P2", u"T3P4C3"}), {r(1123).in(Y2011), r(120102).in(F2012)});
    each({u"vgrCH1", u"vgrCH2", u"vgrCH3"}, withBalances({u"T1P2", u"T3P4C3"}),
         [](size_t i) { return std::vector<LogicStep>{r(int(120141 + i)).in(F2012)}; });
    const struct {
        const char16_t *opening;
        std::vector<const char16_t *> rest;
        const char16_t *total;
        int id2011, id2012;
    } openings[] = {
        {u"vgrN0", {u"vgrN1", u"vgrN2", u"vgrN3"}, u"T1P3", 1124, 120105},
        {u"vgrNRE0", {u"vgrNRE1", u"vgrNRE2", u"vgrS2R13"}, u"T1P5", 1125, 120107},
        {u"vgrS2F0", {u"vgrS2F1", u"vgrS2F2", u"vgrS2R16"}, u"T1P6", 1126, 120109},
    };
    for (const auto &o : openings) {
        line({o.opening}, withBalances({o.total}), {r(o.id2011).in(Y2011), r(o.id2012).in(F2012)});
        line(o.rest, withBalances({o.total}), {});
    }
    line({u"vgrS2R18"}, {names({u"T1P10"}, F2012)}, {r(120116).in(F2012), r(120115).in(F2013Q2)});
    line({u"vgrS2R19"}, {names({u"T1P8", u"T1P10", u"T1P18", u"T1P13", u"INSDEBT", u"KRVDEBT", u"S2R20"})},
         {r(116), k(120116).in(F2012InQ24)});
    line({u"vgrS2R20"}, {names({u"S2R18", u"S2R19", u"T1P13", u"T1P10"})},
         {r(125).in(Y2011), r(120116).in(F2012InQ1), k(120117).in(F2012InQ1), r(120117).in(F2012InQ1),
          r(120116).in(F2012InQ24), k(120117).in(F2012InQ24), r(120116).in(F2012InQ24), k(120117).in(F2012InQ24)});
    line({u"vgrS2R21"}, withBalances({u"T1P10", u"T1P15"}),
         {r(1127).in(Y2011), r(120118).in(F2012), r(1127).in(F2012), k(120118).in(F2012)});
    line({u"vgrRE1", u"vgrRE2", u"vgrRE3"}, withBalances({u"T1P10", u"T1P15"}), {});
    const LogicNames expenses16 = names({u"T1P16", u"T1P8", u"S2R18", u"T1P18", u"INSDEBT", u"KRVDEBT"});
    line({u"vgrS2R27"}, {expenses16}, {r(1128).in(Y2011), r(120121).in(F2012), r(1128).in(F2012), k(120121).in(F2012)});
    line({u"vgrS2R26", u"vgrS2R29", u"vgrS2R30"}, {expenses16}, {});
    line({u"vgrT1P2"}, {}, {r(13).in(Y2011), r(120102).in(F2012)});
    line({u"vgrT1P8"}, {}, {r(121), k(113)});
    line({u"vgrT1P18"}, {}, {r(113), k(121)});
    line({u"vgrT1P10"}, {}, {r(120114).in(F2013Q2)});
    line({u"vgrT1P13"}, {}, {r(124).in(Y2011), r(120116).in(F2012)});
    line({u"vgrT1P15", u"vgrT2P12C4"}, {}, {r(123)});
    line({u"vgrS3R3C2", u"vgrS3R5C2", u"vgrS3R6C2", u"vgrS3R8C2", u"vgrS3R71C2", u"vgrS3R72C2", u"vgrT2P7C4"}, {},
         {r(123).on(u"vgrT2P12C4")});
    line({u"vgrKRVDEBT"}, {}, {r(113)});
    line({u"vgrINSDEBT"}, {}, {r(121), k(122)});
    line({u"vgrINSDELDEBT"}, {}, {r(122)});

    // Table 2.
    line({u"vgrS3R1C1", u"vgrS3R2C1"}, {names({u"S3R1C1", u"S3R2C1"})}, {r(22)});
    line({u"vgrS3R1C2", u"vgrS3R2C2"}, {names({u"S3R1C2", u"S3R2C2"})}, {r(23)});
    line({u"vgrS3R2C3"}, {}, {r(24)});
    line({u"vgrS3QCASE", u"vgrS3QCASE2"}, {names({u"S3QCASE2", u"S3QCASE"})}, {r(21)});
    line({u"vgrS3QCASE3"}, {}, {r(120209).in(F2012)});
    line({u"vgrS3QCASE4"}, {}, {r(120206).in(F2012), k(120209).in(F2012)});
    line({u"vgrS3R4C1"}, {}, {r(25), k(216)});
    line({u"vgrS3R41C1"}, {}, {r(25)});
    line({u"vgrS3R4C2", u"vgrS3R41C2"}, {names({u"S3R4C2", u"S3R41C2"})}, {r(26)});
    line({u"vgrS3R41C3"}, {}, {r(27)});
    line({u"vgrS3R4C3"}, {}, {r(219), k(27)});
    line({u"vgrS3R5C1"}, {}, {r(217)});
    line({u"vgrS3RCP7"}, {}, {r(28), k(29), k(210)});
    line({u"vgrS3RCP71"}, {}, {r(28), k(29)});
    line({u"vgrS3RCP72"}, {}, {r(28), k(210)});
    line({u"vgrS3R1C3"}, {}, {r(218)});
    line({u"vgrS3R71C3"}, {names({u"T2P7C5"})}, {r(221)});
    line({u"vgrS3R72C3"}, {names({u"T2P7C5"})}, {r(222)});
    line({u"vgrS3R8C3", u"vgrT5P6C5"}, {}, {r(223)});
    line({u"vgrT2P7C5", u"vgrT5P3C5"}, {}, {r(220)});

    // Table 3.
    const LogicNames base = names({u"T3P4C3", u"T3P4C4", u"T3P4C5", u"T3P4C6"});
    const struct {
        const char16_t *rows[4];
        int first2011, second2011, first2012, second2012;
    } bases[] = {{{u"vgrS1", u"vgrS1_1", u"vgrS1_2", u"vgrS1_3"}, 31, 312, 120301, 120302},
                 {{u"vgrS2", u"vgrS2_1", u"vgrS2_2", u"vgrS2_3"}, 32, 313, 120303, 120304},
                 {{u"vgrS4", u"vgrS4_1", u"vgrS4_2", u"vgrS4_3"}, 33, 314, 120305, 120306}};
    for (const auto &b : bases)
        for (const char16_t *row : b.rows) {
            // The whole of row 1 also names the base of the later table 4.1 from 2013 Q2.
            const bool wholeS1 = QStringView(row) == u"vgrS1";
            std::vector<LogicNames> related{base};
            if (wholeS1)
                related.push_back(names({u"IUK_S"}, F2013Q2));
            std::vector<LogicStep> s = {r(b.first2011).in(Y2011), k(b.second2011).in(Y2011), r(b.first2012).in(F2012),
                                        k(b.second2012).in(F2012), k(120307).in(F2012)};
            if (wholeS1)
                s.push_back(k(124108).in(F2013Q2));
            line({row}, related, s);
        }
    line({u"vgrS3"}, {},
         {r(36), k(3011), k(310), k(311).in(Y2011), k(35).in(Y2011), k(316).in(Y2011), k(120313).in(F2012),
          k(120314).in(F2012), k(120317).in(F2012)});
    each({u"vgrS3_1", u"vgrS3_2", u"vgrS3_3"}, {}, [](size_t i) {
        const int n = int(i);
        return std::vector<LogicStep>{
            r(35), k(37 + n), k(316).in(Period::NotQ1), k(3012 + n),
            k(120141 + n).in(F2012).whenCode({u"051", u"071", u"091", u"101", u"131", u"141"})};
    });
    line({u"vgrT3P4C3"}, {},
         {r(13).in(Y2011), k(31).in(Y2011), k(312).in(Y2011), k(32).in(Y2011), k(313).in(Y2011), k(33).in(Y2011),
          k(314).in(Y2011), k(34).in(Y2011), k(36).in(Y2011), k(315).in(Y2011), r(120307).in(F2012), k(120308).in(F2012),
          r(140303).in(F2014)});
    each({u"vgrT3P4C4", u"vgrT3P4C5", u"vgrT3P4C6"}, {}, [](size_t i) {
        const int n = int(i);
        return std::vector<LogicStep>{
            r(34), k(37 + n), k(315).in(Y2011),
            k(120141 + n).in(F2012).whenCode(
                {u"032", u"041", u"042", u"043", u"051", u"061", u"071", u"091", u"101", u"131", u"141"})};
    });
    line({u"vgrS6"}, {}, {r(120318).in(F2012), k(120319).in(F2012), k(120320).in(F2012), k(120321).in(F2012)});
    each({u"vgrS6_1", u"vgrS6_2", u"vgrS6_3"}, {}, [](size_t i) {
        return std::vector<LogicStep>{r(120320).in(F2012), k(int(120141 + i)).in(F2012).whenCode({u"141"})};
    });
    line({u"vgrS7"}, {}, {r(120322).in(F2012), k(120323).in(F2012), k(120324).in(F2012), k(120325).in(F2012)});
    each({u"vgrS7_1", u"vgrS7_2", u"vgrS7_3"}, {}, [](size_t i) {
        return std::vector<LogicStep>{r(120324).in(F2012), k(int(120141 + i)).in(F2012).whenCode({u"131"})};
    });
    line({u"vgrS8"}, {}, {r(140300).in(F2014), k(140301).in(F2014), k(140302).in(F2014), k(140303).in(F2014)});
    line({u"vgrS8_1", u"vgrS8_2", u"vgrS8_3"}, {names({u"CH1", u"S8"}, F2014)}, {});

    // Tables 4 to 4.4 of the later layout, from the second quarter of 2013.
    const struct {
        const char16_t *rows[4];
        int first, second;
    } quads[] = {
        {{u"vgrnIOO_C", u"vgrnIOO_C1", u"vgrnIOO_C2", u"vgrnIOO_C3"}, 12040101, 1204043},
        {{u"vgrnIOO_CI", u"vgrnIOO_CI1", u"vgrnIOO_CI2", u"vgrnIOO_CI3"}, 12040105, 1204043},
        {{u"vgrnIUK_C", u"vgrnIUK_C1", u"vgrnIUK_C2", u"vgrnIUK_C3"}, 12410101, 12410501},
        {{u"vgrnIUK_CI", u"vgrnIUK_CI1", u"vgrnIUK_CI2", u"vgrnIUK_CI3"}, 12410105, 12410501},
        {{u"vgrnIUK_S", u"vgrnIUK_S1", u"vgrnIUK_S2", u"vgrnIUK_S3"}, 12410109, 12410901},
        {{u"vgrnIUK_SI", u"vgrnIUK_SI1", u"vgrnIUK_SI2", u"vgrnIUK_SI3"}, 12410113, 12410901},
    };
    for (const auto &q : quads)
        for (int i = 0; i < 4; ++i)
            line({q.rows[i]}, {}, {r(q.first + i).in(F2013Q2), k(q.second + i).in(F2013Q2)});
    const auto later = [](std::initializer_list<int> ids) {
        std::vector<LogicStep> s;
        bool first = true;
        for (int id : ids) {
            s.push_back((first ? r(id) : k(id)).in(F2013Q2));
            first = false;
        }
        return s;
    };
    line({u"vgrnIT_WRK_CNT"}, {}, later({12420101, 124202}));
    line({u"vgrnIT2WRK_CNT"}, {}, later({12420102, 124203, 124204}));
    line({u"vgrnIT_PRF_ALL"}, {names({u"IT_PRF_SPC", u"T41P4C3"}, F2013Q2)}, later({12420103, 12420501, 12420701}));
    line({u"vgrnIT2PRF_ALL"}, {names({u"IT2PRF_SPC", u"T42P4C4"}, F2013Q2)}, later({12420104, 12420601, 12420702}));
    line({u"vgrnIT_PRF_SPC"}, {names({u"IT_PRF_ALL", u"T41P4C3"}, F2013Q2)}, later({12420105, 12420502, 12420701}));
    line({u"vgrnIT2PRF_SPC"}, {names({u"IT2PRF_ALL", u"T42P4C4"}, F2013Q2)}, later({12420106, 12420602, 12420702}));
    line({u"vgrnT41P4C3"}, {}, later({124209}));
    line({u"vgrnT42P4C4"}, {}, later({124210}));
    line({u"vgrnIT_ACC_DT"},
         {names({u"IT_WRK_CNT", u"IT2WRK_CNT", u"IT_PRF_ALL", u"IT_PRF_SPC", u"IT2PRF_ALL", u"IT2PRF_SPC", u"T42P4C4",
                 u"T41P4C3"},
                F2013Q2)},
         later({12421101, 12421102}));
    line({u"vgrnIT_ACC_NM"}, {}, later({12421104, 12421103}));
    line({u"vgrnOKV_S1"}, {names({u"OKV_S2", u"t43p3c3"}, F2013Q2)}, later({12430101, 12430201, 124303}));
    line({u"vgrnOKV_S2"}, {names({u"t43p3c3", u"OKV_S1"}, F2013Q2)}, later({12430102, 12430202, 124303}));
    line({u"vgrnt43p3c3"}, {}, later({124305}));
    line({u"vgrnCUL_SP1"}, {names({u"T44P5C3"}, F2013Q2)}, later({12440101, 12440201, 124403}));
    each({u"vgrnCUL_SP2", u"vgrnCUL_SP3", u"vgrnCUL_SP4"}, {names({u"T44P5C3", u"CUL_SP1"}, F2013Q2)},
         [&later](size_t i) { return later({int(12440102 + i), 124403}); });
    line({u"vgrnCUL_S1"}, {}, later({12440105, 124404, 12440501}));
    each({u"vgrnCUL_S2", u"vgrnCUL_S3", u"vgrnCUL_S4"}, {names({u"CUL_S1"}, F2013Q2)},
         [&later](size_t i) { return later({int(12440106 + i), 124404, int(12440502 + i)}); });
    line({u"vgrnT44P5C3"}, {}, later({124407}));

    // Table 5.
    line({u"vgrT5P1C5"}, {}, {r(218)});
    line({u"vgrT5R1C3", u"vgrT5R1C5", u"vgrT5R1C7", u"vgrT5R1C9", u"vgrT5R1C11"}, {}, {r(218).on(u"vgrT5P1C5")});
    line({u"vgrT5P2C5"}, {}, {r(219)});
    line({u"vgrT5R2C3", u"vgrT5R2C5", u"vgrT5R2C9", u"vgrT5R2C11"}, {}, {r(219).on(u"vgrT5P2C5")});
    line({u"vgrT5P4C5"}, {}, {r(221)});
    line({u"vgrT5P5C5"}, {}, {r(222)});
    line({u"vgrT5R31C3", u"vgrT5R31C5", u"vgrT5R31C9", u"vgrT5R32C3", u"vgrT5R32C5", u"vgrT5R32C9"},
         {names({u"T5P3C5", u"T5P5C5", u"T5P4C5"})}, {});
    const struct {
        const char16_t *rows[3];
        const char16_t *total;
        bool first, second;
    } children[] = {
        {{u"vgrT5R31C4", u"vgrT5R31C6", u"vgrT5R31C10"}, u"T5P4C3", true, false},
        {{u"vgrT5R32C4", u"vgrT5R32C6", u"vgrT5R32C10"}, u"T5P5C3", false, true},
        {{u"vgrT5R3C4", u"vgrT5R3C6", u"vgrT5R3C10"}, u"T5P3C3", true, true},
    };
    const int columnRules[3] = {56, 511, 516}; // then +1 for the first child, +2 for the others
    for (const auto &c : children)
        for (int i = 0; i < 3; ++i) {
            std::vector<LogicStep> s{r(columnRules[i])};
            if (c.first)
                s.push_back(k(columnRules[i] + 1));
            if (c.second)
                s.push_back(k(columnRules[i] + 2));
            line({c.rows[i]}, {names({c.total})}, s);
        }
    line({u"vgrT5R4C3", u"vgrT5R4C5", u"vgrT5R4C9"}, {names({u"T5P6C5"})}, {});
    line({u"vgrT5P3C3"}, {}, {r(51), k(52), k(53)});
    line({u"vgrT5P4C3"}, {}, {r(51), k(52)});
    line({u"vgrT5P5C3"}, {}, {r(51), k(53)});

    // Tables 6 and 7 of the 2011 numbering.
    line({u"vgrT6P2C3"}, {}, {r(65).in(Y2011)});
    line({u"vgrNC"}, {}, {r(68).in(Y2011), r(120608).in(F2012), k(120609).in(F2012), k(300612).in(F2012Q2)});
    each({u"vgrC1", u"vgrC2", u"vgrC3"}, {names({u"T6P2C3", u"T1R3C2"})},
         [](size_t i) { return std::vector<LogicStep>{r(std::array{300616, 300618, 300620}[i]).in(F2012Q3)}; });
    each({u"vgrI1", u"vgrI2", u"vgrI3"}, {names({u"T6P2C4", u"T1R5C2"})},
         [](size_t i) { return std::vector<LogicStep>{r(std::array{300617, 300619, 300621}[i]).in(F2012Q3)}; });
    line({u"vgrNC1", u"vgrNC2", u"vgrNC3"}, {names({u"T6P2C5", u"NC"})}, {r(120608).in(F2012)});
    const LogicNames payments7 = names({u"T7P8C3", u"T7R18C1", u"T7R34C1"});
    const LogicNames paid7 = names({u"T7P8C3", u"T7R18C1", u"T7R34C1", u"T7P2C3", u"T7P8C3", u"T7R18C1", u"T7R34C1"});
    line({u"vgrT7R1C1"}, {payments7}, {r(71).in(Y2011), r(120701).in(F2012)});
    line({u"vgrT7R9C1", u"vgrT7R11C1", u"vgrT7R13C1", u"vgrT7R16C1", u"vgrT7R17C61"}, {payments7}, {});
    line({u"vgrT7R3C1"}, {paid7}, {r(1129).in(Y2011), r(120702).in(F2012)});
    line({u"vgrT7R5C1"}, {paid7}, {});
    line({u"vgrT7R6C1"}, {paid7}, {r(30070002).in(F2013)});
    line({u"vgrT7R7C1"}, {paid7}, {r(30070003).in(F2013)});
    line({u"vgrT7P2C3"}, {}, {r(120604).in(F2012), r(30070004).in(F2013)});
    const LogicNames spent11 = names({u"T7P11C3", u"T7P14C3", u"T7R18C1", u"T7R34C1"});
    const LogicNames spent12 = names({u"T7P12C3", u"T7P14C3", u"T7R18C1", u"T7R34C1"});
    line({u"vgrT7R21C1"}, {spent11}, {r(1130).in(Y2011), r(120708).in(F2012)});
    line({u"vgrT7R23C1", u"vgrT7R24C1", u"vgrT7R25C1"}, {spent11}, {});
    line({u"vgrT7R27C1"}, {spent12}, {r(1131).in(Y2011), r(120711).in(F2012)});
    line({u"vgrT7R29C1", u"vgrT7R30C1", u"vgrT7R31C1"}, {spent12}, {});
    line({u"vgrT7R38C1"}, {names({u"T7P14C3", u"T7R18C1", u"T7R34C1"})}, {});
    line({u"vgrT7P8C3"}, {}, {r(710), k(75), k(74)});
    line({u"vgrT7P14C3"}, {}, {r(75), k(74), k(710)});
    line({u"vgrT7R18C1"}, {}, {r(75), k(74)});
    line({u"vgrT7R19C1"}, {names({u"T7P14C3"})}, {r(76).in(Q1), r(120707).in(F2012InQ24)});
    line({u"vgrT7R34C1"}, {}, {r(74), k(710), k(711)});
    line({u"vgrT7R35C1"}, {}, {r(711)});
    line({u"vgrT7P11C3", u"vgrT8P10C4"}, {}, {r(712)});

    // Tables 8 and 9.
    const LogicNames table8 = names({u"T8P10C4"});
    line({u"vgrT6R3C1", u"vgrT6R4C1", u"vgrT6R13C1"}, {}, {r(81)});
    line({u"vgrT6R3C2"}, {table8}, {r(82)});
    line({u"vgrT6R4C2", u"vgrT6R13C2"}, {}, {r(82)});
    line({u"vgrT6R8C1", u"vgrT6R9C1", u"vgrT6R14C1"}, {}, {r(83)});
    line({u"vgrT6R8C2"}, {table8}, {r(84)});
    line({u"vgrT6R9C2", u"vgrT6R14C2"}, {}, {r(84)});
    line({u"vgrT6R5C1", u"vgrT6R6C1"}, {}, {r(85)});
    line({u"vgrT6R5C2"}, {table8}, {r(86)});
    line({u"vgrT6R6C2"}, {}, {r(86)});
    line({u"vgrT6R10C2"}, {table8}, {});
    line({u"vgrM1", u"vgrM2"}, {}, {r(91)});
    line({u"vgrM3"}, {names({u"T9P4C3"})}, {});
    line({u"vgrM5", u"vgrT9P4C3"}, {}, {r(93)});
    return t;
}

template <class Checker>
std::unique_ptr<Common::TCustomEqualF4> makeChecker(Common::IReportValueSource &source) {
    return Common::TCustomEqualF4::Create<Checker>(source, 2);
}

} // namespace

const std::vector<LogicRow> &logicRows2011() {
    static const std::vector<LogicRow> table = buildTable();
    return table;
}

std::vector<Editor::CheckerEntry> checkers2011() {
    std::vector<Editor::CheckerEntry> entries;
    entries.push_back({Y2011, makeChecker<Common::TEqualF4>, std::nullopt, nullptr});
    entries.push_back({Periods2011::Year2012ToQ1_2013, makeChecker<Common::TEqualF42012>, std::nullopt, nullptr});
    entries.push_back({Period(2013, 2, 2013, 4), makeChecker<Common::TEqualF42012_3kv>, std::nullopt, nullptr});
    entries.push_back({F2014, makeChecker<Common::TEqualF42014>, std::nullopt, nullptr});
    return entries;
}

HintTarget hintTarget(const QString &row, int ruleId, ReportDataSet &grid) {
    if (ruleId >= 144500 && ruleId <= 144511) {
        grid = ReportDataSet::Patent;
        return HintTarget::Grid;
    }
    if (row.compare(u"vgrTAXTYPE", Qt::CaseInsensitive) != 0)
        return HintTarget::Row;
    if ((ruleId >= 3011 && ruleId <= 3014) || ruleId == 123101) {
        grid = ReportDataSet::Invalid;
        return HintTarget::Grid;
    }
    return HintTarget::Nothing;
}

TLogicControl2011::TLogicControl2011(Editor::IRowMarks &marks, Editor::IRuleEvaluator &evaluator,
                                     const Common::IReportValueSource &period)
    : m_marks(marks), m_evaluator(evaluator), m_period(period), m_logic(marks, evaluator, period, {}) {
    for (const LogicRow &line : logicRows2011()) {
        m_lines.push_back(std::make_unique<Editor::TRowLogic>(marks, evaluator, period, std::vector<LogicRow>{line}));
        for (const char16_t *row : line.rows)
            m_lineOfRow.insert(QString::fromUtf16(row), m_lines.back().get());
    }
}

void TLogicControl2011::run(const QString &row, QStringList &related) {
    // The checker lists its names in `related` while the line runs; the line's own names go
    // before them, also when a ratio fails on an error.
    Editor::TRowLogic *line = m_lineOfRow.value(row);
    if (!line)
        return;
    const qsizetype before = related.size();
    line->relatedRows().clear();
    struct Merge {
        QStringList &mine, &related;
        qsizetype at;
        ~Merge() {
            const qsizetype from = std::min(at, related.size());
            for (qsizetype i = 0; i < mine.size(); ++i)
                related.insert(from + i, mine.at(i));
            mine.clear();
        }
    } merge{line->relatedRows(), related, before};
    line->AllLogicRelat(row);
}

void TLogicControl2011::show(const QString &row, int ruleId, bool keepHint) {
    // The patents ratios are the 2014 checker's: the patents a report of 2013 lists (from its
    // second quarter) ask nothing of a checker that lacks them.
    if (ruleId >= 144500 && ruleId <= 144511 && !F2014.holds(m_period.reportYear(), m_period.reportQuarter()))
        return;
    ReportDataSet grid = ReportDataSet::Edit;
    switch (hintTarget(row, ruleId, grid)) {
    case HintTarget::Nothing:
        m_evaluator.ruleMessage(ruleId);
        return;
    case HintTarget::Grid:
        // The grid of table 3.1 takes the tariff code row's own hint as its earlier text, and
        // that row's hint stays empty: the last ratio decides.
        m_logic.HintShow(row, ruleId, keepHint && grid == ReportDataSet::Patent, grid);
        return;
    case HintTarget::Row: {
        const QString found = m_marks.findEditorRow(row);
        if (!found.isEmpty())
            m_logic.HintShow(found, ruleId, keepHint);
        return;
    }
    }
}

} // namespace Report4::Edition2011
