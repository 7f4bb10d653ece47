#include "check_hl_record.h"

#include "validation_rules.h"

#include <benefits/case/case_record.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

namespace Benefits {

namespace {

// The case with the values of its references that the rules compare. The columns coalesced to
// -1 read "-1" when they were not entered.
const char kCheckSql[] =
    "select h.ID, h.BDATE_PERIOD, h.EDATE_PERIOD, h.DOWNTIME_START, h.DOWNTIME_FINISH, h.CALC_MH_PERIOD_START,"
    " h.CALC_MH_PERIOD_FINISH, h.BDATE_LIBERATION1, h.BDATE_LIBERATION2, h.BDATE_LIBERATION3,"
    " h.EDATE_LIBERATION1, h.EDATE_LIBERATION2, h.EDATE_LIBERATION3, h.BDATE_STACIONARY, h.EDATE_STACIONARY,"
    " h.BDATE_PERMIT, h.EDATE_PERMIT, h.ID_REFERENCE_BASE, h.ID_ORDER_CARE, h.ID_REFERENCE_CONTRACT, h.ISFIRST,"
    " h.NUMBER, h.AGE_YEAR_INSURED, h.AGE_MONTH_INSURED, h.ID_HL_PARENT, h.ISEARLYPERIOD, h.NUMBER_PERMIT,"
    " h.ID_VIOLATION_TREATMENT, h.VT_DATE, h.DATE_FORM_N1, h.PAYMENT_TYPE, h.ACCOUNT_BIC, h.ACCOUNT_NAME,"
    " h.ACCOUNT, h.ID_STATUS_DISABILITY, h.DATE_WORK, h.DATE_OTHER, h.OWNER_FLAG, h.ID_EMPLOYES_PROXY_NEW,"
    " h.CALC_METHOD, h.ID_LIVE_CONDITION, h.LIVE_COND_FLAG, h.DATE_OUT, h.ID_EMPLOYES_DOCTOR1_NEW,"
    " h.ID_EMPLOYES_DOCTOR2_NEW, h.ID_EMPLOYES_DOCTOR3_NEW, h.DOC_DT1, h.ID_EMPLOYES_CHAIRMAN1_NEW,"
    " h.ID_EMPLOYES_CHAIRMAN2_NEW, h.ID_EMPLOYES_CHAIRMAN3_NEW, h.ID_REFERENCE_F24, h.MULTPATR, h.CODE_NUCLEAR,"
    " h.ID_REFERENCE_12WEEK, h.ID_DOCTOR_INSURED_1, h.ID_DOCTOR_INSURED_2, h.ID_DOCTOR_INSURED_3,"
    " h.PAYCARD_NUM, h.TYPE_INFO,"
    " h.id_employes_new ID_EMPLOYES, kva.code DOC_TYPE, kcd1.code REASON1, kacd.code REASON2, kcd2.code REASON3,"
    " kcc1.code CALC_CONDITION_1, kcc2.code CALC_CONDITION_2, kcc3.code CALC_CONDITION_3,"
    " h.id_insured_med_new ID_INSURED_MED, h.id_employes_relation1_new ID_EMPLOYES_RELATION1,"
    " h.id_employes_relation2_new ID_EMPLOYES_RELATION2,"
    " coalesce(h.YEAR1, -1) YEAR1, coalesce(h.YEAR2, -1) YEAR2, coalesce(h.BASE_AVG_SAL, -1) BASE_AVG_SAL,"
    " coalesce(h.ROLE_WAGE, -1) ROLE_WAGE, coalesce(h.BASE_CALC_DAYS, -1) BASE_CALC_DAYS,"
    " coalesce(h.YEAR_CHANGE_FLAG, -1) YEAR_CHANGE_FLAG, coalesce(h.BASE_SUM1, -1) BASE_SUM1,"
    " coalesce(h.BASE_SUM2, -1) BASE_SUM2, coalesce(h.YEAR1_OLD, -1) YEAR1_OLD, coalesce(h.YEAR2_OLD, -1) YEAR2_OLD,"
    " coalesce(h.MN_OUT, -1) MN_OUT, coalesce(h.KF_SHORT_DAY, -1) KF_SHORT_DAY, coalesce(h.ISCOPY, -1) ISCOPY,"
    " coalesce(h.OTHER_CHILD_FLAG_BR, -1) OTHER_CHILD_FLAG_BR, coalesce(h.OTHER_CHILD_FLAG_DT, -1) OTHER_CHILD_FLAG_DT,"
    " coalesce(h.AVG_SAL, -1) AVG_SAL, coalesce(h.child_ser, 0) CHILD_SER, coalesce(imed.ogrn, '') LPU_OGRN,"
    " e.snils SNILS, e.id_doc_employes ID_DOC_EMPLOYES, e.birthday BIRTHDAY, e.sex SEX, e.is_resident IS_RESIDENT,"
    " i.inn INN, i.ogrn OGRN, i.okpo OKPO, imedsan.ogrn SANATORIUM_OGRN, ksd.code CODE_STATUS_DISABILITY,"
    " (select kl.int_code from kl_recalc_reason kl where kl.id = h.id_recalc_reason) RECALC_REASON_CODE"
    " from bd_hl h"
    " left join kl_view_aid kva on kva.id = h.id_view_aid"
    " left join kl_cause_disability kcd1 on kcd1.id = h.id_cause_disability1"
    " left join kl_add_cause_disability kacd on kacd.id = h.id_add_cause_disability"
    " left join kl_cause_disability kcd2 on kcd2.id = h.id_cause_disability2"
    " left join kl_violation_treatment kvt on kvt.id = h.id_violation_treatment"
    " left join kl_condition_calculus kcc1 on kcc1.id = h.id_condition_calculus1"
    " left join kl_condition_calculus kcc2 on kcc2.id = h.id_condition_calculus2"
    " left join kl_condition_calculus kcc3 on kcc3.id = h.id_condition_calculus3"
    " left join bd_employes_insur e on e.id = h.id_employes_new"
    " left join bd_med_org imed on imed.id = h.id_insured_med_new"
    " left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured"
    " left join bd_insureds_org i on i.id = ei.id_insureds_new"
    " left join bd_med_org imedsan on imedsan.id = h.id_insured_sanatorium_new"
    " left join kl_status_disability ksd on ksd.id = h.id_status_disability"
    " where h.id = :id_hl";

int exportVersionNumber() {
    bool ok = false;
    const int v = Core::HLExportVersion.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

namespace {

CaseSnapshot readCase(Platform::Db::Statement &dsCheck, int idHL) {
    dsCheck.setParam(QStringLiteral("id_hl"), idHL);
    if (!dsCheck.execute())
        throw Platform::Db::AlreadyShownError(QString());
    CaseSnapshot row = CaseSnapshot::ofCurrentRow(dsCheck);
    dsCheck.close();
    return row;
}

void applyRuns(Platform::Db::Transaction &transaction, CheckStatements *statements, CaseSnapshot row, int &res,
               QStringList &errors) {
    Internal::Check check(transaction, std::move(row), exportVersionNumber(), CaseEditor() != nullptr, statements);
    for (const auto *run : {&Internal::runA(), &Internal::runB(), &Internal::runC(), &Internal::runD()})
        Internal::applyRun(*run, check, errors);
    res = errors.join(QString()).isEmpty() ? 0 : 1;
}

} // namespace

CheckStatements::CheckStatements(Platform::Db::Transaction &transaction) : m_transaction(transaction) {}

CheckStatements::~CheckStatements() = default;

Platform::Db::Statement &CheckStatements::statement(const QString &sql) {
    std::unique_ptr<Platform::Db::Statement> &st = m_statements[sql];
    if (!st)
        st = std::make_unique<Platform::Db::Statement>(m_transaction, sql, Platform::Db::StatementKind::ReadQuery);
    return *st;
}

void CheckHLRecord(Platform::Db::Transaction &transaction, int idHL, int &res, QStringList &errors) {
    errors.clear();
    CaseSnapshot row;
    {
        Platform::Db::Statement dsCheck(transaction, QString::fromUtf8(kCheckSql), Platform::Db::StatementKind::ReadQuery);
        row = readCase(dsCheck, idHL);
    }
    applyRuns(transaction, nullptr, std::move(row), res, errors);
}

void CheckHLRecord(CheckStatements &statements, int idHL, int &res, QStringList &errors) {
    errors.clear();
    CaseSnapshot row = readCase(statements.statement(QString::fromUtf8(kCheckSql)), idHL);
    applyRuns(statements.transaction(), &statements, std::move(row), res, errors);
}

void CheckHLRecord(int idHL, int &res, QStringList &errors) {
    CheckHLRecord(Core::DM->Transact, idHL, res, errors);
}

namespace Internal {

Check::Check(Platform::Db::Transaction &transaction, CaseSnapshot row, int exportVersion, bool editorOpen,
             CheckStatements *statements)
    : contractStart(dayZero()), contractEnd(dayZero()), m_transaction(transaction), m_statements(statements),
      m_row(std::move(row)),
      m_exportVersion(exportVersion), m_editorOpen(editorOpen) {
    m_docType = m_row.text(QStringLiteral("DOC_TYPE"));
}

bool Check::is(const char *name, std::initializer_list<const char *> codes) const {
    const QString t = text(name);
    for (const char *c : codes)
        if (t == QLatin1String(c))
            return true;
    return false;
}

bool Check::kind(std::initializer_list<const char *> codes) const {
    for (const char *c : codes)
        if (m_docType == QLatin1String(c))
            return true;
    return false;
}

QVariant Check::idOrZero(const char *name) const {
    const QVariant v = m_row.value(QLatin1String(name));
    return (!v.isValid() || v.isNull() || valueText(v).isEmpty()) ? QVariant(0) : v;
}

CaseSnapshot Check::query(const QString &sql, const std::vector<std::pair<const char *, QVariant>> &params) {
    std::unique_ptr<Platform::Db::Statement> own;
    if (!m_statements)
        own = std::make_unique<Platform::Db::Statement>(m_transaction, sql, Platform::Db::StatementKind::ReadQuery);
    Platform::Db::Statement &st = m_statements ? m_statements->statement(sql) : *own;
    for (const auto &[name, value] : params)
        st.setParam(QLatin1String(name), value);
    if (!st.execute())
        throw Platform::Db::AlreadyShownError(QString());
    CaseSnapshot s = CaseSnapshot::ofCurrentRow(st);
    st.close();
    return s;
}

QString Check::queryText(const QString &sql, const std::vector<std::pair<const char *, QVariant>> &params,
                         const char *column) {
    return query(sql, params).text(QLatin1String(column));
}

void applyRun(const std::vector<Rule> &run, Check &check, QStringList &errors) {
    for (const Rule &r : run) {
        if (r.lines) {
            r.lines(check, errors);
            continue;
        }
        if (r.when(check))
            errors << QString::fromUtf8(r.line);
    }
}

bool startAfterEnd(const Check &c, const char *start, const char *end) {
    const auto s = c.date(start), e = c.date(end);
    return s && e && *s > *e;
}

bool notAdjacent(const Check &c, const char *b1, const char *e1, const char *b2) {
    const auto start1 = c.date(b1), end1 = c.date(e1), start2 = c.date(b2);
    return start1 && end1 && start2 && end1->daysTo(*start2) != 1;
}

bool startedNotEnded(const Check &c, const char *start, const char *end) { return c.filled(start) && c.empty(end); }

std::optional<QDate> lastReleaseEnd(const Check &c) {
    for (const char *e : {"EDATE_LIBERATION3", "EDATE_LIBERATION2", "EDATE_LIBERATION1"})
        if (c.filled(e))
            return c.date(e);
    return std::nullopt;
}

} // namespace Internal

} // namespace Benefits
