#include "case_calculation.h"

#include <benefits/case/case_record.h>
#include <benefits/validation/check_hl_record.h>
#include <benefits/validation/hl_dates.h>
#include <core/data/main_data_module.h>
#include <core/shell/action_module.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QCoreApplication>

namespace Benefits {

using Platform::Db::DataSet;
using Platform::Text::Currency;
using Platform::Text::Decimal;
namespace Mb = Platform::Ui::Mb;

namespace {

const char kCalcSql[] = "select result, msg, empl_payment, krv_payment, avg_day, day_hl, avg_month, base_avg_sal, "
                        "count_baby_out  from pr_calc_hl(:id)";

bool isEmptyValue(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

QVariant value(const DataSet &ds, const char *name) {
    const Platform::Db::Field *f = ds.findField(QLatin1String(name));
    return f ? f->value() : QVariant();
}

QString text(const DataSet &ds, const char *name) { return value(ds, name).toString().trimmed(); }
int integer(const DataSet &ds, const char *name) { return value(ds, name).toInt(); }

Currency money(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return {};
    return Currency::fromDecimal(Platform::Text::VariantToDecimal(v));
}

// The exact value: a NUMERIC column takes the amount to the last kopeck, never through a double.
QVariant moneyValue(Currency c) { return Platform::Text::ExactVariant(c); }

void processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void show(const QString &message, const QString &caption, int icon = Mb::IconInformation) {
    Platform::Ui::ShowMessageBox(message, caption, icon | Mb::Ok);
}
void showPlain(const QString &message) { Platform::Ui::ShowMessageBox(message, QString(), Mb::Ok); }

// Each line of the error list followed by a line break, as the list's text is.
QString listText(const QStringList &lines) {
    QString out;
    for (const QString &l : lines)
        out += l + u'\n';
    return out;
}

// Locks the action module's actions for the calculation and unlocks them on every way out.
struct ActionsLock {
    ActionsLock() {
        if (Core::DMm)
            Core::DMm->LockActions();
    }
    ~ActionsLock() {
        if (Core::DMm)
            Core::DMm->UnlockActions();
    }
    ActionsLock(const ActionsLock &) = delete;
    ActionsLock &operator=(const ActionsLock &) = delete;
};

void editIfBrowsing(DataSet &ds) {
    if (!ds.isEditing())
        ds.Edit();
}

// The kind of relative care without a relative.
bool careWithoutRelative(const DataSet &ds) {
    return text(ds, "CODE1CDPRT") == u"09" && isEmptyValue(value(ds, "ID_EMPLOYES_RELATION1_NEW"));
}

const char kNoRelative[] = "При Уходе за родственником необходимо ввести хотя бы одного родственника.";

// The last release end set among the three periods; nothing when none is.
std::optional<QDate> lastRelease(const DataSet &ds) {
    std::optional<QDate> last;
    for (const char *f : {"EDATE_LIBERATION1", "EDATE_LIBERATION2", "EDATE_LIBERATION3"})
        if (const QVariant v = value(ds, f); !isEmptyValue(v))
            last = v.toDate();
    return last;
}

// After a successful calculation: the case is read again, the fund's part corrected for the
// special insurers, and the amounts stored and posted.
void storeCalculation(Core::TDM &dm, CalcHLResult r, bool kps91Or92) {
    DataSet &ds = dm.dsEditHL;
    Platform::Ui::TryCommit(dm.Transact, false);
    ds.Close();
    ds.Open();
    editIfBrowsing(ds);
    const QVariant bp = value(ds, "BDATE_PERIOD"), ep = value(ds, "EDATE_PERIOD");
    if (kps91Or92 && IsKpsCutAid(value(ds, "ID_VIEW_AID")) && !isEmptyValue(bp) && bp.toDate() < kpsFundStart() &&
        !isEmptyValue(ep)) {
        r.krvPayment = FundPartFrom2015(r.krvPayment, bp.toDate(), ep.toDate());
        ds.FieldByName(QStringLiteral("BDATE_PERIOD")).setValue(kpsFundStart());
    }
    ds.FieldByName(QStringLiteral("SUMM_INSURED")).setValue(moneyValue(r.emplPayment));
    ds.FieldByName(QStringLiteral("SUMM_KRV")).setValue(moneyValue(r.krvPayment));
    ds.FieldByName(QStringLiteral("CALC_DAYS")).setValue(r.dayHl);
    ds.FieldByName(QStringLiteral("AVG_DAY_SUMM")).setValue(moneyValue(r.avgDay));
    ds.FieldByName(QStringLiteral("BASE_AVG_SAL")).setValue(moneyValue(r.baseAvgSal));
    ds.FieldByName(QStringLiteral("COUNT_BABY")).setValue(r.countBaby);
    ds.Post();
    ds.RefreshRecord();
}

// Puts the case into edit, stamps the day the documents were handed in when it is empty (the
// editor only), posts it so that the record's own checks run, checks its dates and then its
// rules: the broken rules' lines, empty when none is.
QStringList postAndCheck(Core::TDM &dm, bool stampDocumentsDay) {
    DataSet &ds = dm.dsEditHL;
    editIfBrowsing(ds);
    if (stampDocumentsDay && isEmptyValue(value(ds, "DOC_DT1")))
        ds.FieldByName(QStringLiteral("DOC_DT1")).setValue(HLDatesToday());
    ds.Post();
    processEvents();
    CheckHLDates(ds);
    QStringList errors;
    int res = 0;
    CheckHLRecord(dm.Transact, integer(ds, "ID"), res, errors);
    if (res != 1)
        errors.clear();
    return errors;
}

} // namespace

CalcHLResult RunCalcHL(Platform::Db::Transaction &transaction, int id) {
    struct CommitHard {
        Platform::Db::Transaction &tr;
        ~CommitHard() { Platform::Ui::TryCommit(tr, true); }
    } commit{transaction};
    if (!transaction.isActive())
        transaction.start();
    Platform::Db::Statement st(transaction, QString::fromLatin1(kCalcSql));
    st.setParam(QStringLiteral("id"), id);
    if (!st.execute())
        throw Platform::Db::AlreadyShownError(QString());
    CalcHLResult r;
    if (!st.eof()) {
        r.result = st.value(QStringLiteral("RESULT")).toInt();
        r.msg = st.value(QStringLiteral("MSG")).toString();
        r.emplPayment = money(st.value(QStringLiteral("EMPL_PAYMENT")));
        r.krvPayment = money(st.value(QStringLiteral("KRV_PAYMENT")));
        r.avgDay = money(st.value(QStringLiteral("AVG_DAY")));
        r.dayHl = st.value(QStringLiteral("DAY_HL")).toInt();
        r.baseAvgSal = money(st.value(QStringLiteral("BASE_AVG_SAL")));
        r.countBaby = st.value(QStringLiteral("COUNT_BABY_OUT")).toInt();
    }
    st.close();
    return r;
}

bool IsKps91Or92(const QString &kpsNum) {
    const QString kps = kpsNum.trimmed();
    return kps.startsWith(u"91") || kps.startsWith(u"92");
}

bool IsKpsCutAid(const QVariant &idViewAid) {
    if (isEmptyValue(idViewAid))
        return false;
    const int id = idViewAid.toInt();
    return id == 2 || id == 3 || id == 7;
}

QDate kpsFundStart() { return QDate(2015, 1, 1); }

Currency FundPartFrom2015(Currency krv, QDate bPeriod, QDate ePeriod) {
    const qint64 total = bPeriod.daysTo(ePeriod), part = kpsFundStart().daysTo(ePeriod);
    if (total + 1 == 0)
        return krv;
    return Currency::fromDecimal(krv.toDecimal() * Decimal(part + 1) / Decimal(total + 1));
}

QString formatAmount(const Decimal &value) {
    const QString fixed = value.toFixed(2);
    const bool negative = fixed.startsWith(u'-');
    QString digits = negative ? fixed.mid(1) : fixed;
    const int point = int(digits.indexOf(u'.'));
    QString whole = digits.left(point);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return (negative ? QStringLiteral("-") : QString()) + whole + Platform::Text::DecimalSeparator() + digits.mid(point + 1);
}

void CalcEditorCase(Core::TDM &dm, const EditorCalculation &editor) {
    ActionsLock lock;
    DataSet &ds = dm.dsEditHL;
    if (const QStringList errors = postAndCheck(dm, true); !errors.isEmpty()) {
        const QString list = listText(errors);
        const QString head = list.contains(QStringLiteral("через иную организацию"))
                                 ? QStringLiteral("Внимание!\n\r\n\r")
                                 : QStringLiteral("Внимание! Необходимо исправить исходные данные для расчета.\n\r\n\r");
        show(head + list, QStringLiteral(" Внимание"));
        return;
    }
    if (text(ds, "PAYMENT_TYPE") == u"3") {
        show(QStringLiteral("При выборе способа перечисления пособия-«через иную организацию» электронный реестр не "
                            "обрабатывается. С целью назначения пособия с заявлением и документами необходимо "
                            "обратиться в территориальный орган Фонда по месту регистрации. При выборе 2-«банковский "
                            "счет (карта МИР)» номер карты МИР обязателен. Если при этом банковские реквизиты тоже "
                            "заполнены, то и они в реестре также будут присутствовать."),
             QStringLiteral("Внимание"));
        return;
    }
    if (careWithoutRelative(ds)) {
        show(QString::fromUtf8(kNoRelative), QStringLiteral("Внимание"));
        return;
    }
    const QString docType = text(ds, "DOC_TYPE");
    const int cause = integer(ds, "ID_CAUSE_DISABILITY1");
    if (docType == u"1" && integer(ds, "AGE_YEAR_INSURED") == 0 && integer(ds, "AGE_MONTH_INSURED") < 6)
        show(QStringLiteral("Стаж менее 6 месяцев, расчет пособия произведен исходя из МРОТ."), QStringLiteral("Внимание"));
    if ((docType == u"2" || docType == u"5" || (docType == u"1" && cause != 4 && cause != 7))) {
        ICaseEditor *e = editor.editor ? editor.editor : CaseEditor();
        const QString base = e ? e->CheckMaxBase(value(ds, "YEAR1"), value(ds, "YEAR2"), value(ds, "BASE_SUM1"),
                                                 value(ds, "BASE_SUM2"), 0)
                               : QString();
        if (!base.isEmpty()) {
            show(base, QStringLiteral("Внимание!"), Mb::IconError);
            return;
        }
    }
    const bool breachCause = (docType == u"1" && QList<int>{1, 2, 4, 6, 7, 8, 10, 11}.contains(cause)) ||
                             (docType == u"6" && (cause == 4 || cause == 7));
    if (breachCause && integer(ds, "ID_STATUS_DISABILITY") == 8 && isEmptyValue(value(ds, "ID_VIOLATION_TREATMENT"))) {
        show(QStringLiteral("Заполнение отметки о нарушении режима обязательно, т.к. поле \"Иное\" заполнено "
                            "значением: 36 - явился нетрудоспособным"),
             QStringLiteral("Внимание"), Mb::IconError);
        return;
    }
    showPlain(QStringLiteral("ВНИМАНИЕ!\rВыполнен предварительный расчет пособия.\rТочная сумма будет рассчитана при "
                             "начислении пособия в подразделении КРВ.\rПодозрения на ошибки в предварительном расчете "
                             "не являются основанием\rдля задержки в передаче сведений для начисления пособия."));
    if (editor.kps91Or92 && IsKpsCutAid(value(ds, "ID_VIEW_AID")) &&
        lastRelease(ds).value_or(QDate(1899, 12, 30)) < kpsFundStart()) {
        showPlain(QStringLiteral("Внимание! Расчет производится за период с 01.01.2015 года."));
        return;
    }
    const CalcHLResult r = RunCalcHL(dm.TransactQr, integer(ds, "ID"));
    if (r.result <= 0) {
        show(QStringLiteral("Ошибка при проведении расчета.\n\r") + r.msg, QStringLiteral(" Внимание"));
        return;
    }
    storeCalculation(dm, r, editor.kps91Or92);
    if (editor.reopenAllowances)
        editor.reopenAllowances();
    if (editor.setBaseHint) {
        const Decimal sum = Platform::Text::VariantToDecimal(value(ds, "BASE_SUM1").isNull() ? QVariant(0) : value(ds, "BASE_SUM1")) +
                            Platform::Text::VariantToDecimal(value(ds, "BASE_SUM2").isNull() ? QVariant(0) : value(ds, "BASE_SUM2"));
        editor.setBaseHint(QStringLiteral("Общая сумма за все года без ограничений = ") + formatAmount(sum));
    }
    processEvents();
}

bool CalcOneCase(Core::TDM &dm, const QString &description) {
    DataSet &ds = dm.dsEditHL;
    if (const QStringList errors = postAndCheck(dm, false); !errors.isEmpty()) {
        show(QStringLiteral("Внимание! Необходимо исправить исходные данные .") + description + QStringLiteral("\n\r\n\r") +
                 listText(errors),
             QStringLiteral(" Внимание"));
        return true;
    }
    if (careWithoutRelative(ds)) {
        show(QString::fromUtf8(kNoRelative), QStringLiteral("Внимание"));
        return true;
    }
    const bool kps = IsKps91Or92(text(ds, "KPS_NUM"));
    if (kps && IsKpsCutAid(value(ds, "ID_VIEW_AID"))) {
        const std::optional<QDate> end = lastRelease(ds);
        if (!end || *end < kpsFundStart())
            return false;
    }
    const CalcHLResult r = RunCalcHL(dm.TransactQr, integer(ds, "ID"));
    if (r.result <= 0) {
        show(QStringLiteral("Ошибка при проведении расчета.\n\r") + r.msg, QStringLiteral(" Внимание"));
        return true;
    }
    storeCalculation(dm, r, kps);
    processEvents();
    return false;
}

} // namespace Benefits
