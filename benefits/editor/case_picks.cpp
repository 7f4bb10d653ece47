/*
 * Runs the "…" and "×" buttons beside the fields of the case editor that refer to other records. A
 * constant table describes each button's list or book, the fields it writes and how the record is
 * saved; AttachCasePicks wires the table to the controls and RunCasePick sends a click to the
 * routine for that member. A dialog leaves its choice in the Core::Picked… globals, so a routine
 * resets PickedId to 0 first and takes 0 afterwards as a cancel. The choice is then written to
 * dsEditHL, posted and read back from the database. Dialogs are reached through CasePickDialogs,
 * which keeps the record logic apart from the windows.
 */
#include "case_picks.h"

#include "case_editor_window.h"

#include <benefits/dialogs/case_documents.h>
#include <benefits/dialogs/earlier_cases.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/text_services.h>
#include <platform/db/error.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/vertical_grid.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/doctors_book.h>
#include <refbooks/persons/others_book.h>
#include <refbooks/persons/relatives_book.h>
#include <refbooks/pick_list/list_find.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <memory>

namespace Benefits {

namespace {

using Platform::Db::DataSet;
using V = PickVia;
using B = PickBook;
using S = PickSource;
using F = PickFinish;
using O = PickOverride;
namespace Mb = Platform::Ui::Mb;

// The clause is glued straight onto the select text, so the leading space must stay. The alias b
// has to exist in the list's SQL, as it does in the condition on b.id_object_new that precedes it.
constexpr const char *kDocOrder = "  order by b.date_issue ";
constexpr const char *kOrderOrder = "  order by b.date_order ";
// Sorts by alias e, not b: the payment lists are filtered on e.id_employes_new, so the two
// families' clauses cannot be exchanged.
constexpr const char *kByCreation = "  order by e.create_date ";

// One member of the document and order family: a list of kind 4 or 5 writing one id.
constexpr CasePickMember doc(const char *control, const char *shown, const char *handler, int kind,
                             const char *codes, const char *field, F finish = F::Reread,
                             O special = O::None) {
    // The kind alone decides query and sorting: 4 takes the documents by issue date, another value
    // the orders by order date. The one field serves twice, as the target of the picked id and as
    // the cleared list, whose presence gives the member its "×" button.
    return {control, shown, handler, V::List, B::None, kind, codes,
            kind == 4 ? &Core::SqlPickDocuments : &Core::SqlPickOrders, kind == 4 ? kDocOrder : kOrderOrder,
            {PickWrite{field, S::Id}}, finish, field, special};
}

// One member of the reference-book family.
constexpr CasePickMember book(const char *control, const char *shown, const char *handler, B which,
                              const QString *list, std::array<PickWrite, 3> writes, F finish,
                              const char *cleared) {
    // The list is held as a pointer to the query text and read when the button is clicked. It may
    // be null for a book that opens with its own query, as the medical organisations do. The
    // cleared text is a comma-separated list of field names.
    return {control, shown, handler, V::Book, which, 0, nullptr, list, nullptr, writes, finish, cleared, O::None};
}

// The click handlers keep pointers to these entries, so the table must stay in static storage.
// Unused places in writes have a null field and are skipped. The codes are pasted into an SQL in
// (...) list as they stand, so they need their own quotes and commas.
const CasePickMember kMembers[] = {
    // The document and order family.
    doc("vgrREF_12WEEK_NO", "REF_12WEEK_NO", "vgrREF_12WEEK_NOEditPropertiesButtonClick", 4, "'12W'",
        "ID_REFERENCE_12WEEK"),
    doc("vgrREF_24_NO", "REF_24_NO", "vgrReglamentDBEditorRow136EditPropertiesButtonClick", 4,
        "'24', '25', '26', '35', '48', '49', '50', '51'", "ID_REFERENCE_F24"),
    doc("vgrCERT_NO", "CERT_NO", "vgrReglamentDBEditorRow65EditPropertiesButtonClick", 4, "'BIR', '35'",
        "ID_REFERENCE_BASE"),
    doc("vgrWORK_CONTRACT_START_DT", "WORK_CONTRACT_START_DT", "vgrReglamentDBEditorRow147EditPropertiesButtonClick",
        4, "'CON'", "ID_REFERENCE_CONTRACT", F::Reopen),
    doc("vgrWARD_REF_NO", "WARD_REF_NO", "vgrReglamentDBEditorRow157EditPropertiesButtonClick", 4,
        "'09', '14', '15' ", "ID_REFERENCE_ADOPTION"),
    doc("vgrREF_FAMILY_NO", "REF_FAMILY_NO", "vgrReglamentDBEditorRow155EditPropertiesButtonClick", 4, "'16', '22'",
        "ID_REFERENCE_FAMILY"),
    doc("vgrREF_NPAY_FATHER_NO", "REF_NPAY_FATHER_NO", "vgrReglamentDBEditorRow162EditPropertiesButtonClick", 4,
        "'FAT'", "ID_REFERENCE_NOT_F"),
    doc("vgrREF_NPAY_MOTHER_NO", "REF_NPAY_MOTHER_NO", "vgrReglamentDBEditorRow164EditPropertiesButtonClick", 4,
        "'MOT'", "ID_REFERENCE_NOT_M"),
    doc("vgrREF_NPAY_OTHER_NO", "REF_NPAY_OTHER_NO", "vgrReglamentDBEditorRow56EditPropertiesButtonClick", 4, "'OTH'",
        "ID_REFERENCE_NPAY_OTHER"),
    doc("vgrREF_OTW_NO", "REF_OTW_NO", "vgrReglamentDBEditorRow63EditPropertiesButtonClick", 4, "'OTW'",
        "ID_REFERENCE_OTW"),
    doc("vgrRESP_NO", "RESP_NO", "vgrReglamentDBEditorRow45EditPropertiesButtonClick", 4, "'NPM'",
        "ID_REFERENCE_RES"),
    doc("vgrHOLID_ORD_NO", "HOLID_ORD_NO", "vgrReglamentDBEditorRow144EditPropertiesButtonClick", 5, "'CAR'",
        "ID_ORDER_CARE", F::Reopen, O::ChildCareOrder),
    doc("vgrHOLID_CH_ORD_NO", "HOLID_CH_ORD_NO", "vgrReglamentDBEditorRow153EditPropertiesButtonClick", 5, "'POS'",
        "ID_ORDER_POST"),
    doc("vgrHOLID_ORD_BER_NO", "HOLID_ORD_BER_NO", "vgrReglamentDBEditorRow121EditPropertiesButtonClick", 5, "'BER'",
        "ID_ORDER_BER"),
    doc("vgrHOLID_NO", "HOLID_NO", "vgrReglamentDBEditorRow18EditPropertiesButtonClick", 5,
        "'PRE','TER','BR1','BR2','BR3'", "ID_ORDER_PRE"),

    // The reference-book family.
    book("cxMEDNAME", "MEDNAME", "cxMEDNAMEPropertiesButtonClick", B::MedOrg, nullptr,
         {PickWrite{"ID_INSURED_MED_NEW", S::Id}, PickWrite{"ID_MO_ADDR", S::MedOrgAddress}}, F::Reread,
         "ID_INSURED_MED_NEW,ID_MO_ADDR,MEDNAME"),
    book("cxOGRNSANATORIUM", "OGRNSANATORIUM", "cxOGRNSANATORIUMPropertiesButtonClick", B::MedOrg, nullptr,
         {PickWrite{"ID_INSURED_SANATORIUM_NEW", S::Id}, PickWrite{"OGRNSANATORIUM", S::Text2}}, F::Reread,
         "ID_INSURED_SANATORIUM_NEW,OGRNSANATORIUM"),
    book("cxDOCNAME1", "DOCNAME1", "cxDOCNAME1PropertiesButtonClick", B::Doctor, &Core::SqlDoctorListShort,
         {PickWrite{"ID_EMPLOYES_DOCTOR1_NEW", S::Id}, PickWrite{"ID_DOCTOR_INSURED_1", S::Text2AsId}}, F::Reopen,
         "ID_EMPLOYES_DOCTOR1_NEW,ID_DOCTOR_INSURED_1"),
    book("cxDOCNAME2", "DOCNAME2", "cxDOCNAME2PropertiesButtonClick", B::Doctor, &Core::SqlDoctorListShort,
         {PickWrite{"ID_EMPLOYES_DOCTOR2_NEW", S::Id}, PickWrite{"ID_DOCTOR_INSURED_2", S::Text2AsId}}, F::Reopen,
         "ID_EMPLOYES_DOCTOR2_NEW,ID_DOCTOR_INSURED_2"),
    book("cxDOCNAME3", "DOCNAME3", "cxDOCNAME3PropertiesButtonClick", B::Doctor, &Core::SqlDoctorListShort,
         {PickWrite{"ID_EMPLOYES_DOCTOR3_NEW", S::Id}, PickWrite{"ID_DOCTOR_INSURED_3", S::Text2AsId}}, F::Reopen,
         "ID_EMPLOYES_DOCTOR3_NEW,ID_DOCTOR_INSURED_3"),
    book("cxTREAT1_CHAIRMAN_VK", "TREAT1_CHAIRMAN_VK", "cxTREAT1_CHAIRMAN_VKPropertiesButtonClick", B::Chairman,
         &Core::SqlCommissionChairList, {PickWrite{"ID_EMPLOYES_CHAIRMAN1_NEW", S::Id}}, F::Reread,
         "ID_EMPLOYES_CHAIRMAN1_NEW"),
    book("cxTREAT2_CHAIRMAN_VK", "TREAT2_CHAIRMAN_VK", "cxTREAT2_CHAIRMAN_VKPropertiesButtonClick", B::Chairman,
         &Core::SqlCommissionChairList, {PickWrite{"ID_EMPLOYES_CHAIRMAN2_NEW", S::Id}}, F::Reread,
         "ID_EMPLOYES_CHAIRMAN2_NEW"),
    book("cxTREAT3_CHAIRMAN_VK", "TREAT3_CHAIRMAN_VK", "cxTREAT3_CHAIRMAN_VKPropertiesButtonClick", B::Chairman,
         &Core::SqlCommissionChairList, {PickWrite{"ID_EMPLOYES_CHAIRMAN3_NEW", S::Id}}, F::Reread,
         "ID_EMPLOYES_CHAIRMAN3_NEW"),
    book("cxREL1NAME", "REL1NAME", "cxREL1NAMEPropertiesButtonClick", B::Relative, &Core::SqlPersonRelatives,
         {PickWrite{"ID_EMPLOYES_RELATION1_NEW", S::Id}}, F::PostTwice, "ID_EMPLOYES_RELATION1_NEW"),
    book("cxREL2NAME", "REL2NAME", "cxREL2NAMEPropertiesButtonClick", B::Relative, &Core::SqlPersonRelatives,
         {PickWrite{"ID_EMPLOYES_RELATION2_NEW", S::Id}}, F::Reread, "ID_EMPLOYES_RELATION2_NEW"),
    book("vgrAUTHORNAME", "AUTHORNAME", "vgrReglamentDBEditorRow166EditPropertiesButtonClick", B::Other,
         &Core::SqlProgramUserList, {PickWrite{"ID_EMPLOYES_AUTHOR_NEW", S::Id}}, F::Reread, "ID_EMPLOYES_AUTHOR_NEW"),
    book("vgrSURNAME2", "SURNAME2", "vgrReglamentDBEditorRow24PropertiesButtonClick", B::Other,
         &Core::SqlAuthorisedPersonList, {PickWrite{"ID_EMPLOYES_PROXY_NEW", S::Id}}, F::Reread,
         "ID_EMPLOYES_PROXY_NEW"),
    book("vgrReglamentSURNAME_INSR", "SURNAME_INSR", "vgrReglamentSURNAME_INSREditPropertiesButtonClick", B::Other,
         &Core::SqlAuthorisedPersonList, {PickWrite{"ID_INSURED_PROXY", S::Id}}, F::Reread, "ID_INSURED_PROXY"),

    // The two books opened for viewing.
    {"cxNAME1", "NAME1", "cxNAME1PropertiesButtonClick", V::Book, B::InsuredPerson, 0, nullptr,
     &Core::SqlInsuredPersonById, nullptr, {}, F::Reopen, nullptr, O::ViewPerson},
    {"cxNAMEINS0", "NAMEINS", "cxNAMEINS0PropertiesButtonClick", V::Book, B::Insurer, 0, nullptr,
     &Core::SqlWorkplaceInsurer, nullptr, {}, F::Reopen, nullptr, O::ViewInsurer},

    // The payment details.
    {"vgrACCOUNT_NAME", "ACCOUNT_NAME", "vgrReglamentDBEditorRow21EditPropertiesButtonClick", V::List, B::None, 6,
     nullptr, &Core::SqlPickAccounts, kByCreation,
     {PickWrite{"ACCOUNT_NAME", S::Part1}, PickWrite{"ACCOUNT", S::Part2}, PickWrite{"ACCOUNT_BIC", S::Part3}},
     F::Reread, "ACCOUNT_BIC,ACCOUNT,ACCOUNT_NAME,ID_EMP_ACCOUNT", O::PaymentDetails},
    {"vgrPaycard_Num", "PAYCARD_NUM", "vgrPaycard_NumEditPropertiesButtonClick", V::List, B::None, 7, nullptr,
     &Core::SqlPickPayCards, kByCreation, {PickWrite{"PAYCARD_NUM", S::Part1}}, F::Reread, "PAYCARD_NUM",
     O::PaymentDetails},
    {"vgrOTHER_NAME", "OTHER_NAME", "vgrPAYMENT_OTHER_NAMEEditPropertiesButtonClick", V::List, B::None, 9, nullptr,
     &Core::SqlPickOtherOrgs, "  order by e.is_actual desc, e.create_date",
     {PickWrite{"OTHER_NAME", S::Part1}, PickWrite{"OTHER_BIC", S::Part2}, PickWrite{"OTHER_INN", S::Part3}},
     F::Reread, "OTHER_NAME,OTHER_BIC,OTHER_INN", O::PaymentDetails},

    // The previous certificate and the documents for the printed forms.
    {"cxPARENTNUMBER", "PARENTNUMBER", "dbePrevLnPropertiesButtonClick", V::EarlierCase, B::None, 0, nullptr, nullptr,
     nullptr, {PickWrite{"ID_HL_PARENT", S::Id}}, F::Reread, "ID_HL_PARENT", O::PreviousCertificate},
    {"vgrRefOrdToHL", "", "vgrRefOrdToHLEditPropertiesButtonClick", V::Documents, B::None, 0, nullptr, nullptr, nullptr,
     {}, F::Reread, nullptr, O::Documents},
};

// The earlier cases of the person of the same kind of aid, oldest first.
const QString kEarlierCasesSql = QStringLiteral(
    "select e.id , e.number, e.date_out, e.bdate_period, e.edate_period,\n"
    "(select name from bd_employes_doc where id =  e.id_employes_doctor1_new) name,\n"
    "(select name from bd_employes_doc where id =  e.id_employes_doctor_out_new) name1\n"
    ", (select  v.code||v.name from kl_view_aid v where v.id = e.id_view_aid) viewaidstr\n"
    "from bd_hl e  where e.id_employes_new = :id_employes and e.ID_VIEW_AID = :ID_VIEW_AID and e.ID != :id_hl "
    "order by e.date_out");

// A line edit shows its actions by their icons: the caption drawn as one.
QIcon captionIcon(const QString &caption) {
    // A new QPixmap has undefined contents, so it must be filled with transparency before the
    // caption is drawn on it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, caption);
    return QIcon(pixmap);
}

// Lets repaints and other waiting events through after a record step, but holds back mouse and
// keyboard input, so a second click cannot start another pick while the first one is still
// finishing.
void pump() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// An empty string counts as blank, but the number 0 does not. Callers rely on that difference: a
// calculation method of 0 and a procedure result of 0 are real answers, while toInt() would turn a
// null into the same 0.
bool isBlank(const QVariant &v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A field that the data set lacks reads as an invalid value, which isBlank treats like null and
// toInt() turns into 0.
QVariant fieldValue(const DataSet &ds, const QString &name) {
    const Platform::Db::Field *f = ds.findField(name);
    return f ? f->value() : QVariant();
}

// A missing field is passed over without an error, so a misspelt name in the table shows up only
// as a value that is not written. The record must already be in edit state.
void setField(DataSet &ds, const QString &name, const QVariant &value) {
    if (Platform::Db::Field *f = ds.findField(name))
        f->setValue(value);
}

// For example, "ACCOUNT_BIC,ACCOUNT,ACCOUNT_NAME,ID_EMP_ACCOUNT" sets four fields to null. Nothing
// is posted here; the caller does that, so the fields are emptied together in one save.
void clearFields(DataSet &ds, const char *fields) {
    for (const QString &name : QString::fromLatin1(fields).split(QLatin1Char(','), Qt::SkipEmptyParts))
        setField(ds, name.trimmed(), QVariant());
}

// The record steps shared by the members.
void editStep(DataSet &ds) {
    // The set has to be open before it can be edited. A record already in edit state is left as it
    // is, so what the user typed in other fields stays pending and is posted together with the
    // pick.
    if (!ds.isActive())
        ds.Open();
    if (!ds.isEditing())
        ds.Edit();
}
void rereadStep(DataSet &ds) {
    // The post comes first because the refresh reads the row from the database. The picks mostly
    // write ids, so the names that belong to them reach the screen with this reread.
    if (ds.isEditing())
        ds.Post();
    ds.RefreshRecord();
    pump();
}
void reopenStep(DataSet &ds) {
    // Runs the whole query again where rereadStep fetches one record. The pending edit is posted
    // before the set is closed, so the reopened set already reads the new reference.
    if (ds.isEditing())
        ds.Post();
    ds.Close();
    ds.Open();
    pump();
}
void finish(DataSet &ds, PickFinish how) {
    switch (how) {
    case F::Reread:
        rereadStep(ds);
        break;
    case F::Reopen:
        reopenStep(ds);
        break;
    case F::PostTwice:
        // After the normal post and reread, an edit without changes is posted once more, so the
        // post handling runs again on the refreshed values. The member that uses this is REL1NAME;
        // runBook also recognises that member by this finish.
        if (ds.isEditing())
            ds.Post();
        ds.RefreshRecord();
        ds.Edit();
        ds.Post();
        pump();
        break;
    }
}

// The address of kind 5 of a medical organisation, the current one first; null when it has none
// (the case then has no address of its medical organisation, which it may lack anyway).
QVariant medOrgAddress(Core::TDM &dm, int medOrg) {
    // The descending sort puts an address with isactual 1 before one with 0, and "first 1" keeps
    // just the top row. An organisation with only outdated addresses therefore still gets one of
    // them.
    Platform::Ui::TReadQuery q(QStringLiteral("select first 1 ID from bd_address where ID_INSURED_NEW = :id and "
                                              "type_object = 7 and id_type_address = 5 order by isactual desc"),
                               dm.Transact, false, false);
    q.query().setParam(QStringLiteral("id"), medOrg);
    q.query().execute();
    return q.FieldValue(QStringLiteral("ID"));
}

// Translates a table entry into the value to store. It reads the globals left by the last dialog,
// so it must run before another dialog is shown.
QVariant pickValue(Core::TDM &dm, PickSource source) {
    switch (source) {
    case S::Id:
        return Core::PickedId;
    case S::Id2:
        return Core::PickedId2;
    case S::Text2:
        return Core::PickedText2;
    // The second text carries an id in string form here: " 17 " becomes 17, while an empty or
    // non-numeric text becomes an invalid value, which empties the target field instead of storing
    // 0.
    case S::Text2AsId: {
        bool ok = false;
        const int id = Core::PickedText2.trimmed().toInt(&ok);
        return ok ? QVariant(id) : QVariant();
    }
    case S::MedOrgAddress:
        return medOrgAddress(dm, Core::PickedId);
    case S::Part1:
    case S::Part2:
    case S::Part3:
        // The enumerators Part1 to Part3 must stay consecutive, since the position is computed
        // from them: Part1 gives 1 and Part3 gives 3. Each part is cut from the one text the list
        // returned, using the record separator.
        return Core::GetDelimitedField(int(source) - int(S::Part1) + 1, Core::RecordSeparator, Core::PickedText);
    }
    return {};
}

// Fills the target fields of one pick in table order, without posting. Choosing medical
// organisation 40 for MEDNAME, for instance, stores 40 in ID_INSURED_MED_NEW and the address found
// for 40 in ID_MO_ADDR.
void writePicked(Core::TDM &dm, DataSet &ds, const CasePickMember &m) {
    for (const PickWrite &w : m.writes)
        if (w.field)
            setField(ds, QLatin1String(w.field), pickValue(dm, w.source));
}

// Recognises errors by their type: one whose message the user has already seen, or a deliberate
// abort. It suppresses just the message; runDocument takes the reference back in either case.
bool quietError(const Platform::Db::Error &e) {
    return dynamic_cast<const Platform::Db::AlreadyShownError *>(&e) || dynamic_cast<const Platform::Db::AbortError *>(&e);
}

int personOf(const DataSet &ds) { return fieldValue(ds, QStringLiteral("ID_EMPLOYES_NEW")).toInt(); }

// Shows the list of a member of the document and order family; false when nothing was chosen.
bool showFamilyList(Core::TDM &dm, const CasePickMember &m, CasePickDialogs &dialogs) {
    // PickedId is shared by the dialogs and keeps its last value. Without this reset, closing the
    // list without a choice would link the record picked the time before.
    Core::PickedId = 0;
    PickListRequest request;
    request.kind = m.kind;
    request.codes = QLatin1String(m.codes);
    request.personId = personOf(dm.dsEditHL);
    request.selectSql = casePickSelect(dm, m, &request.params);
    dialogs.showList(request);
    return Core::PickedId != 0;
}

// The document and order family: a failing post shows the database's message and unlinks again.
void runDocument(Core::TDM &dm, const CasePickMember &m, int button, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    const QString field = QLatin1String(m.writes[0].field);
    // The "×" button removes the link from the case and leaves the document or order itself alone.
    // A failing post here is not caught and travels up to the error display around RunCasePick.
    if (button == 1) {
        editStep(ds);
        setField(ds, field, QVariant());
        finish(ds, m.finish);
        return;
    }
    if (!showFamilyList(dm, m, dialogs))
        return;
    editStep(ds);
    setField(ds, field, Core::PickedId);
    // The post stands in its own try block so that a refusal can be undone on the spot: the
    // reference is emptied and the record posted again, which also saves the other pending fields.
    // If that second post fails too, its error goes to the caller.
    try {
        ds.Post();
    } catch (const Platform::Db::Error &e) {
        if (!quietError(e))
            Platform::Ui::ShowMessageBox(e.message(), QStringLiteral(" Внимание"), Mb::IconInformation);
        if (!ds.isEditing())
            ds.Edit();
        setField(ds, field, QVariant());
        ds.Post();
    }
    // The record has been posted by now, so the post inside either step is skipped and just the
    // rereading takes place, after a success as well as after an unlink.
    if (m.finish == F::Reopen)
        reopenStep(ds);
    else
        rereadStep(ds);
}

// The start of the leave goes together with the order, otherwise the case would keep a date from
// an order it no longer refers to. Used for the "×" button and when the date rule refuses the
// chosen order.
void unlinkChildCareOrder(DataSet &ds) {
    editStep(ds);
    setField(ds, QStringLiteral("ID_ORDER_CARE"), QVariant());
    setField(ds, QStringLiteral("HOLID_DT_ST"), QVariant());
    ds.Post();
    ds.RefreshRecord();
}

// The order of child-care leave: a refused post unlinks it silently; a leave from 01.01.2013 on
// cannot be calculated under the rules before 2011.
void runChildCareOrder(Core::TDM &dm, const CasePickMember &m, int button, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    // The destructor applies the limits for the base days on each way out: after a pick, a cancel,
    // an unlink or an exception. The order and the leave date may have changed by then, and a new
    // early return needs no extra call.
    struct Limits {
        CasePickDialogs &d;
        ~Limits() { d.applyBaseDaysLimits(); }
    } limits{dialogs};
    if (button == 1) {
        unlinkChildCareOrder(ds);
        pump();
        return;
    }
    if (!showFamilyList(dm, m, dialogs))
        return;
    editStep(ds);
    setField(ds, QStringLiteral("ID_ORDER_CARE"), Core::PickedId);
    // Saving and reopening are tried together, and the reread is needed for the check that
    // follows: this routine writes just the order id, so the start date it tests is the one the
    // reopened record holds.
    try {
        reopenStep(ds);
    } catch (const Platform::Db::Error &) {
        if (!ds.isEditing())
            ds.Edit();
        setField(ds, QStringLiteral("ID_ORDER_CARE"), QVariant());
        setField(ds, QStringLiteral("HOLID_DT_ST"), QVariant());
        ds.Post();
    }
    // The blank test is needed because a null method would also convert to 0. With method 0 and
    // DOC_TYPE "5", a start on 01.01.2013 is refused and one on 31.12.2012 is kept; with an empty
    // method neither is refused. The order is already saved at this point, so refusing it means a
    // second post that unlinks it.
    const QVariant method = fieldValue(ds, QStringLiteral("CALC_METHOD"));
    const QDate start = fieldValue(ds, QStringLiteral("HOLID_DT_ST")).toDate();
    if (!isBlank(method) && method.toInt() == 0 && fieldValue(ds, QStringLiteral("DOC_TYPE")).toString() == u"5" &&
        start.isValid() && start >= QDate(2013, 1, 1)) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Дата начала отпуска равная или позднее 01.01.2013 не может иметь "
                                                    "признак: расчет по закону до 2011 года."),
                                     QStringLiteral("Внимание"), Mb::IconInformation);
        unlinkChildCareOrder(ds);
    }
    ds.RefreshRecord();
    pump();
}

void runBook(Core::TDM &dm, const CasePickMember &m, int button, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    // Clearing uses the member's cleared list, which can hold more than the written ids, such as
    // the shown MEDNAME. It ends with a plain reread, whatever finish the member has for a pick.
    if (button == 1) {
        editStep(ds);
        clearFields(ds, m.cleared);
        rereadStep(ds);
        return;
    }
    Core::PickedId = 0;
    // Passes the person as the parent for the REL1NAME member, told apart from REL2NAME by its
    // PostTwice finish; other books get 0. Changing that finish in the table would therefore also
    // change what the relatives book receives.
    const int parent = m.book == B::Relative && m.finish == F::PostTwice ? personOf(ds) : 0;
    dialogs.showBook(m.book, casePickSelect(dm, m), parent);
    if (Core::PickedId == 0)
        return;
    // Editing starts after the dialog has returned a choice, so a cancelled pick leaves the
    // record's state untouched.
    editStep(ds);
    writePicked(dm, ds, m);
    finish(ds, m.finish);
}

void runViewBook(Core::TDM &dm, const CasePickMember &m, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    dialogs.showBook(m.book, casePickSelect(dm, m), 0);
    // Viewing returns no choice, but the person's data may have been changed in the book. An edit
    // without changes therefore sends the case through its post handling, unless the user is in
    // the middle of editing, when the unfinished input is not posted here.
    if (m.special == O::ViewPerson && ds.isActive() && !ds.isEditing()) {
        ds.Edit();
        ds.Post();
    }
    ds.Close();
    ds.Open();
    if (m.special == O::ViewInsurer)
        ds.RefreshRecord();
    pump();
}

// The payment details: a bank account or card chosen on an empty list (no row id) is a cancel;
// a refused write is shown and the record is read again, so it never looks saved.
void runPayment(Core::TDM &dm, const CasePickMember &m, int button, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    // The four account fields, the card number or the three fields of the other organisation are
    // emptied in a single post, so the case does not keep half of a payment detail.
    if (button == 1) {
        editStep(ds);
        clearFields(ds, m.cleared);
        ds.Post();
        ds.RefreshRecord();
        return;
    }
    Core::PickedId = 0;
    Core::PickedId2 = 0;
    PickListRequest request;
    request.kind = m.kind;
    request.personId = personOf(ds);
    request.selectSql = casePickSelect(dm, m, &request.params);
    // The lists return the same general column names with different meanings, so captions and
    // hidden columns depend on the kind. The column name2, for example, is the bank code for
    // accounts, the expiry date for cards, and hidden for other organisations, which show their
    // bank code in NUMBER.
    switch (m.kind) {
    case 6:
        request.captions = {{QStringLiteral("type"), QStringLiteral("Адрес банка")},
                            {QStringLiteral("name"), QStringLiteral("Наименование банка")},
                            {QStringLiteral("name1"), QStringLiteral("Расчетный счет")},
                            {QStringLiteral("name2"), QStringLiteral("БИК")},
                            {QStringLiteral("name3"), QStringLiteral("Корреспондентский счет")}};
        request.hidden = {QStringLiteral("NUMBER"), QStringLiteral("DATE_ISSUE"), QStringLiteral("BDATE"),
                          QStringLiteral("EDATE")};
        break;
    case 7:
        request.captions = {{QStringLiteral("type"), QStringLiteral("Номер карты МИР")},
                            {QStringLiteral("name"), QStringLiteral("Актуальность")},
                            {QStringLiteral("name1"), QStringLiteral("Владелец карты")},
                            {QStringLiteral("name2"), QStringLiteral("Срок действия")},
                            {QStringLiteral("name3"), QStringLiteral("Примечание")}};
        request.hidden = {QStringLiteral("NUMBER"), QStringLiteral("DATE_ISSUE"), QStringLiteral("BDATE"),
                          QStringLiteral("EDATE"), QStringLiteral("NOTE")};
        break;
    default:
        request.captions = {{QStringLiteral("type"), QStringLiteral("Наименование иной организации")},
                            {QStringLiteral("name"), QStringLiteral("ИНН")},
                            {QStringLiteral("NUMBER"), QStringLiteral("БИК")}};
        request.hidden = {QStringLiteral("DATE_ISSUE"), QStringLiteral("BDATE"), QStringLiteral("EDATE"),
                          QStringLiteral("name1"), QStringLiteral("name2"), QStringLiteral("name3"),
                          QStringLiteral("NOTE")};
        break;
    }
    dialogs.showList(request);
    // Both ids count here. The pair 0 and 12 is a cancel, and so is -1 and 0; the pair -1 and 12
    // is a real choice, because the second id names a row.
    if (Core::PickedId == 0 || (Core::PickedId == -1 && Core::PickedId2 == 0))
        return;
    if (!ds.isActive())
        ds.Open();
    // The written fields are cut out of the returned text. Without a text there is nothing to
    // store, and the record is merely read again.
    if (!Core::PickedText.isEmpty()) {
        if (!ds.isEditing())
            ds.Edit();
        writePicked(dm, ds, m);
        // Accounts also keep the id of the chosen row beside the copied name, number and bank
        // code. The "×" button empties this id with them.
        if (m.kind == 6)
            setField(ds, QStringLiteral("ID_EMP_ACCOUNT"), Core::PickedId2);
        try {
            ds.Post();
        } catch (const Platform::Db::Error &) {
            // The message is taken from the exception being handled, so the call has to stay
            // inside the catch block. Cancelling then drops the whole pending edit, including
            // other fields not yet saved, unlike the documents, where just the reference is taken
            // back.
            Platform::Ui::ShowCommandError(std::current_exception());
            if (ds.isEditing())
                ds.Cancel();
        }
    }
    ds.RefreshRecord();
    pump();
}

// The previous certificate: the chosen earlier case must not have a numbered continuation yet.
void runPreviousCertificate(Core::TDM &dm, int button, CasePickDialogs &dialogs) {
    DataSet &ds = dm.dsEditHL;
    if (button == 1) {
        editStep(ds);
        setField(ds, QStringLiteral("ID_HL_PARENT"), QVariant());
        rereadStep(ds);
        return;
    }
    Core::PickedId = 0;
    const QVariant caseId = fieldValue(ds, QStringLiteral("ID"));
    // The search values come from the record as it stands in the editor: same person, same kind of
    // aid, and not the case itself, so a case cannot be offered as its own predecessor.
    dialogs.showEarlierCases(kEarlierCasesSql,
                             {{QStringLiteral("id_employes"), fieldValue(ds, QStringLiteral("ID_EMPLOYES_NEW"))},
                              {QStringLiteral("id_hl"), caseId},
                              {QStringLiteral("ID_VIEW_AID"), fieldValue(ds, QStringLiteral("ID_VIEW_AID"))}});
    if (Core::PickedId == 0)
        return;
    // Copied out of the shared global once, so that the check, the stored link and the procedure
    // call all work with the same id.
    const int picked = Core::PickedId;
    {
        // The case being edited is not a continuation that blocks its own choice.
        Platform::Ui::TReadQuery q(QStringLiteral("select first 1 b2.number as result from bd_hl b left join bd_hl b2 "
                                                  "on b2.ID_HL_PARENT = b.id and b2.id <> :id_hl where b.id = :id"),
                                   dm.Transact, false, false);
        // Suppose case 12 is being edited and case 10 was picked. If case 11 already continues 10
        // and has a number, that number comes back and the pick is refused. If just case 12 points
        // to 10, the join finds nothing and the pick goes on. A continuation without a number does
        // not block either.
        q.query().setParam(QStringLiteral("id_hl"), caseId);
        q.query().setParam(QStringLiteral("id"), picked);
        q.query().execute();
        const QString next = q.FieldValue(QStringLiteral("RESULT")).toString();
        if (!next.isEmpty()) {
            Platform::Ui::ShowMessageBox(QStringLiteral("Выбранный ЛН уже имеет следующий ЛН с номером ") + next,
                                         QCoreApplication::applicationName(), Mb::Ok);
            // Leaves before editStep, so a refused choice changes nothing in the case.
            return;
        }
    }
    editStep(ds);
    setField(ds, QStringLiteral("ID_HL_PARENT"), picked);
    // The link is posted before the procedure runs on the same transaction, so the procedure finds
    // the new parent already stored in the row.
    ds.Post();
    ds.RefreshRecord();
    pump();
    {
        Platform::Ui::TReadQuery q(QStringLiteral("select result from pr_update_hl_from_parent(:id, :parent, null)"),
                                   dm.Transact, false, false);
        q.query().setParam(QStringLiteral("id"), caseId);
        q.query().setParam(QStringLiteral("parent"), picked);
        q.query().execute();
        const QVariant result = q.FieldValue(QStringLiteral("RESULT"));
        // An explicit 0 is reported as a failure; a null or missing result passes without a
        // message. The link to the parent stays saved in either case.
        if (!isBlank(result) && result.toInt() == 0)
            Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка в процедуре pr_update_hl_from_parent. Сообщите "
                                                        "разработчику."),
                                         QStringLiteral("Внимание"), Mb::IconInformation);
    }
    // The procedure works in the database behind the data set's back, so the set is opened afresh
    // to show what it may have changed.
    ds.Close();
    ds.Open();
    pump();
}

// The dialogs of the editor: the books in pick mode and the shared dialogs, each for one showing.
class EditorPickDialogs : public CasePickDialogs {
public:
    EditorPickDialogs(TfrEditHL &editor, Core::TDM &dm) : m_editor(editor), m_dm(dm) {}

    void showList(const PickListRequest &r) override {
        // Part of the request reaches the list through these shared variables, so they are filled
        // before the dialog is created.
        Refbooks::PickList::ListFindKind = r.kind;
        Refbooks::PickList::ListFindCodes = r.codes;
        Refbooks::PickList::ListFindPersonId = r.personId;
        Refbooks::PickList::TfrListFind dialog(m_dm.Transact, nullptr);
        Refbooks::PickList::frListFind = &dialog;
        for (const auto &[field, caption] : r.captions)
            dialog.column(field).setDisplayLabel(caption);
        for (const QString &field : r.hidden)
            dialog.column(field).setVisible(false);
        // The order matters: the set is closed before its query is replaced, and the parameters
        // are set once the new text is in place and before it is opened.
        dialog.dsFind.Close();
        dialog.dsFind.SelectSQL = r.selectSql;
        for (auto it = r.params.begin(); it != r.params.end(); ++it)
            dialog.dsFind.setParam(it.key(), it.value());
        dialog.dsFind.Open();
        dialog.exec();
    }

    void showBook(PickBook which, const QString &sql, int relativeParent) override {
        std::unique_ptr<Refbooks::Books::T_Reference> book;
        switch (which) {
        case B::MedOrg:
            book = std::make_unique<Refbooks::Books::TfrRefMedOrg>(&m_editor, true);
            break;
        case B::Doctor:
        case B::Chairman: {
            // A doctor added in the book works at the case's medical organisation.
            auto doctors = std::make_unique<Refbooks::Persons::TfrRefEmplDoc>(&m_editor, true);
            // The organisation is read from the case when the book asks for it, not when the book
            // is created.
            doctors->data.openCaseMedOrg = [dm = &m_dm] {
                return fieldValue(dm->dsEditHL, QStringLiteral("ID_INSURED_MED_NEW"));
            };
            book = std::move(doctors);
            break;
        }
        case B::Relative: {
            auto rel = std::make_unique<Refbooks::Persons::TfrRefEmplRel>(&m_editor, true);
            rel->data.RelParentId = relativeParent;
            rel->data.currentCaseId = [] { return EditorCaseId; };
            book = std::move(rel);
            break;
        }
        case B::Other:
            book = std::make_unique<Refbooks::Persons::TfrRefEmplOther>(&m_editor, true);
            break;
        case B::InsuredPerson:
            book = std::make_unique<Refbooks::Insured::TfrRefEmplIns>(&m_editor, true);
            break;
        case B::Insurer:
            book = std::make_unique<Refbooks::Books::TfrRefInsuredOrg>(&m_editor, true);
            break;
        case B::None:
            // Leaves before the code below, which would otherwise use a book that was never
            // created.
            return;
        }
        // The person and insurer books are opened to look at one record, so adding and deleting
        // are hidden and no accept button is shown. The other books get that button, through which
        // a choice is returned.
        if (which == B::InsuredPerson || which == B::Insurer) {
            book->aIns->setVisible(false);
            book->aDel->setVisible(false);
        } else {
            book->showAccept();
        }
        // An empty text means that the book keeps its own query; that is how the medical
        // organisations are opened.
        if (!sql.isEmpty()) {
            book->dsRefer.Close();
            book->dsRefer.SelectSQL = sql;
            book->dsRefer.Open();
        }
        book->ShowModal();
    }

    void showEarlierCases(const QString &sql, const QVariantMap &params) override {
        TfrmHLFind dialog(m_dm.Transact, nullptr);
        frmHLFind = &dialog;
        dialog.dsHLFind.Close();
        dialog.dsHLFind.SelectSQL = sql;
        for (auto it = params.begin(); it != params.end(); ++it)
            dialog.dsHLFind.setParam(it.key(), it.value());
        dialog.dsHLFind.Open();
        dialog.exec();
    }

    void showDocuments(int personId, int caseId) override {
        ShowCaseDocuments(personId, caseId, nullptr);
        // The row of the documents shows their new count.
        m_editor.vgrReglament->reload();
    }

    void applyBaseDaysLimits() override {
        // For other cases the row's range is left as it is. Otherwise the bounds are worked out
        // from the case's present facts, which is why this has to be called after the record was
        // changed.
        if (!m_editor.IsKps91Or92())
            return;
        const BaseDaysLimits limits = baseDaysLimits(m_editor.facts());
        m_editor.vgrReglament->setRowNumberRange(QStringLiteral("vgrBASE_CALC_DAYS"), limits.minimum, limits.maximum, 4);
    }

private:
    // Both references are borrowed. The handlers share ownership of this object, so the editor and
    // the data module have to outlive them.
    TfrEditHL &m_editor;
    Core::TDM &m_dm;
};

} // namespace

std::span<const CasePickMember> casePickMembers() { return kMembers; }

// Finds a member by its control name, ignoring case, and returns the first match or null. The
// pointer leads into the static table and must not be deleted.
const CasePickMember *casePickMember(const QString &control) {
    for (const CasePickMember &m : kMembers)
        if (control.compare(QLatin1String(m.control), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Builds the query for a member from the current case. The lists bind the person as :id_person and
// put it into params when the caller passes a map; the books have the ids written into the text
// and need no parameters. An empty result stands for the book's own query.
QString casePickSelect(Core::TDM &dm, const CasePickMember &m, QVariantMap *params) {
    const DataSet &ds = dm.dsEditHL;
    const QString person = QString::number(personOf(ds));
    // Begins with "and", so the text before it must already contain a where clause, and it sorts
    // by alias e.
    const QString tail = QStringLiteral(" and ") + Core::ActualCondition + QStringLiteral(" order by e.shortname");
    if (m.via == V::List && (m.kind == 4 || m.kind == 5)) {
        if (params)
            params->insert(QStringLiteral("id_person"), personOf(ds));
        // The two texts differ by one space, which SQL ignores. The comparison is by characters,
        // not by address, because one side is a QLatin1String. For vgrCERT_NO the added part
        // reads: where k.code in ('BIR', '35') and b.id_object_new = :id_person, followed by the
        // sorting.
        const QString in = m.control == QLatin1String("vgrREF_12WEEK_NO") ? QStringLiteral(" where k.code in(")
                                                                          : QStringLiteral(" where k.code in (");
        return *m.list + in + QLatin1String(m.codes) + QStringLiteral(")") +
               QStringLiteral(" and b.id_object_new = :id_person") + QLatin1String(m.order);
    }
    if (m.via == V::List) {
        if (params)
            params->insert(QStringLiteral("id_person"), personOf(ds));
        return *m.list + QStringLiteral(" where e.id_employes_new = :id_person and e.type_object = 1 ") +
               QStringLiteral(" and ") + Core::ActualCondition + QLatin1String(m.order);
    }
    switch (m.book) {
    case B::Doctor:
    case B::Chairman: {
        // The staff of the sanatorium when the case has one, else of the medical organisation.
        const bool doctors = m.book == B::Doctor;
        // The organisation is tested first. With organisation 12 and no sanatorium the staff of 12
        // is listed, with sanatorium 30 as well the staff of 30; without an organisation the
        // general list is used even if a sanatorium is set. The query texts are named here
        // directly, so the member's own list pointer has no effect for these two books.
        const QVariant med = fieldValue(ds, QStringLiteral("ID_INSURED_MED_NEW"));
        if (isBlank(med))
            return (doctors ? Core::SqlDoctorListShort : Core::SqlCommissionChairList) + tail;
        const QVariant sanatorium = fieldValue(ds, QStringLiteral("ID_INSURED_SANATORIUM_NEW"));
        const int org = isBlank(sanatorium) ? med.toInt() : sanatorium.toInt();
        return (doctors ? Core::SqlDoctorsOfMedOrg : Core::SqlCommissionChairsOfMedOrg) + QString::number(org) + tail;
    }
    case B::Relative:
    case B::Other:
        // The list of relatives ends where the person's id is expected, so the number is appended
        // before the common tail; the other persons' list takes the tail directly.
        return *m.list + (m.book == B::Relative ? person : QString()) + tail;
    case B::InsuredPerson:
        return *m.list + person + QStringLiteral(" and ") + Core::ActualCondition;
    case B::Insurer:
        // A missing workplace becomes 0, which keeps the SQL complete.
        return *m.list + QString::number(fieldValue(ds, QStringLiteral("ID_EMPLOYE_IN_INSURED")).toInt());
    case B::MedOrg:
    case B::None:
        break;
    }
    return {};
}

void RunCasePick(Core::TDM &dm, const CasePickMember &m, int button, CasePickDialogs &dialogs) {
    // The special case is looked at before the way of picking. Payment details are lists too, and
    // without this order they would reach runDocument, which stores a single id instead of the
    // parts of the text.
    switch (m.special) {
    case O::ChildCareOrder:
        runChildCareOrder(dm, m, button, dialogs);
        return;
    case O::PaymentDetails:
        runPayment(dm, m, button, dialogs);
        return;
    case O::PreviousCertificate:
        runPreviousCertificate(dm, button, dialogs);
        return;
    case O::Documents:
        // Members without a cleared list get just the "…" button, index 0; another index does
        // nothing here, and the same holds for the two viewing books below.
        if (button == 0) {
            const DataSet &ds = dm.dsEditHL;
            dialogs.showDocuments(personOf(ds), fieldValue(ds, QStringLiteral("ID")).toInt());
            pump();
        }
        return;
    case O::ViewPerson:
    case O::ViewInsurer:
        if (button == 0)
            runViewBook(dm, m, dialogs);
        return;
    case O::None:
        break;
    }
    if (m.via == V::List)
        runDocument(dm, m, button, dialogs);
    else
        runBook(dm, m, button, dialogs);
}

// Connects the table to an editor whose certificate controls and grid rows already exist. A member
// is tried first as a line edit on the certificate page and then as a grid row.
void AttachCasePicks(TfrEditHL &editor, Core::TDM &dm) {
    auto dialogs = std::make_shared<EditorPickDialogs>(editor, dm);
    auto run = [&dm, dialogs](const CasePickMember *m, int button) {
        // The run routines let many database errors pass. They are shown here, so that no
        // exception travels on into Qt's event handling.
        Platform::Ui::RunShowingErrors([&dm, dialogs, m, button] { RunCasePick(dm, *m, button, *dialogs); });
    };
    Platform::Ui::DbVerticalGrid *grid = editor.vgrReglament;
    const QStringList rows = grid->rowNames();
    for (const CasePickMember &m : kMembers) {
        // The position of a caption is also the button number handed to RunCasePick, 0 to pick and
        // 1 to clear, so the order of the two must not change.
        const QStringList captions = m.cleared ? QStringList{QStringLiteral("…"), QStringLiteral("×")}
                                               : QStringList{QStringLiteral("…")};
        if (auto *edit = qobject_cast<QLineEdit *>(editor.certificateControl(QLatin1String(m.control)))) {
            // Each trailing action stands left of those added before it: the clear button first.
            for (int i = int(captions.size()) - 1; i >= 0; --i) {
                auto *a = new QAction(captionIcon(captions[i]), captions[i], edit);
                a->setToolTip(i == 0 ? QStringLiteral("Выбрать") : QStringLiteral("Очистить"));
                edit->addAction(a, QLineEdit::TrailingPosition);
                // The line edit is the connection's context, so the handler goes when the edit is
                // destroyed. The lambda keeps the address of the table entry, which outlasts the
                // loop.
                QObject::connect(a, &QAction::triggered, edit, [run, m = &m, i] { run(m, i); });
            }
            continue;
        }
        // The row of the member by its name, else the row that shows its field.
        QString row = grid->rowNamed(QLatin1String(m.control));
        // A member with an empty shown name is found by its control name alone; otherwise it would
        // match the first row that has no field.
        if (row.isEmpty() && *m.shown)
            for (const QString &r : rows)
                if (grid->fieldOfRow(r).compare(QLatin1String(m.shown), Qt::CaseInsensitive) == 0) {
                    row = r;
                    break;
                }
        if (row.isEmpty())
            continue;
        // Buttons a row already has are kept, and just the handler is attached. Their order must
        // then also be pick first, clear second.
        if (grid->rowButtons(row).isEmpty())
            grid->setRowButtons(row, captions);
        editor.setRowButtonHandler(row, [run, m = &m](int index) { run(m, index); });
    }
    if (!grid->rowNamed(QStringLiteral("vgrRefOrdToHL")).isEmpty())
        grid->setRowDisplayText(QStringLiteral("vgrRefOrdToHL"), [&dm](const QString &) {
            // Evaluated from the current case whenever the grid asks for the text, so reloading
            // the grid after the documents dialog brings the new count. A case that has no id yet
            // shows an empty text and starts no query.
            const QVariant id = fieldValue(dm.dsEditHL, QStringLiteral("ID"));
            return isBlank(id) ? QString() : caseDocumentsText(dm.Transact, id.toInt());
        });
}

} // namespace Benefits
