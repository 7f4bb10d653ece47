#include "register_rows.h"

#include <platform/text/name_text.h>
#include <platform/xml/escape.h>

#include <QDate>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Benefits::Register {

// The rules ask for the same few hundred names in every row, so each name becomes a QString once
// per thread. The text is compared on every hit, so a name whose storage is reused for another
// text still gets its own.
QVariant RowContext::value(const char *field) const {
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(field) >> 2) % found.size();
    for (std::size_t probe = 0; probe < found.size(); ++probe, slot = (slot + 1) % found.size()) {
        Found &f = found[slot];
        if (!f.field) {
            const auto it = record.constFind(Platform::Text::NameText(field));
            if (it == record.cend())
                return QVariant();
            f = {field, &it.key(), &it.value()};
            return it.value();
        }
        if (f.field == field && Platform::Text::HoldsName(*f.key, field))
            return *f.value;
    }
    return record.value(Platform::Text::NameText(field));
}

bool RowContext::has(const char *field) const {
    const QVariant v = value(field);
    return v.isValid() && !v.isNull();
}

QString RowContext::text(const char *field) const {
    const QVariant v = value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool RowContext::within(const char *field, const char *text) const {
    const QString v = this->text(field);
    return !v.isEmpty() && QLatin1String(text).contains(v);
}

bool RowContext::conditionsContain(const char *text) const {
    const QString joined =
        this->text("CALC_CONDITION1") + u',' + this->text("CALC_CONDITION2") + u',' + this->text("CALC_CONDITION3");
    return joined.contains(QLatin1String(text));
}

bool IsElnRow(const QVariantMap &row, bool asRegister) {
    return asRegister && row.value(QStringLiteral("LN_TYPE")).toLongLong() > 0;
}

bool IsSpecialLnNumber(const QString &lnCode) {
    static const QStringList numbers{QStringLiteral("999000000000"), QStringLiteral("999010000000"),
                                     QStringLiteral("999020000000"), QStringLiteral("999030000000"),
                                     QStringLiteral("999040000000")};
    return numbers.contains(lnCode);
}

QString ReferenceKind(const QVariantMap &row) {
    const QVariant certType = row.value(QStringLiteral("CERT_TYPE"));
    const QVariant otherNo = row.value(QStringLiteral("O_CERT_NO"));
    QString kind = certType.isNull() ? QString() : certType.toString().left(2);
    if (kind == u"35" || (otherNo.isValid() && !otherNo.isNull()))
        kind.clear();
    return kind;
}

QString OptionalAttr(const QString &value, const QString &name, bool always) {
    if (!always && value.isEmpty())
        return QString();
    return u' ' + name + u"=\"" + Platform::Xml::escapeAttribute(value) + u'"';
}

std::vector<ElementRule> ApplyEdits(const std::vector<ElementRule> &base, const std::vector<RuleEdit> &edits) {
    std::vector<ElementRule> rows = base;
    for (const RuleEdit &e : edits) {
        auto it = rows.begin();
        for (int seen = 0; it != rows.end(); ++it)
            if (qstrcmp(it->name, e.at) == 0 && ++seen == e.occurrence)
                break;
        if (it == rows.end())
            throw std::logic_error(std::string("register table edit names no row: ") + e.at);
        switch (e.op) {
        case RuleEdit::Op::Remove:
            rows.erase(it);
            break;
        case RuleEdit::Op::InsertAfter:
            rows.insert(it + 1, e.rules.begin(), e.rules.end());
            break;
        case RuleEdit::Op::Change:
            if (e.setWritten)
                it->written = e.written;
            if (e.setRequired)
                it->required = e.required;
            if (e.field) {
                it->field = e.field;
                it->derive = nullptr;
            }
            if (e.derive) {
                it->derive = e.derive;
                it->field = nullptr;
            }
            if (e.setFormat)
                it->format = e.format;
            if (e.caption)
                it->caption = e.caption;
            break;
        }
    }
    return rows;
}

namespace {

VersionProfile profile(const char *code, const char *attribute, int headerAttributes, bool cut, bool honoursShort) {
    VersionProfile p;
    p.code = QLatin1String(code);
    p.versionAttribute = QLatin1String(attribute);
    p.optionalKppOgrn = false;
    p.headerAttributes = headerAttributes;
    p.cutShortDay = cut;
    p.honoursShort = honoursShort;
    p.certificateFlags = false;
    return p;
}

} // namespace

const VersionProfile *ProfileOf(const QString &code) {
    static const VersionProfile profiles[] = {
        profile("17", "1.7", 6, true, false),       profile("171", "1.7.1", 6, true, false),
        profile("172", "1.7.2", 10, true, true),    profile("173", "1.7.3", 10, true, false),
        profile("174", "1.7.4", 10, true, false),   profile("175", "1.7.5", 10, false, false),
        profile("176", "1.7.6", 10, false, false),  VersionProfile{QStringLiteral("177"), QStringLiteral("1.7.7")},
    };
    for (const VersionProfile &p : profiles)
        if (p.code == code)
            return &p;
    return nullptr;
}

const VersionProfile &Profile177() { return *ProfileOf(QStringLiteral("177")); }

namespace {

#define C(expr) +[](const RowContext &c) -> bool { return (expr); }
#define V(expr) +[](const RowContext &c) -> QVariant { return (expr); }

constexpr Condition always = +[](const RowContext &) -> bool { return true; };

// Guards and requirements that many rows share.
const Condition not34 = C(!c.t("34"));
const Condition not345OrS = C(!c.t("345") || c.S);
const Condition not345NotE = C(!c.t("345") && !c.E);
const Condition not345PaperOrS = C(!c.t("345") && (!c.E || c.S));
const Condition certificateGroup = C((!c.t("345") || c.S) && (!c.E || c.S));
const Condition paper126OrS = C((c.t("126") && c.paper()) || c.S);
const Condition not2345NotE = C(!c.t("2345") && !c.E);
const Condition serv1 = C(c.t("1") && c.paper() && c.within("REASON1", "09,12,13,14,15"));
const Condition treat2 = C(c.docType != u"5" && c.paper() && c.has("TREAT2_DT1"));
const Condition treat3 = C(c.docType != u"5" && c.paper() && c.has("TREAT3_DT1"));
const Condition kind1256 = C(c.t("1256"));
const Condition ownerIs0 = C(c.number("OWNER_FLAG") == 0);

QVariant amount2(const RowContext &c, const char *field) {
    return QString::asprintf("%.2f", c.value(field).toDouble());
}

ElementRule el(const char *name, Format format, Condition written, Condition required, const char *caption,
               const char *field = nullptr) {
    return ElementRule{name, field ? field : name, nullptr, format, written, required, nullptr, caption};
}

ElementRule derived(const char *name, Derivation derive, Format format, Condition written, Condition required,
                    const char *caption, const char *emptyValue = nullptr) {
    return ElementRule{name, nullptr, derive, format, written, required, emptyValue, caption};
}

const std::vector<ElementRule> kExcludedPeriod{
    derived("TYPE_EXCL", V(c.value("CODE_VID_EXCL")), Format::Text, nullptr,
            C(c.has("START_DATE") && c.has("END_DATE")),
            "Сведения об исключаемом периоде оплаты пособия по временной нетрудоспособности"),
    el("START_DATE_EXCL", Format::Date, nullptr, C(c.has("END_DATE") && c.has("ID_VID_EXCL")),
       "Дата начала исключаемого периода", "START_DATE"),
    el("END_DATE_EXCL", Format::Date, nullptr, C(c.has("START_DATE") && c.has("ID_VID_EXCL")),
       "Дата окончания исключаемого периода ", "END_DATE"),
};

const std::vector<ElementRule> kDowntimePeriod{
    el("START_DATE", Format::Date, nullptr, C(c.has("END_DATE") && c.has("IDLE_AVERAGE")),
       "Таблица периодов простоя \"Дата начала\""),
    el("END_DATE", Format::Date, nullptr, C(c.has("START_DATE") && c.has("IDLE_AVERAGE")),
       "Таблица периодов простоя \"Дата окончания\""),
    el("IDLE_AVERAGE", Format::Number, nullptr, C(c.has("START_DATE") && c.has("END_DATE")),
       "Таблица периодов простоя \"Средний заработок\""),
};

std::vector<ElementRule> build177() {
    using F = Format;
    std::vector<ElementRule> r{
        derived("BATCH_NO", V(c.batchNo), F::Text, nullptr, always, "Номер строки"),
        el("TYPE_INFO", F::Integer, nullptr, always, "Признак информации"),
        el("RECALC_REASON_CODE", F::Integer, nullptr, C(c.number("TYPE_INFO") == 1), "Причина перерасчета"),
        el("DOC_TYPE", F::Integer, nullptr, always, "Вид пособия"),
        el("DOC_DT1", F::Date, nullptr, always, "Дата представления пакета"),
        derived("SNILS", V(c.has("SNILS") ? QVariant(c.text("SNILS").remove(u'-').remove(u' ')) : QVariant()),
                F::Text, nullptr, always, "СНИЛС"),
        el("INN_PERSON", F::Text, nullptr, nullptr, "ИНН"),
        el("SURNAME", F::Text, nullptr, always, "Фамилия"),
        el("NAME", F::Text, nullptr, always, "Имя"),
        el("PATRONIMIC", F::Text, nullptr, nullptr, "Отчество"),
        el("RESIDENT_FLAG", F::Integer, nullptr, always, "Резидент", "IS_RESIDENT"),
        el("RESIDENT_CODE", F::Text, nullptr, C(c.t("16")),
           "Застрахованное лицо: Цифровой код страны, гражданином которой является налогоплательщик"),
        el("ID_TYPE", F::Text, nullptr, always, "Вид удостоверения личности"),
        el("ID_NO", F::Text, nullptr, always, "Серия и номер документа"),
        el("ID_DT", F::Date, nullptr, always, "Дата выдачи документа"),
        el("ID_DEPT", F::Text, nullptr, always, "Кем выдан документ"),
        el("ID1_FN_DT", F::Date, nullptr, nullptr, "Документ действителен до"),
        el("ID3_TYPE", F::Text, nullptr, nullptr,
           "Вид документа подтверждающий проживание (пребывание) на территории РФ"),
        el("ID3_NO", F::Text, nullptr, nullptr, "Серия и номер документа"),
        el("ID3_DT", F::Date, nullptr, nullptr, "Дата выдачи документа"),
        el("ADDR_GUID", F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 0 && !c.has("ADDR_KLADR")),
           "Застрахованное лицо: Адрес проживания: Уникальный идентификатор по ФИАС"),
        derived("ADDR_KLADR", V(c.filled("ADDR_KLADR") ? c.value("ADDR_KLADR") : QVariant(QStringLiteral(" "))),
                F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 0 && !c.has("ADDR_GUID")),
                "Застрахованное лицо: Адрес проживания: Код по КЛАДР", "#"),
        el("ADDR_A1", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-субъект"),
        el("ADDR_A2", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-район"),
        el("ADDR_A3", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-город"),
        el("ADDR_A4", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-населенный пункт"),
        el("ADDR_PLAN", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-планировочная структура"),
        el("ADDR_A5", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-улица"),
        el("ADDR_HOUSE", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-номер дома"),
        el("ADDR_BUILDING", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-строение/корпус"),
        el("ADDR_FLAT", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес проживания-квартира"),
        el("POST_INDEX", F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 0), "Индекс"),
        el("PERSON_PHONE", F::Text, nullptr, nullptr, "Телефон"),
        el("OWNER_FLAG", F::Integer, nullptr, always, "Признак, кто получатель пособия"),
        el("PAYMENT_TYPE", F::Integer, nullptr, always, "Способ перечисления пособия"),
        el("ACCOUNT_BIC", F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 1), "БИК"),
        el("ACCOUNT_NAME", F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 1), "Наименование банка"),
        el("ACCOUNT", F::Text, nullptr, C(c.number("PAYMENT_TYPE") == 1), "Номер счета "),
        el("PAYCARD_NUM", F::Text, C(c.number("PAYMENT_TYPE") == 1 && c.filled("PAYCARD_NUM")), always,
           "Номер платежной карты"),
        el("PAYCARD_NUM", F::Text, C(c.number("PAYMENT_TYPE") == 2), always, "Номер платежной карты"),
        el("SURNAME2", F::Text, nullptr, ownerIs0, "Уполномоченный :Фамилия"),
        el("NAME2", F::Text, nullptr, ownerIs0, "Уполномоченный :Имя"),
        el("PATRONIMIC2", F::Text, nullptr, ownerIs0, "Уполномоченный :Отчество"),
        el("ID2_TYPE", F::Text, nullptr, ownerIs0, "Уполномоченный :Вид удостоверения личности"),
        el("ID2_NO", F::Text, nullptr, nullptr, "Уполномоченный :Серия и номер документа"),
        el("ID2_DT", F::Date, nullptr, ownerIs0, "Уполномоченный :Дата выдачи документа"),
        el("ID2_DEPT", F::Text, nullptr, ownerIs0, "Уполномоченный :Кем выдан документ"),
        el("ADDR2", F::Text, nullptr, C(c.t("16") && c.number("IS_RESIDENT") != 1),
           "Застрахованное лицо: Адрес регистрации"),
        el("ADDR2_GUID", F::Text, nullptr, C(c.t("123456") && c.number("IS_RESIDENT") == 1 && !c.has("ADDR2_KLADR")),
           "Застрахованное лицо: Адрес регистрации: Уникальный идентификатор по ФИАС"),
        derived("ADDR2_KLADR", V(c.filled("ADDR2_KLADR") ? c.value("ADDR2_KLADR") : QVariant(QStringLiteral(" "))),
                F::Text, nullptr, C(c.t("123456") && c.number("IS_RESIDENT") == 1 && !c.has("ADDR2_GUID")),
                "Застрахованное лицо: Адрес регистрации: Код по КЛАДР", "#"),
        el("ADDR2_A1", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-субъект"),
        el("ADDR2_A2", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-район"),
        el("ADDR2_A3", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-город"),
        el("ADDR2_A4", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-населенный пункт"),
        el("ADDR2_PLAN", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-планировочная структура"),
        el("ADDR2_A5", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-улица"),
        el("ADDR2_HOUSE", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-номер дома"),
        el("ADDR2_BUILDING", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-строение/корпус"),
        el("ADDR2_FLAT", F::Text, nullptr, nullptr, "Застрахованное лицо: Адрес регистрации-квартира"),
        el("POST_INDEX2", F::Text, nullptr, C(c.t("16") && c.number("IS_RESIDENT") == 1),
           "Застрахованное лицо :Индекс регистрации"),
        el("EMPLOYER", F::Text, nullptr, always, "Наименование страхователя"),
        el("EMPL_FLAG", F::Integer, nullptr, always, "признак места работы "),
        el("EMPL_OGRN", F::Text, nullptr, nullptr, "ОГРН "),
        el("EMPL_REG_NO", F::Text, nullptr, always, "Регистрационный номер "),
        el("EMPL_PARENT_NO", F::Text, nullptr, always, "Код подчиненности "),
        el("EMPL_KPP", F::Text, nullptr, nullptr, "КПП"),
        el("EMPL_INN", F::Text, nullptr, always, "ИНН"),
        el("APPROVE1", F::Text, nullptr, always, "ФИО руководителя"),
        el("APPROVE1_ROLE", F::Text, nullptr, nullptr, "Должность руководителя"),
        el("APPROVE2", F::Text, nullptr, nullptr, "ФИО гл. бухгалтера"),
        el("WORK_CONTRACT_START_DT", F::Date, not34, C(c.conditionsContain("46")),
           "Застрахованное лицо: Дата начала трудового договора"),
        el("WORK_CONTRACT_FINISH_DT", F::Date, not34, C(c.conditionsContain("46")),
           "Застрахованное лицо: Дата окончания трудового договора"),
        el("BASE_CALC_DAYS", F::Integer, not34, kind1256, "Число календарных дней, учитываемых в расчетном периоде"),
        el("BASE_AVG_SAL", F::Number, not34, kind1256, "Средний заработок для исчисления пособия"),
        el("AVG_SAL", F::Number, C(!c.t("1234")), C(c.t("5") && c.number("MULTPATR") == 1),
           "Среднемесячный заработок для исчисления пособия"),
        el("MULTPATR", F::Integer, C(!c.t("1234")), C(c.t("5")), "Одновременный уход за несколькими детьми"),
        el("BASE_AVG_DAILY_SAL", F::Number, nullptr, nullptr, "Средний дневной заработок "),
        el("YEAR_CHANGE_FLAG", F::Integer, not34, always, "Отметка о замене годов для расчета"),
        el("YEAR1_OLD", F::Integer, not34, C(c.number("YEAR_CHANGE_FLAG") == 1), "Год1 изменения"),
        el("YEAR2_OLD", F::Integer, not34, C(c.number("YEAR_CHANGE_FLAG") == 1), "Год2 изменения"),
        el("YEAR1", F::Integer, not34, C(c.t("125")), "Год 1 на который заменили"),
        el("YEAR2", F::Integer, not34, C(c.t("125")), "Год 2 на который заменили"),
        derived("BASE_SUM1", V(amount2(c, "BASE_SUM1")), F::Text, not34, kind1256, "Сумма заработка за Год 1"),
        derived("BASE_SUM2", V(amount2(c, "BASE_SUM2")), F::Text, not34, kind1256, "Сумма заработка за Год 2"),
        el("KF_REG", F::Text, nullptr, always, "Районный коэффициент"),
        el("KF_SHORT_DAY", F::Number, not34, kind1256, "Ставка (от 0 до 1)"),
        el("LIVE_COND_FLAG", F::Integer, not34, C(c.has("LIVE_COND")), "Условия проживания\\работы "),
        el("LIVE_COND", F::Text, C(!c.t("346")), C(c.has("LIVE_COND_FLAG")), "Место проживания\\работы"),
        el("INSUR_YY", F::Integer, nullptr, C(c.t("126")), "Страховой стаж (лет) "),
        el("INSUR_MM", F::Integer, nullptr, C(c.t("126")), "Страховой стаж (мес.) "),
        el("NOT_INSUR_YY", F::Integer, nullptr, nullptr, "Не страховой период (лет) "),
        el("NOT_INSUR_MM", F::Integer, nullptr, nullptr, "Не страховой период (мес.) "),
        el("LN_CODE", F::Text, not345OrS, C(c.t("126")), "Номер ЛН"),
        el("PREV_LN_CODE", F::Text, not345NotE, C(c.text("PRIMARY_FLAG") == u"0" && c.paper()),
           "Номер предыдущего ЛН"),
        el("LN_TYPE", F::Integer, not345OrS, C(c.t("126") || c.S), "Бумажный или электронный"),
        el("PRIMARY_FLAG", F::Integer, certificateGroup, paper126OrS, "Первичный или продолжение"),
        el("DUPLICATE_FLAG", F::Integer, certificateGroup, paper126OrS, "Дубликат или оригинал"),
        el("CHANGE_LN", F::Text, nullptr, nullptr, "Номер ЛН, взамен которого выдан дубликат "),
        el("LN_DATE", F::Date, certificateGroup, paper126OrS, "Дата выдачи"),
        el("LPU_NAME", F::Text, not345PaperOrS, C(c.paper() || c.S), "Наименование ЛПУ"),
        el("LPU_ADDRESS", F::Text, not345PaperOrS, nullptr, "Адрес ЛПУ"),
        el("LPU_OGRN", F::Text, not345PaperOrS, C(c.paper() || c.S), "ОГРН ЛПУ"),
        el("BIRTHDAY", F::Date, nullptr, always, "День рождения"),
        el("GENDER", F::Integer, nullptr, always, "Пол"),
        el("REASON1", F::Text, not345PaperOrS, paper126OrS, "Причина нетрудоспособности "),
        el("REASON2", F::Text, not345NotE, nullptr, "Дополнительный код"),
        el("REASON3", F::Text, not345NotE, nullptr, "Причина нетрудоспособности (изм.)"),
        el("PARENT_CODE", F::Text, not345NotE, C(c.number("EMPL_FLAG") == 0 && c.t("126") && c.paper()),
           "Номер ЛН, предъявляемого на основном месте работы"),
        el("DATE1", F::Date, not345NotE, C((c.has("REASON3") || c.has("DATE2")) && c.paper()),
           "Дата изменения причины нетрудоспособности, предполагаемая дата родов, дата начала путевки"),
        el("DATE2", F::Date, not345NotE,
           C(c.paper() && ((c.has("DATE1") && (c.within("REASON2", "17") || c.within("REASON2", "18") ||
                                               c.within("REASON2", "19"))) ||
                           c.within("REASON1", "08"))),
           "Дата окончания путевки"),
        el("VOUCHER_NO", F::Text, nullptr, nullptr, "Номер путевки"),
        el("VOUCHER_OGRN", F::Text, not345NotE,
           C(c.has("DATE1") &&
             (c.within("REASON2", "17") || c.within("REASON2", "18") || c.within("REASON2", "19")) && c.paper()),
           "ОГРН санатория или клиники НИИ"),
        el("SERV1_AGE", F::Integer, not2345NotE, C(serv1(c) && !c.has("SERV1_MM")), "Возраст (лет.) (родств. 1)"),
        el("SERV1_MM", F::Integer, not2345NotE, C(serv1(c) && !c.has("SERV1_AGE")), "Возраст (мес.) (родств. 1)"),
        el("SERV1_RELATION_CODE", F::Text, not2345NotE, C(serv1(c) && c.has("SERV1_FIO")), "Родственная связь 1"),
        el("SERV1_FIO", F::Text, not2345NotE, serv1, "ФИО родственника 1"),
        el("SERV1_DAYS", F::Integer, C(!c.t("2345")), nullptr,
           "Количество календарных дней, использованных в текущем году по уходу за родственником 1 (если он "
           "приходится ребенком)"),
        el("SERV2_AGE", F::Integer, not2345NotE, C(serv1(c) && !c.has("SERV2_MM") && c.has("SERV2_FIO")),
           "Возраст (лет.) (родств. 2)"),
        el("SERV2_MM", F::Integer, not2345NotE, C(serv1(c) && !c.has("SERV2_AGE") && c.has("SERV2_FIO")),
           "Возраст (мес.) (родств. 2)"),
        el("SERV2_RELATION_CODE", F::Text, not2345NotE,
           C(!c.t("5") && c.paper() && c.within("REASON1", "09,12,13,14,15") && c.has("SERV2_FIO")),
           "Родственная связь 2"),
        el("SERV2_FIO", F::Text, not2345NotE, nullptr, "ФИО родственника 2"),
        el("SERV2_DAYS", F::Integer, C(!c.t("2345")), nullptr,
           "Количество календарных дней, использованных в текущем году по уходу за родственником 2 (если он "
           "приходится ребенком)"),
        el("PREGN12W_FLAG", F::Integer, C(!c.t("1345") && !c.E), C(c.t("2") && c.paper()),
           "Постановка на учет в ранние сроки беременности (до 12 недель)"),
        el("HOSPITAL_DT1", F::Date, not345NotE, C(c.t("126") && c.paper() && c.has("HOSPITAL_DT2")),
           "Находился в стационаре с"),
        el("HOSPITAL_DT2", F::Date, not345NotE, C(c.t("126") && c.paper() && c.has("HOSPITAL_DT1")),
           "Находился в стационаре по"),
        el("HOSPITAL_BREACH_CODE", F::Text, not345NotE, C(c.has("HOSPITAL_BREACH_DT") && c.paper()),
           "Код нарушения режима"),
        el("HOSPITAL_BREACH_DT", F::Date, not345NotE, C(c.has("HOSPITAL_BREACH_CODE") && c.paper()),
           "Дата нарушения режима"),
        el("MSE_DT1", F::Date, nullptr, nullptr, "Дата направления в бюро МСЭ"),
        el("MSE_DT2", F::Date, nullptr, nullptr, "Дата регистрации документов в бюро МСЭ"),
        el("MSE_DT3", F::Date, nullptr, nullptr, "Дата освидетельствования в бюро МСЭ"),
        el("MSE_INVALID_GROUP", F::Integer, nullptr, nullptr, "Установлена/изменена группа инвалидности"),
        el("MSE_INVALID_DAYS", F::Integer, nullptr, nullptr,
           "Количество календарных дней, используемых в текущем году по нетрудоспособности (только для инвалидов)"),
        el("MSE_RESULT", F::Text, not345NotE,
           C(c.t("126") && c.paper() && !c.has("RETURN_DATE_LPU") && !c.has("OTHER_STATE_DT") &&
             !(c.t("1") && c.is("REASON1", "03"))),
           "Установлен/изменен статус нетрудоспособного "),
        el("TREAT1_DT1", F::Date, not345PaperOrS, paper126OrS, "Дата начала освобождения (врач 1)"),
        el("TREAT1_DT2", F::Date, not345PaperOrS, paper126OrS, "Дата окончания освобождения (врач 1)"),
        el("TREAT1_DOCTOR_ROLE", F::Text, not345PaperOrS, paper126OrS, "Должность врача 1"),
        el("TREAT1_DOCTOR", F::Text, not345PaperOrS, paper126OrS, "ФИО  врача 1"),
        el("TREAT1_DOC_ID", F::Text, nullptr, nullptr, "Ид.номер врача 1"),
        el("TREAT1_DOCTOR2_ROLE", F::Text, nullptr, nullptr, "Должность врача председателя ВК 1"),
        el("TREAT1_CHAIRMAN_VK", F::Text, nullptr, nullptr, "ФИО врача председателя ВК 1"),
        el("TREAT1_DOC2_ID", F::Text, nullptr, nullptr, "Ид.номер врача председателя ВК1"),
        el("TREAT2_DT1", F::Date, not345NotE, C(c.docType != u"5" && c.paper() && c.has("TREAT2_DT2")),
           "Дата начала освобождения (врач 2)"),
        el("TREAT2_DT2", F::Date, not345NotE, treat2, "Дата окончания освобождения (врач 2)"),
        el("TREAT2_DOCTOR_ROLE", F::Text, not345NotE, treat2, "Должность врача 2"),
        el("TREAT2_DOCTOR", F::Text, not345NotE, treat2, "ФИО  врача 2"),
        el("TREAT2_DOC_ID", F::Text, nullptr, nullptr, "Ид.номер врача 2"),
        el("TREAT2_DOCTOR2_ROLE", F::Text, nullptr, nullptr, "Должность врача председателя ВК 2"),
        el("TREAT2_CHAIRMAN_VK", F::Text, nullptr, nullptr, "ФИО врача председателя ВК 2"),
        el("TREAT2_DOC2_ID", F::Text, nullptr, nullptr, "Ид.номер врача председателя ВК2"),
        el("TREAT3_DT1", F::Date, not345NotE, C(c.docType != u"5" && c.paper() && c.has("TREAT3_DT2")),
           "Дата начала освобождения (врач 3)"),
        el("TREAT3_DT2", F::Date, not345NotE, treat3, "Дата окончания освобождения (врач 3)"),
        el("TREAT3_DOCTOR_ROLE", F::Text, not345NotE, treat3, "Должность врача 3"),
        el("TREAT3_DOCTOR", F::Text, not345NotE, treat3, "ФИО  врача 3"),
        el("TREAT3_DOC_ID", F::Text, nullptr, nullptr, "Ид.номер врача 3"),
        el("TREAT3_DOCTOR2_ROLE", F::Text, nullptr, nullptr, "Должность врача председателя ВК 3"),
        el("TREAT3_CHAIRMAN_VK", F::Text, nullptr, nullptr, "ФИО врача председателя ВК 3"),
        el("TREAT3_DOC2_ID", F::Text, nullptr, nullptr, "Ид.номер врача председателя ВК3"),
        el("OTHER_STATE_DT", F::Date, not345NotE,
           C(c.t("126") && c.paper() && c.within("MSE_RESULT", "32,33,34,36")),
           "Дата изменения состояния нетрудоспособного"),
        el("RETURN_DATE_LPU", F::Date, C(!c.t("34") && (!c.E || c.S)),
           C((c.t("126") && c.paper() && !c.has("MSE_RESULT") && !(c.t("1") && c.is("REASON1", "03"))) || c.S),
           "Дата начала работы"),
        el("NEXT_LN_CODE", F::Text, C(!c.t("34") && !c.E), C(c.t("126") && c.paper() && c.is("MSE_RESULT", "31")),
           "Номер следующего ЛН"),
        el("CALC_CONDITION1", F::Text, nullptr, nullptr, "Условия исчисления 1"),
        el("CALC_CONDITION2", F::Text, nullptr, nullptr, "Условия исчисления 2"),
        el("CALC_CONDITION3", F::Text, nullptr, nullptr, "Условия исчисления 3 "),
        el("CODE_NUCLEAR", F::Integer, not34,
           C(c.docType != u"5" && c.conditionsContain("43") && c.has("LIVE_COND")),
           "Код причины радиационного воздействия "),
        el("FORM1_DT", F::Date, C(!c.t("2345")),
           C(c.is("REASON1", "04") || c.is("REASON1", "07") || c.is("REASON3", "04") || c.is("REASON3", "07")),
           "Дата акта формы Н-1"),
        el("RETURN_DATE_EMPL", F::Date, nullptr, nullptr, "Дата начала работы"),
        derived("KRV_PAYMENT_FLAG",
                V(QVariant(c.value("KRV_PAYMENT").toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0"))),
                F::Text, C(!c.t("2345") || c.S), C(c.t("1") || c.S), "Признак наличия оплаты пособия за счет КРВ"),
        el("DT1", F::Date, C(c.t("34") || c.value("KRV_PAYMENT").toDouble() != 0),
           C((c.t("126") && c.value("KRV_PAYMENT").toDouble() != 0) || c.S),
           "Начало периода за который начисляется пособие"),
        el("DT2", F::Date, C(c.t("34") || c.value("KRV_PAYMENT").toDouble() != 0), C(c.has("DT1") || c.S),
           "Конец  периода за который начисляется пособие"),
        el("CALC_DAYS", F::Integer, C(c.within("REASON1", "09")), always, "Количество дней к оплате"),
        ElementRule{"PERIODS_EXCL", nullptr, nullptr, F::Text, C(c.t("16")), nullptr, nullptr, "",
                    RuleKind::ExcludedPeriods, "PERIOD_EXCL", &kExcludedPeriod},
        el("EMPL_PAYMENT", F::Number, nullptr, nullptr, "Сумма пособия средствами работодателя"),
        el("KRV_PAYMENT", F::Number, nullptr, nullptr, "Сумма пособия средствами фонда"),
        el("PAYMENT", F::Number, nullptr, nullptr, "Итого к выдаче"),
        derived("REF_TYPE", V(c.refKind), F::Text, C(c.docType == u"4" && !c.has("O_CERT_NO")), always,
                "Вид справки, подтверждающей рождение ребенка"),
        el("CERT_NO", F::Text, C(!c.has("O_CERT_NO") && !c.t("123")),
           C(!c.has("O_CERT_NO") && (c.docType == u"5" || (c.docType == u"4" && c.refKind.isEmpty()))),
           "Серия и номер свидетельства"),
        el("CERT_DT", F::Date, C(!c.has("O_CERT_NO") && !c.t("123")),
           C(!c.has("O_CERT_NO") && (c.docType == u"5" || (c.docType == u"4" && c.refKind.isEmpty()))),
           "Дата выдачи"),
        el("CERT_BR", F::Date, C(!c.t("123")), C(c.t("45")), "Дата рождения иждивенца"),
        el("CERT_DT_DATE", F::Date, C(!c.t("123")), nullptr, "Дата смерти"),
        el("CERT_SURNAME", F::Text, C(!c.t("123")), C(c.t("45")), "Фамилия"),
        el("CERT_NAME", F::Text, C(!c.t("123")), C(c.t("45")), "Имя"),
        el("CERT_PATRONIMIC", F::Text, nullptr, nullptr, "Отчество"),
        el("REF_24_NO", F::Text, C(c.docType == u"4" && !c.has("O_CERT_NO")), C(c.refKind.isEmpty()),
           "Серия и номер справки Ф24"),
        el("REF_24_DT", F::Date, C(c.docType == u"4" && !c.has("O_CERT_NO")), C(c.refKind.isEmpty()),
           "Дата выдачи справки Ф24"),
        el("O_CERT_NO", F::Text, C((c.docType == u"4" || c.docType == u"5") && c.has("O_CERT_NO")),
           C((c.docType == u"4" && c.refKind.isEmpty()) || (c.docType == u"5" && !c.has("CERT_NO"))),
           "Серия и номер иного документа"),
        el("O_CERT_DT", F::Date, C((c.docType == u"4" || c.docType == u"5") && c.has("O_CERT_NO")),
           C((c.docType == u"4" && c.refKind.isEmpty()) || (c.docType == u"5" && !c.has("CERT_NO"))),
           "Дата выдачи иного документа "),
        el("CHILD_SER", F::Integer, C(!c.t("1234")), C(c.docType == u"5"), "Очередность рождения"),
        el("MH_OUT", F::Integer, C(!c.t("1234")), C(c.docType == u"5"), "Отметка о лишении материнства", "MN_OUT"),
        el("HOLID_ORD_NO", F::Text, C(!c.t("134")), C(c.t("25")),
           "Номер приказа об отпуске по уходу (отпуска по беременности и родам)"),
        el("HOLID_ORD_DT", F::Date, C(!c.t("134")), C(c.t("25")),
           "Дата приказа об отпуске по уходу (отпуска по беременности и родам)"),
        el("HOLID_DT_ST", F::Date, C(!c.t("134")), C(c.t("25")), "Дата начала отпуска"),
        el("HOLID_DT_FN", F::Date, C(!c.t("134")), C(c.t("25")), "Дата окончания отпуска"),
        el("HOLID_CH_ORD_NO", F::Text, C(!c.t("1234")), C(c.docType == u"5" && c.has("HOLID_CH_ORD_DT")),
           "Номер приказа о замене послеродового отпуска"),
        el("HOLID_CH_ORD_DT", F::Date, C(!c.t("1234")), C(c.docType == u"5" && c.has("HOLID_CH_ORD_NO")),
           "Дата приказа о замене послеродового отпуска"),
        el("HOLID_TYPE", F::Integer, C(c.t("5")),
           C(c.t("5") && c.has("HOLID_NO") && c.has("HOLID_DT") && c.has("HOLID_DT_EX")),
           "тип приказа: преждевременный выход/прекращение тр.отношений"),
        el("HOLID_NO", F::Text, C(c.t("5")), C(c.t("5") && c.has("HOLID_TYPE")),
           "Серия и номер приказа о преждевременном выходе, прекращении тр.отношений"),
        el("HOLID_DT", F::Date, C(c.t("5")), C(c.t("5") && c.has("HOLID_TYPE")),
           "Дата выдачи приказа о преждевременном выходе, прекращении тр.отношений"),
        el("HOLID_DT_EX", F::Date, C(c.t("5")), C(c.t("5") && c.has("HOLID_TYPE")),
           "Дата преждевременного выхода/прекращения тр.отношений"),
        el("REF_NPAY_OTHER_NO", F::Text, C(!c.t("1235")), C(c.docType == u"4" && c.has("REF_NPAY_OTHER_DT")),
           "Серия и номер справки о неполучении пособия от другого родителя"),
        el("REF_NPAY_OTHER_DT", F::Date, C(!c.t("1235")), C(c.docType == u"4" && c.has("REF_NPAY_OTHER_NO")),
           "Дата получения справки о неполучении пособия от другого родителя"),
        el("WARD_FLAG", F::Integer, C(!c.t("123")), C(c.t("45") && c.has("WARD_REF_NO") && c.has("WARD_REF_DT")),
           "усыновление/опека"),
        el("WARD_REF_NO", F::Text, C(!c.t("123")), C(c.t("45") && c.has("WARD_FLAG")),
           "Серия и номер справки об усыновлении, опеке"),
        el("WARD_REF_DT", F::Date, C(!c.t("123")), C(c.t("45") && c.has("WARD_FLAG")),
           "Дата выдачи справки об усыновлении, опеке"),
        el("RESP_NO", F::Text, nullptr, C(c.has("RESP_DT")), "Серия и номер справки о передаче в приемную семью"),
        el("RESP_DT", F::Date, nullptr, C(c.has("RESP_NO")), "Дата выдачи справки о передаче в приемную семью"),
        el("REF_FAMILY_NO", F::Text, C(!c.t("1235")), C(c.docType == u"4" && c.has("REF_FAMILY_DT")),
           "Серия и номер справки о передаче в приемную семью"),
        el("REF_FAMILY_DT", F::Date, C(!c.t("1235")), C(c.docType == u"4" && c.has("REF_FAMILY_NO")),
           "Дата выдачи справки о передаче в приемную семью"),
        el("OTHER_CHILD_FLAG_BR", F::Integer, C(c.t("5")),
           C(c.docType == u"5" && c.number("CHILD_SER") >= 2 && c.number("OTHER_CHILD_FLAG_DT") == 0),
           "Наличие документа о рождении другого ребенка"),
        el("OTHER_CHILD_FLAG_DT", F::Integer, C(c.t("5")),
           C(c.docType == u"5" && c.number("CHILD_SER") >= 2 && c.number("OTHER_CHILD_FLAG_BR") == 0),
           "Наличие документа о смерти другого ребенка"),
        el("REF_NPAY_FATHER_NO", F::Text, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_NPAY_FATHER_DT")),
           "Серия и номер справки о неполучении пособия от отца"),
        el("REF_NPAY_FATHER_DT", F::Date, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_NPAY_FATHER_NO")),
           "Дата получения справки о неполучении пособия от отца"),
        el("REF_NPAY_MOTHER_NO", F::Text, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_NPAY_MOTHER_DT")),
           "Серия и номер справки о неполучении пособия от матери"),
        el("REF_NPAY_MOTHER_DT", F::Date, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_NPAY_MOTHER_NO")),
           "Дата получения справки о неполучении пособия от матери"),
        el("REF_NPAY_WORK_NO", F::Text, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_OTW_DT")),
           "Серия и номер справки  о неполучении пособия по другим местам работы", "REF_OTW_NO"),
        el("REF_NPAY_WORK_DT", F::Date, C(!c.t("1234")), C(c.docType == u"5" && c.has("REF_OTW_NO")),
           "Дата получения справки  о неполучении пособия по другим местам работы", "REF_OTW_DT"),
        el("REF_12WEEK_NO", F::Text, C(!c.t("145")), C(c.docType == u"3"),
           "Серия и номер справки о постановке на учет в ранние сроки беременности"),
        el("REF_12WEEK_DT", F::Date, C(!c.t("145")), C(c.docType == u"3"),
           "Дата получения справки о постановке на учет в ранние сроки беременности"),
        ElementRule{"REASON_EMPL", "REASON_EMPL", nullptr, F::Integer, nullptr, C(c.t("69")), "0",
                    "Застрахованное лицо: Пострадавший на другом предприятии"},
        ElementRule{"PERIODS", nullptr, nullptr, F::Text, not34, nullptr, nullptr, "", RuleKind::DowntimePeriods,
                    "PERIOD", &kDowntimePeriod},
        el("EMPL_NOTE", F::Text, nullptr, nullptr, "Иная информация, влияющая на право получения пособия"),
    };
    return r;
}

// Builders of the edits of the older tables.
struct Edit : RuleEdit {
    Edit(Op o, const char *name, int n = 1) {
        op = o;
        at = name;
        occurrence = n;
    }
    Edit &guard(Condition c) {
        setWritten = true;
        written = c;
        return *this;
    }
    Edit &requiredWhen(Condition c) {
        setRequired = true;
        required = c;
        return *this;
    }
    Edit &from(const char *f) {
        field = f;
        return *this;
    }
    Edit &from(Derivation d, Format f) {
        derive = d;
        setFormat = true;
        format = f;
        return *this;
    }
    Edit &named(const char *text) {
        caption = text;
        return *this;
    }
};

Edit change(const char *at, int occurrence = 1) { return Edit(RuleEdit::Op::Change, at, occurrence); }
Edit removeRow(const char *at, int occurrence = 1) { return Edit(RuleEdit::Op::Remove, at, occurrence); }
Edit after(const char *at, std::vector<ElementRule> rules) {
    Edit e(RuleEdit::Op::InsertAfter, at);
    e.rules = std::move(rules);
    return e;
}

QVariant blankWhenEmpty(const RowContext &c, const char *field) {
    return c.filled(field) ? c.value(field) : QVariant(QStringLiteral(" "));
}
// CERT_TYPE cut to two characters; a null CERT_TYPE reads as the empty text.
QString certType2(const RowContext &c) { return c.text("CERT_TYPE").left(2); }
// The age's months as text, made empty when the age in years holds a value other than "0".
QVariant monthsUnlessYears(const RowContext &c, const char *months, const char *years) {
    if (c.has(years) && c.text(years) != u"0")
        return QString();
    return c.text(months);
}
bool voucherReason(const RowContext &c) {
    return c.within("REASON2", "17") || c.within("REASON2", "18") || c.within("REASON2", "19");
}
bool care09(const RowContext &c) { return !c.t("5") && c.within("REASON1", "09,12,13,14,15"); }
bool exception03(const RowContext &c) { return c.t("1") && c.is("REASON1", "03"); }
const Condition kind126 = C(c.t("126"));
const Condition treat2Of176 = C(c.docType != u"5" && c.has("TREAT2_DT1"));
const Condition treat3Of176 = C(c.docType != u"5" && c.has("TREAT3_DT1"));
const Condition refOf176 = C(c.docType == u"4" && certType2(c) != u"35");
const Condition otherDocOf176 = C((c.docType == u"4" || c.docType == u"5") && certType2(c) == u"35");
const Condition certOf176 =
    C(!c.has("O_CERT_NO") && (c.docType == u"5" || (c.docType == u"4" && certType2(c).isEmpty())));
const Condition otherDocOf175 =
    C((c.docType == u"4" && !c.has("CERT_TYPE")) || (c.docType == u"5" && !c.has("CERT_NO")));
const Condition child5 = C(c.docType == u"5");

// Version 1.7.6: 1.7.7 with its differences undone. Its profile has no flags E and S (both read
// False), which turns every guard and condition that names them into the 1.7.6 rule; what is
// left are the paper-certificate tests of LN_TYPE and the rules 1.7.7 changed otherwise.
std::vector<RuleEdit> edits176() {
    using F = Format;
    return {
        change("RESIDENT_CODE")
            .requiredWhen(C(c.t("16") && c.has("IS_RESIDENT") &&
                            (c.number("IS_RESIDENT") == 0 || c.number("IS_RESIDENT") == 2))),
        change("ID_DEPT").requiredWhen(nullptr),
        removeRow("ID1_FN_DT"),
        removeRow("ID3_TYPE"),
        removeRow("ID3_NO"),
        removeRow("ID3_DT"),
        change("ADDR_GUID").from(V(blankWhenEmpty(c, "ADDR_GUID")), F::Text),
        removeRow("ADDR_PLAN"),
        change("POST_INDEX").requiredWhen(C(c.number("PAYMENT_TYPE") == 0 && !c.has("ADDR_GUID"))),
        removeRow("PERSON_PHONE"),
        change("ADDR2_GUID").from(V(blankWhenEmpty(c, "ADDR2_GUID")), F::Text),
        removeRow("ADDR2_PLAN"),
        change("POST_INDEX2")
            .requiredWhen(C(c.t("123456") && c.number("IS_RESIDENT") == 1 && !c.has("ADDR2_GUID"))),
        change("PREV_LN_CODE").requiredWhen(C(c.text("PRIMARY_FLAG") == u"0")),
        change("LN_TYPE").named("Первичный или продолжение"),
        change("PRIMARY_FLAG").requiredWhen(kind126),
        change("DUPLICATE_FLAG").requiredWhen(kind126),
        removeRow("CHANGE_LN"),
        change("LN_DATE").requiredWhen(kind126),
        change("LPU_NAME").requiredWhen(always),
        change("LPU_OGRN").requiredWhen(always),
        change("REASON1").requiredWhen(kind126),
        change("PARENT_CODE").requiredWhen(C(c.number("EMPL_FLAG") == 0 && c.t("126"))),
        change("DATE1").requiredWhen(C(c.has("REASON3") || c.has("DATE2"))),
        change("DATE2").requiredWhen(C((c.has("DATE1") && voucherReason(c)) || c.within("REASON1", "08"))),
        change("VOUCHER_OGRN").requiredWhen(C(c.has("DATE1") && voucherReason(c))),
        change("SERV1_AGE").requiredWhen(C(care09(c) && !c.has("SERV1_MM"))),
        change("SERV1_MM").requiredWhen(C(care09(c) && !c.has("SERV1_AGE"))),
        change("SERV1_RELATION_CODE").requiredWhen(C(care09(c))),
        change("SERV1_FIO").requiredWhen(C(care09(c))),
        change("SERV1_DAYS")
            .named("Количество календарных дней, использованных в текущем году по уходу за  родственником 1 (если "
                   "он приходится ребенком)"),
        change("SERV2_AGE").requiredWhen(C(care09(c) && c.has("SERV2_FIO"))),
        change("SERV2_MM").from(V(monthsUnlessYears(c, "SERV2_MM", "SERV2_AGE")), F::Text).requiredWhen(nullptr),
        change("SERV2_RELATION_CODE").requiredWhen(C(care09(c) && c.has("SERV2_FIO"))),
        change("SERV2_DAYS")
            .named("Количество календарных дней, использованных в текущем году по уходу за  родственником 2 (если "
                   "он приходится ребенком)"),
        change("PREGN12W_FLAG").requiredWhen(C(c.t("23"))),
        change("HOSPITAL_DT1").requiredWhen(C(c.t("126") && c.has("HOSPITAL_DT2"))),
        change("HOSPITAL_DT2").requiredWhen(C(c.t("126") && c.has("HOSPITAL_DT1"))),
        change("HOSPITAL_BREACH_CODE").requiredWhen(C(c.has("HOSPITAL_BREACH_DT"))),
        change("HOSPITAL_BREACH_DT").requiredWhen(C(c.has("HOSPITAL_BREACH_CODE"))),
        change("MSE_RESULT")
            .requiredWhen(C(c.t("126") && !c.has("RETURN_DATE_LPU") && !c.has("OTHER_STATE_DT") && !exception03(c))),
        change("TREAT1_DT1").requiredWhen(kind126),
        change("TREAT1_DT2").requiredWhen(kind126),
        change("TREAT1_DOCTOR_ROLE").requiredWhen(kind126),
        change("TREAT1_DOCTOR").requiredWhen(kind126),
        change("TREAT2_DT1").requiredWhen(C(c.docType != u"5" && c.has("TREAT2_DT2"))),
        change("TREAT2_DT2").requiredWhen(treat2Of176),
        change("TREAT2_DOCTOR_ROLE").requiredWhen(treat2Of176),
        change("TREAT2_DOCTOR").requiredWhen(treat2Of176),
        change("TREAT3_DT1").requiredWhen(C(c.docType != u"5" && c.has("TREAT3_DT2"))),
        change("TREAT3_DT2").requiredWhen(treat3Of176),
        change("TREAT3_DOCTOR_ROLE").requiredWhen(treat3Of176),
        change("TREAT3_DOCTOR").requiredWhen(treat3Of176),
        change("OTHER_STATE_DT").requiredWhen(C(c.t("126") && c.within("MSE_RESULT", "32,33,34,36"))),
        change("RETURN_DATE_LPU").requiredWhen(C(c.t("126") && !c.has("MSE_RESULT") && !exception03(c))),
        change("NEXT_LN_CODE").requiredWhen(C(c.t("126") && c.is("MSE_RESULT", "31"))),
        change("FORM1_DT").requiredWhen(C(c.is("REASON1", "04") && !c.is("REASON3", "02"))),
        removeRow("PERIODS_EXCL"),
        after("CALC_DAYS",
              {el("DT2_FACT", F::Date, nullptr, nullptr, "Дата фактического окончания периода выплат пособия")}),
        change("REF_TYPE").from(V(certType2(c)), F::Text).guard(refOf176),
        change("CERT_NO").requiredWhen(certOf176),
        change("CERT_DT").requiredWhen(certOf176),
        change("REF_24_NO").guard(refOf176).requiredWhen(always),
        change("REF_24_DT").guard(refOf176).requiredWhen(always),
        change("O_CERT_NO").guard(otherDocOf176).requiredWhen(always),
        change("O_CERT_DT").guard(otherDocOf176).requiredWhen(always),
        change("HOLID_ORD_NO").guard(C(!c.t("1234"))).requiredWhen(child5).named("Номер приказа об отпуске по уходу"),
        change("HOLID_ORD_DT").guard(C(!c.t("1234"))).requiredWhen(child5).named("Дата приказа об отпуске по уходу"),
        change("HOLID_DT_ST").guard(C(!c.t("1234"))).requiredWhen(child5),
        change("HOLID_DT_FN").guard(C(!c.t("1234"))).requiredWhen(child5),
        removeRow("EMPL_NOTE"),
    };
}

// Version 1.7.5: 1.7.6 without its changes of the address pairs, the birth documents, the hospital
// and status rules, the five captions and the statement from other places of work.
std::vector<RuleEdit> edits175() {
    const Condition post0 = C(c.number("PAYMENT_TYPE") == 0);
    const Condition registered = C(c.t("123456") && c.number("IS_RESIDENT") == 1);
    const Condition otherChild = C(c.docType == u"5" && c.number("CHILD_SER") > 1);
    return {
        change("ADDR_GUID").requiredWhen(post0),
        change("ADDR_KLADR").from("ADDR_KLADR").requiredWhen(post0),
        change("POST_INDEX").requiredWhen(post0),
        change("ADDR2_GUID").requiredWhen(registered),
        change("ADDR2_KLADR").from("ADDR2_KLADR").requiredWhen(registered),
        change("POST_INDEX2").requiredWhen(registered),
        change("BASE_AVG_DAILY_SAL").named("Средний дневной заработок"),
        change("INSUR_YY").named("Страховой стаж (лет)"),
        change("INSUR_MM").named("Страховой стаж (мес.)"),
        change("NOT_INSUR_YY").named("Не страховой период (лет)"),
        change("NOT_INSUR_MM").named("Не страховой период (мес.)"),
        change("DATE2").requiredWhen(C((c.has("DATE1") && voucherReason(c)) || c.within("REASON1", "08") ||
                                       c.within("REASON3", "08"))),
        change("HOSPITAL_DT1").requiredWhen(C(care09(c) && c.has("HOSPITAL_DT2"))),
        change("HOSPITAL_DT2").requiredWhen(C(care09(c) && c.has("HOSPITAL_DT1"))),
        change("MSE_RESULT").requiredWhen(C(c.t("126") && !c.has("RETURN_DATE_LPU") && !c.has("OTHER_STATE_DT"))),
        change("RETURN_DATE_LPU").requiredWhen(C(c.t("126") && !c.has("MSE_RESULT"))),
        change("REF_TYPE").guard(C(c.docType == u"4" && !c.filled("O_CERT_NO"))),
        change("CERT_NO").guard(C(!c.has("O_CERT_NO") && !c.t("1234"))).requiredWhen(child5),
        change("CERT_DT").guard(C(!c.has("O_CERT_NO") && !c.t("1234"))).requiredWhen(child5),
        change("REF_24_NO").guard(C(!c.t("1235"))).requiredWhen(C(c.has("CERT_TYPE"))),
        change("REF_24_DT").guard(C(!c.t("1235"))).requiredWhen(C(c.has("CERT_TYPE"))),
        change("O_CERT_NO").guard(C(!c.t("123"))).requiredWhen(otherDocOf175),
        change("O_CERT_DT").guard(C(!c.t("123"))).requiredWhen(otherDocOf175),
        change("OTHER_CHILD_FLAG_BR").requiredWhen(otherChild),
        change("OTHER_CHILD_FLAG_DT").requiredWhen(otherChild),
        removeRow("REF_NPAY_WORK_NO"),
        removeRow("REF_NPAY_WORK_DT"),
    };
}

// Version 1.7.4: 1.7.5 without the address identifiers, the paper type, the orders of an early
// return and the foster family's statement, and with the card flag, the salary, the maternity
// period and the calculation method back.
std::vector<RuleEdit> edits174() {
    using F = Format;
    const Condition changedYears = C(c.t("125") && c.number("CALC_METHOD") == 1);
    const Condition noSalary = C(c.t("1256") && !c.filled("ROLE_WAGE"));
    const Condition otherChild =
        C(c.docType == u"5" && c.number("CHILD_SER") > 1 && c.number("CALC_METHOD") == 1);
    return {
        removeRow("ADDR_GUID"),
        change("PAYMENT_TYPE").guard(C(c.number("PAYMENT_TYPE") != 3)),
        after("ACCOUNT", {derived("PAYCARD_FLAG", V(QString::fromLatin1(c.filled("PAYCARD_NUM") ? "1" : "0")), F::Text,
                                  C(c.number("PAYMENT_TYPE") == 1), always, "Наличие карты МИР")}),
        removeRow("PAYCARD_NUM", 2),
        removeRow("ADDR2_GUID"),
        after("WORK_CONTRACT_FINISH_DT",
              {el("ROLE_WAGE", F::Number, C(!c.t("134")),
                  C(c.t("25") && c.number("CALC_METHOD") == 0 && !c.has("BASE_AVG_SAL")),
                  "Застрахованное лицо: Должостной оклад")}),
        change("BASE_AVG_SAL").requiredWhen(C(c.t("1256") && !c.has("ROLE_WAGE"))),
        change("YEAR_CHANGE_FLAG").requiredWhen(C(c.number("CALC_METHOD") == 1)),
        change("YEAR1").requiredWhen(changedYears),
        change("YEAR2").requiredWhen(changedYears),
        change("BASE_SUM1").requiredWhen(noSalary),
        change("BASE_SUM2").requiredWhen(noSalary),
        after("LIVE_COND",
              {el("CALC_MH_PERIOD_START", F::Date, C(!c.t("134")), C(c.t("25") && c.number("CALC_METHOD") == 0),
                  "Расчетный период для пособий по материнству: дата с"),
               el("CALC_MH_PERIOD_FINISH", F::Date, C(!c.t("134")),
                  C(c.t("25") && c.number("CALC_METHOD") == 0 && c.has("CALC_MH_PERIOD_START")),
                  "Расчетный период для пособий по материнству: дата по")}),
        removeRow("LN_TYPE"),
        change("SERV1_AGE").requiredWhen(C(care09(c))),
        change("SERV1_MM").from(V(monthsUnlessYears(c, "SERV1_MM", "SERV1_AGE")), F::Text).requiredWhen(nullptr),
        change("MSE_RESULT")
            .requiredWhen(C(c.t("126") && !c.has("RETURN_DATE_LPU") && !c.has("OTHER_STATE_DT") && !exception03(c))),
        change("RETURN_DATE_LPU").requiredWhen(C(c.t("126") && !c.has("MSE_RESULT") && !exception03(c))),
        after("NEXT_LN_CODE", {el("CALC_METHOD", F::Integer, nullptr, always, "Расчёт по закону соотв. года")}),
        removeRow("HOLID_TYPE"),
        removeRow("HOLID_NO"),
        removeRow("HOLID_DT"),
        removeRow("HOLID_DT_EX"),
        removeRow("RESP_NO"),
        removeRow("RESP_DT"),
        change("OTHER_CHILD_FLAG_BR").guard(C(!c.t("1234"))).requiredWhen(otherChild),
        change("OTHER_CHILD_FLAG_DT").guard(C(!c.t("1234"))).requiredWhen(otherChild),
    };
}

// Version 1.7.3: the card elements are 1.7.4's alone.
std::vector<RuleEdit> edits173() { return {removeRow("PAYCARD_FLAG"), removeRow("PAYCARD_NUM")}; }

// Version 1.7.2: the rules that 1.7.3 widened, as they were.
std::vector<RuleEdit> edits172() {
    const Condition registered = C(c.t("16") && c.number("IS_RESIDENT") == 1);
    return {
        change("ADDR2_KLADR").requiredWhen(registered),
        change("POST_INDEX2").requiredWhen(registered),
        change("BASE_CALC_DAYS").requiredWhen(C(c.t("25") && c.number("CALC_METHOD") == 0)),
        change("LIVE_COND_FLAG").guard(C(!c.t("1234"))),
        change("LIVE_COND").guard(C(!c.t("12346"))),
        // The voucher's number follows the rule of DATE2.
        change("VOUCHER_NO")
            .guard(C(!c.t("345")))
            .requiredWhen(C((c.has("DATE1") && voucherReason(c)) || c.within("REASON1", "08") ||
                            c.within("REASON3", "08"))),
    };
}

// Version 1.7.1: before the living conditions, the payment flag, the other documents and the
// reference kind. The required-when of PARENT_CODE, DATE1, DATE2 and VOUCHER_NO stays 1.7.2's.
std::vector<RuleEdit> edits171() {
    using F = Format;
    const Condition changedYears = C(c.t("1256") && c.number("CALC_METHOD") == 1);
    return {
        change("YEAR1").requiredWhen(changedYears),
        change("YEAR2").requiredWhen(changedYears),
        change("BASE_SUM1").requiredWhen(changedYears),
        change("BASE_SUM2").requiredWhen(changedYears),
        removeRow("LIVE_COND_FLAG"),
        removeRow("LIVE_COND"),
        removeRow("KRV_PAYMENT_FLAG"),
        change("DT1").guard(nullptr).requiredWhen(kind126),
        change("DT2").guard(nullptr).requiredWhen(kind126),
        after("PAYMENT", {derived("CERT_TYPE", V(certType2(c)), F::Text, nullptr, C(c.docType == u"4"),
                                  "Вид документа, подтверждающего рождение ребенка")}),
        removeRow("REF_TYPE"),
        change("CERT_NO").guard(nullptr),
        change("CERT_DT").guard(nullptr),
        change("CERT_BR").requiredWhen(child5),
        change("CERT_SURNAME").requiredWhen(child5),
        change("CERT_NAME").requiredWhen(child5),
        change("CERT_PATRONIMIC").requiredWhen(child5),
        removeRow("O_CERT_NO"),
        removeRow("O_CERT_DT"),
        change("REF_NPAY_OTHER_NO").requiredWhen(C(c.t("45") && c.has("REF_NPAY_OTHER_DT"))),
        change("REF_NPAY_OTHER_DT").requiredWhen(C(c.t("45") && c.has("REF_NPAY_OTHER_NO"))),
        change("REF_FAMILY_NO").requiredWhen(C(c.t("45") && c.has("REF_FAMILY_DT"))),
        change("REF_FAMILY_DT").requiredWhen(C(c.t("45") && c.has("REF_FAMILY_NO"))),
    };
}

// Version 1.7: the average earnings are the sum of the two years.
std::vector<RuleEdit> edits17() {
    return {change("BASE_AVG_SAL")
                .from(V(c.value("BASE_SUM1").toDouble() + c.value("BASE_SUM2").toDouble()), Format::Number)
                .guard(nullptr)};
}

// The short register of 1.7.2: its rows without the person's name and the certificate's details.
std::vector<RuleEdit> editsShort() {
    std::vector<RuleEdit> edits;
    for (const char *name :
         {"SURNAME", "NAME", "PATRONIMIC", "PREV_LN_CODE", "PRIMARY_FLAG", "DUPLICATE_FLAG", "LN_DATE", "LPU_NAME",
          "LPU_ADDRESS", "LPU_OGRN", "BIRTHDAY", "GENDER", "REASON1", "REASON2", "REASON3", "PARENT_CODE", "DATE1",
          "DATE2", "VOUCHER_NO", "VOUCHER_OGRN", "SERV1_AGE", "SERV1_MM", "SERV1_RELATION_CODE", "SERV1_FIO",
          "SERV2_AGE", "SERV2_MM", "SERV2_RELATION_CODE", "SERV2_FIO", "PREGN12W_FLAG", "HOSPITAL_DT1", "HOSPITAL_DT2",
          "HOSPITAL_BREACH_CODE", "HOSPITAL_BREACH_DT", "MSE_DT1", "MSE_DT2", "MSE_DT3", "MSE_INVALID_GROUP",
          "MSE_RESULT", "TREAT1_DT1", "TREAT1_DT2", "TREAT1_DOCTOR_ROLE", "TREAT1_DOCTOR", "TREAT1_DOC_ID",
          "TREAT1_DOCTOR2_ROLE", "TREAT1_CHAIRMAN_VK", "TREAT1_DOC2_ID", "TREAT2_DT1", "TREAT2_DT2",
          "TREAT2_DOCTOR_ROLE", "TREAT2_DOCTOR", "TREAT2_DOC_ID", "TREAT2_DOCTOR2_ROLE", "TREAT2_CHAIRMAN_VK",
          "TREAT2_DOC2_ID", "TREAT3_DT1", "TREAT3_DT2", "TREAT3_DOCTOR_ROLE", "TREAT3_DOCTOR", "TREAT3_DOC_ID",
          "TREAT3_DOCTOR2_ROLE", "TREAT3_CHAIRMAN_VK", "TREAT3_DOC2_ID", "OTHER_STATE_DT", "RETURN_DATE_LPU",
          "NEXT_LN_CODE"})
        edits.push_back(removeRow(name));
    return edits;
}

#undef C
#undef V

} // namespace

const std::vector<ElementRule> &Rows177() {
    static const std::vector<ElementRule> rows = build177();
    return rows;
}

const std::vector<ElementRule> *RowsOf(const QString &code, bool shortRegister) {
    // Each table from the one after it; built once, on first use.
    static const std::vector<ElementRule> rows176 = ApplyEdits(Rows177(), edits176());
    static const std::vector<ElementRule> rows175 = ApplyEdits(rows176, edits175());
    static const std::vector<ElementRule> rows174 = ApplyEdits(rows175, edits174());
    static const std::vector<ElementRule> rows173 = ApplyEdits(rows174, edits173());
    static const std::vector<ElementRule> rows172 = ApplyEdits(rows173, edits172());
    static const std::vector<ElementRule> rows172Short = ApplyEdits(rows172, editsShort());
    static const std::vector<ElementRule> rows171 = ApplyEdits(rows172, edits171());
    static const std::vector<ElementRule> rows17 = ApplyEdits(rows171, edits17());
    if (code == u"177")
        return &Rows177();
    if (code == u"176")
        return &rows176;
    if (code == u"175")
        return &rows175;
    if (code == u"174")
        return &rows174;
    if (code == u"173")
        return &rows173;
    if (code == u"172")
        return shortRegister ? &rows172Short : &rows172;
    if (code == u"171")
        return &rows171;
    if (code == u"17")
        return &rows17;
    return nullptr;
}

} // namespace Benefits::Register
