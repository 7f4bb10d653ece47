#pragma once

#include <platform/db/data_set.h>
#include <platform/print/prepared_report.h>
#include <platform/print/report.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Core {
class TDM;
}

namespace Benefits {

// The prints of benefit cases over the main data module's Transact: the registers, the
// recalculation request and the inventory of the journal's selection, and the certificate form
// of one case. Templates are read from the folder TEMPLATE of the program folder; a missing or
// faulty template is shown once with the print layer's message and nothing is put out. Holding
// Shift at the moment of output opens the template file in the desktop's editor instead of the
// preview. Main thread only.
class CasePrints {
public:
    // The journal the prints serve: the benefit case journal fills the request's and the
    // inventory's boxes it names, the certificate journal every box of the request and the
    // inventory's registration and additional numbers (its selection check is
    // dsELNJournalExportXML). Either way the ids given are case ids.
    enum class Journal { Cases, Certificates };
    explicit CasePrints(Core::TDM &dm, Journal journal = Journal::Cases);

    enum class Register { R123, R4, R5 };

    // The listed cases (first selected first) on register paper: refused with its message when
    // they belong to more than one insurer, when a case is of a kind the register does not take or
    // when a case does not pass its check; nothing is put out when the register has no row.
    // Returns false for a refused selection and for a template that failed (its message shown).
    bool PrintRegister(Register kind, const QList<int> &ids);
    // One request for every row that rep_request_word gives, each in a preview of its own.
    // False when the list is empty or a template failed, which ends the loop.
    bool PrintRequest(const QList<int> &ids);
    // One inventory for every insurer of the cases, each listing at most 15 of its cases; false
    // as for the request.
    bool PrintInventory(const QList<int> &ids);
    // The certificate form of the case: param 0 every section, 1 the doctor's, 2 the employer's.
    // Nothing is loaded when rep_LN gives no row. Returns whether anything was put out.
    bool PrintCertificate(int id, int param, Platform::Print::PrintOffset offset);

    // The print data sets (their statements set by the constructor).
    Platform::Db::DataSet dsHLExportXML, dsRepHospL155, dsRepRequestWord, dsRepInventoryWord, dsRepInventoryEmpl,
        dsRepLN;

    // The preview of a prepared document; Platform::Print::showPreview unless replaced (tests).
    std::function<void(const Platform::Print::PreparedReport &, const QString &caption)> show;
    // Whether the template is to be opened for editing instead of printed: the Shift key held
    // unless replaced (tests).
    std::function<bool()> designRequested;
    // The case check; CheckHLRecord on Transact unless replaced (tests).
    std::function<void(int id, int &res, QStringList &errors)> checkCase;

    static QString templatePath(const QString &name);

private:
    // Loads the template into report; false (the message shown) when it is missing or faulty.
    bool load(Platform::Print::Report &report, const QString &name);
    // Prepares and previews, or opens the template when Shift is held; false on a print error.
    bool output(Platform::Print::Report &report, const QString &name, const QString &caption);

    Core::TDM &m_dm;
    Journal m_journal;
};

} // namespace Benefits
