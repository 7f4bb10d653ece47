#pragma once

#include <refbooks/books/edit_panel.h>
#include <refbooks/books/reference_window.h>

#include <platform/db/data_set.h>

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace Refbooks::Persons {
class TypeCheckList;
}

namespace Refbooks::Insured {

// One detail page of the book: a read-only grid of the person's rows and, over it while the data
// set is edited or inserted, the record's edit panel.
class DetailPage : public QWidget {
    Q_OBJECT
public:
    DetailPage(Platform::Db::Transaction &transaction, const QString &name, QWidget *parent);
    ~DetailPage() override;
    Platform::Db::DataSet data;
    Platform::Db::DataSource source;
    Platform::Ui::DbGrid *grid;
    Books::EditPanel *panel;

private:
    // The record's panel, from its first row, while it is edited; else the list.
    void showPanel(bool editing);
    QStackedWidget *m_stack;
    QScrollArea *m_panelScroll;
};

// The reference book of insured persons (BD_EMPLOYES_INSUR): the persons with their edit panel
// over the grid, and the person's details on pages below (places of work, identity documents,
// addresses, certificates, orders, bank accounts, Mir cards, residence documents, the other
// organisation). Each page checks its record before a post, commits retaining after it and reads
// its rows again. The book is opened in browse mode as an MDI child or in pick mode by editors.
class TfrRefEmplIns : public Books::T_Reference {
    Q_OBJECT
public:
    // Page indexes of pcAddProp; callers open the book on a page by index.
    enum Page {
        PlaceWork = 0, DocEmpl = 1, Address = 2, Care = 3, Ref = 4, Order = 5, AccEmpl = 6,
        AccEmplCard = 7, DocEmplRF = 8, OtherOrg = 9,
    };

    TfrRefEmplIns(QWidget *owner, bool selectMode);
    ~TfrRefEmplIns() override;

    bool HasCurrentRecord() const override;
    void UpdateDetailPanel() override;

    const int FObjectKind = 1;
    const int FInstitutionKind = 5;
    bool FNewRecord = false;
    bool FClosed = false;

    Platform::Db::DataSet dsSex, dsResident, dsTypeDoc, dsTypeAddr, dsViewRef, dsTypeOrder;
    Platform::Db::DataSet dsFreeInsr, dsInsEmp;
    // The person types and the fixed lists of the payment type, living conditions and radiation cause.
    Platform::Db::DataSet dsTypeEmpl, dsPaymentType, dsLiveCondFlag, dsLiveCondition, dsNuclear;
    Persons::TypeCheckList *typeList = nullptr; // the check list of TYPE_EMPL_INTRF; owned by its button
    QTabWidget *pcAddProp;
    // The bar "ChildDS": the navigator over the data set of the active page.
    QToolBar *ChildDS;
    QAction *navInsert, *navDelete, *navEdit, *navPost, *navCancel;
    // The book's commands, found by object name by the main window and the action module.
    QAction *actImport = nullptr, *actResident = nullptr, *actPrintEmplIns = nullptr;
    // The data set the navigator drives on the active page (places of work: dsInsEmp).
    Platform::Db::DataSet *navigatorDataSet();
    std::vector<DetailPage *> pages; // by page index; null for the hidden care page; owned by pcAddProp

    DetailPage *page(Page p) const { return pages[size_t(p)]; }

    // "<" and ">" of the places of work.
    void btInsertClick();
    void btDelClick();
    // "Импорт данных": the file is picked by the caller of this overload.
    void importFile(const QString &fileName);
    void actImportExecute();
    void actPrintEmplInsExecute();

    // Reloads every detail page for the current person.
    void reloadDetails();

    // The country row's buttons: pick from the countries list, or clear.
    void pickCountry();
    void clearCountry();
    // The address page's KLADR mode: the check box "Адрес регистрации из КЛАДРА" and the KLADR
    // row's buttons (the address window of the address component, and clear).
    QCheckBox *cxIsKLADR = nullptr;
    QToolButton *kladrButton = nullptr, *kladrClear = nullptr;
    void setAddressKladrMode(bool fromKladr);
    void kladrButtonClick();
    void kladrClearClick();

    // "История резидента".
    void ActResidentExecute();

protected:
    void accept() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    // The persons above the detail pages; while no person is current (a new one is typed, the book
    // is empty) the detail pane is hidden and the persons take the whole height.
    QSplitter *cxSplitter1 = nullptr;
    // The persons' height while the detail pane shows, kept while it is hidden.
    int m_personsHeight = 300;
    void buildMaster();
    void buildPages();
    void buildActions();
    DetailPage *addPage(Page index, const QString &caption, const QString &name);
    void personBeforePost(Platform::Db::DataSet &ds);
    void personAfterPost(Platform::Db::DataSet &ds);
    void detailAfterPost(DetailPage *p);
    // The order in which the detail data sets are asked about: on a page change, or on leaving the
    // page control, moving to another person, a cancel of the person and the close.
    enum DetailOrder { PageChange, Leaving };
    void askSaveDetails(DetailOrder order = Leaving);
    void isKladrClicked(bool checked);
    QString lookupCode(const QString &table, const QVariant &id) const;

    int m_savedResidentCode = 0;
    bool m_askingDetails = false;
};

// The open book in browse mode, or null.
extern TfrRefEmplIns *frRefEmplIns;
// The person last put into edit or posted; a caller that opens the book from the pick-from-list
// dialog sets it to -1 so that the close query does nothing until a person is posted.
extern int EditedPersonId;

// "Новая запись" of the pick-from-list dialog: the book in pick mode on one person at the page
// of the list kind, the certificate and order kinds narrowed to the dialog's codes, shown modally.
void openBookForListFind(QWidget *owner, int kind, const QString &codes, int personId);
// Makes the pick-from-list dialog open the book through openBookForListFind (once at start).
void installListFindOpener();

// The import with its messages (ImportEmplFromXML): Result as importPersonsFromXml gives it.
void ImportEmplFromXML(const QString &fileName, int &Result);

} // namespace Refbooks::Insured
