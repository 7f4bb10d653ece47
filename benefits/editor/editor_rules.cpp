#include "editor_rules.h"

#include <platform/db/error.h>
#include <platform/text/currency.h>
#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>

#include <QDateTime>

#include <algorithm>
#include <initializer_list>

namespace Benefits {

namespace {

using Platform::Text::Currency;
using Platform::Text::Decimal;

bool nullValue(const QVariant &v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

bool CaseFacts::isNull(const QString &name) const { return nullValue(field(name)); }

int CaseFacts::integer(const QString &name) const {
    const QVariant v = field(name);
    return nullValue(v) ? 0 : int(v.toDouble());
}

QString CaseFacts::text(const QString &name) const {
    const QVariant v = field(name);
    return nullValue(v) ? QString() : v.toString();
}

QDate CaseFacts::date(const QString &name) const {
    const QVariant v = field(name);
    if (nullValue(v))
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

int CaseFacts::viewAidId(const char *code) const { return idKl(QStringLiteral("KL_VIEW_AID"), QLatin1String(code)); }

bool CaseFacts::kps91Or92() const {
    const QString kps = text(QStringLiteral("KPS_NUM")).trimmed();
    return kps.startsWith(u"91") || kps.startsWith(u"92");
}

namespace {

constexpr const char *kRowsOfViewAid[] = {
    "vgrCALC_MH_PERIOD_START", "vgrCALC_MH_PERIOD_FINISH", "vgrISEARLYPERIOD", "vgrBDATE_PERMIT", "vgrThrRec",
    "vgrSecRec", "vgrFirstRec", "vgrOsvWork", "vgrMother", "vgrFather", "vgrPriem", "vgrUsinovl", "vgrF24",
    "vgrSvidet", "vgrRodOtp", "vgrExit", "vgrPric15", "vgrDT2_FACT", "vgrNpayOther", "vgrType45",
    "vgrKF_SHORT_DAY", "vgrYEAR_CHANGE_FLAG", "vgrYEAR1_OLD", "vgrYEAR2_OLD", "vgrYEAR1", "vgrYEAR2",
    "vgrBASE_SUM1", "vgrBASE_SUM2", "vgrID_STATUS_EMPLOYE", "vgrReglamentCategoryProxy",
    "vgrReglamentCategoryBankRekv", "vgrPAYMENT_OTHER", "vgrOTHER_CHILD_FLAG_DT", "vgrOTHER_CHILD_FLAG_BR",
    "vgrWARD_FLAG", "vgrMN_OUT", "vgrCHILD_SER", "vgrZags_25", "vgrID_TYPE_DOC_CHILD_BIRTHDAY", "vgrROLE_WAGE",
    "vgrReglamentDopData", "vgrReglamentEarly", "vgrAVG_SAL", "vgrMULTPATR", "vgrBASE_CALC_DAYS",
    "vgrReglamentBASE_AVG_SAL", "vgrBASE_AVG_DAILY_SAL", "vgrID_REGION_KOEFF", "vgrLIVE_COND_FLAG",
    "vgrID_LIVE_CONDITION", "vgrNOT_INSUR_YY", "vgrNOT_INSUR_MM", "vgrCALC_DAYS", "vgrEMPL_PAYMENT",
    "vgrCALC_PERIOD", "vgrReglamentCategoryRowServDays", "vgrPeriodNotPosobie", "vgrOthInfo",
    "vgrPeriodNotPosobie", "vgrReglament17", "vgRESIDENT_CODE", "vgrREASON_EMPL", "vgrDAYS_2013_1",
    "vgrDAYS_2013_2", "vgrDAYS_2013_3", "vgrReglamentDBBASE_NUMBER", "vgrNPayOtherWork"};
constexpr const char *kRowsOfCause[] = {
    "vgrREL1NAME", "vgrREL2NAME", "vgrAGE_YEAR_REL_1", "vgrAGE_YEAR_REL_2", "vgrAGE_MONTH_REL_1",
    "vgrAGE_MONTH_REL_2", "vgrCODE1REL", "vgrCODE2REL", "vgrDATE_FORM_N1", "vgrBDATE_PERMIT",
    "vgrEDATE_PERMIT", "vgrNUMBER_PERMIT", "vgrOGRNSANATORIUM", "vgrReglamentCategoryRowServDays"};
constexpr const char *kRowsOfCondition[] = {"vgrTrDog", "vgrWORK_CONTRACT_START_DT", "vgrWORK_CONTRACT_FINISH_DT"};

// The facts one rule looks at: the control row's value and the case.
struct RuleInput {
    const CaseFacts &facts;
    QVariant v;
    int id(const char *table, const char *code) const {
        return facts.idKl(QLatin1String(table), QLatin1String(code));
    }
    bool vIs(const char *table, std::initializer_list<const char *> codes) const {
        const int value = int(v.toDouble());
        return std::any_of(codes.begin(), codes.end(), [&](const char *c) { return value == id(table, c); });
    }
    bool aid(std::initializer_list<const char *> codes) const { return vIs("KL_VIEW_AID", codes); }
    bool cause(std::initializer_list<const char *> codes) const { return vIs("KL_CAUSE_DISABILITY", codes); }
    int f(const char *name) const { return facts.integer(QLatin1String(name)); }
};

// One rule row: when it holds, the rows it names are added (a row may add rows conditionally).
struct RowRule {
    std::function<bool(const RuleInput &)> when;
    std::function<QStringList(const RuleInput &)> rows;
};

QStringList names(std::initializer_list<const char *> list) {
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}
auto fixed(std::initializer_list<const char *> list) {
    const QStringList rows = names(list);
    return [rows](const RuleInput &) { return rows; };
}

const std::vector<RowRule> &viewAidRules() {
    static const std::vector<RowRule> rules = {
        {[](const RuleInput &i) { return !i.aid({"3", "4", "5"}); }, fixed({"vgrReglamentDBBASE_NUMBER"})},
        {[](const RuleInput &i) { return i.f("CALC_METHOD") == 0 && i.aid({"2", "5"}); },
         fixed({"vgrCALC_MH_PERIOD_START", "vgrCALC_MH_PERIOD_FINISH"})},
        {[](const RuleInput &i) { return i.aid({"2"}); },
         [](const RuleInput &i) {
             QStringList r = names({"vgrReglamentDopData", "vgrTrDog"});
             if (i.f("CALC_METHOD") == 0)
                 r << QStringLiteral("vgrROLE_WAGE");
             return r + names({"vgrISEARLYPERIOD", "vgrBDATE_PERMIT", "vgrReglamentEarly", "vgrOrdBer"});
         }},
        {[](const RuleInput &i) { return i.aid({"1", "2", "6"}); },
         fixed({"vgrThrRec", "vgrSecRec", "vgrFirstRec", "vgrOsvWork"})},
        {[](const RuleInput &i) { return i.aid({"1", "2", "5", "6"}) && i.f("CALC_METHOD") != 0; },
         [](const RuleInput &i) {
             QStringList r{QStringLiteral("vgrYEAR_CHANGE_FLAG")};
             if (i.f("YEAR_CHANGE_FLAG") != 0)
                 r << names({"vgrYEAR2_OLD", "vgrYEAR1_OLD"});
             return r + names({"vgrYEAR1", "vgrYEAR2", "vgrBASE_SUM1", "vgrBASE_SUM2"});
         }},
        {[](const RuleInput &i) { return i.f("OWNER_FLAG") == 0; }, fixed({"vgrReglamentCategoryProxy"})},
        {[](const RuleInput &i) { return i.f("PAYMENT_TYPE") == 1 || i.f("PAYMENT_TYPE") == 2; },
         fixed({"vgrReglamentCategoryBankRekv"})},
        {[](const RuleInput &i) { return i.f("PAYMENT_TYPE") == 3; }, fixed({"vgrPAYMENT_OTHER"})},
        {[](const RuleInput &i) { return i.aid({"4", "5"}); },
         [](const RuleInput &i) {
             QStringList r{QStringLiteral("vgrZags_25")};
             if (i.aid({"5"}))
                 r << names({"vgrSvidet", "vgrMother", "vgrFather", "vgrNPayOtherWork"});
             if (i.aid({"4"}))
                 r << QStringLiteral("vgrPriem");
             r << QStringLiteral("vgrUsinovl");
             if (i.aid({"4"}))
                 r << names({"vgrF24", "vgrNpayOther"});
             return r << QStringLiteral("vgrType45");
         }},
        {[](const RuleInput &i) { return i.aid({"5"}); },
         [](const RuleInput &i) {
             QStringList r = names({"vgrSvidet", "vgrRodOtp", "vgrExit", "vgrPric15", "vgrDT2_FACT"});
             if (i.f("CALC_METHOD") == 0)
                 r << QStringLiteral("vgrROLE_WAGE");
             return r + names({"vgrReglamentDopData", "vgrAVG_SAL", "vgrMULTPATR", "vgrMN_OUT", "vgrCHILD_SER",
                               "vgrOTHER_CHILD_FLAG_DT", "vgrOTHER_CHILD_FLAG_BR", "vgrID_STATUS_EMPLOYE"});
         }},
        {[](const RuleInput &i) { return i.aid({"6", "9"}); }, fixed({"vgrREASON_EMPL"})},
        {[](const RuleInput &i) {
             const int r = i.f("IS_RESIDENT");
             return i.aid({"6", "1"}) && (r == 0 || (r >= 2 && r <= 5));
         },
         fixed({"vgRESIDENT_CODE"})},
        {[](const RuleInput &i) { return i.aid({"4"}); },
         fixed({"vgrReglamentDopData", "vgrF24", "vgrUsinovl", "vgrPriem", "vgrOthInfo", "vgrID_STATUS_EMPLOYE"})},
        {[](const RuleInput &i) { return i.aid({"3"}); }, fixed({"vgrReglamentEarly", "vgrType45"})},
        {[](const RuleInput &i) { return i.aid({"3", "4"}); }, fixed({"vgrID_REGION_KOEFF"})},
        {[](const RuleInput &i) { return i.aid({"1", "2", "6", "5"}); },
         fixed({"vgrKF_SHORT_DAY", "vgrBASE_CALC_DAYS", "vgrReglamentBASE_AVG_SAL", "vgrBASE_AVG_DAILY_SAL",
                "vgrID_REGION_KOEFF", "vgrLIVE_COND_FLAG", "vgrID_LIVE_CONDITION", "vgrNOT_INSUR_YY",
                "vgrNOT_INSUR_MM", "vgrCALC_DAYS", "vgrEMPL_PAYMENT", "vgrTrDog", "vgrOthInfo",
                "vgrID_STATUS_EMPLOYE"})},
        {[](const RuleInput &i) {
             return i.aid({"1"}) && i.f("ID_CAUSE_DISABILITY1") != i.id("KL_CAUSE_DISABILITY", "01");
         },
         fixed({"vgrReglamentCategoryRowServDays", "vgrReglamentDopData"})},
        {[](const RuleInput &i) { return i.f("CALC_METHOD") == 1 && i.aid({"2", "5"}); },
         fixed({"vgrDAYS_2013_1", "vgrDAYS_2013_2", "vgrDAYS_2013_3"})},
        {[](const RuleInput &) { return true; }, fixed({"vgrResp"})},
    };
    return rules;
}

const std::vector<RowRule> &causeRules() {
    static const std::vector<RowRule> rules = {
        {[](const RuleInput &i) { return i.cause({"09", "12", "13", "15", "14"}); },
         fixed({"vgrREL1NAME", "vgrAGE_YEAR_REL_1", "vgrAGE_MONTH_REL_1", "vgrCODE1REL", "vgrREL2NAME",
                "vgrAGE_YEAR_REL_2", "vgrAGE_MONTH_REL_2", "vgrCODE2REL"})},
        {[](const RuleInput &i) { return i.cause({"09", "12", "13"}); }, fixed({"vgrReglamentCategoryRowServDays"})},
        {[](const RuleInput &i) { return i.cause({"05"}); }, fixed({"vgrDATE_FORM_N1"})},
        {[](const RuleInput &i) { return i.cause({"08"}); },
         fixed({"vgrOGRNSANATORIUM", "vgrNUMBER_PERMIT", "vgrEDATE_PERMIT", "vgrBDATE_PERMIT"})},
    };
    return rules;
}

const std::vector<RowRule> &conditionRules() {
    static const std::vector<RowRule> rules = {
        {[](const RuleInput &i) {
             return i.vIs("KL_CONDITION_CALCULUS", {"46"}) || (i.f("AGE_YEAR_INSURED") == 0 && i.f("AGE_MONTH_INSURED") < 6);
         },
         fixed({"vgrReglamentDopData", "vgrTrDog", "vgrWORK_CONTRACT_START_DT", "vgrWORK_CONTRACT_FINISH_DT"})},
    };
    return rules;
}

QStringList listOf(std::span<const char *const> rows) {
    QStringList out;
    for (const char *n : rows)
        out << QLatin1String(n);
    return out;
}

} // namespace

std::span<const char *const> RowsOfViewAid() { return kRowsOfViewAid; }
std::span<const char *const> RowsOfCause() { return kRowsOfCause; }
std::span<const char *const> RowsOfCondition() { return kRowsOfCondition; }

RowUpdate UpdateRows(const QString &rowName, const CaseFacts &facts) {
    RowUpdate out;
    const std::vector<RowRule> *rules = nullptr;
    QString field;
    if (rowName.compare(u"vgrID_VIEW_AID", Qt::CaseInsensitive) == 0) {
        rules = &viewAidRules();
        field = QStringLiteral("ID_VIEW_AID");
        out.hidden = listOf(kRowsOfViewAid);
    } else if (rowName.compare(u"vgrID_CAUSE_DISABILITY1", Qt::CaseInsensitive) == 0) {
        rules = &causeRules();
        field = QStringLiteral("ID_CAUSE_DISABILITY1");
        out.hidden = listOf(kRowsOfCause);
    } else if (rowName.compare(u"vgrID_CONDITION_CALCULUS1", Qt::CaseInsensitive) == 0) {
        rules = &conditionRules();
        field = QStringLiteral("ID_CONDITION_CALCULUS1");
        out.hidden = listOf(kRowsOfCondition);
    } else {
        return {};
    }
    const QVariant v = facts.field(field);
    if (nullValue(v))
        return {};
    const RuleInput input{facts, v};
    if (rules == &viewAidRules()) {
        const int idAid = facts.integer(QStringLiteral("ID_VIEW_AID"));
        const int year2 = facts.integer(QStringLiteral("YEAR2"));
        out.baseDaysEditable = !input.aid({"1"}) || ((idAid == 2 || idAid == 7) && facts.kps91Or92()
                                                      && (year2 == 2014 || year2 == 2015));
    }
    for (const RowRule &rule : *rules)
        if (rule.when(input))
            out.shown << rule.rows(input);
    return out;
}

EditorPages pagesOfCase(const QString &docType) {
    EditorPages p;
    const bool benefitOnly = docType == u"3" || docType == u"4" || docType == u"5";
    p.shown[0] = !benefitOnly;
    p.shown[4] = true;
    p.shown[5] = docType == u"5";
    p.shown[6] = !benefitOnly;
    p.shown[7] = docType == u"1" || docType == u"6";
    p.shown[9] = true;
    p.active = p.shown[0] ? 0 : 4;
    return p;
}

bool isOldCertificateFormat(const QString &vers) { return vers < QStringLiteral("2.0"); }

bool certificateUnlocked(int isShortReestr, bool newElectronicCase) { return isShortReestr == 0 || newElectronicCase; }

FocusRules focusOnShow(const CaseFacts &facts) {
    const int aid = facts.integer(QStringLiteral("ID_VIEW_AID"));
    const bool fund = aid == facts.viewAidId("8");
    return {{QStringLiteral("vgrKRV_PAYMENT"), fund},
            {QStringLiteral("vgrSUMM_KRV"), fund},
            {QStringLiteral("vgrDT2_FACT"), aid == facts.viewAidId("5")}};
}

FocusRules focusOnActivate(const CaseFacts &facts) {
    const int early = facts.idKl(QStringLiteral("KL_CAUSE_DISABILITY"), QStringLiteral("05"));
    const bool cause05 = (!facts.isNull(QStringLiteral("ID_CAUSE_DISABILITY1"))
                          && facts.integer(QStringLiteral("ID_CAUSE_DISABILITY1")) == early)
                         || (!facts.isNull(QStringLiteral("ID_CAUSE_DISABILITY2"))
                             && facts.integer(QStringLiteral("ID_CAUSE_DISABILITY2")) == early);
    return {{QStringLiteral("vgrAVG_DAY_SUMM"), !facts.isNull(QStringLiteral("CALC_METHOD"))
                                                    && facts.integer(QStringLiteral("CALC_METHOD")) == 0},
            {QStringLiteral("vgrISEARLYPERIOD"), cause05}};
}

FocusRules focusOnLeave(const QString &leftRow, const CaseFacts &facts) {
    if (leftRow.compare(u"vgrCALC_METHOD", Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("vgrAVG_DAY_SUMM"), facts.integer(QStringLiteral("CALC_METHOD")) == 0}};
    if (leftRow.compare(u"vgrID_VIEW_AID", Qt::CaseInsensitive) == 0) {
        const int aid = facts.integer(QStringLiteral("ID_VIEW_AID"));
        const bool fund = aid == facts.viewAidId("8");
        return {{QStringLiteral("vgrCALC_METHOD"), aid == facts.viewAidId("2") || aid == facts.viewAidId("5")},
                {QStringLiteral("vgrKRV_PAYMENT"), fund},
                {QStringLiteral("vgrSUMM_KRV"), fund},
                {QStringLiteral("vgrDT2_FACT"), aid == facts.viewAidId("5")}};
    }
    return {};
}

const QString kOtherOrganisationWarning = QStringLiteral(
    "При выборе способа перечисления пособия-«через иную организацию» электронный реестр не обрабатывается. "
    "С целью назначения пособия с заявлением и документами необходимо обратиться в территориальный орган "
    "Фонда по месту регистрации. При выборе 2-«банковский счет (карта МИР)» номер карты МИР обязателен. Если "
    "при этом банковские реквизиты тоже заполнены, то и они в реестре также будут присутствовать.");

QList<std::pair<QString, QVariant>> paymentTypeClears(const QVariant &paymentType) {
    const int type = nullValue(paymentType) ? 0 : int(paymentType.toDouble());
    QList<std::pair<QString, QVariant>> out;
    if (type != 1 && type != 2)
        for (const char *f : {"ACCOUNT_BIC", "ACCOUNT", "ACCOUNT_NAME", "ID_EMP_ACCOUNT", "PAYCARD_FLAG", "PAYCARD_NUM"})
            out.append({QLatin1String(f), qstrcmp(f, "PAYCARD_FLAG") == 0 ? QVariant(QStringLiteral("0")) : QVariant()});
    if (type != 3)
        for (const char *f : {"OTHER_NAME", "OTHER_BIC", "OTHER_INN"})
            out.append({QLatin1String(f), QVariant()});
    return out;
}

QStringList ownerFlagClears(const QVariant &ownerFlag) {
    if (!nullValue(ownerFlag) && int(ownerFlag.toDouble()) == 0)
        return {};
    return names({"ID_EMPLOYES_PROXY_NEW", "SURNAME2", "NAME2", "PATRONIMIC2", "ID2_TYPE", "ID2_NO", "ID2_DT",
                  "ID2_DEPT"});
}

std::optional<int> baseDaysOfYears(const QVariant &year1, const QVariant &year2) {
    if (nullValue(year1) || nullValue(year2))
        return std::nullopt;
    auto days = [](int y) { return QDate::isLeapYear(y) ? 366 : 365; };
    return std::min(731, days(int(year1.toDouble())) + days(int(year2.toDouble())));
}

BaseDaysLimits baseDaysLimits(const CaseFacts &facts) {
    BaseDaysLimits l;
    if (!facts.kps91Or92())
        return l;
    l.minimum = 1;
    const int aid = facts.integer(QStringLiteral("ID_VIEW_AID"));
    QDate d;
    if (aid == 3)
        d = facts.date(QStringLiteral("BDATE_LIBERATION1"));
    else if (aid == 6)
        d = facts.date(QStringLiteral("HOLID_DT_ST"));
    if (d.isValid() && d < QDate(2016, 1, 1))
        l.maximum = 289;
    else if (d.isValid() && d <= QDate(2016, 12, 31))
        l.maximum = 654;
    if (aid == 2 || aid == 7) {
        const int year2 = facts.integer(QStringLiteral("YEAR2"));
        if (year2 == 2014)
            l.maximum = 289;
        else if (year2 == 2015)
            l.maximum = 654;
    }
    return l;
}

bool validateBaseDays(const CaseFacts &facts, const QString &typed, QVariant &result) {
    const int aid = facts.integer(QStringLiteral("ID_VIEW_AID"));
    const int year2 = facts.integer(QStringLiteral("YEAR2"));
    result = typed;
    if (!((aid == 2 || aid == 7) && facts.kps91Or92() && (year2 == 2014 || year2 == 2015)))
        return true;
    bool ok = false;
    const int days = typed.trimmed().toInt(&ok);
    if (!ok)
        return false;
    result = days == 289 || days == 654 || days == 730 ? days : 730;
    return true;
}

namespace {

Currency currencyOf(const QVariant &v) {
    if (nullValue(v))
        return {};
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    Decimal d;
    QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString();
    if (!Decimal::parse(text, d))
        throw Platform::Db::Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return Currency::fromDecimal(d);
}

QString violation(const Currency &sum, int year, const QString &norm, const char *tail) {
    const QString y = QString::number(year);
    return QStringLiteral("Введенная сумма  заработка: ") + Platform::Text::CurrToStr(sum) + QStringLiteral(" руб. за ") +
           y + QStringLiteral(" год превышает максимально допустимую предельную величину базы ") +
           QStringLiteral(" для начисления страховых взносов в Велмара ") + QStringLiteral(" за ") + y +
           QStringLiteral(" год. Необходимо указать сумму заработка за ") + y + QStringLiteral(" год ") +
           QStringLiteral(" не превышающую ") + norm + QString::fromUtf8(tail);
}

} // namespace

QString maxBaseMessage(int year1, int year2, const QVariant &sum1, const QVariant &sum2, int mode,
                       const std::optional<QString> &norm1, const std::optional<QString> &norm2) {
    QString msg1, msg2;
    if (norm1) {
        const Currency max = currencyOf(*norm1);
        const Currency sum = currencyOf(sum1);
        if (sum > max)
            msg1 = violation(sum, year1, *norm1, " руб. ");
    }
    if (norm2) {
        const Currency max = currencyOf(*norm2);
        const Currency sum = currencyOf(sum2);
        if (sum > max)
            msg2 = violation(sum, year2, *norm2, " руб.");
    }
    if (mode == 1 && !msg1.isEmpty())
        return msg1;
    if (mode == 2 && !msg2.isEmpty())
        return msg2;
    if (mode == 0 && (!msg1.isEmpty() || !msg2.isEmpty()))
        return QStringLiteral(
            "Сумма введенного пользователем заработка за каждый календарный год  не может превышать значения "
            "предельной величины базы для начисления страховых взносов  в Велмара за соответствующий год.  "
            "Необходимо ввести корректную сумму заработка!");
    return {};
}

QString excludedPeriodError(const CaseFacts &facts, const QDate &start, const QDate &end) {
    const QDate day0(1899, 12, 30);
    QDate s0, e0;
    for (const char *f : {"BDATE_LIBERATION1", "BDATE_LIBERATION2", "BDATE_LIBERATION3"}) {
        const QDate d = facts.date(QLatin1String(f));
        if (d.isValid() && (!s0.isValid() || d < s0))
            s0 = d;
    }
    for (const char *f : {"EDATE_LIBERATION1", "EDATE_LIBERATION2", "EDATE_LIBERATION3"}) {
        const QDate d = facts.date(QLatin1String(f));
        if (d.isValid() && (!e0.isValid() || d > e0))
            e0 = d;
    }
    if (!s0.isValid())
        s0 = day0;
    if (!e0.isValid())
        e0 = day0;
    const QDate st = start.isValid() ? start : day0;
    const QDate en = end.isValid() ? end : day0;
    if (st < s0 || st > e0)
        return QStringLiteral("Ошибка. Введена не корректная дата начала периода исключения.");
    if (en < s0 || en > e0)
        return QStringLiteral("Ошибка. Введена не корректная дата окончания периода исключения.");
    return {};
}

QString enterChainNext(const QString &control) {
    static const std::pair<const char *, const char *> chain[] = {
        {"cxID_CAUSE_DISABILITY1", "cxID_ADD_CAUSE_DISABILITY"},
        {"cxID_ADD_CAUSE_DISABILITY", "cxID_CAUSE_DISABILITY2"},
        {"cxID_CAUSE_DISABILITY2", "cxNAMEINS0"},
        {"cxID_CONDITION_CALCULUS1", "cxID_CONDITION_CALCULUS2"},
        {"cxID_CONDITION_CALCULUS2", "cxID_CONDITION_CALCULUS3"},
        {"cxID_CONDITION_CALCULUS3", "cxDATE_FORM_N1"},
        {"cxID_STATUS_DISABILITY", "cxDBDateEdit8"},
        {"cxID_VIOLATION_TREATMENT", "cxVT_DATE"},
        {"cxISINVALIDCHANGE", "cxBDATE_LIBERATION1"},
        {"cxAGE_YEAR_INSURED", "cxAGE_MONTH_INSURED"},
        {"cxAGE_MONTH_INSURED", "cxAGE_YEAR_NOTINSURED"},
        {"cxAGE_YEAR_NOTINSURED", "cxAGE_MONTH_NOTINSURED"},
        {"cxAGE_MONTH_NOTINSURED", "cxEDATE_PERIOD"},
    };
    for (const auto &[from, to] : chain)
        if (control == QLatin1String(from))
            return QLatin1String(to);
    return {};
}

} // namespace Benefits
