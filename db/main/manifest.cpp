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
    {K::Table, "KL_TYPE_OBJECT", 1},
    {K::Index, "PK_KL_TYPE_OBJECT", 1},
    {K::Table, "KL_TYPE_EMPLOYE", 1},
    {K::Index, "PK_KL_TYPE_EMPLOYE", 1},
    {K::Index, "KL_TYPE_EMPLOYE_IDX1", 1},
    {K::Table, "BD_EMPLOYES_OTHER", 1},
    {K::Column, "BD_EMPLOYES_OTHER.ACCESS_NAME", 1},
    {K::Column, "BD_EMPLOYES_OTHER.ACCESS_PASS", 133},
    {K::Column, "BD_EMPLOYES_OTHER.ACCESS_ROLE", 1},
    {K::Index, "PK_BD_EMPLOYES_OTHER", 1},
    {K::Index, "BD_EMPLOYES_OTHER_IDX1", 1},
    {K::Table, "BD_ROLES", 1},
    {K::Index, "PK_BD_ROLES", 1},
    {K::Procedure, "GET_BIT_INFO", 1},
    {K::Procedure, "SET_USER", 1},
};

} // namespace

std::span<const SchemaObject> mainSchemaObjects() { return kMain; }

} // namespace Db
