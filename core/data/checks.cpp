#include "checks.h"

#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

namespace Core {

namespace {

bool allDigits(const QString &text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool CheckLuhn(const QString &number) {
    if (number.size() <= 15 || !allDigits(number))
        return false;
    int sum = 0;
    for (int p = 1; p <= number.size(); ++p) {
        const int digit = number.at(number.size() - p).digitValue();
        if (p % 2 == 1) {
            sum += digit;
        } else {
            const int doubled = digit * 2;
            sum += doubled < 10 ? doubled : doubled % 10 + 1;
        }
    }
    return sum % 10 == 0 && sum != 0;
}

bool CheckMirCard(const QString &number) {
    if (number.startsWith(QLatin1Char('0')))
        return false;
    if (number.size() < 16 || number.size() > 19)
        return false;
    if (number == QString(16, QLatin1Char('8')))
        return false;
    return true;
}

QString payCardRefusal() {
    return QStringLiteral("Номер предоставленной платежной карты не соответствует № платежной карты (МИР), "
                          "являющейся национальным платежным инструментом.");
}

QString controlDigitsLabel(const QString &fieldCode, int kind) {
    if (fieldCode == u"OGRN" && kind == 1)
        return QStringLiteral("ОГРН ЛПУ");
    if (fieldCode == u"OGRN" && kind == 2)
        return QStringLiteral("ОГРН санатория");
    if (fieldCode == u"OGRN" && kind == 3)
        return QStringLiteral("ОГРН страхователя");
    if (fieldCode == u"INN" && kind == 1)
        return QStringLiteral("ИНН страхователя");
    static const struct {
        const char16_t *code;
        const char16_t *label;
    } labels[] = {
        {u"INN", u"ИНН"},
        {u"OGRN", u"ОГРН"},
        {u"OKPO", u"ОКПО"},
        {u"RSBIK", u"Расчетный счет"},
        {u"KSBIK", u"Корреспондентский счет"},
        {u"HL", u"Номер ЛН"},
        {u"SNILS", u"СНИЛС"},
    };
    for (const auto &l : labels)
        if (fieldCode == QStringView(l.code))
            return QString::fromUtf16(l.label);
    return fieldCode;
}

ControlCheck CheckControlDigits(Platform::Db::Transaction &transaction, const QString &value,
                                const QString &extra, const QString &fieldCode, int kind, QString &message) {
    message.clear();
    const QString label = controlDigitsLabel(fieldCode, kind);
    // A failed check must not let the value through: the user sees the error once and the post
    // is refused with a message of its own.
    const QString refusal = QStringLiteral("Не удалось проверить контрольное значение параметра [") + label +
                            QLatin1Char(']');
    QVariant result;
    try {
        Platform::Ui::TReadQuery q(
            QStringLiteral("select result, msg from pr_check_control_digital(:VAL, :CODE, 0, :EXTRA)"),
            transaction, false, false);
        q.query().setParam(QStringLiteral("VAL"), value);
        q.query().setParam(QStringLiteral("CODE"), fieldCode);
        q.query().setParam(QStringLiteral("EXTRA"), extra);
        if (!q.query().execute()) { // the error hook has shown it and swallowed it
            message = refusal;
            return ControlCheck::ErrorShown;
        }
        result = q.FieldValue(QStringLiteral("RESULT"));
    } catch (const Platform::Db::AlreadyShownError &) {
        message = refusal;
        return ControlCheck::ErrorShown;
    } catch (const std::exception &e) {
        const auto *dbError = dynamic_cast<const Platform::Db::Error *>(&e);
        Platform::Ui::ShowMessageBox(dbError ? dbError->message() : QString::fromUtf8(e.what()),
                                     QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
        message = refusal;
        return ControlCheck::ErrorShown;
    }
    if (result.isValid() && !result.isNull() && result.toInt() == 0)
        message = QStringLiteral("Неправильное контрольное значение параметра [") + label + QLatin1Char(']');
    if (value.left(11) == u"000-000-600" && label == u"СНИЛС")
        message.clear();
    return message.isEmpty() ? ControlCheck::Passed : ControlCheck::Failed;
}

} // namespace Core
