#include "manifest.h"

namespace Db {
namespace {

using K = ObjectKind;

constexpr SchemaObject kMain[] = {
    {K::Domain, "D_DATE", 1},
    {K::Domain, "D_TIMESTAMP", 1},
    {K::Domain, "D_ID", 1},
    {K::Domain, "D_SMALLINT", 1},
    {K::Domain, "D_FLAG", 1},
    {K::Domain, "D_MONEY", 1},
    {K::Domain, "D_NAME", 1},
    {K::Domain, "D_NOTE", 1},
    {K::Domain, "D_CODE", 1},
    {K::Table, "SETTINGS", 1},
    {K::Index, "PK_SETTINGS", 1},
    {K::Procedure, "GET_SALARY_VER", 133},
    {K::Generator, "GEN_BD_PERIOD_ID", 1},
    {K::Table, "BD_PERIOD", 1},
    {K::Index, "BD_PERIOD_IDX1", 1},
    {K::Trigger, "BD_PERIOD_BI", 1},
    {K::Generator, "GEN_KL_TYPE_ADDRESS_ID", 1},
    {K::Table, "KL_TYPE_ADDRESS", 1},
    {K::Index, "KL_TYPE_ADDRESS_IDX1", 1},
    {K::Generator, "GEN_KL_NORMATIV_ID", 1},
    {K::Generator, "GEN_KL_NORMATIV_VAL_ID", 1},
    {K::Table, "KL_NORMATIV", 1},
    {K::Index, "KL_NORMATIV_IDX1", 1},
    {K::Table, "KL_NORMATIV_VAL", 1},
    {K::Generator, "GEN_KL_OKVED_ID", 1},
    {K::Generator, "GEN_KL_OKVED2_ID", 1},
    {K::Generator, "GEN_KL_OKVED22_ID", 1},
    {K::Table, "KL_OKVED", 1},
    {K::Table, "KL_OKVED2", 1},
    {K::Table, "KL_OKVED22", 1},
    {K::Index, "KL_OKVED_IDX1", 1},
    {K::Index, "KL_OKVED2_IDX1", 1},
    {K::Index, "KL_OKVED22_IDX1", 1},
    {K::Generator, "GEN_BD_INSUREDS_ORG_ID", 1},
    {K::Table, "BD_INSUREDS_ORG", 1},
    {K::Generator, "GEN_BD_MED_ORG_ID", 1},
    {K::Table, "BD_MED_ORG", 1},
    {K::Generator, "GEN_BD_ADDRESS_ID", 1},
    {K::Table, "BD_ADDRESS", 1},
    {K::Index, "FK_BD_ADDRESS_2", 1},
    {K::Index, "BD_ADDRESS_IDX1", 1},
    {K::Generator, "GEN_BD_KRV_DEPT_ID", 1},
    {K::Table, "BD_KRV_DEPT", 1},
    {K::Index, "BD_KRV_DEPT_IDX1", 1},
    {K::Trigger, "KL_TYPE_ADDRESS_BI", 1},
    {K::Trigger, "KL_NORMATIV_BI", 1},
    {K::Trigger, "KL_NORMATIV_VAL_BI", 1},
    {K::Trigger, "KL_OKVED_BI", 1},
    {K::Trigger, "KL_OKVED2_BI", 1},
    {K::Trigger, "KL_OKVED22_BI", 1},
    {K::Trigger, "BD_INSUREDS_ORG_BI", 1},
    {K::Trigger, "BD_MED_ORG_BI", 1},
    {K::Trigger, "BD_ADDRESS_BI", 1},
    {K::Trigger, "BD_KRV_DEPT_BI", 1},
    {K::Procedure, "PR_REFRESH_NORMATIV_TBL", 1},
};

} // namespace

std::span<const SchemaObject> mainSchemaObjects() { return kMain; }

} // namespace Db
