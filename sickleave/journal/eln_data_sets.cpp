/*
 * Gives the main data module's certificate data sets their SQL, fields and event handlers, after
 * which the data sets call back into the handlers here. The journal's select and the editor's
 * select share the joins of kJournalFrom, so both depend on its aliases. Deleting in the journal
 * runs a before-delete handler that does the whole deletion under a savepoint, calls the
 * after-delete handler itself and then aborts. Posting in the editor runs a handler that commits
 * only while ElnEditorOpen is set. The handlers reach the windows through two process-wide
 * variables, that flag and the view pointer g_view, which may be null.
 */
#include "eln_data_sets.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/text/rounding.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QCoreApplication>

#include <cmath>

namespace SickLeave {

// False until an editor registers, so a post made without one is not committed by
// dsELNEditAfterPost.
bool ElnEditorOpen = false;

namespace {

using Platform::Db::ColumnInfo;
using Platform::Db::DataSet;
using Type = ColumnInfo::Type;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

// Not owned. Null while no journal window is registered, so the delete handler tests it before
// each call.
IElnJournalView *g_view = nullptr;

// The journal's columns in the order of the grid: field, kind, size, label.
struct JournalColumn {
    // The upper-case form of a column or alias in ElnJournalSql: name22 in the select is NAME22
    // here.
    const char *name;
    Type type;
    // Length for the Text kind, 0 for the others. In VIEW_AID_STR and CAUSE1_STR the brackets and
    // the blank that the select adds take 3 of the 261 characters, which leaves 258 for code and
    // name.
    int size;
    // UTF-8 bytes, decoded with fromUtf8 when the field is created.
    const char *label;
};
// Must stay in step with ElnJournalSql: setupElnDataSets declares one field for each row here,
// whatever the select returns.
const JournalColumn kJournalColumns[] = {
    {"ID", Type::Integer, 0, "ID"},
    {"NUMBER", Type::Text, 12, "Номер ЛН"},
    {"CONTINUENUMBER", Type::Text, 12, "Продолжение ЛН номер"},
    {"NAME1", Type::Text, 64, "Фамилия"},
    {"NAME22", Type::Text, 64, "Имя"},
    {"NAME3", Type::Text, 64, "Отчество"},
    {"SNILS", Type::Text, 14, "СНИЛС"},
    {"VIEW_AID_STR", Type::Text, 261, "Вид пособия"},
    {"NAMEINS", Type::Text, 255, "Место работы"},
    {"REG_NUM", Type::Text, 10, "Регистрационный номер страхователя"},
    {"DOP_NUM", Type::Text, 10, "Доп.номер страхователя"},
    {"CAUSE1_STR", Type::Text, 261, "Причина нетрудоспособности"},
    {"IDATE", Type::Timestamp, 0, "Дата загрузки ЭЛН"},
    {"STATUS", Type::Text, 255, "Статус ЛН"},
    {"STATE", Type::Text, 20, "STATE"},
    {"MEDNAME", Type::Text, 255, "Наименование мед. учреждения"},
    {"DOC_DT1", Type::Date, 0, "Дата предоставления пакета документов"},
    {"DATE_OUT", Type::Date, 0, "Дата выдачи"},
    {"AUTHORNAME", Type::Text, 250, "ФИО отправителя ЭЛН"},
    {"AUTHOREMAIL", Type::Text, 255, "EMAIL отправителя ЭЛН"},
    {"AUTHORPHONE", Type::Text, 255, "Телефон отправителя ЭЛН"},
    {"VIEWAIDSTR", Type::Text, 20, "VIEWAIDSTR"},
    {"BATCHNO", Type::Text, 50, "№ реестра"},
    {"NOTES", Type::Text, 1000, "Примечание"},
    {"ID_HL_PARENT", Type::Integer, 0, "ID_HL_PARENT"},
    {"ID_STATUS", Type::Integer, 0, "ID_STATUS"},
    {"RED", Type::Integer, 0, "RED"},
};

// Left joins keep a certificate in the result when its person, employer, medical organisation or
// status is missing. The employer i is reached through the employment ei, so without an employment
// the employer's columns are NULL too. The text ends with a line break because a further join or a
// where is appended directly to it.
const QString kJournalFrom = QStringLiteral(
    "from bd_eln h\n"
    "left join bd_employes_insur e on e.id = h.id_employes_new\n"
    "left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured\n"
    "left join bd_insureds_org i on i.id = ei.id_insureds_new\n"
    "left join bd_med_org imed on imed.id = h.id_insured_med_new\n"
    "left join kl_status ks on ks.id = h.id_status\n");

// The payment of the certificate: the employer's and the fund's amounts, each rounded.
void calcFields(DataSet &ds) {
    // A missing field, an invalid value and NULL all count as 0.0, so the total exists even when
    // neither amount has been entered.
    const auto amount = [&ds](const char *name) {
        const Platform::Db::Field *f = ds.findField(QLatin1String(name));
        const QVariant v = f ? f->value() : QVariant();
        return v.isValid() && !v.isNull() ? Platform::Text::RoundToDigits(2, v.toDouble()) : 0.0;
    };
    // Rounding comes before the addition: 100.004 and 50.004 give 100.00 + 50.00 = 150.00, while
    // rounding their sum would give 150.01. The two names are the editor select's aliases for
    // SUMM_INSURED and SUMM_KRV.
    const double payment = amount("EMPL_PAYMENT") + amount("KRV_PAYMENT");
    ds.FieldByName(QStringLiteral("PAYMENT")).setValue(payment);
    ds.FieldByName(QStringLiteral("CALC_PAYMENT")).setValue(payment);
}

// The certificate with the values the editor shows beside its stored columns.
QString editSelect(const QString &where) {
    // The fifth character of kps_num decides which registration number goes where. With '2' there,
    // an employer with reg_num 111 and parent_num 222 is shown with reg_num 222 and parent_num
    // 111; otherwise reg_num stays 111 and parent_num is an empty string. The alias empl_reg_no
    // takes i.reg_num as stored in both cases. Since h.* comes first, many later columns are
    // second names for stored values, such as ln_code for number, and changing one of them does
    // not change the stored column that editUpdate writes.
    return QStringLiteral(
               "select h.*,\n"
               "(select p.number from bd_eln p where p.id = h.id_hl_parent) parentnumber,\n"
               "(select first 1 c.number from bd_eln c where c.id_hl_parent = h.id order by c.double_number desc) "
               "continuenumber,\n"
               "imed.name medname, (select a.address from bd_address a where a.id = h.id_mo_addr) medaddr, "
               "imed.ogrn medogrn,\n"
               "e.surname name1, e.fstname name22, e.patname name3, e.sex, e.birthday, e.inn_employe, e.snils,\n"
               "i.name nameins, ei.ismain,\n"
               "iif(i.kps_num is not null and substring(i.kps_num from 5 for 1) = '2', i.parent_num, i.reg_num) "
               "reg_num,\n"
               "iif(i.kps_num is not null and substring(i.kps_num from 5 for 1) = '2', i.reg_num, '') parent_num,\n"
               "i.dop_num, i.kps_num, i.ceo boss, i.cfo buch,\n"
               "(select s.ogrn from bd_med_org s where s.id = h.id_insured_sanatorium_new) ogrnsanatorium,\n"
               "(select first 1 k.code || ' [' || k.name || ']' from bd_link_parent_relat l join kl_relative_link k "
               "on k.id = l.id_relative_link where l.id_employe_par = h.id_employes_new and l.id_employe_rel = "
               "h.id_employes_relation1_new order by l.year_serv_days) code1rel,\n"
               "(select first 1 k.code || ' [' || k.name || ']' from bd_link_parent_relat l join kl_relative_link k "
               "on k.id = l.id_relative_link where l.id_employe_par = h.id_employes_new and l.id_employe_rel = "
               "h.id_employes_relation2_new order by l.year_serv_days) code2rel,\n"
               "(select r.name from bd_employes_rel r where r.id = h.id_employes_relation1_new) rel1name,\n"
               "(select r.name from bd_employes_rel r where r.id = h.id_employes_relation2_new) rel2name,\n"
               "h.summ_insured empl_payment, h.summ_krv krv_payment,\n"
               // The columns of the registry row sent to the fund.
               "h.number ln_code, e.inn_employe inn_person, i.name employer, ei.ismain empl_flag,\n"
               "i.reg_num empl_reg_no, i.dop_num empl_reg_no2, i.kps_num empl_parent_no, i.ceo approve1, "
               "i.cfo approve2,\n"
               "h.avg_day_summ base_avg_daily_sal, h.age_year_insured insur_yy, h.age_month_insured insur_mm,\n"
               "h.age_year_notinsured not_insur_yy, h.age_month_notinsured not_insur_mm,\n"
               "(select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus1) calc_condition1,\n"
               "(select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus2) calc_condition2,\n"
               "(select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus3) calc_condition3,\n"
               "h.date_form_n1 form1_dt, h.bdate_work_insure return_date_empl, h.bdate_period dt1, "
               "h.edate_period dt2,\n"
               "cast(h.id_cor_reason as varchar(20)) correction_reason,\n"
               // The columns of the certificate as the fund's certificate-data answer names them (the
               // person, the medical organisation, the sanatorium and the next certificate are the
               // editor's columns above).
               "h.parent_number_hl prev_ln_code, h.isfirst primary_flag, h.iscopy duplicate_flag,\n"
               "(select k.code from kl_cause_disability k where k.id = h.id_cause_disability1) reason1,\n"
               "(select k.code from kl_add_cause_disability k where k.id = h.id_add_cause_disability) reason2,\n"
               "(select k.code from kl_cause_disability k where k.id = h.id_cause_disability2) reason3,\n"
               "h.bdate_permit date1, h.edate_permit date2, h.number_permit voucher_no,\n"
               "h.isearlyperiod pregn12w_flag, h.bdate_stacionary hospital_dt1, h.edate_stacionary hospital_dt2,\n"
               "(select k.code from kl_violation_treatment k where k.id = h.id_violation_treatment) "
               "hospital_breach_code, h.vt_date hospital_breach_dt,\n"
               "h.date_in_mse mse_dt1, h.date_reg_mse mse_dt2, h.date_view_mse mse_dt3, "
               "h.isinvalidchange mse_invalid_group,\n"
               "(select k.code from kl_status_disability k where k.id = h.id_status_disability) mse_result,\n"
               "h.date_other other_state_dt, h.date_work return_date_lpu,\n"
               "ks.name status, i.ogrn empl_ogrn\n") +
           kJournalFrom + where;
}

// The stored columns the editor writes back.
QString editUpdate() {
    // Only these columns reach the table. A field that becomes editable must be added here, or its
    // new value is not stored by the update.
    static const char *const columns[] = {
        "ID_STATUS", "LN_HASH", "ID_CONDITION_CALCULUS1", "ID_CONDITION_CALCULUS2", "ID_CONDITION_CALCULUS3",
        "DATE_FORM_N1", "BDATE_WORK_INSURE", "AGE_YEAR_INSURED", "AGE_MONTH_INSURED", "AGE_YEAR_NOTINSURED",
        "AGE_MONTH_NOTINSURED", "BDATE_PERIOD", "EDATE_PERIOD", "BASE_AVG_SAL", "AVG_DAY_SUMM", "SUMM_INSURED",
        "SUMM_KRV", "ID_COR_REASON", "CORRECTION_NOTE", "NOTES", "DOC_DT1", "ID_VIEW_AID", "BATCHNO",
        "ID_EMPLOYES_AUTHOR_NEW"};
    QStringList sets;
    // Each name serves as column and as parameter: NOTES becomes "NOTES = :NOTES".
    for (const char *c : columns)
        sets << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    // The row is found by :OLD_ID, kept apart from the parameters that carry the new values.
    return QStringLiteral("update BD_ELN set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ID = :OLD_ID");
}

// A doctor's name in the periods grid: the full name as the fund wrote it, cut to 14
// characters, else the short name; empty when the short name is only blanks and dots.
QString doctorName(const char *alias) {
    const QString a = QLatin1String(alias);
    // Dots and blanks are removed only for the test, so a short name like "A. B." is returned with
    // them while ". ." gives an empty string. The result is an empty string, not NULL, also when
    // the join found no doctor. The single arg call fills in the alias at every %1.
    return QStringLiteral("iif(coalesce(trim(%1.fullname), '') <> '', substring(%1.fullname from 1 for 14), "
                          "iif(trim(replace(coalesce(%1.shortname, ''), '.', '')) = '', '', %1.shortname))")
        .arg(a);
}
QString doctorJobTitle(const char *alias) {
    // Takes the doctor's post at the certificate's own medical organisation, the one with the
    // highest ismain first, and is NULL when there is none. It refers to h, so it works only
    // inside a select that has bd_eln under that alias.
    return QStringLiteral("(select first 1 l.jobtitle from bd_employe_in_insured l where l.id_employe_new = %1.id "
                          "and l.id_insureds_new = h.id_insured_med_new order by l.ismain desc)")
        .arg(QLatin1String(alias));
}

} // namespace

IElnJournalView *ElnJournalView() { return g_view; }
// Keeps the bare pointer. A window has to pass null before it is destroyed, because the delete
// handler calls through it.
void SetElnJournalView(IElnJournalView *view) { g_view = view; }

// The text carries no order by, so a caller can append its own, as setupElnDataSets does.
QString ElnJournalSql(bool rebuilt, bool draftsShown) {
    const QString author = rebuilt ? QStringLiteral("ea.name authorname, ea.email authoremail, ea.phone authorphone")
                                   : QStringLiteral("i.ceo authorname, i.email authoremail, i.phones authorphone");
    // Of the four combinations only rebuilt with drafts hidden adds '010'. The select installed at
    // start (false, false) therefore does not mark it.
    const QString red = rebuilt && !draftsShown ? QStringLiteral("('010', '020', '040', '050')")
                                                : QStringLiteral("('020', '040', '050')");
    // Continuation, latest log date and the bracketed texts are scalar subqueries, not joins, so
    // several continuations or log entries still give one row per certificate. Among several
    // continuations the one with the highest double_number is shown.
    QString sql =
        QStringLiteral(
            "select h.id, h.number,\n"
            "(select first 1 c.number from bd_eln c where c.id_hl_parent = h.id order by c.double_number desc) "
            "continuenumber,\n"
            "e.surname name1, e.fstname name22, e.patname name3, e.snils,\n"
            "(select '[' || v.code || '] ' || v.name from kl_view_aid v where v.id = h.id_view_aid) view_aid_str,\n"
            "i.name nameins, i.reg_num, i.dop_num,\n"
            "(select '[' || k.code || '] ' || k.name from kl_cause_disability k where k.id = h.id_cause_disability1) "
            "cause1_str,\n"
            "(select max(l.idate) from bd_eln_log l where l.id_eln = h.id) idate,\n"
            "ks.name status, ks.code state, imed.name medname, h.doc_dt1, h.date_out,\n") +
        author +
        QStringLiteral(",\n(select v.code from kl_view_aid v where v.id = h.id_view_aid) viewaidstr,\n"
                       "h.batchno, h.notes, h.id_hl_parent, h.id_status,\n"
                       "iif(ks.code in ") +
        red + QStringLiteral(", 1, 0) red\n") + kJournalFrom;
    // The alias ea is needed only by the author columns of the rebuilt form. This join has to
    // stand after kJournalFrom and before the where.
    if (rebuilt)
        sql += QStringLiteral("left join bd_employes_other ea on ea.id = h.id_employes_author_new\n");
    // coalesce turns a missing status into 0, so a certificate without a status stays listed; a
    // plain comparison with NULL would drop it.
    if (!draftsShown)
        sql += QStringLiteral("where coalesce(h.id_status, 0) <> 1\n");
    return sql;
}

// The handlers hold dm by reference, so it must live as long as its data sets can fire events.
void setupElnDataSets(Core::TDM &dm) {
    DataSet &journal = dm.dsELNJournal;
    journal.SelectSQL = ElnJournalSql(false, false) + QStringLiteral("order by e.surname, e.fstname, e.patname");
    journal.DeleteSQL = QStringLiteral("delete from BD_ELN where ID = :OLD_ID");
    journal.KeyField = QStringLiteral("ID");
    for (const JournalColumn &c : kJournalColumns) {
        Platform::Db::Field &f = journal.addDataField(QLatin1String(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        if (c.type == Type::Text)
            f.setEmptyAsNull(true);
        // IDATE is a Timestamp and keeps the default display; only the pure dates get this format.
        if (c.type == Type::Date)
            f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }
    journal.BeforeDelete = [&dm](DataSet &ds) { dsELNJournalBeforeDelete(dm, ds); };
    journal.AfterDelete = [&dm](DataSet &ds) { dsELNJournalAfterDelete(dm, ds); };

    DataSet &edit = dm.dsELNEdit;
    edit.SelectSQL = editSelect(QStringLiteral("where h.id = :id"));
    // Both conditions must hold, so a refresh returns the row only when the opened certificate and
    // the current record are the same one.
    edit.RefreshSQL = editSelect(QStringLiteral("where (h.id = :id) and (h.id = :OLD_ID)"));
    edit.UpdateSQL = editUpdate();
    edit.KeyField = QStringLiteral("ID");
    // Filled by calcFields and absent from editUpdate, so the total is worked out again and not
    // stored.
    edit.addCalculatedField(QStringLiteral("PAYMENT"), Type::Float).setDisplayLabel(QStringLiteral("Итого к выдаче"));
    edit.addCalculatedField(QStringLiteral("CALC_PAYMENT"), Type::Float);
    edit.OnCalcFields = [](DataSet &ds) { calcFields(ds); };
    edit.AfterPost = [&dm](DataSet &ds) { dsELNEditAfterPost(dm, ds); };

    DataSet &treats = dm.dsELNTreats;
    // The inner join to h supplies the medical organisation that doctorJobTitle looks at; the left
    // joins keep a period that lacks a doctor or a chairman. The column id_bd_emplyes_doc_chairman
    // is spelled this way in the statement and differs from id_bd_employes_doc beside it.
    treats.SelectSQL = QStringLiteral("select t.id, t.dt1, t.dt2, t.id_bd_employes_doc, t.id_eln,\n") + doctorName("d") +
                       QStringLiteral(" doc_fio, ") + doctorJobTitle("d") + QStringLiteral(" jobtitle,\n") +
                       doctorName("cm") + QStringLiteral(" doc_fio_cm, ") + doctorJobTitle("cm") +
                       QStringLiteral(" jobtitle_cm\n"
                                      "from bd_eln_treats t\n"
                                      "join bd_eln h on h.id = t.id_eln\n"
                                      "left join bd_employes_doc d on d.id = t.id_bd_employes_doc\n"
                                      "left join bd_employes_doc cm on cm.id = t.id_bd_emplyes_doc_chairman\n"
                                      "where t.id_eln = :id_eln order by t.dt1");
    treats.KeyField = QStringLiteral("ID");

    DataSet &serv = dm.dsSERV_DATA;
    // A relation code stored in the care row wins; only when it is NULL is the code taken from the
    // person's link with the lowest year_serv_days. The pair type_doc = 1 and id_doc is the same
    // one by which the journal's deletion removes these rows.
    serv.SelectSQL = QStringLiteral(
        "select s.id, s.id_doc, s.type_doc, s.num, s.vers, s.start_date, s.end_date, s.id_employes_rel,\n"
        "coalesce(s.code_rel, (select first 1 k.code from bd_link_parent_relat l join kl_relative_link k on k.id = "
        "l.id_relative_link where l.id_employe_rel = s.id_employes_rel order by l.year_serv_days)) code_rel,\n"
        "r.surname, r.fstname, r.patname, r.name, r.birthday, r.snils, s.treatment_type, tt.code code_treatment,\n"
        "tt.name treatment_type_name, s.id_cause_disability, cd.code code_cd, s.age_yy, s.age_mm\n"
        "from db_serv s\n"
        "left join bd_employes_rel r on r.id = s.id_employes_rel\n"
        "left join kl_treatment_type tt on tt.id = s.treatment_type\n"
        "left join kl_cause_disability cd on cd.id = s.id_cause_disability\n"
        "where s.type_doc = 1 and s.id_doc = :id order by s.num");
    serv.KeyField = QStringLiteral("ID");
}

void dsELNEditAfterPost(Core::TDM &dm, DataSet &) {
    if (ElnEditorOpen)
        Platform::Ui::TryCommit(dm.Transact, false);
}

void dsELNJournalBeforeDelete(Core::TDM &dm, DataSet &ds) {
    if (!ds.isActive() || ds.isEmpty())
        Platform::Db::Abort();
    // The selection and the focused id are taken as values now, because the journal is re-read
    // further down and the cursor moves.
    QList<int> ids = g_view ? g_view->SelectedIds() : QList<int>();
    const QVariant focused = ds.FieldByName(QStringLiteral("ID")).value();
    if (ids.isEmpty())
        ids << focused.toInt();
    const QString question =
        ids.size() < 2 ? QStringLiteral("Удалить запись?") : QStringLiteral("Удалить выделенные записи?");
    if (Platform::Ui::ShowMessageBox(question, QStringLiteral("Внимание"), Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        Platform::Db::Abort();
    // Hides the progress bar on every way out from here, an abort or a failing statement included.
    // The view is tested again in the destructor because events are processed in between.
    struct Hide {
        ~Hide() {
            if (g_view)
                g_view->ShowProgress(-1);
        }
    } hide;
    {
        // All or none: a failing statement leaves every certificate whole.
        Platform::Db::SavepointScope scope(dm.Transact, QStringLiteral("ELN_JOURNAL_DELETE"));
        Platform::Db::Statement &write = dm.qrWrite;
        // A failed statement aborts, which leaves the block before release is reached, so the
        // savepoint takes back the certificates already deleted in this run.
        const auto remove = [&write](const QString &sql, int id) {
            write.setSql(sql);
            write.setParam(QStringLiteral("ID"), id);
            if (!write.execute())
                Platform::Db::Abort();
        };
        for (int i = 0; i < ids.size(); ++i) {
            // With three certificates the bar shows 33, 66 and 100, each value set before that
            // certificate's deletes.
            if (g_view)
                g_view->ShowProgress(int(100.0 * (i + 1) / ids.size()));
            // Dependent rows go before the certificate, so no period or care row is left pointing
            // to a missing one.
            remove(QStringLiteral("delete from BD_ELN_TREATS where ID_ELN = :ID"), ids[i]);
            // ID_DOC alone could also match a row belonging to another kind of document; TYPE_DOC
            // = 1 limits the delete to care rows of certificates.
            remove(QStringLiteral("delete from DB_SERV where TYPE_DOC = 1 and ID_DOC = :ID"), ids[i]);
            remove(QStringLiteral("delete from BD_ELN where ID = :ID"), ids[i]);
            // Lets the progress bar repaint. User input stays excluded, so no second command can
            // be started by hand while the savepoint is open.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        write.setSql(QString());
        // Reached only when every delete has succeeded. The block closes here so that the
        // savepoint has ended before the commit below.
        scope.release();
    }
    // Called directly because the abort at the end keeps the data set from running its own delete
    // and the event after it.
    dsELNJournalAfterDelete(dm, ds);
    // The rows are gone and the list re-read; the data set's own delete of the focused row
    // (which the user may not have selected) does not follow.
    if (!ids.contains(focused.toInt()))
        ds.Locate(QStringLiteral("ID"), focused);
    Platform::Db::Abort();
}

void dsELNJournalAfterDelete(Core::TDM &dm, DataSet &ds) {
    // The commit precedes the re-read, so the list is loaded after the deletes have been through
    // the commit.
    Platform::Ui::TryCommit(dm.Transact, false);
    ds.Refresh();
}

} // namespace SickLeave
