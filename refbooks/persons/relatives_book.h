#pragma once

#include "person_window.h"

class QComboBox;

namespace Refbooks::Persons {

// The book of relatives and dependants (BD_EMPLOYES_REL) with, for each relative, the insured
// persons who may care for him (BD_LINK_PARENT_RELAT), the relationship and the days of care used
// before the pilot project. A pick caller sets RelParentId after creating the book; a relative
// posted then is tied to that insured person.
class TfrRefEmplRel : public TPersonBook {
    Q_OBJECT
public:
    TfrRefEmplRel(QWidget *owner, bool selectMode);
    ~TfrRefEmplRel() override;

    // The year list of YEAR_SERV_DAYS as filled on create.
    QStringList yearItems;

protected:
    Platform::Db::DataSet *navigatorDataSet() override { return &data.dsRelatTrue(); }
};

extern TfrRefEmplRel *frRefEmplRel;

} // namespace Refbooks::Persons
