#include "person_rules.h"

#include <core/data/checks.h>
#include <platform/ui/message_box.h>

#include <QStringList>

namespace Refbooks::Insured {
namespace {

const QString LfCr = QStringLiteral("\n\r");

bool isNull(const QVariant &v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

QString residentHistoryLine(int code, const QDateTime &at) {
    QString label;
    switch (code) {
    case 0: label = QStringLiteral(" [НЕ резидент]"); break;
    case 1: label = QStringLiteral(" [Резидент]"); break;
    case 2: label = QStringLiteral(" [НЕ резидент, высококвалифицированный специалист]"); break;
    default: return {};
    }
    return QStringLiteral("\r\n") + at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + label;
}

QString nonResidentQuestion() {
    return QStringLiteral("Налоговыми резидентами признаются физические лица*,\n\r"
                          "фактически находящиеся в Российской Федерации не менее\n\r"
                          "183 календарных дней в течение 12 следующих подряд месяцев.\n\r"
                          "Период нахождения физического лица в Российской Федерации\n\r"
                          "не прерывается на периоды его выезда за пределы территории\n\r"
                          "Российской Федерации для краткосрочного (менее шести месяцев)\n\r"
                          "лечения или обучения, а также для исполнения трудовых или\n\r"
                          "иных обязанностей, связанных с выполнением работ (оказанием\n\r"
                          "услуг) на морских месторождениях углеводородного сырья.\n\r\n\r"
                          "Подтверждаете выбор? ");
}

PersonCheck checkPersonBeforePost(PersonRecord &record, const PersonCheckContext &context) {
    using O = PersonCheck::Outcome;
    QString missing;
    const auto need = [&](const QVariant &v, const char *label) {
        if (isNull(v))
            missing += QString::fromUtf8(label) + LfCr;
    };
    need(record.surname, "[Фамилия]");
    need(record.fstname, "[Имя]");
    need(record.birthday, "[День рождения]");
    need(record.sex, "[Пол]");
    need(record.isResident, "[Резидент]");
    need(record.snils, "[СНИЛС]");
    if (!missing.isEmpty())
        return {O::Rejected, QStringLiteral("Необходимо ввести обязательные поля. ") + LfCr + missing};

    const QString snils = record.snils.toString();
    if (snils.size() < 14)
        return {O::Failed, QStringLiteral("Ошибка ввода поля СНИЛС")};
    if (record.inn == QLatin1String("000000000000"))
        return {O::Failed, QStringLiteral("Ошибка ввода поля ИНН")};

    const int resident = record.isResident.toInt();
    if (resident == 0) {
        if (context.citizenByDocuments && context.citizenByDocuments(record.id))
            return {O::Rejected, QStringLiteral("Гражданин РФ не может быть нерезидентом.")};
        if (!context.confirmNonResident || !context.confirmNonResident())
            return {O::Rejected, QString()};
    }

    QString digits;
    if (context.controlDigits) {
        const QString m = context.controlDigits(snils, QStringLiteral("SNILS"));
        if (!m.isEmpty())
            digits += m + LfCr + LfCr;
        if (!record.inn.isEmpty()) {
            const QString mi = context.controlDigits(record.inn, QStringLiteral("INN"));
            if (!mi.isEmpty())
                digits += mi + LfCr + LfCr;
        }
    }
    if (!digits.isEmpty())
        return {O::Aborted, digits};

    if (resident != context.savedResidentCode || context.newRecord)
        record.residentHistory += residentHistoryLine(resident, context.now);
    return {};
}

bool isCitizenPassportType(const QString &typeCode) { return typeCode.trimmed() == QLatin1String("21"); }

RuleMessage checkDocumentBeforePost(DocumentRecord &doc, const QString &typeCode, bool residence) {
    using namespace Platform::Ui;
    if (residence && doc.dept.isEmpty())
        doc.dept = QStringLiteral(" ");
    doc.num = doc.serDoc + QLatin1Char(' ') + doc.numDoc;
    if (!isCitizenPassportType(typeCode))
        return {};
    if (doc.serDoc.size() != 5 || doc.serDoc.count(QLatin1Char(' ')) != 1)
        return {QStringLiteral("Неправильный номер серии паспорта гражданина РФ."), Mb::IconInformation};
    if (doc.numDoc.size() != 6 || doc.numDoc.contains(QLatin1Char(' ')))
        return {QStringLiteral("Неправильный номер паспорта гражданина РФ."), Mb::IconInformation};
    if (isNull(doc.dateDoc))
        return {QStringLiteral("Необходимо заполнить поле: Дата выдачи*"), Mb::IconError};
    if (doc.dept.isEmpty())
        return {QStringLiteral("Необходимо заполнить поле: Кем выдан*"), Mb::IconError};
    return {};
}

void normalizeAddressBeforePost(QString &index, QString &address) {
    if (index.isEmpty() || index == QLatin1String("000000")) {
        index = QStringLiteral("000000");
        address = QStringLiteral("000000");
    }
}

RuleMessage checkReferenceBeforePost(const ReferenceRecord &ref, const QDate &today) {
    using namespace Platform::Ui;
    struct Rule {
        const char *code;
        int field; // 0 names, 1 bdate, 2 edate
        const char *message;
    };
    static const Rule rules[] = {
        {"DEA", 0, "Для Свидетельства о смерти небходимо заполнить поля Фамилия и Имя"},
        {"DEA", 2, "Для Свидетельства о смерти небходимо заполнить поле Действие ПО (Дата смерти)"},
        {"BIR", 0, "Для Свидетельства о рождении небходимо заполнить поля Фамилия и Имя"},
        {"BIR", 1, "Для Свидетельства о рождении небходимо заполнить поле Действие С (Дата рождения)"},
        {"13", 0, "Для копии документа, подтверждающего рождение ребенка, выданного компетентным органом "
                  "иностранного государства, заверенной работодателем, небходимо заполнить поля Фамилия и Имя"},
        {"24", 0, "Для Справки о рождении ребенка, выданной органами ЗАГСа формы 24, небходимо заполнить поля Фамилия и Имя"},
        {"25", 0, "Для Справки о рождении ребенка, выданной органами ЗАГСа формы 25, небходимо заполнить поля Фамилия и Имя"},
        {"26", 0, "Для Справки о рождении ребенка, выданной органами ЗАГСа формы 26, небходимо заполнить поля Фамилия и Имя"},
        {"35", 0, "Для Иного документа, подтверждающего рождение ребенка, небходимо заполнить поля Фамилия и Имя"},
    };
    for (const Rule &r : rules) {
        if (ref.kindCode != QLatin1String(r.code))
            continue;
        const bool missing = r.field == 0 ? (isNull(ref.name1) || isNull(ref.name2))
                             : r.field == 1 ? isNull(ref.bdate) : isNull(ref.edate);
        if (missing)
            return {QString::fromUtf8(r.message), Mb::IconInformation};
    }
    if (!isNull(ref.dateIssue) && ref.dateIssue.toDate() > today)
        return {QStringLiteral("Дата выдачи не может быть позднее текущей даты"), Mb::IconError};
    return {};
}

RuleMessage checkOrderBeforePost(const QString &typeName, const QVariant &bdate) {
    if ((typeName.contains(QStringLiteral("Приказ о преждевременном выходе на работу"))
         || typeName.contains(QStringLiteral("Приказ о прекращении трудовых отношений")))
        && isNull(bdate))
        return {QStringLiteral("Дата преждевременного выхода/прекращения трудовых отношений должна быть заполнена в ячейке: Начало "),
                Platform::Ui::Mb::IconError};
    return {};
}

bool isSettlementCentreBik(const QString &bik) {
    if (bik.size() <= 3)
        return false;
    const QStringView tail = QStringView(bik).right(3);
    return tail == u"000" || tail == u"001" || tail == u"002";
}

QString accountCheckCode(const QVariant &account, const QVariant &bik, const QVariant &correspondent) {
    if (!isNull(bik) && isSettlementCentreBik(bik.toString()))
        return !isNull(correspondent) ? QStringLiteral("KSBIK") : QString();
    return !isNull(account) && !isNull(bik) ? QStringLiteral("RSBIK") : QString();
}

RuleMessage checkPayCardBeforePost(const QString &number) {
    if (number.isEmpty())
        return {};
    if (Core::CheckLuhn(number) && Core::CheckMirCard(number))
        return {};
    return {Core::payCardRefusal(), Platform::Ui::Mb::IconError};
}

RuleMessage checkOtherOrgInn(const QString &inn) {
    if ((inn.size() == 10 || inn.size() == 12) && inn != QLatin1String("0000000000")
        && inn != QLatin1String("000000000000"))
        return {};
    return {QStringLiteral("Ошибка ввода поля ИНН"), Platform::Ui::Mb::IconError};
}

} // namespace Refbooks::Insured
