#pragma once

#include "address_page.h"
#include "reference_window.h"

class QScrollArea;
class QTabWidget;

namespace Refbooks::Books {

// The base of the organisation books: a detail tab widget whose first page holds the
// organisation's addresses, and the pick of an organisation.
class T_OrgReference : public T_Reference {
    Q_OBJECT
public:
    using T_Reference::T_Reference;

    QTabWidget *pcInsured = nullptr;
    AddressPage *tsAddress = nullptr;

protected:
    // Creates pcInsured with the address page (of the given owner kind) as its tab "Адрес"; an
    // address posted there refreshes the current record. The book places pcInsured itself.
    void createAddressPage(const AddressPage::Options &options);
    // Puts `content` into a scroll area and lets only the page shown of the grid-or-edit-panel stack
    // that holds `panel` count for the height asked: the edit panels need more height than the
    // window's normal size leaves, and would otherwise squash whatever shares the window with them.
    static QScrollArea *scrollingPanel(QWidget *content, QWidget *panel, QWidget *parent);
    // With a current record: PickedId is its ID, PickedText its NAME, PickedText2 its OGRN;
    // without one PickedId is 0 and an edit is cancelled. Then the window closes.
    void accept() override;
    // With the accept button shown the double click accepts; otherwise it edits as in the base.
    void gridDoubleClicked() override;
};

} // namespace Refbooks::Books
