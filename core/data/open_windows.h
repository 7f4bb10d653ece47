#pragma once

#include <QString>

class QWidget;

namespace Core {

// The windows whose presence changes how database errors are translated. At most one window of
// a kind is open at a time.
enum class OpenWindowKind {
    InsuredPersons, // person books
    Relatives,
    Doctors,
    OtherPersons,
    InsurerBook,    // organisation books
    MedOrgBook,
    NewRecordWizard,
    BenefitJournal,
};

// The registry of open windows of those kinds. A window registers when it opens and leaves the
// registry by itself when it is destroyed. Main thread only.
namespace OpenWindows {
// Registers window as the open one of its kind; false (and nothing changed) when another window
// of the kind is registered.
bool add(OpenWindowKind kind, QWidget *window);
// Unregisters window; nothing when another window holds the kind.
void remove(OpenWindowKind kind, QWidget *window);
QWidget *find(OpenWindowKind kind);
bool isOpen(OpenWindowKind kind);
} // namespace OpenWindows

// What the new-record wizard tells the error translation about the report being created, and
// the flag the translation sets when it has already shown its own message for the wizard's
// insert (the wizard's ErrorShown). The wizard's widget implements it.
class INewRecordErrorTarget {
public:
    virtual ~INewRecordErrorTarget() = default;
    virtual bool isForm4aPageVisible() const = 0;
    virtual bool isQuarterPageVisible() const = 0;
    virtual QString form4aYear() const = 0;
    virtual QString form4aInsurer() const = 0;
    virtual QString voluntaryInsuredPerson() const = 0;
    virtual QString reportYear() const = 0;
    virtual QString reportQuarter() const = 0;
    virtual QString reportInsurer() const = 0;
    virtual void setErrorShown() = 0;
};

// The benefit journal's import flag (its HLImportError), set when a database error was shown
// during an import. The journal's widget implements it.
class IImportErrorTarget {
public:
    virtual ~IImportErrorTarget() = default;
    virtual void setImportError() = 0;
};

} // namespace Core
