#include "equal_f4_2011.h"

namespace Report4::Common {

const std::vector<int> &TEqualF4::RuleIds() { return rules2011().ruleIds; }

TEqualF4::TEqualF4(IReportValueSource &source, int mode) : TTableEqualF4(source, mode, rules2011()) {}

void registerRules2011(EditionRules &rules) {
    rules.ruleIds = {1,   2,   3,   4,   5,   6,   7,    11,   13,   113,  114,  116,  121,  122,  123,  124,   125,
                     20,  21,  22,  23,  24,  25,  26,   27,   28,   29,   210,  216,  217,  218,  219,  220,   221,
                     222, 223, 31,  32,  33,  34,  35,   36,   37,   38,   39,   310,  311,  312,  313,  314,   315,
                     316, 3011, 3012, 3013, 3014, 3015, 3016, 51, 52,   53,   56,   57,   58,   511,  512,  513,   516,
                     517, 518, 65,  66,  67,  68,  69,   71,   74,   75,   76,   710,  711,  712,  81,   82,    83,
                     84,  85,  86,  91,  93,  1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 123101};
    rules.map.reset();
    rules.owners = {OwnerEditor::Editor2011, OwnerEditor::Editor2015};
    rules.postPending = false;
    registerTitleAndTables12_2011(rules, Editions2011::A);
}

const EditionRules &rules2011() {
    static const EditionRules rules = [] {
        EditionRules r;
        registerRules2011(r);
        return r;
    }();
    return rules;
}

} // namespace Report4::Common
