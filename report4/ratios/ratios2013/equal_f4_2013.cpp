#include "equal_f4_2013.h"

#include <report4/ratios/ratios2011/equal_f4_2011.h>

#include <report4/common/rule_values.h>

#include <platform/text/decimal.h>

#include <QDate>

#include <algorithm>

namespace Report4::Common {

using DS = ReportDataSet;
namespace E = Editions2011;

namespace {

QString key(const char16_t *name) { return QString::fromUtf16(name); }

// Ids n, n+1, …, n+count−1.
void appendRange(std::vector<int> &ids, int first, int count) {
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
}

void insertAfter(std::vector<int> &ids, int after, std::initializer_list<int> more) {
    const auto at = std::find(ids.begin(), ids.end(), after);
    if (at == ids.end())
        throw std::logic_error("an id to insert after is not in the list");
    ids.insert(at + 1, more.begin(), more.end());
}

void readFrame(RuleContext &ctx) {
    namespace Pre = Preamble2013;
    ctx.extra.reserve(6);
    ctx.extra.insert(key(Pre::ZeroDate), QDate(1899, 12, 30));
    // The tariff code is read twice, once as its text and once as a number.
    ctx.extra.insert(key(Pre::TaxTypeText), ctx.text(V(u"TAXTYPE")));
    ctx.extra.insert(key(Pre::TaxType), int(ctx.value(V(u"TAXTYPE"), true).toInt64()));
    ctx.extra.insert(key(Pre::Okved1), ctx.text(V(u"VOKVED1")));
    const QString kps = textOf(ctx.source.fieldValue(DS::Edit, u"VKPS_NUM"));
    ctx.extra.insert(key(Pre::KpsFifth), kps.size() == 5 ? kps.mid(4, 1) : QString());
    ctx.okved = textOf(ctx.source.fieldValue(DS::Edit, u"VOKVED"));
}

// The rules of B or C: the 2011 rows the edition holds, then the ratios of the 2012 numbering.
void registerShared(EditionRules &rules, std::uint8_t edition) {
    rules.map.reset();
    rules.owners = {OwnerEditor::Editor2011, OwnerEditor::Editor2015};
    rules.postPending = false;
    // The two ratios on the OKVED code list the code they read.
    rules.relate(120011, {QStringLiteral("VOKVED1")});
    rules.relate(120012, {QStringLiteral("VOKVED1")});
    registerTitleAndTables12_2011(rules, edition);
    registerTable3And5_2011(rules, edition);
    registerTables6To9_2011(rules, edition);
    registerTitle2013(rules);
    registerMonths2013(rules, edition == E::C);
    registerTables4_2013(rules);
    registerTables42To44_2013(rules, edition);
    if (edition == E::C)
        registerAdditions2014(rules);
    registerSection2_2013(rules, edition);
}

} // namespace

void preamble2013Q2(RuleContext &ctx) { readFrame(ctx); }

void preamble2014(RuleContext &ctx) {
    readFrame(ctx);
    ctx.extra.insert(key(Preamble2013::Rate300600), QVariant::fromValue(Platform::Text::Decimal::fromScaled(2, 1)));
}

std::vector<int> ruleIds2013Q2() {
    std::vector<int> ids = rules2011().ruleIds;
    ids.pop_back(); // 123101 comes later in the 2012 numbering
    ids.insert(ids.end(), {120004, 120102, 120141, 120142, 120143, 120105, 120107, 120109, 120116, 120117, 120118,
                           120121, 120206, 120209, 120317, 120319, 120318, 120320, 120321, 120325, 120324, 120323,
                           120322, 123101, 120301, 120302, 120303, 120304, 120305, 120306, 120307, 120308, 120313,
                           120314, 120602, 120603, 120604, 120608, 120609, 120702, 120704, 120707, 120708, 120711,
                           120101, 120605, 120701, 120009, 120011, 120012, 120114, 120115, 120401, 120402, 120403,
                           1204043, 1204044, 1204045, 1204046, 120406, 124101});
    appendRange(ids, 12410101, 16);
    appendRange(ids, 12040101, 8);
    appendRange(ids, 12040201, 8);
    appendRange(ids, 12410201, 16);
    ids.insert(ids.end(), {12410301, 12410302, 12410303, 12410304, 124104, 12410501, 12410502, 12410503, 12410504,
                           124107, 124108, 12410901, 12410902, 12410903, 12410904, 124111});
    appendRange(ids, 12420101, 6);
    ids.insert(ids.end(), {124202, 124203, 124204, 12420501, 12420502, 12420601, 12420602, 12420701, 12420702,
                           124209, 124210, 12421101, 12421102, 12421103, 12421104, 12430101, 12430102, 12430201,
                           12430202, 124303, 124305});
    appendRange(ids, 12440101, 8);
    ids.insert(ids.end(), {12440201, 124403, 124404, 12440501, 12440502, 12440503, 12440504, 124407, 30000201,
                           301001, 301002, 301003, 30000202, 300604, 300609, 300612, 300616, 300617, 300618, 300619,
                           300620, 300621, 300600, 30060002, 30060001, 30070004, 30070003, 30070002, 30070001});
    return ids;
}

std::vector<int> ruleIds2014() {
    std::vector<int> ids = ruleIds2013Q2();
    insertAfter(ids, 123101, {140300, 140301, 140302, 140303});
    insertAfter(ids, 124407, {144500, 144501, 144502, 144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511});
    insertAfter(ids, 301003, {141000, 141001});
    return ids;
}

const std::vector<int> &idsWithoutRule2013() {
    static const std::vector<int> ids = [] {
        std::vector<int> v = {20, 75, 113, 114, 121, 710, 3015, 3016, 120317, 120401, 120402, 120403, 120406,
                              124101, 124104, 124107, 124108, 124111};
        appendRange(v, 12040201, 8);
        appendRange(v, 12410201, 16);
        appendRange(v, 12410301, 4);
        v.push_back(30070001);
        return v;
    }();
    return ids;
}

const EditionRules &rules2013Q2() {
    static const EditionRules rules = [] {
        EditionRules r;
        r.ruleIds = ruleIds2013Q2();
        r.preamble = preamble2013Q2;
        registerShared(r, E::B);
        return r;
    }();
    return rules;
}

const EditionRules &rules2014() {
    static const EditionRules rules = [] {
        EditionRules r;
        r.ruleIds = ruleIds2014();
        r.preamble = preamble2014;
        registerShared(r, E::C);
        return r;
    }();
    return rules;
}

const std::vector<int> &TEqualF42012_3kv::RuleIds() { return rules2013Q2().ruleIds; }

TEqualF42012_3kv::TEqualF42012_3kv(IReportValueSource &source, int mode)
    : TTableEqualF4(source, mode, rules2013Q2()) {}

const std::vector<int> &TEqualF42014::RuleIds() { return rules2014().ruleIds; }

TEqualF42014::TEqualF42014(IReportValueSource &source, int mode) : TTableEqualF4(source, mode, rules2014()) {}

} // namespace Report4::Common
