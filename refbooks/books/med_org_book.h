#pragma once

#include "org_reference.h"

class QToolBar;

namespace Refbooks::Books {

// The book of medical organisations (BD_MED_ORG), the issuers of sick-leave certificates, with the
// organisation's addresses on one detail page.
class TfrRefMedOrg : public T_OrgReference {
    Q_OBJECT
public:
    TfrRefMedOrg(QWidget *owner, bool selectMode);
    ~TfrRefMedOrg() override;

    void UpdateDetailPanel() override;

    // The bar "ChildDS": the navigator on the addresses, shown with the page control.
    QToolBar *ChildDS = nullptr;
    void FormActivate() override;
    // Leaving the edit panel while a record is edited: asks whether to save; Yes posts and
    // commits, No cancels. A post that fails keeps the record in edit.
    void editPanelLeft();

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void loadAddresses();

    bool m_firstActivation = true;
    bool m_closingMark = false;
};

extern TfrRefMedOrg *frRefMedOrg;

} // namespace Refbooks::Books
