#include "eln_copy.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace SickLeave {

namespace {

using Platform::Db::Statement;
using Platform::Db::Transaction;

const QString kNull = QStringLiteral("null");

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The first row's first column as text; "null" when the statement fails or gives no row or a
// null value.
QString lookup(Transaction &transaction, const QString &sql,
               std::initializer_list<std::pair<const char *, QVariant>> params) {
    try {
        Statement st(transaction, sql);
        for (const auto &[name, value] : params)
            st.setParam(QLatin1String(name), value);
        if (!st.execute() || st.eof() || isNullValue(st.value(0)))
            return kNull;
        return st.value(0).toString();
    } catch (const std::exception &) {
        return kNull;
    }
}

// A value is usable when it is neither "null" nor empty; others reach the statements as NULL.
bool usable(const QString &v) { return !v.isEmpty() && v != kNull; }
QVariant param(const QString &v) { return usable(v) ? QVariant(v) : QVariant(); }

// The columns of a case copied from a certificate: the BD_HL column, its value over the
// certificate h (BD_ELN), its person e and the person's link to the insurer ei, and whether a
// rewrite of an existing case sets it too (the ages of the persons cared for, the payment details
// and the living conditions stay as the case has them).
struct CopyColumn {
    const char *column;
    const char *value;
    bool rewritten;
};

// The first actual account, card or other organisation of the person (by creation date).
#define VELGOR_FIRST_ACTUAL(table, col) \
    "(select first 1 x." col " from " table " x where x.id_employes_new = e.id and x.type_object = 1 " \
    "and x.is_actual = 1 order by x.create_date, x.id)"
#define VELGOR_PERIOD(n, col) "(select first 1 t." col " from bd_eln_treats t where t.id_eln = h.id and t.num = " n " order by t.id)"

const CopyColumn kCopyColumns[] = {
    {"ID_VIEW_AID",
     "case when h.id_cause_disability1 in (4, 7) then 7 when h.id_cause_disability1 = 5 then 3 else 2 end", true},
    {"NUMBER", "h.number", true},
    {"ID_EMPLOYES_NEW", "h.id_employes_new", true},
    {"ID_CAUSE_DISABILITY1", "h.id_cause_disability1", true},
    {"ID_ADD_CAUSE_DISABILITY", "h.id_add_cause_disability", true},
    {"ID_CAUSE_DISABILITY2", "h.id_cause_disability2", true},
    {"ID_EMPLOYE_IN_INSURED", "h.id_employe_in_insured", true},
    {"ISCOPY", "h.iscopy", true},
    {"ISFIRST", "h.isfirst", true},
    {"ISBOMG", "h.isbomg", true},
    {"DATE_OUT", "h.date_out", true},
    {"ID_INSURED_MED_NEW", "h.id_insured_med_new", true},
    {"ID_MO_ADDR", "h.id_mo_addr", true},
    {"BASE_NUMBER", "h.base_number", true},
    {"BDATE_PERMIT", "h.bdate_permit", true},
    {"EDATE_PERMIT", "h.edate_permit", true},
    {"NUMBER_PERMIT", "h.number_permit", true},
    {"ID_INSURED_SANATORIUM_NEW", "h.id_insured_sanatorium_new", true},
    {"AGE_YEAR_REL_1", "h.age_year_rel_1", false},
    {"AGE_MONTH_REL_1", "h.age_month_rel_1", false},
    {"ID_EMPLOYES_RELATION1_NEW", "h.id_employes_relation1_new", true},
    {"AGE_YEAR_REL_2", "h.age_year_rel_2", false},
    {"AGE_MONTH_REL_2", "h.age_month_rel_2", false},
    {"ID_EMPLOYES_RELATION2_NEW", "h.id_employes_relation2_new", true},
    {"ISEARLYPERIOD", "h.isearlyperiod", true},
    {"BDATE_STACIONARY", "h.bdate_stacionary", true},
    {"EDATE_STACIONARY", "h.edate_stacionary", true},
    {"ID_VIOLATION_TREATMENT", "h.id_violation_treatment", true},
    {"VT_DATE", "h.vt_date", true},
    {"DATE_IN_MSE", "h.date_in_mse", true},
    {"DATE_REG_MSE", "h.date_reg_mse", true},
    {"DATE_VIEW_MSE", "h.date_view_mse", true},
    {"ISINVALIDCHANGE", "h.isinvalidchange", true},
    {"ID_STATUS_DISABILITY", "h.id_status_disability", true},
    {"DATE_OTHER", "h.date_other", true},
    {"DATE_WORK", "h.date_work", true},
    {"ID_STATUS", "h.id_status", true},
    {"BASE_AVG_SAL", "h.base_avg_sal", true},
    {"AVG_DAY_SUMM", "h.avg_day_summ", true},
    {"AGE_YEAR_INSURED", "h.age_year_insured", true},
    {"AGE_MONTH_INSURED", "h.age_month_insured", true},
    {"AGE_YEAR_NOTINSURED", "h.age_year_notinsured", true},
    {"AGE_MONTH_NOTINSURED", "h.age_month_notinsured", true},
    {"ID_CONDITION_CALCULUS1", "h.id_condition_calculus1", true},
    {"ID_CONDITION_CALCULUS2", "h.id_condition_calculus2", true},
    {"ID_CONDITION_CALCULUS3", "h.id_condition_calculus3", true},
    {"DATE_FORM_N1", "h.date_form_n1", true},
    {"BDATE_WORK_INSURE", "h.bdate_work_insure", true},
    {"BDATE_PERIOD", "h.bdate_period", true},
    {"EDATE_PERIOD", "h.edate_period", true},
    {"SUMM_INSURED", "h.summ_insured", true},
    {"SUMM_KRV", "h.summ_krv", true},
    {"VERS", "h.vers", true},
    {"DOUBLE_NUMBER", "h.double_number", true},
    // The periods of release from work: the treatment periods numbered 1, 2 and 3.
    {"BDATE_LIBERATION1", VELGOR_PERIOD("1", "dt1"), true},
    {"EDATE_LIBERATION1", VELGOR_PERIOD("1", "dt2"), true},
    {"ID_EMPLOYES_DOCTOR1_NEW", VELGOR_PERIOD("1", "id_bd_employes_doc"), true},
    {"ID_EMPLOYES_CHAIRMAN1_NEW", VELGOR_PERIOD("1", "id_bd_emplyes_doc_chairman"), true},
    {"BDATE_LIBERATION2", VELGOR_PERIOD("2", "dt1"), true},
    {"EDATE_LIBERATION2", VELGOR_PERIOD("2", "dt2"), true},
    {"ID_EMPLOYES_DOCTOR2_NEW", VELGOR_PERIOD("2", "id_bd_employes_doc"), true},
    {"ID_EMPLOYES_CHAIRMAN2_NEW", VELGOR_PERIOD("2", "id_bd_emplyes_doc_chairman"), true},
    {"BDATE_LIBERATION3", VELGOR_PERIOD("3", "dt1"), true},
    {"EDATE_LIBERATION3", VELGOR_PERIOD("3", "dt2"), true},
    {"ID_EMPLOYES_DOCTOR3_NEW", VELGOR_PERIOD("3", "id_bd_employes_doc"), true},
    {"ID_EMPLOYES_CHAIRMAN3_NEW", VELGOR_PERIOD("3", "id_bd_emplyes_doc_chairman"), true},
    {"IS_SHORT_REESTR", "1", true},
    {"IDATE", "(select max(l.idate) from bd_eln_log l where l.id_eln = h.id)", true},
    {"ISMAIN_LPU", "ei.ismain", true},
    {"ISMAIN", "ei.ismain", true},
    // Payment details of the person by the payment type (1 when it has none).
    {"PAYMENT_TYPE", "coalesce(e.payment_type, 1)", false},
    {"ACCOUNT_NAME", "iif(coalesce(e.payment_type, 1) in (1, 2), " VELGOR_FIRST_ACTUAL("bd_account", "bank_name") ", null)", false},
    {"ACCOUNT_BIC", "iif(coalesce(e.payment_type, 1) in (1, 2), " VELGOR_FIRST_ACTUAL("bd_account", "account_bik") ", null)", false},
    {"ACCOUNT", "iif(coalesce(e.payment_type, 1) in (1, 2), " VELGOR_FIRST_ACTUAL("bd_account", "account") ", null)", false},
    {"PAYCARD_NUM", "iif(coalesce(e.payment_type, 1) in (1, 2), " VELGOR_FIRST_ACTUAL("bd_paycard", "paycard_num") ", null)", false},
    {"OTHER_NAME", "iif(e.payment_type = 3, " VELGOR_FIRST_ACTUAL("bd_other_org", "name") ", null)", false},
    {"OTHER_BIC", "iif(e.payment_type = 3, " VELGOR_FIRST_ACTUAL("bd_other_org", "bic") ", null)", false},
    {"OTHER_INN", "iif(e.payment_type = 3, " VELGOR_FIRST_ACTUAL("bd_other_org", "inn") ", null)", false},
    {"LIVE_COND_FLAG", "e.live_cond_flag", false},
    {"ID_LIVE_CONDITION", "e.id_live_condition", false},
    {"CODE_NUCLEAR", "e.code_nuclear", false},
};
#undef VELGOR_FIRST_ACTUAL
#undef VELGOR_PERIOD

const QString kCopyFrom = QStringLiteral(
    " from bd_eln h\n"
    "left join bd_employes_insur e on e.id = h.id_employes_new\n"
    "left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured\n"
    "where h.id = :id;\n");

} // namespace

QString qrCopyELNToHL() {
    QStringList columns, values;
    for (const CopyColumn &c : kCopyColumns) {
        columns << QLatin1String(c.column);
        values << QLatin1String(c.value);
    }
    return QStringLiteral("execute block (IDHL integer = :IDHL, ID_HL_PARENT integer = :ID_HL_PARENT, "
                          "PARENT_NUMBER_HL varchar(50) = :PARENT_NUMBER_HL, ID integer = :ID)\nas\nbegin\n"
                          "insert into bd_hl (id, id_hl_parent, parent_number_hl, ") +
           columns.join(QStringLiteral(", ")) +
           QStringLiteral(")\nselect :idhl, :id_hl_parent, :parent_number_hl,\n") + values.join(QStringLiteral(",\n")) +
           kCopyFrom + QStringLiteral("execute procedure pr_insert_serv(:id, :idhl);\nend");
}

QString qrCopyELNToHLup() {
    QStringList values, sets;
    for (const CopyColumn &c : kCopyColumns) {
        if (!c.rewritten)
            continue;
        values << QLatin1String(c.value) + QStringLiteral(" ") + QLatin1String(c.column);
        sets << QStringLiteral("d.") + QLatin1String(c.column) + QStringLiteral(" = s.") + QLatin1String(c.column);
    }
    QString from = kCopyFrom;
    from.chop(2); // the source select ends inside the merge
    return QStringLiteral("execute block (IDHL integer = :IDHL, IDHLPARENT integer = :IDHLPARENT, "
                          "PARENTNUMBERHL varchar(50) = :PARENTNUMBERHL, ID integer = :ID)\nas\nbegin\n"
                          "merge into bd_hl d using (select\n") +
           values.join(QStringLiteral(",\n")) + from +
           QStringLiteral(") s on (d.id = :idhl)\nwhen matched then update set d.id_hl_parent = :idhlparent, "
                          "d.parent_number_hl = :parentnumberhl,\n") +
           sets.join(QStringLiteral(",\n")) + QStringLiteral(";\nexecute procedure pr_insert_serv(:id, :idhl);\nend");
}

namespace {

void execute(Statement &st, std::initializer_list<std::pair<const char *, QVariant>> params) {
    for (const auto &[name, value] : params)
        st.setParam(QLatin1String(name), value);
    if (!st.execute())
        Platform::Db::Abort();
}

void updateCaseGenerator(Transaction &transaction) {
    Statement st(transaction, QStringLiteral("Execute block AS begin Execute procedure UPDATE_GEN_ID('BD_HL','gen_bd_hl_id'); end;"));
    st.execute();
}

// A new case id: the generator is first brought up to the table, so that an id written without
// it (an import, an older program) is never handed out again; two users never get the same one.
QString newCaseId(Transaction &transaction) {
    updateCaseGenerator(transaction);
    Statement st(transaction, QStringLiteral("select gen_id(gen_bd_hl_id, 1) from rdb$database"));
    if (!st.execute() || st.eof())
        Platform::Db::Abort();
    return st.value(0).toString();
}

} // namespace

void CopyCertificateToHL(Core::TDM &dm, const QString &number, const QString &snils, const QString &certificateId) {
    Transaction &tr = dm.Transact;
    struct CatchUp {
        Transaction &tr;
        ~CatchUp() {
            try {
                updateCaseGenerator(tr);
            } catch (const std::exception &) {
                // The generator is brought up again before the next new id.
            }
        }
    } catchUp{tr};
    Platform::Db::SavepointScope scope(tr, QStringLiteral("ELN_COPY_TO_HL"));
    const QString &N = number, &S = snils, &I = certificateId;
    // 1. the chain
    const QString P = lookup(tr, QStringLiteral("select id_hl_parent from bd_eln where id = :ID"), {{"ID", param(I)}});
    const QString C = lookup(tr,
                             QStringLiteral("select first 1 id from bd_eln where id_hl_parent = :ID "
                                            "order by double_number desc nulls last, id desc"),
                             {{"ID", param(I)}});
    const QString PN = usable(P) ? lookup(tr, QStringLiteral("select number from bd_eln where id = :ID"), {{"ID", P}}) : kNull;
    const QString CN = usable(C) ? lookup(tr, QStringLiteral("select number from bd_eln where id = :ID"), {{"ID", C}}) : kNull;
    // 2. the cases of the same person
    QString H = CaseOfCertificate(tr, N, S);
    QString HP = usable(PN) ? CaseOfCertificate(tr, PN, S) : kNull;
    QString HC = usable(CN) ? CaseOfCertificate(tr, CN, S) : kNull;
    Statement insertCase(tr, qrCopyELNToHL()), rewriteCase(tr, qrCopyELNToHLup());
    const auto insert = [&insertCase](const QString &id, const QString &parent, const QString &parentNumber,
                                      const QString &eln) {
        execute(insertCase,
                {{"IDHL", param(id)}, {"ID_HL_PARENT", param(parent)}, {"PARENT_NUMBER_HL", param(parentNumber)},
                 {"ID", param(eln)}});
    };
    // 3. this certificate
    const auto put = [&](const QString &parent, const QString &parentNumber) {
        if (usable(H)) {
            execute(rewriteCase, {{"IDHL", param(H)}, {"IDHLPARENT", param(parent)},
                                         {"PARENTNUMBERHL", param(parentNumber)}, {"ID", param(I)}});
        } else {
            H = newCaseId(tr);
            insert(H, parent, parentNumber, I);
        }
    };
    if (usable(P)) {
        // 4. the previous certificate first, as a case of its own
        if (!usable(HP)) {
            HP = newCaseId(tr);
            insert(HP, kNull, kNull, P);
        }
        put(HP, PN);
    } else {
        // 5.
        put(kNull, kNull);
    }
    // 6. the continuation
    if (usable(C)) {
        if (usable(HC)) {
            Statement link(tr, QStringLiteral("select result from check_hl_parent(:ID, :ID_PARENT, :NUMBER_PARENT, 0)"));
            execute(link, {{"ID", param(HC)}, {"ID_PARENT", param(H)}, {"NUMBER_PARENT", param(N)}});
        } else {
            HC = newCaseId(tr);
            insert(HC, H, N, C);
        }
    }
    scope.release();
    tr.commitRetaining();
}

QString CaseOfCertificate(Transaction &transaction, const QString &number, const QString &snils) {
    return lookup(transaction,
                  QStringLiteral("select first 1 c.id from bd_hl c join bd_employes_insur e on e.id = c.id_employes_new "
                                 "where e.snils like :SNILS and c.number like :NUM order by c.id"),
                  {{"SNILS", snils}, {"NUM", number}});
}

int CaseOfCertificateId(Transaction &transaction, int certificateId) {
    try {
        Statement st(transaction, QStringLiteral("select h.number, e.snils from bd_eln h "
                                                 "left join bd_employes_insur e on e.id = h.id_employes_new "
                                                 "where h.id = :ID"));
        st.setParam(QStringLiteral("ID"), certificateId);
        if (!st.execute() || st.eof())
            return 0;
        const QString id = CaseOfCertificate(transaction, st.value(0).toString(), st.value(1).toString());
        return id == kNull ? 0 : id.toInt();
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace SickLeave
