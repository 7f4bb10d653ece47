#pragma once

#include <core/data/open_windows.h>

#include <QDate>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace Platform::Db {
class DataSet;
class Transaction;
} // namespace Platform::Db

namespace Core {

// The main data module's data sets and transaction the wizard works on (none owned). The list
// data sets show NAME with the key ID; dsYearLup has YEAR_NUM; dsViewAid has CODE as well. The
// wizard replaces the select texts of dsInsuredSearch, dsInsuredMed and dsEmployeInsur.
struct NewRecordData {
    Platform::Db::Transaction *Transact = nullptr;
    Platform::Db::DataSet *dsInsLup = nullptr;
    Platform::Db::DataSet *dsYearLup = nullptr;
    Platform::Db::DataSet *dsInsuredSearch = nullptr;
    Platform::Db::DataSet *dsInsuredMed = nullptr;
    Platform::Db::DataSet *dsEmployeInsur = nullptr;
    Platform::Db::DataSet *dsViewAid = nullptr;
    Platform::Db::DataSet *dsEmploye4a = nullptr;
    Platform::Db::DataSet *dsF4Edit = nullptr;
    Platform::Db::DataSet *dsF4Prev = nullptr;
    Platform::Db::DataSet *dsF4aEdit = nullptr;
    Platform::Db::DataSet *dsEditHL = nullptr;
    // The period of a year and quarter (the report list's PeriodId): 0 when either is 0, -1 when
    // the period is missing. Without it the wizard reads BD_PERIOD itself.
    std::function<int(int year, int quarter)> PeriodId;
};

class TDM;

// The main data module's part of the wizard's data: Transact, the shared lookup lists dsInsLup,
// dsYearLup, dsInsuredSearch, dsInsuredMed, dsEmployeInsur, dsViewAid and dsEmploye4a, and the
// report's dsF4Edit and dsF4Prev. PeriodId and the data sets the module does not hold yet
// (dsF4aEdit, dsEditHL) are the caller's to add.
NewRecordData NewRecordDataOf(TDM &dm);

// Fills the empty title fields of a new quarterly report row being edited (its snapshot of the
// insurer: registration number, subordination and additional codes, INN, KPP, OGRN, the
// classifier codes, name, head, chief accountant, e-mail, phone and address) from the insurer's
// register entry; the address is the entry's own text, else its actual legal address. Fields the
// row already holds are kept.
void fillTitleFromInsurer(Platform::Db::DataSet &report, Platform::Db::Transaction &transaction, int insurerId);

// The modal window in which the user chooses the parameters of a new quarterly report, benefit
// case or form 4a report. "Создать" confirms, inserts the row through its procedure, commits
// retaining and leaves the edit data set on the new row; every press ends the wizard, with
// mrYes exactly when a record was created and mrCancel otherwise.
class TfrmNewRecord : public QDialog, public INewRecordErrorTarget {
    Q_OBJECT
public:
    enum class Page { F4, HL, F4a };
    static constexpr int mrYes = 6;
    static constexpr int mrCancel = 2;

    TfrmNewRecord(Page page, NewRecordData data, QWidget *parent = nullptr);
    ~TfrmNewRecord() override;

    int NewId = 0;            // the quarterly report created
    bool ErrorShown = false;  // set by the error translation when it has shown the insert's error
    int GetLNType() const;    // 0 paper, 1 electronic
    void GetLNTypeText(QString &text) const;

    // The day the preselected year and quarter come from; the clock unless set before showing.
    std::function<QDate()> today;

    QTabWidget *pages = nullptr;
    QComboBox *cxInsured = nullptr, *cxYear = nullptr, *cxQuart = nullptr;
    QComboBox *cxEmploye = nullptr, *cxInsuredHL = nullptr, *cxInsuredMed = nullptr, *cxViewAid = nullptr,
              *cxLNType = nullptr;
    QLabel *Label4 = nullptr, *Label8 = nullptr;
    QComboBox *cxInsured4a = nullptr, *cxEmploye4a = nullptr, *cxYear4a = nullptr;
    QPushButton *btCancel = nullptr, *btNext = nullptr;

    void reject() override;

    // What the error translation reads of the report being created (INewRecordErrorTarget).
    bool isForm4aPageVisible() const override { return m_page == Page::F4a; }
    bool isQuarterPageVisible() const override { return m_page == Page::F4; }
    QString form4aYear() const override;
    QString form4aInsurer() const override;
    QString voluntaryInsuredPerson() const override;
    QString reportYear() const override;
    QString reportQuarter() const override;
    QString reportInsurer() const override;
    void setErrorShown() override { ErrorShown = true; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void prepareReport();
    void prepareBenefit();
    void prepareForm4a();
    void employeeChosen();
    void kindChosen();
    void next();
    bool createReport();
    bool createBenefit();
    bool createForm4a();
    int periodId(int year, int quarter);

    NewRecordData m_data;
    Page m_page;
    bool m_prepared = false;
    bool m_filling = false; // combo boxes are being refilled: their changes are not choices
    // report page
    int m_insurerId = 0, m_year = 0, m_quarter = 0;
    // benefit page
    int m_employeeId = 0, m_insurerHLId = 0, m_kindId = 0, m_medOrgId = 0;
    QString m_medOrgName;
    // form 4a page
    int m_insurer4aId = 0, m_person4aId = 0, m_year4a = 0;
};

// The wizard while a caller shows it, null at all other times.
extern TfrmNewRecord *frmNewRecord;

} // namespace Core
