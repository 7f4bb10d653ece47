#include "case_record.h"

#include <core/data/checks.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QDate>
#include <QDateTime>
#include <QInputDialog>

namespace Benefits {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Field;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

const QString kAttention = QStringLiteral("Внимание");
ICaseEditor *g_editor = nullptr;
// Set while the record's own steps change BASE_CALC_DAYS: their post runs none of the checks.
bool g_beforePostDetached = false;

// Set while the checks before a post run: the values they set are not the user's edits, so the
// change handlers that save and check the record stay quiet (a save from inside the save ran the
// checks again, without end).
bool g_inBeforePost = false;

struct DetachBeforePost {
    bool previous = g_beforePostDetached;
    DetachBeforePost() { g_beforePostDetached = true; }
    ~DetachBeforePost() { g_beforePostDetached = previous; }
};

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
Field &f(DataSet &ds, const char *name) { return ds.FieldByName(QLatin1String(name)); }
QVariant value(DataSet &ds, const char *name) {
    const Field *field = ds.findField(QLatin1String(name));
    return field ? field->value() : QVariant();
}
QString text(DataSet &ds, const char *name) {
    const QVariant v = value(ds, name);
    return isNull(v) ? QString() : v.toString();
}
bool isSet(DataSet &ds, const char *name) {
    const QVariant v = value(ds, name);
    return !isNull(v) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}
// An empty or unassigned number counts as 0.
double number(DataSet &ds, const char *name) {
    const QVariant v = value(ds, name);
    return isNull(v) ? 0.0 : v.toDouble();
}
int integer(DataSet &ds, const char *name) { return int(number(ds, name)); }
QDate date(DataSet &ds, const char *name) {
    const QVariant v = value(ds, name);
    if (isNull(v))
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
void set(DataSet &ds, const char *name, const QVariant &v) { f(ds, name).setValue(v); }

void refuse(const QString &message, int icon = Mb::IconInformation) {
    Platform::Ui::ShowMessageBox(message, kAttention, icon);
    Platform::Db::Abort();
}

int idKl(Core::TDM &dm, const char *table, const char *code) {
    return Core::GetIdKl(dm.Transact, QLatin1String(table), QLatin1String(code));
}

// The last end of release: the third period's, else the second's, else the first's.
QDate lastReleaseEnd(DataSet &ds) {
    for (const char *name : {"EDATE_LIBERATION3", "EDATE_LIBERATION2", "EDATE_LIBERATION1"})
        if (const QDate d = date(ds, name); d.isValid())
            return d;
    return {};
}

bool kindIsOneOf(DataSet &ds, std::initializer_list<int> ids) {
    const int id = integer(ds, "ID_VIEW_AID");
    for (int i : ids)
        if (id == i)
            return true;
    return false;
}

// Base days of the insurers whose subordination code begins with 91 or 92, by the start of the
// chain's first case.
int specialBaseDays(const QDate &start, int current) {
    if (start.isValid() && start < QDate(2016, 1, 1))
        return 289;
    if (start.isValid() && start <= QDate(2016, 12, 31))
        return 654;
    return current == 654 ? 654 : 730;
}

void downTimeBeforePost(Core::TDM &dm, DataSet &ds) {
    const int year = QDate::currentDate().year();
    const auto check = [&](const char *name, const QString &message) {
        const QDate d = date(ds, name);
        const int y = d.isValid() ? d.year() : 1899;
        if (std::abs(y - year) > 1)
            throw Platform::Db::Error(message);
    };
    check("START_DATE", QStringLiteral("Ошибка. Введена не корректная дата начала периода простоя."));
    check("END_DATE", QStringLiteral("Ошибка. Введена не корректная дата окончания периода простоя."));
    DataSet &owner = g_editor ? dm.dsEditHL : dm.dsHL;
    if (owner.isActive() && !owner.isEmpty())
        set(ds, "ID_HL", f(owner, "ID").value());
}

void calcFields(DataSet &ds) {
    const double payment = number(ds, "EMPL_PAYMENT") + number(ds, "KRV_PAYMENT");
    set(ds, "CALC_PAYMENT", payment);
    set(ds, "PAYMENT", payment);
    int days = 0;
    if (const QDate start = date(ds, "BDATE_LIBERATION1"); start.isValid())
        if (const QDate end = lastReleaseEnd(ds); end.isValid())
            days = int(start.daysTo(end)) + 1;
    // The certificate editor's data set has no excluded days.
    if (days > 0 && ds.findField(QStringLiteral("DAYS_EP")) && number(ds, "DAYS_EP") > 0)
        days -= integer(ds, "DAYS_EP");
    set(ds, "CALC_DAYS_ALL", days);
}

void afterOpen(Core::TDM &dm, DataSet &ds);

// The record's fields are made anew from the select at each open: their labels, formats and
// events are given here.
void bindFieldEvents(Core::TDM &dm, DataSet &ds) {
    using Type = Platform::Db::ColumnInfo::Type;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field &field = ds.field(i);
        if (field.kind() != Field::Kind::Data)
            continue;
        switch (field.type()) {
        case Type::Date:
        case Type::Timestamp: field.setDisplayFormat(QStringLiteral("dd.mm.yyyy")); break;
        case Type::Float: field.setDisplayFormat(QStringLiteral("#,##0.00")); break;
        case Type::Text: field.setEmptyAsNull(true); break;
        default: break;
        }
    }
    const std::pair<const char *, const char *> labels[] = {
        {"ID_STATUS", "Статус ЛН"},
        {"BASE_NUMBER", "Номер ЛН с основного места работы"},
        {"REASON_EMPL", "Пострадавший на другом предприятии"},
    };
    for (const auto &[name, label] : labels)
        if (Field *x = ds.findField(QLatin1String(name)))
            x->setDisplayLabel(QString::fromUtf8(label));
    const auto baseSumChange = [&dm](int mode) {
        return [&dm, mode](Field &) {
            DataSet &ds = dm.dsEditHL;
            const QString docType = text(ds, "DOC_TYPE");
            const int c1 = integer(ds, "ID_CAUSE_DISABILITY1"), c2 = integer(ds, "ID_CAUSE_DISABILITY2");
            const bool accident = c1 == 4 || c1 == 7 || c2 == 4 || c2 == 7;
            if (g_inBeforePost || !(docType == u"2" || docType == u"5" || (docType == u"1" && !accident)))
                return;
            ds.Post();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!g_editor)
                return;
            const QString message = g_editor->CheckMaxBase(value(ds, "YEAR1"), value(ds, "YEAR2"),
                                                           value(ds, "BASE_SUM1"), value(ds, "BASE_SUM2"), mode);
            if (!message.isEmpty())
                Platform::Ui::ShowMessageBox(message, QStringLiteral("Внимание!"), Mb::IconInformation);
        };
    };
    if (Field *x = ds.findField(QStringLiteral("BASE_SUM1")))
        x->OnChange = baseSumChange(1);
    if (Field *x = ds.findField(QStringLiteral("BASE_SUM2")))
        x->OnChange = baseSumChange(2);
    if (Field *x = ds.findField(QStringLiteral("BDATE_LIBERATION1")))
        x->OnChange = [&dm](Field &) {
            DataSet &ds = dm.dsEditHL;
            if (!Core::IsKps91Or92(ds) || !kindIsOneOf(ds, {2, 7}))
                return;
            DetachBeforePost detach;
            const QDate start = date(ds, "BDATE_LIBERATION1");
            int days = 730;
            if (start.isValid() && start < QDate(2016, 1, 1))
                days = 289;
            else if (start.isValid() && start <= QDate(2016, 12, 31))
                days = 654;
            set(ds, "BASE_CALC_DAYS", days);
        };
    if (Field *x = ds.findField(QStringLiteral("CALC_METHOD")))
        x->OnChange = [&dm](Field &) {
            if (!g_editor)
                return;
            Platform::Ui::TryCommit(dm.Transact, false);
            g_editor->UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        };
    if (Field *x = ds.findField(QStringLiteral("KF_SHORT_DAY")))
        x->OnSetText = [](Field &field, const QString &typed) {
            QString t = typed.trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok && !t.isEmpty())
                throw Platform::Db::Error(QStringLiteral("'") + typed + QStringLiteral("' не является числом"));
            if (ok && v > 1) {
                Platform::Ui::ShowMessageBox(QStringLiteral("Значение в поле \"") + field.displayLabel() +
                                                 QStringLiteral("\" не должно превышать 1."),
                                             kAttention, Mb::IconInformation);
                return;
            }
            field.setValue(t.isEmpty() ? QVariant() : QVariant(v));
        };
    if (Field *x = ds.findField(QStringLiteral("PAYCARD_FLAG")))
        x->OnChange = [&dm](Field &) {
            DataSet &ds = dm.dsEditHL;
            if (integer(ds, "PAYMENT_TYPE") == 1 && isSet(ds, "PAYMENT_TYPE") && text(ds, "PAYCARD_FLAG") == u"0")
                set(ds, "PAYCARD_NUM", QVariant());
        };
    if (Field *x = ds.findField(QStringLiteral("PAYCARD_NUM")))
        x->OnChange = [&dm](Field &) {
            DataSet &ds = dm.dsEditHL;
            if (isSet(ds, "PAYMENT_TYPE") && integer(ds, "PAYMENT_TYPE") == 1 && !text(ds, "PAYCARD_NUM").isEmpty())
                set(ds, "PAYCARD_FLAG", QStringLiteral("1"));
        };
}

void afterOpen(Core::TDM &dm, DataSet &ds) {
    bindFieldEvents(dm, ds);
    if (ds.isEmpty())
        return;
    if (integer(ds, "ID_VIEW_AID") != idKl(dm, "KL_VIEW_AID", "1"))
        return;
    const QVariant current = value(ds, "BASE_CALC_DAYS");
    if (!isNull(current) && current.toInt() == 730)
        return;
    DetachBeforePost detach;
    if (!ds.isEditing())
        ds.Edit();
    int days = 730;
    if (Core::IsKps91Or92(ds) && kindIsOneOf(ds, {2, 7}))
        days = specialBaseDays(Core::GetFirstCaseStartDate(dm.Transact, integer(ds, "ID")),
                               isNull(current) ? 0 : current.toInt());
    set(ds, "BASE_CALC_DAYS", days);
    ds.Post();
}

QString g_docTypeBefore;

void beforePost(Core::TDM &dm, DataSet &ds) {
    if (g_beforePostDetached)
        return;
    const bool outer = g_inBeforePost;
    g_inBeforePost = true;
    const auto restore = qScopeGuard([outer] { g_inBeforePost = outer; });
    g_docTypeBefore = text(ds, "DOC_TYPE");
    const int id = integer(ds, "ID");
    const int status = integer(ds, "ID_STATUS_DISABILITY");
    const bool continues = isSet(ds, "ID_STATUS_DISABILITY") &&
        (status == idKl(dm, "KL_STATUS_DISABILITY", "31") || status == idKl(dm, "KL_STATUS_DISABILITY", "37"));
    const QString continuation = text(ds, "CONTINUENUMBER");
    // 1. A continuation that the status no longer asks for.
    if (!continues && !continuation.isEmpty()) {
        const int answer = Platform::Ui::ShowMessageBox(
            QStringLiteral("Заполнено поле номер продления больничного и в \"Иное\" не выбрано \"продолжает болеть\" "
                           "или \"Долечивание\".\n\rОчистить поле \"Выдан ЛН (продолжение) №\"?"),
            kAttention, Mb::IconQuestion | Mb::YesNo);
        if (answer == Id::Yes) {
            Platform::Db::Statement st(dm.Transact,
                                       QStringLiteral("update bd_hl set ID_HL_PARENT=null where ID_HL_PARENT = :ID"));
            st.setParam(QStringLiteral("ID"), id);
            if (!st.execute())
                Platform::Db::Abort();
        } else {
            set(ds, "ID_STATUS_DISABILITY", f(ds, "ID_STATUS_DISABILITY").oldValue());
        }
    }
    // 2. A continuation the status asks for.
    if (continues && continuation.isEmpty() &&
        Platform::Ui::ShowMessageBox(QStringLiteral("Создать продолжение текущего больничного?"), kAttention,
                                     Mb::IconQuestion | Mb::YesNo) == Id::Yes) {
        const QString defaultNumber = QStringLiteral("000000000000");
        QString typed = AskContinuationNumber ? AskContinuationNumber(defaultNumber) : defaultNumber;
        if (typed.isNull())
            typed = defaultNumber;
        Platform::Db::Statement st(dm.Transact,
                                   QStringLiteral("select result from pr_update_hl_from_parent(null, :ID, :NUM)"));
        st.setParam(QStringLiteral("ID"), id);
        st.setParam(QStringLiteral("NUM"), typed);
        if (!st.execute())
            Platform::Db::Abort();
        st.close();
    }
    // 3. The fund's share typed in by the user.
    if (FundPaymentEdited && integer(ds, "ID_VIEW_AID") == idKl(dm, "KL_VIEW_AID", "8")) {
        set(ds, "SUMM_KRV", value(ds, "KRV_PAYMENT"));
        FundPaymentEdited = false;
    }
    // 4.
    if (!isSet(ds, "PAYMENT_TYPE"))
        refuse(QStringLiteral("Не введено поле \"Способ перечисления пособия\""));
    const int method = integer(ds, "CALC_METHOD");
    const bool methodSet = isSet(ds, "CALC_METHOD");
    const QString docType = text(ds, "DOC_TYPE");
    // 5, 6.
    if (methodSet && method == 0) {
        for (const char *name : {"BASE_SUM1", "BASE_SUM2"})
            if (number(ds, name) != 0 || !isSet(ds, name))
                set(ds, name, 0);
    }
    if (docType == u"5" && number(ds, "BASE_SUM1") == 0 && number(ds, "BASE_SUM2") == 0 && methodSet && method == 1)
        set(ds, "BASE_AVG_SAL", 0);
    // 7. The payment period starts with the release at the earliest.
    const QDate release = date(ds, "BDATE_LIBERATION1");
    const QDate period = date(ds, "BDATE_PERIOD");
    if (!period.isValid() || (release.isValid() && period < release))
        set(ds, "BDATE_PERIOD", release.isValid() ? QVariant(release) : QVariant());
    // 8.
    const QString numberText = text(ds, "NUMBER").trimmed();
    for (QChar c : numberText)
        if (c < u'0' || c > u'9') {
            set(ds, "NUMBER", QVariant());
            refuse(QStringLiteral("В поле Номер ЛН должны быть введены только цифровые знаки."));
        }
    // 9. The account fits the bank either as a settlement or as a correspondent account.
    if (isSet(ds, "ACCOUNT") && isSet(ds, "ACCOUNT_BIC")) {
        const QString account = text(ds, "ACCOUNT"), bic = text(ds, "ACCOUNT_BIC");
        QString message;
        const Core::ControlCheck settlement =
            Core::CheckControlDigits(dm.Transact, account, bic, QStringLiteral("RSBIK"), 0, message);
        if (settlement == Core::ControlCheck::ErrorShown)
            Platform::Db::Abort();
        if (settlement == Core::ControlCheck::Failed) {
            const Core::ControlCheck correspondent =
                Core::CheckControlDigits(dm.Transact, account, bic, QStringLiteral("KSBIK"), 0, message);
            if (correspondent == Core::ControlCheck::ErrorShown)
                Platform::Db::Abort();
            if (correspondent == Core::ControlCheck::Failed) {
                Platform::Ui::ShowMessageBox(QStringLiteral("Несоответствие номера БИК и расчетного счета.\r\n"),
                                             QString(), 0);
                Platform::Db::Abort();
            }
        }
    }
    // 10.
    const int paymentType = integer(ds, "PAYMENT_TYPE");
    const QString card = text(ds, "PAYCARD_NUM");
    if ((paymentType == 1 || paymentType == 2) && !card.isEmpty() && (!Core::CheckLuhn(card) || !Core::CheckMirCard(card)))
        refuse(QStringLiteral("Номер предоставленной платежной карты не соответствует № платежной карты (МИР), "
                              "являющейся национальным платежным инструментом."),
               Mb::IconError);
    // 11.
    if (methodSet && method == 0) {
        const QDate holiday = date(ds, "HOLID_DT_ST");
        if (docType == u"5" && holiday.isValid() && holiday >= QDate(2013, 1, 1))
            refuse(QStringLiteral("Дата начала отпуска равная или позднее 01.01.2013 не может иметь признак: расчет по "
                                  "закону до 2011 года."));
        const QDate start = date(ds, "BDATE_PERIOD");
        if (docType == u"2" && integer(ds, "ISFIRST") == 1 && start.isValid() && start >= QDate(2013, 1, 1))
            refuse(QStringLiteral("Дата начала периода оплаты равная или позднее 01.01.2013 не может иметь признак: "
                                  "расчет по закону до 2011 года."));
    }
    // 12.
    if (integer(ds, "ISINVALIDCHANGE") == 9) {
        const int c04 = idKl(dm, "KL_CAUSE_DISABILITY", "04"), c07 = idKl(dm, "KL_CAUSE_DISABILITY", "07");
        const int c1 = integer(ds, "ID_CAUSE_DISABILITY1"), c2 = integer(ds, "ID_CAUSE_DISABILITY2");
        if (!(c1 == c04 || c1 == c07 || c2 == c04 || c2 == c07))
            refuse(QStringLiteral(
                "Код 9 \"установлена утрата профессиональной трудоспособности\"\r\nпроставляется в листке "
                "нетрудоспособности только при причинах нетрудоспособности\r\n\"04 - несчастный случай на "
                "производстве или его последствия\" и\r\n\"07-профессиональное заболевание или его обострение\""));
    }
    // 13. A postal transfer needs the person's address; a case without a person has none.
    if (isSet(ds, "PAYMENT_TYPE") && paymentType == 0) {
        QVariant address;
        if (isSet(ds, "ID_EMPLOYES_NEW")) {
            Platform::Db::Statement st(dm.Transact,
                                       QStringLiteral("select id_address_main from bd_employes_insur where id = :ID"));
            st.setParam(QStringLiteral("ID"), value(ds, "ID_EMPLOYES_NEW"));
            if (!st.execute())
                Platform::Db::Abort();
            if (!st.eof())
                address = st.value(0);
            st.close();
        }
        if (isNull(address))
            refuse(QStringLiteral("Для указания способа перечисления пособия \"Почтовый перевод\"\r\nв справочнике для "
                                  "застрахованного лица должен быть указан актуальный адрес"));
    }
    // 14.
    if (integer(ds, "ISFIRST") == 1 && integer(ds, "TYPE_INFO") == 0 && isSet(ds, "TYPE_INFO")) {
        const bool early = docType == u"3" ||
            (docType == u"2" && isSet(ds, "ID_REFERENCE_12WEEK") &&
             integer(ds, "ID_ADD_CAUSE_DISABILITY") != idKl(dm, "KL_ADD_CAUSE_DISABILITY", "020"));
        const QDate start = date(ds, "BDATE_PERIOD");
        if (early && start.isValid() && start >= QDate(2022, 2, 1))
            refuse(QStringLiteral("Единовременное пособие женщинам, вставшим на учет в медицинских учреждениях\r\nв "
                                  "ранние сроки беременности в период после 30.06.2021\r\nне выплачивается за счет "
                                  "средств КРВ РФ"));
    }
}

void afterPost(Core::TDM &dm, DataSet &ds) {
    if (!g_editor)
        return;
    Platform::Ui::TryCommit(dm.Transact, false);
    const QString docType = text(ds, "DOC_TYPE");
    g_editor->ShowChildCarePage(docType == u"5");
    if (docType != g_docTypeBefore) {
        g_editor->UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    g_editor->UpdateRows(QStringLiteral("vgrID_CAUSE_DISABILITY1"), 1);
    g_editor->UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), 1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString askNumber(const QString &defaultNumber) {
    bool ok = false;
    const QString typed = QInputDialog::getText(nullptr, QStringLiteral("Введите номер ЛН"), QStringLiteral("Номер ЛН"),
                                                QLineEdit::Normal, defaultNumber, &ok);
    return ok ? typed : defaultNumber;
}

} // namespace

bool FundPaymentEdited = false;
std::function<QString(const QString &)> AskContinuationNumber = askNumber;

ICaseEditor *CaseEditor() { return g_editor; }
void SetCaseEditor(ICaseEditor *editor) { g_editor = editor; }

void bindCaseRecordEvents(Core::TDM &dm) {
    DataSet &edit = dm.dsEditHL;
    using Type = Platform::Db::ColumnInfo::Type;
    edit.addCalculatedField(QStringLiteral("PAYMENT"), Type::Float).setDisplayLabel(QStringLiteral("Итого к выдаче"));
    edit.addCalculatedField(QStringLiteral("CALC_PAYMENT"), Type::Float);
    edit.addCalculatedField(QStringLiteral("CALC_DAYS_ALL"), Type::Integer)
        .setDisplayLabel(QStringLiteral("Количество дней нетрудоспособности"));
    edit.AfterOpen = [&dm](DataSet &ds) { afterOpen(dm, ds); };
    edit.BeforePost = [&dm](DataSet &ds) { beforePost(dm, ds); };
    edit.AfterPost = [&dm](DataSet &ds) { afterPost(dm, ds); };
    edit.OnCalcFields = [](DataSet &ds) { calcFields(ds); };

    DataSet &down = dm.dsDownTime;
    down.AfterOpen = [](DataSet &ds) {
        for (const auto &[name, label] : {std::pair{"START_DATE", "Дата начала периода простоя"},
                                          std::pair{"END_DATE", "Дата окончания периода простоя"}})
            if (Field *x = ds.findField(QLatin1String(name))) {
                x->setDisplayLabel(QString::fromUtf8(label));
                x->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
            }
    };
    down.BeforePost = [&dm](DataSet &ds) { downTimeBeforePost(dm, ds); };
    down.AfterPost = [&dm](DataSet &) { Platform::Ui::TryCommit(dm.Transact, false); };
}

} // namespace Benefits
