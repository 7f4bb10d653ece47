// The certificate journal's prints: the registers, the benefit request and the inventory of the
// benefit cases copied from the selected certificates, through the benefit prints.
#include "journal_window.h"

#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>

#include <QApplication>

namespace SickLeave {

QList<int> CasesOfCertificates(Platform::Db::Transaction &transaction, const QList<int> &certificateIds) {
    // The copy into the benefit register keeps the certificate's number and person: the case of a
    // certificate is the first one of that number whose person has the certificate person's SNILS.
    Platform::Db::Statement q(transaction,
                              QStringLiteral("select first 1 h.id from bd_eln c "
                                             "join bd_employes_insur ce on ce.id = c.id_employes_new "
                                             "join bd_hl h on h.number = c.number "
                                             "join bd_employes_insur e on e.id = h.id_employes_new "
                                             "where c.id = :id and e.snils = ce.snils order by h.id"));
    QList<int> cases;
    for (int id : certificateIds) {
        q.setParam(QStringLiteral("id"), id);
        q.execute();
        if (!q.eof()) {
            const int hl = q.value(0).toInt();
            if (!cases.contains(hl))
                cases << hl;
        }
        q.close();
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
