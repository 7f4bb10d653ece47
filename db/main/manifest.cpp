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
};

} // namespace

std::span<const SchemaObject> mainSchemaObjects() { return kMain; }

} // namespace Db
