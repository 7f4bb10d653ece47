#pragma once

#include <platform/db/data_set.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace Platform::Db {
class Transaction;
}

namespace Refbooks::Persons {

enum class BookKind { Doctors, Others, Relatives };

// The data of one person book, apart from its window: the master data set dsRefer over the
// book's person table, its person types, the sex list, the two lists of the link page and the
// other detail pages of the book, and the steps that run on the master's events and on the link
// buttons. Every data set and statement runs on the transaction given (the main data module's
// Transact); changes are committed retaining through TryCommit, which shows a failing commit.
//
// The window reads and sets the flags below as its own and adds what is about windows (focus,
// repainting, layout); it calls FormCreateData() from its create step.
class PersonBook {
public:
    // master: the book's dsRefer (the window's), which this object configures; it must outlive
    // this object.
    PersonBook(BookKind kind, Platform::Db::Transaction &transaction, Platform::Db::DataSet &master);
    ~PersonBook();
    PersonBook(const PersonBook &) = delete;
    PersonBook &operator=(const PersonBook &) = delete;

    const BookKind kind;
    Platform::Db::Transaction &transaction() const { return *m_transaction; }
    QString formName() const;
    QString caption() const;
    QString tableName() const;
    QString typeObjectCode() const; // "DOC", "OTH", "REL"

    // The person's object kind in link, document and address rows and the organisation's in
    // link rows: doctors 2 and 7, other persons 4 and 5; the relatives' book has no such links.
    int FObjectKind = 0;
    int FInstitutionKind = 0;
    bool FMasterEditing = false;
    bool FNewRecord = false;
    bool FDetailsPending = true;
    bool FPostRejected = false;

    Platform::Db::DataSet &dsRefer; // not owned
    Platform::Db::DataSet dsTypeEmpl; // the book's person types, by name
    Platform::Db::DataSet dsSex;
    // The link page: the organisations (the insured persons for the relatives) on the left and
    // the person's links on the right.
    Platform::Db::DataSet dsFreeInsr; // doctors, others; dsEmplAll for the relatives
    Platform::Db::DataSet dsInsEmp;   // doctors, others; dsRelatTrue for the relatives
    Platform::Db::DataSet dsCodeJob;  // doctors
    Platform::Db::DataSet dsDocEmpl, dsTypeDoc, dsAddrEmpl, dsTypeAddr; // others
    Platform::Db::DataSet dsRelation; // relatives
    Platform::Db::DataSet &dsEmplAll() { return dsFreeInsr; }
    Platform::Db::DataSet &dsRelatTrue() { return dsInsEmp; }

    // The texts of the person-type list's items, in the order of dsTypeEmpl, with their IDs.
    QStringList typeItemNames;
    QList<int> typeItemIds;

    // Doctors: the medical organisation of the case open in the benefit-case editor, null when
    // no editor is open or its case has none. A new doctor posted meanwhile works there.
    std::function<QVariant()> openCaseMedOrg;
    // Relatives: the insured person for whom a pick caller opened the book (0: none) and the
    // benefit case last opened in the editor.
    int RelParentId = 0;
    std::function<int()> currentCaseId;
    // Relatives: called after a care link is posted (the open case editor refreshes its case).
    std::function<void()> careLinkPosted;

    // Opens dsRefer and the lists the book shows, and fills the person-type list.
    void FormCreateData();
    // The current person's ID, 0 when there is none yet.
    int currentPersonId() const;
    // Reopens the detail lists for the current person.
    void reloadDetails();
    void reopenTypes();

    // "<": links the focused row of the left list to the current person; false when nothing
    // was done. A failing statement reaches the error display and leaves the lists as they were.
    bool insertLink();
    // ">": removes the focused link of the right list.
    bool deleteLink();

    // Sends each detail data set being edited or inserted through the save question (AskSave,
    // installed by the window; nothing without it).
    void askSaveDetails();
    std::function<void(Platform::Db::DataSet &)> AskSave;
    // The base book's change test and save question, run last in the master's checks; its
    // step after dsRefer opens; and its mark of a post refused by the required-field check.
    std::function<void(Platform::Db::DataSet &)> baseBeforePost;
    std::function<void()> afterMasterOpen;
    std::function<void()> onPostRejected;

    // Other persons' documents: the code of the current document's type ("21" the passport),
    // and, when it is the passport, the typed series and number put through its masks and NUM
    // made from them (on a change of the type and when the edit panel is shown).
    QString documentTypeCode() const;
    void applyDocumentTypeMasks();
    // The clear button of the address's KLADR row.
    void clearKladrCodes();

private:
    void configureMaster();
    void configureDoctors();
    void configureOthers();
    void configureRelatives();
    void setDetailParams();
    void reopen(Platform::Db::DataSet &ds);
    void commitRetaining();

    void masterBeforePost(Platform::Db::DataSet &ds);
    void masterAfterPost(Platform::Db::DataSet &ds);
    void documentBeforePost(Platform::Db::DataSet &ds);
    void addressBeforePost(Platform::Db::DataSet &ds);

    Platform::Db::Transaction *m_transaction; // not owned
};

} // namespace Refbooks::Persons
