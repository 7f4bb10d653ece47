#include "equal_f4_2016.h"

#include <report4/ratios/shared_rules/month_rule.h>

#include <report4/common/map_f4.h>
#include <report4/common/rule_values.h>

#include <platform/text/delphi_text.h>

#include <QDate>
#include <QDateTime>

namespace Report4::Common {

using Platform::Text::Decimal;
using Platform::Text::StrToIntDef;
using DS = ReportDataSet;

namespace {

const QDate kZeroDate(1899, 12, 30);

// The names are literals: their text is not copied.
QString key(const char16_t *name) { return QString::fromRawData(reinterpret_cast<const QChar *>(name), qsizetype(std::char_traits<char16_t>::length(name))); }

} // namespace

void titlePreamble(RuleContext &ctx) {
    namespace Pre = Preamble2016;
    ctx.extra.reserve(8);
    const QString taxType = ctx.text(V(u"TAXTYPE"));
    ctx.extra.insert(key(Pre::TaxTypeText), taxType);
    ctx.extra.insert(key(Pre::TaxType), StrToIntDef(taxType, 0));
    ctx.extra.insert(key(Pre::PrevTaxType), StrToIntDef(ctx.text(P(0, 0, u"Шифр (первая часть)")), 0));
    ctx.extra.insert(key(Pre::Okved1), textOf(ctx.source.fieldValue(DS::Edit, u"VOKVED1")));
    const QString kps = textOf(ctx.source.fieldValue(DS::Edit, u"VKPS_NUM"));
    ctx.extra.insert(key(Pre::KpsNum), kps);
    ctx.extra.insert(key(Pre::KpsFifth), kps.size() == 5 ? kps.mid(4, 1) : QString());
    ctx.okved = textOf(ctx.source.fieldValue(DS::Edit, u"VOKVED"));
    // Made once: a local date-time looks the time zone up, which every question would pay for.
    static const QVariant zeroDate = QDateTime(kZeroDate, QTime(0, 0));
    ctx.extra.insert(key(Pre::ZeroDate), zeroDate);
}

namespace {

// The values every rule of the edition may read, read once per question.
void preamble2016(RuleContext &ctx) {
    titlePreamble(ctx);
    ctx.extra.insert(key(Preamble2016::SpecialRate), 0.2);
}

} // namespace

const MonthRule &monthRule2016() {
    // The tariff codes' rates; the foreigners are charged at 1.8 %, tariff 91 at 2.9 % while its
    // register entry lies after the quarter.
    static const MonthRule rule = [] {
        const Decimal rate2 = Decimal::fromScaled(2, 2), rate29 = Decimal::fromScaled(29, 3), rate15 = Decimal::fromScaled(15, 3);
        MonthRule r;
        r.rates = {
            {.code = 51, .rate = rate2},
            {.code = 101, .rate = rate2},
            {.code = 71, .rate = rate29},
            {.code = 91, .rate = rate2, .laterRate = rate29},
            {.code = 131, .rate = rate29, .deducted = u"S7_"},
            {.code = 141, .rate = rate29, .deducted = u"S6_"},
            {.code = 171, .rate = rate29, .deducted = u"S8_"},
            {.code = 181, .rate = rate15, .foreignApart = false},
            {.code = 191, .rate = rate15, .foreignApart = false},
            {.code = 201, .rate = rate15, .foreignApart = false},
        };
        r.foreignRate = Decimal::fromScaled(18, 3);
        r.zeroCodes = {81, 121, 151, 161};
        // Outside quarter 1 a tariff code other than the previous quarter's stores nothing.
        r.leave = [](RuleContext &ctx) {
            return ctx.quarter != 1
                && ctx.extra.value(QString::fromUtf16(Preamble2016::TaxType)).toInt()
                       != ctx.extra.value(QString::fromUtf16(Preamble2016::PrevTaxType)).toInt();
        };
        return r;
    }();
    return rule;
}

Decimal expectedContributions2016(RuleContext &ctx, int month, Decimal &tolerance) {
    return expectedMonthContributions(ctx, month, tolerance, monthRule2016());
}

const std::vector<int> &TEqualF42016::RuleIds() {
    return rules2016().ruleIds;
}

TEqualF42016::TEqualF42016(IReportValueSource &source, int mode)
    : TTableEqualF4(source, mode, rules2016()) {}

Decimal TEqualF42016::ExpectedContributions(int, int month, Decimal &tolerance) {
    RuleContext ctx{*this, FSource, &F4Map::forEdition(MapEdition::F2016)};
    return expectedContributions2016(ctx, month, tolerance);
}

void registerRules2016(EditionRules &rules) {
    rules.ruleIds = {
        150001, 150002, 150003, 150004, 150005, 150006, 150007, 150008, 150009, 150101, 150102, 1501041,
        1501042, 1501043, 150105, 150106, 150107, 150109, 150112, 150113, 150114, 150115, 150116, 150117,
        150118, 150119, 150120, 150121, 150122, 150123, 150124, 150125, 150126, 150127, 150128, 150201,
        150202, 150203, 150204, 150205, 150206, 150207, 150208, 150209, 150210, 150211, 150212, 150213,
        150214, 150215, 150216, 150217, 150218, 150219, 150220, 150221, 150222, 150223, 150224, 150225,
        150226, 150227, 150228, 150229, 150230, 150231, 150301, 150302, 150303, 150304, 150305, 150306,
        150307, 150308, 150309, 150310, 150311, 150312, 150313, 150314, 150315, 150316, 150317, 150318,
        150319, 150320, 150321, 150322, 150323, 150324, 150325, 150326, 150327, 150328, 153101, 153102,
        1504011, 1504012, 1504013, 1504014, 1504015, 1504016, 150402, 150403, 150404, 1504051, 1504052,
        1504061, 1504062, 1504071, 1504072, 1504081, 1504082, 150409, 150410, 1504111, 1504112, 1541011,
        1541012, 1541021, 1541022, 154103, 154104, 154105, 1542011, 1542012, 1542013, 1542014, 1542015,
        1542016, 1542017, 1542018, 154202, 154203, 154204, 1542051, 1542052, 1542053, 1542054, 154206,
        154208, 150504, 150505, 150509, 150510, 150514, 150515, 150519, 150520, 150521, 150522, 150523,
        150524, 150525, 150526, 150527, 150528, 150529, 150530, 150531, 150532, 150708, 150709, 150710,
        150711, 150712, 150713, 150714, 150715, 150716, 150717, 150718, 150719, 150721, 150722, 150723,
        150807, 150808, 150902, 11, 13, 113, 114, 121, 122, 124, 125, 20, 216, 217, 219, 220, 221, 222, 31,
        32, 33, 34, 35, 36, 37, 38, 39, 310, 311, 312, 313, 314, 315, 316, 3011, 3012, 3013, 3014, 3015,
        3016, 51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517, 518, 150607, 163611, 163612, 163613, 163614,
        163615, 163616, 150608, 150701, 150707, 75, 76, 710, 711, 712, 150801, 150802, 150803, 150804,
        150805, 150806, 150901, 150903, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 120121,
        120206, 120323, 123101, 120313, 120314, 160602, 160612, 160613, 150602, 150603, 150605, 150610,
        150611, 150702, 120704, 120707, 120708, 120711, 120101, 150606, 120701, 120009, 120011, 120012,
        120114, 120115, 120401, 120402, 120403, 1204043, 1204044, 1204045, 1204046, 120406, 124101,
        12410101, 12410102, 12410103, 12410104, 12410105, 12410106, 12410107, 12410108, 12410109, 12410110,
        12410111, 12410112, 12410113, 12410114, 12410115, 12410116, 12040101, 12040102, 12040103, 12040104,
        12040105, 12040106, 12040107, 12040108, 12040201, 12040202, 12040203, 12040204, 12040205, 12040206,
        12040207, 12040208, 12410201, 12410202, 12410203, 12410204, 12410205, 12410206, 12410207, 12410208,
        12410209, 12410210, 12410211, 12410212, 12410213, 12410214, 12410215, 12410216, 12410301, 12410302,
        12410303, 12410304, 124104, 12410501, 12410502, 12410503, 12410504, 124107, 124108, 12410901,
        12410902, 12410903, 12410904, 124111, 12421101, 12421102, 12421103, 12421104, 154207, 144500,
        144501, 144502, 144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511, 30000201,
        151001, 151002, 151003, 151004, 151005, 30000202, 150604, 150609, 150612, 150616, 150617, 150618,
        150619, 150620, 150621, 300600, 30060002, 30060001, 150705, 163705, 1637040, 1507041, 1637042,
        1507042, 1637043, 30070001
    };
    rules.map = MapEdition::F2016;
    rules.owners = {OwnerEditor::Editor2016};
    rules.preamble = preamble2016;
    registerTitleAndTables12_2016(rules);
    registerTables3And31_2016(rules);
    registerTables4_2016(rules);
    registerTables5To61_2016(rules);
    registerTables7To10_2016(rules);
}

const EditionRules &rules2016() {
    static const EditionRules rules = [] {
        EditionRules r;
        registerRules2016(r);
        return r;
    }();
    return rules;
}

} // namespace Report4::Common
