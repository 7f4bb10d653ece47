// The certificate journal's prints: the registers, the benefit request and the inventory of the
// benefit cases copied from the selected certificates, through the benefit prints.
#include "journal_window.h"
#include "eln_copy.h"

#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>

#include <QApplication>

namespace SickLeave {

QList<int> CasesOfCertificates(Platform::Db::Transaction &transaction, const QList<int> &certificateIds) {
    // The case of a certificate is the one its copy into the benefit register made; a certificate
    // not copied yet has none and is left out.
    QList<int> cases;
    for (int id : certificateIds) {
        const int hl = CaseOfCertificateId(transaction, id);
        if (hl != 0 && !cases.contains(hl))
            cases << hl;
    }
    return cases;
}

Benefits::CasePrints &TfrmELNJournal::prints() {
    if (!m_prints)
        m_prints = std::make_unique<Benefits::CasePrints>(m_dm, Benefits::CasePrints::Journal::Certificates);
    return *m_prints;
}

void TfrmELNJournal::printSelection(const std::function<bool(const QList<int> &cases)> &print) {
    const Platform::Db::DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QList<int> ids = SelectedIds();
    if (!print(CasesOfCertificates(m_dm.Transact, ids)))
        return;
    QApplication::processEvents();
    reopenList(ids.isEmpty() ? QVariant() : QVariant(ids.first()));
}

void TfrmELNJournal::printRegister(int kind) {
    using R = Benefits::CasePrints::Register;
    const R reg = kind == 0 ? R::R123 : kind == 1 ? R::R4 : R::R5;
    printSelection([this, reg](const QList<int> &cases) { return prints().PrintRegister(reg, cases); });
}

void TfrmELNJournal::actPrintReestr123Execute() { printRegister(0); }
void TfrmELNJournal::actPrintReestr4Execute() { printRegister(1); }
void TfrmELNJournal::actPrintReestr5Execute() { printRegister(2); }

void TfrmELNJournal::actPrintRequestExecute() {
    printSelection([this](const QList<int> &cases) { return prints().PrintRequest(cases); });
}

void TfrmELNJournal::actPrintInventoryExecute() {
    printSelection([this](const QList<int> &cases) { return prints().PrintInventory(cases); });
}

} // namespace SickLeave
