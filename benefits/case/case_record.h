#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace Core {
class TDM;
}

namespace Benefits {

// What the case record's handlers reach of the open case editor. The editor registers itself
// while it is open (SetCaseEditor) and unregisters when it closes; with none open the handlers
// that would refresh its rows or check the earnings base do nothing.
class ICaseEditor {
public:
    virtual ~ICaseEditor() = default;
    // Shows the rows of the editor's row group that belong to the record's values.
    virtual void UpdateRows(const QString &rowName, int mode) = 0;
    // The earnings-base check of year 1 (mode 1) or 2 (mode 2); empty when it passes.
    virtual QString CheckMaxBase(const QVariant &year1, const QVariant &year2, const QVariant &sum1,
                                 const QVariant &sum2, int mode) = 0;
    // Shows or hides the page of child-care payments.
    virtual void ShowChildCarePage(bool visible) = 0;
};

ICaseEditor *CaseEditor();
void SetCaseEditor(ICaseEditor *editor);

// Set when the user has typed the fund-paid amount in the editor; cleared when the editor is
// created and when a post stores it.
extern bool FundPaymentEdited;

// The number of the continuation a post creates; the input box unless replaced (tests). A
// cancelled box gives the default it was shown with.
extern std::function<QString(const QString &defaultNumber)> AskContinuationNumber;

// Binds the handlers of the case record to the main data module's dsEditHL and dsDownTime and
// adds dsEditHL's calculated fields (PAYMENT, CALC_PAYMENT, CALC_DAYS_ALL). Called once by the
// set-up of the benefit data sets, before either is opened.
void bindCaseRecordEvents(Core::TDM &dm);

} // namespace Benefits
