#pragma once

#include "reference_window.h"

namespace Refbooks::Books {

// The book of reporting periods (BD_PERIOD): pairs of year and quarter. Browse mode only. When it
// closes, the main data module's lists that depend on the periods are reloaded.
class TfrRefPeriod : public T_Reference {
    Q_OBJECT
public:
    explicit TfrRefPeriod(QWidget *owner);

protected:
    void FormShow() override;
    void FormClose() override;
};

// The window of the book that is open, or null.
extern TfrRefPeriod *frRefPeriod;

} // namespace Refbooks::Books
