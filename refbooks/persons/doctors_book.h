#pragma once

#include "person_window.h"

namespace Refbooks::Persons {

// The book of the doctors and chairs of medical commissions (BD_EMPLOYES_DOC) with their places
// of work in medical organisations. A pick takes the doctor's ID and, as PickedText2, the ID of
// the chosen place of work (the link row), empty when none is chosen.
class TfrRefEmplDoc : public TPersonBook {
    Q_OBJECT
public:
    TfrRefEmplDoc(QWidget *owner, bool selectMode);
    ~TfrRefEmplDoc() override;

protected:
    QString pickedText2() override;
};

// The open doctors' book (browse window or a pick caller's dialog), or null.
extern TfrRefEmplDoc *frRefEmplDoc;

} // namespace Refbooks::Persons
