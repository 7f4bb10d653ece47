#include "person_book.h"

#include "person_rules.h"
#include "person_sql.h"

#include <core/data/login.h>
#include <core/data/main_data_module.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

namespace Refbooks::Persons {

using Platform::Db::DataSet;
using Platform::Db::DataSetState;
using Platform::Db::Field;
using Platform::Ui::TReadQuery;

namespace {

// The base's question before a detail record is deleted; No stops the delete.
void askDelete() {
    if (Platform::Ui::ShowMessageBox(QStringLiteral("Удалить запись?"), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::IconQuestion | Platform::Ui::Mb::YesNo) != Platform::Ui::Id::Yes)
        Platform::Db::Abort();
}

struct Label {
    const char *field;
    const char *label;
};

// The labels of the person record; the type column's differs between the books.
constexpr Label kPersonLabels[] = {
    {"SURNAME", "Фамилия*"}, {"FSTNAME", "Имя*"}, {"PATNAME", "Отчество"}, {"BIRTHDAY", "День рождения"},
    {"SEX", "Пол"}, {"SEXNAME", "Пол"}, {"PHONE", "Телефон"}, {"NOTE", "Примечание"},
    {"IDENT_NUMBER", "Идентификационный номер"}, {"DATE_EXPIRY", "Дата окончания действия"},
    {"NAMETYPELIST", "Тип"}, {"INSURED", "Место работы"}, {"RESIDENTNAME", "Резидент"},
    {"ACCESS_NAME", "Логин"}, {"ACCESS_PASS", "Пароль"}, {"ACCESS_ROLE", "Доступ"},
    {"AGE_YY", "Возраст (лет)"}, {"AGE_MM", "Возраст (месяцев)"}, {"SNILS", "СНИЛС"},
};

void applyLabels(DataSet &ds, std::initializer_list<Label> labels) {
    for (const Label &l : labels)
        if (Field *f = ds.findField(QString::fromLatin1(l.field)))
            f->setDisplayLabel(QString::fromUtf8(l.label));
}

// Empty texts typed into a person's or a detail's fields are stored as null.
void emptyTextsAsNull(DataSet &ds) {
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i).type() == Platform::Db::ColumnInfo::Type::Text)
            ds.field(i).setEmptyAsNull(true);
}

QString withCondition(const QString &select, const QString &condition) {
    const qsizetype order = select.lastIndexOf(QLatin1String("order by"));
    const QString head = order < 0 ? select : select.left(order);
    return head.trimmed() + condition;
}

bool isZeroOrNull(const QVariant &v) { return !v.isValid() || v.isNull() || v.toInt() == 0; }

} // namespace

PersonBook::PersonBook(BookKind k, Platform::Db::Transaction &transaction, DataSet &master)
    : kind(k),
      dsRefer(master),
      dsTypeEmpl(transaction, QStringLiteral("dsTypeEmpl")),
      dsSex(transaction, QStringLiteral("dsSex")),
      dsFreeInsr(transaction, kind == BookKind::Relatives ? QStringLiteral("dsEmplAll") : QStringLiteral("dsFreeInsr")),
      dsInsEmp(transaction, kind == BookKind::Relatives ? QStringLiteral("dsRelatTrue") : QStringLiteral("dsInsEmp")),
      dsCodeJob(transaction, QStringLiteral("dsCodeJob")),
      dsDocEmpl(transaction, QStringLiteral("dsDocEmpl")),
      dsTypeDoc(transaction, QStringLiteral("dsTypeDoc")),
      dsAddrEmpl(transaction, QStringLiteral("dsAddrEmpl")),
      dsTypeAddr(transaction, QStringLiteral("dsTypeAddr")),
      dsRelation(transaction, QStringLiteral("dsRelation")),
      m_transaction(&transaction) {
    configureMaster();
    switch (kind) {
    case BookKind::Doctors: configureDoctors(); break;
    case BookKind::Others: configureOthers(); break;
    case BookKind::Relatives: configureRelatives(); break;
    }
}

PersonBook::~PersonBook() = default;

QString PersonBook::formName() const {
    switch (kind) {
    case BookKind::Doctors: return QStringLiteral("frRefEmplDoc");
    case BookKind::Others: return QStringLiteral("frRefEmplOther");
    case BookKind::Relatives: return QStringLiteral("frRefEmplRel");
    }
    return {};
}

QString PersonBook::caption() const {
    switch (kind) {
    case BookKind::Doctors: return QStringLiteral("Справочник: Врачи, председатели ВК");
    case BookKind::Others:
        return QStringLiteral("Справочник: Уполномоченные лица, авторы документов и другие физ. лица");
    case BookKind::Relatives: return QStringLiteral("Справочник: Родственники, иждивенцы");
    }
    return {};
}

QString PersonBook::tableName() const {
    switch (kind) {
    case BookKind::Doctors: return QStringLiteral("BD_EMPLOYES_DOC");
    case BookKind::Others: return QStringLiteral("BD_EMPLOYES_OTHER");
    case BookKind::Relatives: return QStringLiteral("BD_EMPLOYES_REL");
    }
    return {};
}

QString PersonBook::typeObjectCode() const {
    switch (kind) {
    case BookKind::Doctors: return QStringLiteral("DOC");
    case BookKind::Others: return QStringLiteral("OTH");
    case BookKind::Relatives: return QStringLiteral("REL");
    }
    return {};
}

void PersonBook::configureMaster() {
    const QString select = kind == BookKind::Doctors  ? Sql::doctorsSelect()
                           : kind == BookKind::Others ? Sql::othersSelect()
                                                      : Sql::relativesSelect();
    dsRefer.SelectSQL = select;
    dsRefer.RefreshSQL = Sql::withRefreshCondition(select);
    dsRefer.TableName = tableName();
    dsRefer.KeyField = QStringLiteral("ID");
    dsRefer.GeneratorName = QStringLiteral("GEN_") + tableName() + QStringLiteral("_ID");
    dsRefer.updateChangedFieldsOnly = true;
    dsRefer.AfterOpen = [this](DataSet &ds) {
        emptyTextsAsNull(ds);
        for (const Label &l : kPersonLabels)
            if (Field *f = ds.findField(QString::fromLatin1(l.field)))
                f->setDisplayLabel(QString::fromUtf8(l.label));
        if (Field *f = ds.findField(QStringLiteral("TYPE_EMPL_INTRF")))
            f->setDisplayLabel(kind == BookKind::Doctors ? QStringLiteral("Тип физ.лица")
                               : kind == BookKind::Others ? QStringLiteral("Тип физ. лица*")
                                                          : QStringLiteral("Тип физ. лица"));
        if (Field *f = ds.findField(QStringLiteral("BIRTHDAY")))
            f->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        // Opening the relatives reloads the details at the next activation.
        if (kind == BookKind::Relatives)
            FDetailsPending = true;
        if (afterMasterOpen)
            afterMasterOpen();
    };
    dsRefer.BeforeInsert = [this](DataSet &) { FMasterEditing = true; };
    dsRefer.BeforeEdit = [this](DataSet &) { FMasterEditing = true; };
    dsRefer.OnNewRecord = [this](DataSet &) {
        FNewRecord = true;
        // A new person has no ID yet, so the detail lists come up empty.
        if (FMasterEditing)
            reloadDetails();
    };
    dsRefer.BeforePost = [this](DataSet &ds) { masterBeforePost(ds); };
    dsRefer.AfterPost = [this](DataSet &ds) { masterAfterPost(ds); };
    dsRefer.AfterCancel = [this](DataSet &) {
        FMasterEditing = false;
        FNewRecord = false;
        // The relatives' book clears its flags only; the others ask about a pending link.
        if (kind != BookKind::Relatives)
            askSaveDetails();
    };
    dsRefer.AfterDelete = [this](DataSet &) {
        FMasterEditing = false;
        FNewRecord = false;
        // The delete is made durable at once, as the books' other edits are.
        commitRetaining();
    };

    dsTypeEmpl.SelectSQL = Sql::personTypes(typeObjectCode());
    dsSex.SelectSQL = Sql::SexList;
}

void PersonBook::configureDoctors() {
    FObjectKind = 2;
    FInstitutionKind = 7;
    dsFreeInsr.SelectSQL = Sql::MedOrgs;
    dsInsEmp.SelectSQL = Sql::DoctorLinks;
    dsInsEmp.RefreshSQL = withCondition(Sql::DoctorLinks, Sql::LinkRefresh);
    dsInsEmp.UpdateSQL = Sql::DoctorLinkUpdate;
    dsCodeJob.SelectSQL = Sql::JobCodes;
    dsInsEmp.AfterOpen = [](DataSet &ds) {
        emptyTextsAsNull(ds);
        applyLabels(ds, {{"NAME", "Наименование"}, {"JOBTITLE", "Должность"}, {"ISMAIN", "Основная"},
                         {"DATE_EXPIRY", "Дата окончания действия"}});
    };
    dsInsEmp.AfterPost = [this](DataSet &ds) {
        commitRetaining();
        reopen(ds);
    };
}

void PersonBook::configureOthers() {
    FObjectKind = 4;
    FInstitutionKind = 5;
    dsFreeInsr.SelectSQL = Sql::InsuredOrgs;
    dsInsEmp.SelectSQL = Sql::OtherLinks;
    dsInsEmp.RefreshSQL = withCondition(Sql::OtherLinks, Sql::LinkRefresh);
    dsInsEmp.UpdateSQL = Sql::OtherLinkUpdate;
    dsInsEmp.AfterOpen = [](DataSet &ds) {
        emptyTextsAsNull(ds);
        applyLabels(ds, {{"NAME", "Наименование"}, {"JOBTITLE", "Должность"}, {"ISMAIN", "Основная"},
                         {"DATE_EXPIRY", "Дата окончания"}});
    };
    dsInsEmp.AfterPost = [this](DataSet &ds) {
        commitRetaining();
        reopen(ds);
    };
    dsRefer.BeforePost = [this](DataSet &ds) {
        masterBeforePost(ds);
        // The password typed into the account is kept only in its hashed form.
        if (Field *pass = ds.findField(QStringLiteral("ACCESS_PASS"))) {
            const QString typed = pass->isNull() ? QString() : pass->asString();
            if (!typed.isEmpty() && !Core::IsHashedUserPassword(typed))
                pass->setValue(Core::HashUserPassword(typed));
        }
    };

    dsDocEmpl.SelectSQL = Sql::Documents;
    dsDocEmpl.RefreshSQL = Sql::Documents + QStringLiteral(" and (D.ID = :OLD_ID)");
    dsDocEmpl.InsertSQL = Sql::DocumentInsert;
    dsDocEmpl.UpdateSQL = Sql::DocumentUpdate;
    dsDocEmpl.DeleteSQL = Sql::DocumentDelete;
    dsDocEmpl.KeyField = QStringLiteral("ID");
    dsDocEmpl.GeneratorName = QStringLiteral("GEN_BD_DOC_EMPLOYES_ID");
    dsDocEmpl.keyGeneration = DataSet::KeyGeneration::BeforePost;
    dsDocEmpl.AfterOpen = [this](DataSet &ds) {
        emptyTextsAsNull(ds);
        applyLabels(ds, {{"ID_VIEW_DOC_EMPLOYE", "Тип "}, {"SER_DOC", "Серия*"}, {"NUM_DOC", "Номер*"},
                         {"NUM", "Номер документа*"}, {"DATEDOC", "Дата выдачи*"}, {"DEPT", "Кем выдан*"},
                         {"IS_ACTUAL", "Актуальность*"}, {"DATECONTINUE", "Дата продления действия документа"},
                         {"DATE_EXPIRY", "Дата окончания действия"}});
        if (Field *f = ds.findField(QStringLiteral("NUM_DOC")))
            f->setRequired(true);
        if (Field *f = ds.findField(QStringLiteral("ID_VIEW_DOC_EMPLOYE")))
            f->OnChange = [this](Field &) { applyDocumentTypeMasks(); };
    };
    dsDocEmpl.AfterInsert = [this](DataSet &ds) {
        TReadQuery q(Sql::PassportType, *m_transaction, false, true);
        const QVariant type = q.FieldValue(QStringLiteral("RESULT"));
        ds.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE")).setValue(type.isNull() ? QVariant(0) : type);
    };
    dsDocEmpl.BeforePost = [this](DataSet &ds) { documentBeforePost(ds); };
    dsDocEmpl.AfterPost = [this](DataSet &ds) {
        commitRetaining();
        reopen(ds);
    };
    dsDocEmpl.AfterDelete = [this](DataSet &) { commitRetaining(); };
    dsDocEmpl.BeforeDelete = [](DataSet &) { askDelete(); };
    dsTypeDoc.SelectSQL = Sql::DocumentTypes;

    dsAddrEmpl.SelectSQL = Sql::Addresses;
    dsAddrEmpl.RefreshSQL = Sql::Addresses + QStringLiteral(" and (A.ID = :OLD_ID)");
    dsAddrEmpl.InsertSQL = Sql::AddressInsert;
    dsAddrEmpl.UpdateSQL = Sql::AddressUpdate;
    dsAddrEmpl.DeleteSQL = Sql::AddressDelete;
    dsAddrEmpl.KeyField = QStringLiteral("ID");
    dsAddrEmpl.GeneratorName = QStringLiteral("GEN_BD_ADDRESS_ID");
    dsAddrEmpl.keyGeneration = DataSet::KeyGeneration::BeforePost;
    dsAddrEmpl.AfterOpen = [](DataSet &ds) { emptyTextsAsNull(ds); };
    dsAddrEmpl.BeforePost = [this](DataSet &ds) { addressBeforePost(ds); };
    dsAddrEmpl.AfterPost = [this](DataSet &ds) {
        commitRetaining();
        reopen(ds);
    };
    dsAddrEmpl.AfterDelete = [this](DataSet &) { commitRetaining(); };
    dsAddrEmpl.BeforeDelete = [](DataSet &) { askDelete(); };
    // A new address is actual and typed by hand, as on the organisations' address page.
    dsAddrEmpl.OnNewRecord = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ISACTUAL")).setValue(1);
        ds.FieldByName(QStringLiteral("ISKLADR")).setValue(0);
    };
    dsTypeAddr.SelectSQL = Sql::AddressTypes;
}

void PersonBook::configureRelatives() {
    dsFreeInsr.SelectSQL = Sql::InsuredPersons;
    dsInsEmp.SelectSQL = Sql::CareLinks;
    dsInsEmp.RefreshSQL = withCondition(Sql::CareLinks, QStringLiteral(" and (L.ID = :OLD_ID)"));
    dsInsEmp.UpdateSQL = Sql::CareLinkUpdate;
    dsInsEmp.DeleteSQL = QStringLiteral("delete from BD_LINK_PARENT_RELAT where ID = :OLD_ID");
    dsInsEmp.AfterOpen = [](DataSet &ds) {
        emptyTextsAsNull(ds);
        applyLabels(ds, {{"SHORTNAME", "ФИО"}, {"NAME", "Родственная связь"}, {"RELATIVNAME", "Родственная связь"},
                         {"NOTE", "Примечание"},
                         {"SERV_DAYS", "Кол-во использованных дней по уходу за ребенком в соответствующем году до "
                                       "начала пилотного проекта"},
                         {"YEAR_SERV_DAYS", "Год, для которого установлено значение количества дней ЛН до "
                                            "пилотного проекта"}});
    };
    dsInsEmp.AfterPost = [this](DataSet &) {
        commitRetaining();
        if (careLinkPosted)
            careLinkPosted();
    };
    dsInsEmp.AfterDelete = [this](DataSet &) { commitRetaining(); };
    dsRelation.SelectSQL = Sql::Relations;
}

void PersonBook::reopen(DataSet &ds) {
    ds.Close();
    ds.Open();
}

void PersonBook::commitRetaining() { Platform::Ui::TryCommit(*m_transaction, false); }

int PersonBook::currentPersonId() const {
    if (!dsRefer.isActive() || dsRefer.isEmpty())
        return 0;
    const Field *id = dsRefer.findField(QStringLiteral("ID"));
    return id && !id->isNull() ? id->asInteger() : 0;
}

void PersonBook::setDetailParams() {
    const int id = currentPersonId();
    if (kind == BookKind::Relatives) {
        dsInsEmp.setParam(QStringLiteral("id_relat"), id);
        return;
    }
    dsInsEmp.setParam(QStringLiteral("id_employe"), id);
    dsInsEmp.setParam(QStringLiteral("type_object"), FObjectKind);
    dsInsEmp.setParam(QStringLiteral("type_object_ins"), FInstitutionKind);
    if (kind == BookKind::Others) {
        for (DataSet *ds : {&dsDocEmpl, &dsAddrEmpl}) {
            ds->setParam(QStringLiteral("id_employe"), id);
            ds->setParam(QStringLiteral("type_object"), FObjectKind);
        }
    }
}

void PersonBook::reloadDetails() {
    setDetailParams();
    if (kind == BookKind::Others) {
        reopen(dsAddrEmpl);
        reopen(dsDocEmpl);
    }
    reopen(dsFreeInsr);
    reopen(dsInsEmp);
}

void PersonBook::reopenTypes() {
    reopen(dsTypeEmpl);
    typeItemNames.clear();
    typeItemIds.clear();
    for (dsTypeEmpl.First(); !dsTypeEmpl.eof(); dsTypeEmpl.Next()) {
        typeItemIds << dsTypeEmpl.FieldByName(QStringLiteral("ID")).asInteger();
        typeItemNames << dsTypeEmpl.FieldByName(QStringLiteral("NAME")).asString();
    }
}

void PersonBook::FormCreateData() {
    FDetailsPending = true;
    FMasterEditing = false;
    FNewRecord = false;
    if (kind == BookKind::Relatives)
        RelParentId = 0;
    dsRefer.Open();
    reopen(dsSex);
    if (kind == BookKind::Doctors)
        dsCodeJob.Open();
    if (kind == BookKind::Others) {
        reopen(dsTypeDoc);
        reopen(dsTypeAddr);
    }
    if (kind == BookKind::Relatives)
        reopen(dsRelation);
    reloadDetails();
    // The doctors' and other persons' books open the main data module's person types and
    // insurers; a book made without the module (on a transaction of its own) has none to open.
    if (kind != BookKind::Relatives && Core::DM)
        Core::DM->OpenPersonBookLists();
    reopenTypes();
}

void PersonBook::masterBeforePost(DataSet &ds) {
    FMasterEditing = true;
    if (ds.state() == DataSetState::Insert && ds.FieldByName(QStringLiteral("ID")).isNull()) {
        TReadQuery q(QStringLiteral("select gen_id(%1, 1) ID from rdb$database").arg(ds.GeneratorName), *m_transaction,
                     false, true);
        ds.FieldByName(QStringLiteral("ID")).setValue(q.FieldValue(QStringLiteral("ID")));
    }
    const QString missing = missingRequiredFields(ds.FieldByName(QStringLiteral("SURNAME")).value(),
                                                  ds.FieldByName(QStringLiteral("FSTNAME")).value());
    if (!missing.isEmpty()) {
        Platform::Ui::ShowMessageBox(missing, QStringLiteral("Внимание"), Platform::Ui::Mb::IconInformation);
        FPostRejected = true;
        if (onPostRejected)
            onPostRejected();
        Platform::Db::Abort();
    }
    if (kind == BookKind::Relatives) {
        Field &snils = ds.FieldByName(QStringLiteral("SNILS"));
        switch (checkSnilsEntry(snils.isNull() ? QString() : snils.asString())) {
        case SnilsEntry::Empty:
            if (!snils.isNull())
                snils.clear();
            break;
        case SnilsEntry::Invalid: throw Platform::Db::Error(SnilsEntryError);
        case SnilsEntry::Accepted: break;
        }
    }
    if (baseBeforePost)
        baseBeforePost(ds);
}

void PersonBook::masterAfterPost(DataSet &ds) {
    if (kind == BookKind::Relatives)
        FDetailsPending = true;
    if (kind == BookKind::Doctors && FNewRecord && openCaseMedOrg) {
        const QVariant medOrg = openCaseMedOrg();
        if (!isZeroOrNull(medOrg)) {
            TReadQuery q(Sql::LinkInsert, *m_transaction, false, false);
            q.query().setParam(QStringLiteral("ID_INSUREDS_NEW"), medOrg);
            q.query().setParam(QStringLiteral("ID_EMPLOYE_NEW"), currentPersonId());
            q.query().setParam(QStringLiteral("TYPE_OBJECT"), FObjectKind);
            q.query().setParam(QStringLiteral("TYPE_OBJECT_INS"), FInstitutionKind);
            q.query().execute();
        }
    }
    for (DataSet *detail : {&dsInsEmp, &dsDocEmpl, &dsAddrEmpl})
        if (detail->isActive() && detail->state() == DataSetState::Edit)
            detail->Post();
    if (kind == BookKind::Relatives && RelParentId != 0) {
        TReadQuery q(Sql::TieRelative, *m_transaction, false, false);
        q.query().setParam(QStringLiteral("ID_PAR"), RelParentId);
        q.query().setParam(QStringLiteral("ID_REL"), currentPersonId());
        q.query().setParam(QStringLiteral("ID_HL"), currentCaseId ? currentCaseId() : 0);
        q.query().execute();
    }
    commitRetaining();
    if (FMasterEditing)
        reloadDetails();
    FMasterEditing = false;

    const int recNo = ds.RecNo();
    FDetailsPending = true;
    reopen(ds);
    reloadDetails();
    FDetailsPending = false;
    if (!FNewRecord && recNo > 0 && recNo <= ds.RecordCount())
        ds.setRecNo(recNo);
    FNewRecord = false;
}

bool PersonBook::insertLink() {
    DataSet &left = dsFreeInsr;
    if (dsRefer.isEmpty() || dsRefer.state() == DataSetState::Insert || !left.isActive() || left.isEmpty())
        return false;
    const int otherId = left.FieldByName(QStringLiteral("ID")).asInteger();
    if (otherId == 0)
        return false;
    const int leftRecNo = left.RecNo();
    {
        TReadQuery q(kind == BookKind::Relatives ? Sql::CareLinkInsert : Sql::LinkInsert, *m_transaction, false, false);
        if (kind == BookKind::Relatives) {
            QVariant relation;
            if (dsInsEmp.isActive() && !dsInsEmp.isEmpty()) {
                const QVariant v = dsInsEmp.FieldByName(QStringLiteral("ID_RELATIVE_LINK")).value();
                if (!isZeroOrNull(v))
                    relation = v;
            }
            q.query().setParam(QStringLiteral("ID_EMPLOYE_PAR"), otherId);
            q.query().setParam(QStringLiteral("ID_EMPLOYE_REL"), currentPersonId());
            q.query().setParam(QStringLiteral("ID_RELATIVE_LINK"), relation);
        } else {
            q.query().setParam(QStringLiteral("ID_INSUREDS_NEW"), otherId);
            q.query().setParam(QStringLiteral("ID_EMPLOYE_NEW"), currentPersonId());
            q.query().setParam(QStringLiteral("TYPE_OBJECT"), FObjectKind);
            q.query().setParam(QStringLiteral("TYPE_OBJECT_INS"), FInstitutionKind);
        }
        if (!q.query().execute())
            return false;
    }
    reopen(left);
    setDetailParams();
    reopen(dsInsEmp);
    if (leftRecNo > 0 && leftRecNo <= left.RecordCount())
        left.setRecNo(leftRecNo);
    commitRetaining();
    return true;
}

bool PersonBook::deleteLink() {
    DataSet &right = dsInsEmp;
    if (dsRefer.state() == DataSetState::Insert || !right.isActive() || right.isEmpty())
        return false;
    if (kind == BookKind::Relatives && dsRefer.isEmpty())
        return false;
    const int recNo = right.RecNo();
    const int linkId = right.FieldByName(QStringLiteral("ID")).asInteger();
    try {
        TReadQuery q(kind == BookKind::Relatives ? Sql::CareLinkDelete : Sql::LinkDelete, *m_transaction, false, false);
        q.query().setParam(QStringLiteral("ID"), linkId);
        if (!q.query().execute())
            return false;
    } catch (const Platform::Db::Error &e) {
        // The other persons' book shows the failure and goes on with the reload and the commit.
        if (kind != BookKind::Others)
            throw;
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
    }
    reopen(dsFreeInsr);
    setDetailParams();
    reopen(right);
    if (recNo > 0 && recNo <= right.RecordCount())
        right.setRecNo(recNo);
    commitRetaining();
    return true;
}

void PersonBook::askSaveDetails() {
    if (!AskSave)
        return;
    for (DataSet *detail : {&dsInsEmp, &dsDocEmpl, &dsAddrEmpl})
        if (detail->isActive() && detail->isEditing())
            AskSave(*detail);
}

QString PersonBook::documentTypeCode() const {
    const Field *type = dsDocEmpl.findField(QStringLiteral("ID_VIEW_DOC_EMPLOYE"));
    if (!type || type->isNull() || !dsTypeDoc.isActive())
        return {};
    return dsTypeDoc.Lookup(QStringLiteral("ID"), type->value(), QStringLiteral("CODE")).toString();
}

void PersonBook::applyDocumentTypeMasks() {
    if (!dsDocEmpl.isEditing() || !isPassportType(documentTypeCode()))
        return;
    Field &ser = dsDocEmpl.FieldByName(QStringLiteral("SER_DOC"));
    Field &num = dsDocEmpl.FieldByName(QStringLiteral("NUM_DOC"));
    bool serWritten = false, numWritten = false;
    if (!ser.isNull() && !ser.asString().isEmpty()) {
        ser.setValue(formatThroughMask(ser.asString(), PassportSeriesMask));
        serWritten = true;
    }
    if (!num.isNull() && !num.asString().isEmpty()) {
        num.setValue(formatThroughMask(num.asString(), PassportNumberMask));
        numWritten = true;
    }
    if (serWritten && numWritten)
        dsDocEmpl.FieldByName(QStringLiteral("NUM")).setValue(documentNumber(ser.value(), num.value()));
}

void PersonBook::documentBeforePost(DataSet &ds) {
    ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).setValue(currentPersonId());
    ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
    const Field &ser = ds.FieldByName(QStringLiteral("SER_DOC"));
    const Field &num = ds.FieldByName(QStringLiteral("NUM_DOC"));
    ds.FieldByName(QStringLiteral("NUM")).setValue(documentNumber(ser.value(), num.value()));
    if (!isPassportType(documentTypeCode()))
        return;
    QString error = passportSeriesError(ser.isNull() ? QString() : ser.asString());
    if (error.isEmpty())
        error = passportNumberError(num.isNull() ? QString() : num.asString());
    if (!error.isEmpty()) {
        Platform::Ui::ShowMessageBox(error, QStringLiteral("Внимание"), Platform::Ui::Mb::IconInformation);
        Platform::Db::Abort();
    }
}

void PersonBook::addressBeforePost(DataSet &ds) {
    ds.FieldByName(QStringLiteral("ID_EMPLOYE_NEW")).setValue(currentPersonId());
    ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
    if (isEmptyAddressIndex(ds.FieldByName(QStringLiteral("A_INDEX")).value())) {
        ds.FieldByName(QStringLiteral("A_INDEX")).setValue(EmptyAddressIndex);
        ds.FieldByName(QStringLiteral("ADDRESS")).setValue(EmptyAddressIndex);
    }
}

void PersonBook::clearKladrCodes() {
    if (!dsAddrEmpl.isActive() || dsAddrEmpl.isEmpty())
        return;
    if (!dsAddrEmpl.isEditing())
        dsAddrEmpl.Edit();
    for (const auto &[name, value] : clearedKladrFields())
        dsAddrEmpl.FieldByName(name).setValue(value);
}

} // namespace Refbooks::Persons
