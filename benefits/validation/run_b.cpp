// Run B: sanatorium treatment and its voucher, care of sick relatives, breaches of the regime,
// hospital stays, the accident act, the way of payment and the person's addresses, the change of
// status, unfinished release periods, the contract's dates and the paid period against the
// release periods.

#include "validation_rules.h"

namespace Benefits::Internal {

namespace {

// Gate of B5 to B9 and of the hospital rules B14 and B15. The codes are compared as text, so the
// leading zero of 09 matters. Adding a code here switches on all of these rules for it.
bool relativeCare(const Check &c) { return c.is("REASON1", {"09", "12", "13", "14", "15"}); }

// A link of the person to relative k in the paid period's year without a kind of relation.
bool unlinkedRelative(Check &c, const char *relative) {
    // As in motherLink, the link is looked up for the year in which the paid period starts, and a
    // missing start falls back to day 0.
    const QDate d = c.date("BDATE_PERIOD").value_or(dayZero());
    // Only a link row that exists but has an empty kind is found. A person with no link row to
    // this relative for the year gives no result, so the rule passes.
    return !c.queryText(QStringLiteral("select 1 res from bd_link_parent_relat l"
                                       " left join kl_relative_link kl on kl.id = l.id_relative_link"
                                       " where l.id_employe_par = :person and l.id_employe_rel = :relative"
                                       " and extract(year from cast(:d as date)) = l.year_serv_days"
                                       " and l.id_relative_link is null"),
                        {{"person", c.idOrZero("ID_EMPLOYES")}, {"relative", c.idOrZero(relative)}, {"d", d}}, "RES")
                .isEmpty();
}

// Relative k has no age and no birthday, or a birthday after the start of release 1 (also when
// the case names no relative k: the left join gives such a row).
bool relativeWithoutAge(Check &c, int k) {
    // A column name cannot be bound as a parameter, so it is joined into the text from two fixed
    // literals. Any k other than 1 selects the second relative.
    const QString column = k == 1 ? QStringLiteral("id_employes_relation1_new") : QStringLiteral("id_employes_relation2_new");
    // The query reads the case from bd_hl by its ID, not from the row held by the Check, so it
    // judges what the database holds. An age of 0 years and 5 months is enough, and so is a
    // birthday alone. A birthday on the first day of release 1 passes. When that first day is
    // empty, the comparison with the birthday finds nothing, and only the missing age can be
    // reported.
    return !c.queryText(QStringLiteral("select 1 res from bd_hl h left join bd_employes_rel e on e.id = h.") + column +
                            QStringLiteral(" where (h.id = :id)"
                                           " and (((coalesce(e.age_yy, 0) = 0) and (coalesce(e.age_mm, 0) = 0)"
                                           " and (e.birthday is null)) or (e.birthday > h.bdate_liberation1))"),
                        {{"id", c.idOrZero("ID")}}, "RES")
                .isEmpty();
}

// The person's actual address of the kind ("LIV" residence, "REG" registration); empty parts
// when the case has no person or the person no such address.
CaseSnapshot address(Check &c, const char *kind) {
    // Only an address marked as actual counts: a person with nothing but outdated addresses is
    // treated like one without an address, and the callers then report every part they ask for.
    return c.query(QStringLiteral("select first 1 a.a_index, a.addres_code_kladr, a.a_home from bd_address a"
                                  " left join kl_type_address kl on kl.id = a.id_type_address"
                                  " left join kl_type_object ko on ko.int_code = a.type_object"
                                  " where a.id_employe_new = :person and ko.code = 'ISR' and kl.code = :kind"
                                  " and a.isactual = 1"),
                   {{"person", c.row().value(QStringLiteral("ID_EMPLOYES"))}, {"kind", QString::fromLatin1(kind)}});
}

bool permitDiffersFromRelease(const Check &c) {
    // The dates are compared as text, so an empty voucher date against a filled release date
    // counts as different. That is what lets B3 and B4 ask for the voucher when REASON3 is not 08.
    // Equal texts make those two rules pass, unless REASON3 is 08.
    return c.text("BDATE_PERMIT") != c.text("BDATE_LIBERATION1");
}

void paymentCard(Check &c, QStringList &out) {
    if (!c.is("PAYMENT_TYPE", {"2"}))
        return;
    // The version of the export format decides what is asked. From 175 on the card number must be
    // filled. For 172 to 174 the user is told to choose another format, but not while the editor
    // is open. Below 172 nothing is said.
    const int v = c.exportVersion();
    if (v >= 175 && c.empty("PAYCARD_NUM"))
        out << QStringLiteral("Необходимо заполнить номер платежной карты. [28].");
    else if (v < 175 && !c.editorOpen() && (v == 174 || v == 173 || v == 172))
        out << QStringLiteral("Для выбранного способа перечисления пособия необходимо выгрузить реестр в формате "
                              "другого регламента. [28_3].");
}

void residenceAddress(Check &c, QStringList &out) {
    if (!c.is("PAYMENT_TYPE", {"0"}))
        return;
    // Read once for both tests below. Without an actual residence address all parts are empty, so
    // the second message is given, and the first too when OWNER_FLAG is 1.
    const CaseSnapshot a = address(c, "LIV");
    // The house is asked for only when OWNER_FLAG is 1. It has a message of its own because index
    // and KLADR code are needed whatever the flag says; both messages can appear for one case.
    if (a.empty(QStringLiteral("A_HOME")) && c.is("OWNER_FLAG", {"1"}))
        out << QStringLiteral("Необходимо заполнить поле \"Дом\" АКТУАЛЬНОГО адреса проживания застрахованного лица  "
                              "[27_1o].");
    if (a.empty(QStringLiteral("A_INDEX")) || a.empty(QStringLiteral("ADDRES_CODE_KLADR")))
        out << QStringLiteral("Необходимо заполнить поля(индекс, адрес по кладр) АКТУАЛЬНОГО адреса проживания "
                              "застрахованного лица  [27o].");
}

void formN1(Check &c, QStringList &out) {
    // The date of the act starts the rule; C35 is the opposite direction and asks for that date
    // when the reason calls for it.
    if (c.empty("DATE_FORM_N1"))
        return;
    // The kind of benefit is settled first. The reason is asked for only once the kind is 6, so
    // one pass gives at most one of the two messages.
    if (c.docType() != u"6")
        out << QStringLiteral("Необходимо заполнить поле \"Вид пособия\" кодом = 6 (тк заполнено поле Акт формы Н1). "
                              "[21].");
    else if (c.empty("REASON1"))
        out << QStringLiteral("Необходимо заполнить поле \"Причина нетрудоспособности\". [21].");
}

} // namespace

const std::vector<Rule> &runB() {
    // The entries for B28 to B30 call startedNotEnded with the two fields swapped: the end is
    // passed as the first field and the start as the second, so they find a release that has an
    // end but no start. Keep that order when editing; written like B25 to B27 they would repeat
    // those rules. B16, B19 and B21 pass a function instead of a test, because their message
    // depends on the branch taken.
    static const std::vector<Rule> rules = {
        {"B1",
         [](Check &c) {
             // Both reason codes are needed. REASON1 04 with another REASON2 leaves the rule
             // before the fields are looked at.
             if (!(c.is("REASON1", {"04"}) && c.is("REASON2", {"018"})))
                 return false;
             // One empty field of the six is enough, and the message names them all together
             // without saying which is missing.
             for (const char *f : {"BDATE_PERMIT", "EDATE_PERMIT", "BDATE_STACIONARY", "EDATE_STACIONARY",
                                   "BDATE_LIBERATION1", "EDATE_LIBERATION1"})
                 if (c.empty(f))
                     return true;
             return false;
         },
         "Необходимо заполнить поля дат путевки, нахождения в стационаре, освобождения от работы 1[8]."},
        {"B2",
         [](Check &c) {
             // The condition is that of B1, but the voucher's number and the sanatorium's OGRN
             // have their own message, so a case lacking dates and number gets both.
             return c.is("REASON1", {"04"}) && c.is("REASON2", {"018"}) &&
                    (c.empty("NUMBER_PERMIT") || c.empty("SANATORIUM_OGRN"));
         },
         "Необходимо заполнить поля номер путевки и огрн санатория [8]."},
        {"B3",
         [](Check &c) {
             // For reason 08 the voucher's dates are needed if REASON3 is 08 too, or if the
             // voucher does not start with release 1. Example: release 1 starts 5 May and the
             // voucher has no start; the texts differ, so the rule reports it. If both starts are
             // empty and REASON3 is not 08, it is silent.
             return c.is("REASON1", {"08"}) && (c.is("REASON3", {"08"}) || permitDiffersFromRelease(c)) &&
                    (c.empty("BDATE_PERMIT") || c.empty("EDATE_PERMIT"));
         },
         "Необходимо заполнить поля дат путевки[9]."},
        {"B4",
         [](Check &c) {
             // Must keep the same first two conditions as B3; the pair asks for different fields
             // of one voucher.
             return c.is("REASON1", {"08"}) && (c.is("REASON3", {"08"}) || permitDiffersFromRelease(c)) &&
                    (c.empty("NUMBER_PERMIT") || c.empty("SANATORIUM_OGRN"));
         },
         "Необходимо заполнить поля номер путевки и огрн санатория [9]."},
        {"B5", [](Check &c) { return relativeCare(c) && c.empty("ID_EMPLOYES_RELATION1"); },
         "Необходимо заполнить поле \"Больной родственник (первый)\"[10]."},
        {"B6",
         [](Check &c) {
             // The relative is tested before the query, so a case without one gets only the
             // message of B5 and not a second one about the link. B7 has no such test and can
             // report beside B5.
             return relativeCare(c) && c.filled("ID_EMPLOYES_RELATION1") && unlinkedRelative(c, "ID_EMPLOYES_RELATION1");
         },
         "Необходимо заполнить поле родственной связи [10]."},
        {"B7", [](Check &c) { return relativeCare(c) && relativeWithoutAge(c, 1); },
         "Необходимо заполнить поле возраста больного родственника 1[10]."},
        {"B8",
         [](Check &c) {
             // The second relative is optional: no rule here asks for one, and B8 and B9 begin
             // only when it is named.
             return relativeCare(c) && c.filled("ID_EMPLOYES_RELATION2") && unlinkedRelative(c, "ID_EMPLOYES_RELATION2");
         },
         "Необходимо заполнить поле родственной связи для второго родственника[10_1]."},
        {"B9", [](Check &c) { return relativeCare(c) && c.filled("ID_EMPLOYES_RELATION2") && relativeWithoutAge(c, 2); },
         "Необходимо заполнить поле возраста больного второго родственника [10_1]."},
        {"B10", [](Check &c) { return c.filled("ID_VIOLATION_TREATMENT") && c.empty("VT_DATE"); },
         "Необходимо заполнить поля даты нарушения режима [17]."},
        {"B11", [](Check &c) { return c.filled("VT_DATE") && c.empty("ID_VIOLATION_TREATMENT"); },
         "Необходимо заполнить поле Код нарушения режима [18]."},
        // Without a start of release 1 there is nothing to compare; B28 names that gap.
        {"B12",
         [](Check &c) {
             // A breach on the first day of release 1 passes; one a day earlier is reported.
             const auto vt = c.date("VT_DATE"), b1 = c.date("BDATE_LIBERATION1");
             return vt && b1 && *vt < *b1;
         },
         "Не корректные данные. Дата начала освобождения от работы (1) позже даты нарушения режима.[18]."},
        {"B13",
         [](Check &c) {
             // The upper side of B12: a breach on the last day of the releases still passes. If
             // either date is absent there is nothing to compare.
             const auto vt = c.date("VT_DATE"), last = lastReleaseEnd(c);
             return vt && last && *vt > *last;
         },
         "Не корректные данные. Дата окончания освобождения от работы  раньше даты нарушения режима.[18]."},
        {"B14",
         [](Check &c) {
             // Together with B15 this asks that a hospital stay has both its dates or neither.
             // Kind 5 is exempt, and so are cases whose reason is not the care of a relative.
             return c.docType() != u"5" && c.filled("BDATE_STACIONARY") && c.empty("EDATE_STACIONARY") &&
                    relativeCare(c);
         },
         "Необходимо заполнить поле \"Находился в стационаре по\" [19]."},
        {"B15",
         [](Check &c) {
             return c.docType() != u"5" && c.filled("EDATE_STACIONARY") && c.empty("BDATE_STACIONARY") &&
                    relativeCare(c);
         },
         "Необходимо заполнить поле \"Находился в стационаре c\" [20]."},
        {"B16", nullptr, nullptr, formN1},
        {"B17",
         [](Check &c) {
             // Payment to a bank account needs all three details; one missing is enough for the
             // message.
             return c.is("PAYMENT_TYPE", {"1"}) &&
                    (c.empty("ACCOUNT_BIC") || c.empty("ACCOUNT_NAME") || c.empty("ACCOUNT"));
         },
         "Необходимо заполнить поля банковских реквизитов. [26]."},
        {"B18", [](Check &c) { return c.is("PAYMENT_TYPE", {"3"}); },
         "При выборе способа перечисления пособия-«через иную организацию» электронный реестр не обрабатывается. "
         "С целью назначения пособия с заявлением и документами необходимо обратиться в территориальный орган Фонда "
         "по месту регистрации. При выборе 2-«банковский счет (карта МИР)» номер карты МИР обязателен. Если при этом "
         "банковские реквизиты тоже заполнены, то и они в реестре также будут присутствовать. [28_o]."},
        {"B19", nullptr, nullptr, paymentCard},
        {"B20", [](Check &c) { return c.is("RECALC_REASON_CODE", {"7"}) && c.exportVersion() >= 175; },
         "Для выбранной причины перерасчета необходимо выгрузить реестр в формате другого регламента. [28_4]."},
        {"B21", nullptr, nullptr, residenceAddress},
        {"B22",
         [](Check &c) {
             // Leaving here saves the address query for cases that need no registration address. A
             // missing IS_RESIDENT counts as 0, so the address is asked for only where the field
             // says 1.
             if (!(c.kind({"1", "6"}) && c.integer("IS_RESIDENT", 0) == 1))
                 return false;
             const CaseSnapshot a = address(c, "REG");
             // Unlike the residence address in B21, the house is always needed and all three parts
             // share one message. A person without an actual registration address fails as well,
             // since the parts come back empty.
             return a.empty(QStringLiteral("A_INDEX")) || a.empty(QStringLiteral("ADDRES_CODE_KLADR")) ||
                    a.empty(QStringLiteral("A_HOME"));
         },
         "Необходимо заполнить поля (индекс, адрес по кладр, дом) АКТУАЛЬНОГО адреса регистрации застрахованного "
         "лица  [81o]."},
        {"B23", [](Check &c) { return c.filled("ID_STATUS_DISABILITY") && c.filled("DATE_WORK"); },
         "Не корректные данные. Поле \"Приступить к работе\" не должно быть заполнено (тк заполнено поле Иное) .[29]."},
        {"B24", [](Check &c) { return c.empty("ID_STATUS_DISABILITY") && c.filled("DATE_OTHER"); },
         "Необходимо заполнить поле \"Иное\" . [30]."},
        {"B25", [](Check &c) { return startedNotEnded(c, "BDATE_LIBERATION1", "EDATE_LIBERATION1"); },
         "Необходимо заполнить поле \"Освобождение от работы ПО\" (1) [33]."},
        {"B26", [](Check &c) { return startedNotEnded(c, "BDATE_LIBERATION2", "EDATE_LIBERATION2"); },
         "Необходимо заполнить поле \"Освобождение от работы ПО\" (2) [34]."},
        {"B27", [](Check &c) { return startedNotEnded(c, "BDATE_LIBERATION3", "EDATE_LIBERATION3"); },
         "Необходимо заполнить поле \"Освобождение от работы ПО\" (3) [35]."},
        {"B28", [](Check &c) { return startedNotEnded(c, "EDATE_LIBERATION1", "BDATE_LIBERATION1"); },
         "Необходимо заполнить поле \"Освобождение от работы С\" (1) [36]."},
        {"B29", [](Check &c) { return startedNotEnded(c, "EDATE_LIBERATION2", "BDATE_LIBERATION2"); },
         "Необходимо заполнить поле \"Освобождение от работы С\" (2) [37]."},
        {"B30", [](Check &c) { return startedNotEnded(c, "EDATE_LIBERATION3", "BDATE_LIBERATION3"); },
         "Необходимо заполнить поле \"Освобождение от работы С\" (3) [38]."},
        {"B31",
         [](Check &c) {
             // The rule fires when no suitable contract is found: none named, one of another
             // person, or one lacking its start or its end. It therefore also reports a contract
             // with an open end. A11 to A14 skip a case with no contract named, so this is the
             // rule that speaks up there.
             return c.is("CALC_CONDITION_1", {"46"}) &&
                    c.queryText(QStringLiteral("select 1 res from bd_reference br"
                                               " left join kl_reference_view kr on kr.id = br.id_reference_view"
                                               " left join kl_type_object ko on ko.int_code = br.type_object"
                                               " where kr.code = 'CON' and ko.code = 'ISR'"
                                               " and br.id_object_new = :person and br.id = :contract"
                                               " and br.bdate is not null and br.edate is not null"),
                                {{"person", c.idOrZero("ID_EMPLOYES")}, {"contract", c.idOrZero("ID_REFERENCE_CONTRACT")}},
                                "RES")
                        .isEmpty();
         },
         "Необходимо заполнить поля трудового договора. [40]."},
        {"B32",
         [](Check &c) {
             // The paid period may start on the same day as release 1 but not before it: with
             // release 1 from 10 March, a period from 9 March is reported. Kind 5 is exempt here
             // and in B33.
             const auto bp = c.date("BDATE_PERIOD"), b1 = c.date("BDATE_LIBERATION1");
             return c.docType() != u"5" && bp && b1 && *b1 > *bp;
         },
         "Не корректные данные. Дата оплаты КРВ раньше даты начала освобождения от работы .[43]."},
        {"B33",
         [](Check &c) {
             // The end is held against the last release's end, not that of release 1, so a case
             // with several releases can be paid to the end of the last one.
             const auto ep = c.date("EDATE_PERIOD"), last = lastReleaseEnd(c);
             return c.docType() != u"5" && ep && last && *ep > *last;
         },
         "Не корректные данные. Дата оплаты КРВ позже даты окончания освобождения от работы .[44]."},
    };
    return rules;
}

} // namespace Benefits::Internal
