#include "equal_f4_2012.h"

#include <report4/common/rule_values.h>

namespace Report4::Common {

const std::vector<int> &TEqualF42012::RuleIds() { return rules2012().ruleIds; }

TEqualF42012::TEqualF42012(IReportValueSource &source, int mode) : TTableEqualF4(source, mode, rules2012()) {}

void registerRules2012(EditionRules &rules) {
    rules.ruleIds = {1,      2,      3,      4,      5,      6,      7,      11,     13,     113,    114,    116,    121,
                     122,    123,    124,    125,    20,     21,     22,     23,     24,     25,     26,     27,     28,
                     29,     210,    216,    217,    218,    219,    220,    221,    222,    223,    31,     32,     33,
                     34,     35,     36,     37,     38,     39,     310,    311,    312,    313,    314,    315,    316,
                     3011,   3012,   3013,   3014,   3015,   3016,   51,     52,     53,     56,     57,     58,     511,
                     512,    513,    516,    517,    518,    65,     66,     67,     68,     69,     71,     74,     75,
                     76,     710,    711,    712,    81,     82,     83,     84,     85,     86,     91,     93,     1123,
                     1124,   1125,   1126,   1127,   1128,   1129,   1130,   1131,   120004, 120102, 120141, 120142, 120143,
                     120105, 120107, 120109, 120116, 120117, 120118, 120121, 120206, 120209, 120317, 120319, 120318, 120320,
                     120321, 120325, 120324, 120323, 120322, 123101, 120301, 120302, 120303, 120304, 120305, 120306, 120307,
                     120308, 120313, 120314, 120602, 120603, 120604, 120608, 120609, 120702, 120704, 120707, 120708, 120711,
                     120101, 120605, 120701, 30070002, 30070003, 30070004, 300604, 300616, 300617, 300618, 300619, 300620,
                     300621, 300609, 300612};
    rules.map.reset();
    rules.owners = {};
    rules.postPending = false;
    rules.preamble = [](RuleContext &ctx) { ctx.okved = textOf(ctx.source.fieldValue(ReportDataSet::Edit, u"VOKVED")); };
    registerTitleAndTable1_2012(rules);
    registerTables2To3_2012(rules);
    registerTables5To9_2012(rules);
    registerRules2012Numbering(rules);
}

const EditionRules &rules2012() {
    static const EditionRules rules = [] {
        EditionRules r;
        registerRules2012(r);
        return r;
    }();
    return rules;
}

} // namespace Report4::Common
