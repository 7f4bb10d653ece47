// The select texts of the main data module's shared lookup lists.
#include "main_data_module.h"

#include <core/util/constants.h>

namespace Core {

namespace {

// The pick lists' order: the constant sort column, then the shown text.
const QString kPickOrder = QStringLiteral(" order by 3, 2");

} // namespace

void TDM::setUpLookupDataSets() {
    // The registration number is shown empty rather than losing the whole text when missing.
    dsInsLup.SelectSQL = QStringLiteral("select e.id, e.name || ' [' || coalesce(e.reg_num, '') || ']' name\n"
                                        "from bd_insureds_org e\nwhere") +
                         ActualCondition + QStringLiteral("\norder by 2");
    dsYearLup.SelectSQL = QStringLiteral("select distinct p.year_num\nfrom bd_period p\norder by 1");
    // A kind without a name still shows its code.
    dsViewAid.SelectSQL = QStringLiteral("select v.id, v.code || ' [' || coalesce(v.name, '') || ']' name, v.code\n"
                                         "from kl_view_aid v\nwhere v.is_krv = 0\norder by v.code");
    // The persons whose TYPE_EMPL has the bit of the type "VLT"; none while the type is missing.
    dsEmploye4a.SelectSQL = QStringLiteral("select e.id, e.name\nfrom bd_employes_insur e\n"
                                           "left join kl_type_employe k on k.code = 'VLT'\n"
                                           "left join get_bit_info(e.type_empl, k.id) pr on 1 = 1\n"
                                           "where pr.result = 1 and") +
                            ActualCondition + QStringLiteral("\norder by e.name");
    dsInsuredSearch.SelectSQL = SqlInsurerList + ActualCondition + kPickOrder;
    dsInsuredMed.SelectSQL = SqlMedOrgList + ActualCondition + kPickOrder;
    dsEmployeInsur.SelectSQL = SqlInsuredPersonList + ActualCondition + kPickOrder;
    dsTypeEmpl.SelectSQL = QStringLiteral("select k.id, k.code, k.name\nfrom kl_type_employe k\norder by 3");
    dsEmployes.SelectSQL = QStringLiteral("select e.id, e.name\nfrom bd_employes_insur e\norder by 2");
    dsInsureds.SelectSQL = QStringLiteral("select e.id, e.name\nfrom bd_insureds_org e\norder by 2");

    // A refresh stays on the chosen entry.
    for (Platform::Db::DataSet *ds : {&dsInsLup, &dsViewAid, &dsEmploye4a, &dsInsuredSearch, &dsInsuredMed,
                                      &dsEmployeInsur, &dsTypeEmpl, &dsEmployes, &dsInsureds})
        ds->KeyField = QStringLiteral("ID");
    dsYearLup.KeyField = QStringLiteral("YEAR_NUM");

    // Rows of equal time keep the order in which they were written.
    dsELNLog.SelectSQL = QStringLiteral("select l.id, l.idate, l.iuser, l.id_event_type, l.id_eln, l.value1, l.value2,\n"
                                        "  l.value3, l.description\nfrom bd_eln_log l\nwhere l.id_eln = :id_eln\n"
                                        "order by l.idate desc, l.id desc");
    dsELNLog.KeyField = QStringLiteral("ID");
}

void TDM::OpenPersonBookLists() {
    dsTypeEmpl.Open();
    dsInsuredSearch.Open();
}

} // namespace Core
