#pragma once

#include "report_data.h"
#include "startup_instance.h"

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/events.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QObject>
#include <QString>

namespace Core {

class TqvUpdateDatabase;

// The main data module: owns the attachment to the main database and its transactions for the
// lifetime of the program, and a second attachment that reads the address database's state.
// One instance, DM, created by the program block before any window. Main thread only.
//
// The constructor only creates the components; DataModuleCreate() runs the start-up chain. Its
// outcome is whether BASE is connected afterwards and the module was not told to end the
// program (terminated()): only then does the program block create the main window.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // The main database (SQL dialect 3) and its transactions; see DESIGN.md for the parameters.
    Platform::Db::Attachment BASE;
    Platform::Db::Transaction Transact;       // write, nowait, read committed, record versions
    // Read committed, wait. Written through by several subsystems, so it is read-write: Firebird
    // refuses writes in a read-only transaction.
    Platform::Db::Transaction TransactQr;
    Platform::Db::Transaction TransactionLup; // lookups

    // The address database (SQL dialect 1).
    Platform::Db::Attachment DBAddress;
    Platform::Db::Transaction AdrTransact;
    Platform::Db::Transaction TransactAddrQr;

    // General-purpose statements on BASE without SQL of their own.
    Platform::Db::Statement qrRead;  // on Transact
    Platform::Db::Statement qrWrite; // on Transact
    Platform::Db::Statement sprSENDMESSAGE;
    // Count and deletion of the other users' attachments before a schema update.
    Platform::Db::Statement qryCheckConnect;
    Platform::Db::Statement sqlCloseConnect;
    // Queries of the address database's state.
    Platform::Db::Statement qrAddrRead;
    Platform::Db::Statement qrAddrDateRead;

    // Server events "Ahtung", "CloseProgram", "NewYear" on BASE; registered when start-up leaves
    // BASE connected.
    Platform::Db::EventAlerter SIBfibEventAlerter;
    // Another running instance is brought forward and this one ends (see the program block).
    SingleInstanceGuard PBJustOne1;

    // Shared lookup lists: insurers, years, kinds of benefit, persons and person types that the
    // new-record wizard, the books and the editors show (columns ID and NAME unless said). They
    // read through TransactionLup, so they see what the other transactions have committed. None
    // is opened here: each reader opens, refreshes or reopens the list it shows, and the callers
    // of dsInsuredSearch, dsInsuredMed and dsEmployeInsur may close them, replace the select text
    // and reopen them. The select texts are set in lookup_data_sets.cpp.
    // insurers not expired, NAME "name [regnum]"
    Platform::Db::DataSet dsInsLup{TransactionLup, QStringLiteral("dsInsLup")};
    // the years of the reporting periods (YEAR_NUM), each once, ascending
    Platform::Db::DataSet dsYearLup{TransactionLup, QStringLiteral("dsYearLup")};
    // kinds of benefit of the case register, NAME "code [name]", and CODE
    Platform::Db::DataSet dsViewAid{TransactionLup, QStringLiteral("dsViewAid")};
    // voluntarily insured persons (person type "VLT"), not expired
    Platform::Db::DataSet dsEmploye4a{TransactionLup, QStringLiteral("dsEmploye4a")};
    // pick lists of insurers, medical organisations and insured persons, not expired
    Platform::Db::DataSet dsInsuredSearch{TransactionLup, QStringLiteral("dsInsuredSearch")};
    Platform::Db::DataSet dsInsuredMed{TransactionLup, QStringLiteral("dsInsuredMed")};
    Platform::Db::DataSet dsEmployeInsur{TransactionLup, QStringLiteral("dsEmployeInsur")};
    // every person type, and CODE
    Platform::Db::DataSet dsTypeEmpl{TransactionLup, QStringLiteral("dsTypeEmpl")};
    // every insured person and every insurer organisation, expired ones too: an editor still
    // shows the name of a record it refers to
    Platform::Db::DataSet dsEmployes{TransactionLup, QStringLiteral("dsEmployes")};
    Platform::Db::DataSet dsInsureds{TransactionLup, QStringLiteral("dsInsureds")};
    // Opens dsTypeEmpl and dsInsuredSearch where they are closed (an open list keeps the select
    // text and rows its last caller gave it), as the person books do when they are created.
    void OpenPersonBookLists();

    QString ExportFileName; // the last file written for signing
    QString SignedFileExt;  // the extension of its signed form ("ef4", "esl", ...)
    QString UpdateMessage;  // outcome of the last schema update run
    bool NoRelevantUpdates = false; // the last update run found nothing to do (or an old library)
    bool BatchFailed = false;       // the last update batch failed

    // The quarterly report that is open (report_data.cpp). At most one report is open; every
    // editor, checker, print form and the XML exchange share these data sets. They live on
    // Transact (the two patent catalogues on TransactionLup); the report subsystem sets up their
    // statements, fields and events at start.
    Platform::Db::DataSet dsF4{Transact, QStringLiteral("dsF4")}; // the report list
    Platform::Db::DataSet dsF4Edit{Transact, QStringLiteral("dsF4Edit")};
    Platform::Db::DataSet dsF4Prev{Transact, QStringLiteral("dsF4Prev")};
    Platform::Db::DataSet dsInvalid{Transact, QStringLiteral("dsInvalid")};
    Platform::Db::DataSet dsInOst{Transact, QStringLiteral("dsInOst")};
    Platform::Db::DataSet dsPatent{Transact, QStringLiteral("dsPatent")};
    Platform::Db::DataSet dsKLPatent{TransactionLup, QStringLiteral("dsKLPatent")};
    Platform::Db::DataSet dsKLPatent2016{TransactionLup, QStringLiteral("dsKLPatent2016")};
    Platform::Db::DataSet dsPayment11{Transact, QStringLiteral("dsPayment11")};
    Platform::Db::DataSet dsPayment72{Transact, QStringLiteral("dsPayment72")};
    Platform::Db::DataSet dsF4DECODE{Transact, QStringLiteral("dsF4DECODE")};
    Platform::Db::DataSet dsF4Dogov{Transact, QStringLiteral("dsF4Dogov")};
    Platform::Db::DataSource srF4{&dsF4};
    Platform::Db::DataSource srF4Edit{&dsF4Edit};
    // ReportYear and ReportQuarter from the report row, before any editor or check runs.
    void dsF4EditAfterOpen(Platform::Db::DataSet &dataSet);
    // Commit retaining of Transact through TryCommit.
    void dsF4EditAfterPost(Platform::Db::DataSet &dataSet);
    // The list's deletion: silently nothing on an empty list; the question, No aborts silently.
    void dsF4BeforeDelete(Platform::Db::DataSet &dataSet);
    // Commit retaining through TryCommit, then the list is reopened (also after a failed commit).
    void dsF4AfterDelete(Platform::Db::DataSet &dataSet);
    // The print sources "F4" (current record only), "Inost", "Patent" and "Dogov" + CR + LF.
    QList<ReportPrintSource> ReportPrintSources();

    // Form 4a (form4a_data.cpp): the list, the report being edited and its print row, on
    // Transact; the form 4a subsystem sets up their statements and fields at start.
    Platform::Db::DataSet dsF4a{Transact, QStringLiteral("dsF4a")};
    Platform::Db::DataSet dsF4aEdit{Transact, QStringLiteral("dsF4aEdit")};
    Platform::Db::DataSet dsRepF4a{Transact, QStringLiteral("dsRepF4a")};
    Platform::Db::DataSource srF4a{&dsF4a};
    Platform::Db::DataSource srF4aEdit{&dsF4aEdit};
    // Commit retaining of Transact through TryCommit.
    void dsF4aAfterDelete(Platform::Db::DataSet &dataSet);
    // T1CALC13 (the twelve payments), T2CALC3 (T2SD4 + T2SD5) and T2CALC9 (the benefits with
    // T2CALC3); an empty amount counts as 0.
    void dsF4aEditCalcFields(Platform::Db::DataSet &dataSet);
    // The print source "frxDBRepF4a" over dsRepF4a.
    ReportPrintSource F4aPrintSource();

    // The benefit-case register: the journal's list, the case being edited and its downtime
    // periods, on Transact; the benefit subsystem sets up their statements, fields and events at
    // start. The constant lists (ID, NAME) of the case editor read through TransactionLup.
    Platform::Db::DataSet dsHL{Transact, QStringLiteral("dsHL")};
    Platform::Db::DataSet dsEditHL{Transact, QStringLiteral("dsEditHL")};
    Platform::Db::DataSet dsDownTime{Transact, QStringLiteral("dsDownTime")};
    Platform::Db::DataSet dsPaymentType{TransactionLup, QStringLiteral("dsPaymentType")};
    Platform::Db::DataSet dsLiveCondFlag{TransactionLup, QStringLiteral("dsLiveCondFlag")};
    Platform::Db::DataSet dsLiveCond{TransactionLup, QStringLiteral("dsLiveCond")};
    Platform::Db::DataSet dsCodeNuclear{TransactionLup, QStringLiteral("dsCodeNuclear")};
    Platform::Db::DataSet dsTREATMENT_TYPE{TransactionLup, QStringLiteral("dsTREATMENT_TYPE")};
    Platform::Db::DataSource srHL{&dsHL};
    Platform::Db::DataSource srEditHL{&dsEditHL};
    Platform::Db::DataSource srDownTime{&dsDownTime};
    // Copies the case with the certificate number into the sick-leave journal (pr_hl_to_ln) in
    // Transact, not committed: the procedure's result, with its message in msg (empty when the
    // result is null or the copy went through). Database errors reach the caller.
    int CopyHLToLN(const QString &number, QString &msg);

    // The exchange log of sick-leave certificates (BD_ELN_LOG): the rows of the certificate given
    // by the parameter id_eln, newest first, on Transact. The log's writer inserts its rows in a
    // transaction of its own; readers reopen the list to see them.
    Platform::Db::DataSet dsELNLog{Transact, QStringLiteral("dsELNLog")};
    Platform::Db::DataSource srELNLog{&dsELNLog};

    // The sick-leave certificates, on Transact: the journal's list (drafts left out, by person's
    // name), one certificate being edited (parameter id; typing in a bound control puts it into
    // edit state), its treatment periods (parameter id_eln) and its care rows (parameter id). The
    // certificate subsystem sets up their statements, fields and handlers at start.
    Platform::Db::DataSet dsELNJournal{Transact, QStringLiteral("dsELNJournal")};
    Platform::Db::DataSet dsELNEdit{Transact, QStringLiteral("dsELNEdit")};
    Platform::Db::DataSet dsELNTreats{Transact, QStringLiteral("dsELNTreats")};
    Platform::Db::DataSet dsSERV_DATA{Transact, QStringLiteral("dsSERV_DATA")};
    Platform::Db::DataSource srELNJournal{&dsELNJournal};
    Platform::Db::DataSource srELNEdit{&dsELNEdit};
    Platform::Db::DataSource srELNTreats{&dsELNTreats};
    Platform::Db::DataSource srSERV_DATA{&dsSERV_DATA};

    // The start-up chain: settings, connection (with the database list when it fails), login,
    // current-connection check, schema version check and update. Every failed link shows its
    // message; those that end the program leave BASE disconnected or terminated() set.
    void DataModuleCreate();
    // The module told the program to end although BASE may still be connected (an unhandled error
    // of start-up).
    bool terminated() const { return m_terminated; }

    // Connects BASE to the setting "BDPath"; on a database error asks whether to choose another
    // database and retries. Raises the abort error when the user says No; returns unconnected when
    // the chosen path is empty.
    void ConnectBase();
    // The database list dialog; returns "BDPath" as it stands afterwards.
    QString ChooseDatabase();
    bool LacksAccessColumn();

    // The schema version check and update of start-up; sets DBVersion, DBVersionText and
    // DBUpdateFailed. False when start-up stops here: the program ends (BASE disconnected), or it
    // goes on to the main window with DBUpdateFailed set after a failed read or update.
    bool CheckSchemaVersion();
    // Raises a dialect-1 database to dialect 3; true when it raised or tried to (start-up then
    // ends).
    bool UpgradeDialect();
    // 1 when the schema was updated, 2 when the update was refused or failed.
    int UpdateDatabase();
    // Whether the database may be updated now: no other user attachment, or the user agreed twice
    // to cut them off.
    bool CheckConnections();
    // Drives the updater library; true only for a successful batch.
    bool RunModuleUpdate();
    void ModuleBeforeUpdate(TqvUpdateDatabase *sender, int beginVersion, int endVersion, bool &cancel);

    void SIBfibEventAlerterEventAlert(const QString &eventName, int eventCount);

    // Deletes the report's rows of one child table in Transact (not committed): DeleteDSDone is
    // False while it runs and True only when the statement ran; a failure shows "Ошибка удаления
    // DeleteDS" and leaves it False.
    void DeleteDS(int idF4, const QString &tableName);

    // The database administrator's password: the setting "SYSDBAPassword" of AppSettings
    // (default "plovidune"). Never logged or shown.
    QString adminPassword() const;

private:
    void setUpLookupDataSets();
    void runStartupChain();
    void prepareBase();
    void reconnectBase();
    bool readSchemaVersion();
    void endApplication();

    Platform::Db::ConnectParams m_baseParams;
    bool m_terminated = false;
};

// The main data module of the run; null before the program block creates it.
extern TDM *DM;

} // namespace Core
