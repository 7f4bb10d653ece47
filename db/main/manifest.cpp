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
    {K::Generator, "GEN_BD_F4_ID", 1},
    {K::Generator, "GEN_BD_F4A_ID", 1},
    {K::Generator, "GEN_BD_HL_ID", 1},
    {K::Generator, "GEN_BD_BATCH_NO_EVERYDAY_ID", 1},
    {K::Table, "KL_VIEW_AID", 1},
    {K::Table, "KL_STATUS", 1},
    {K::Table, "KL_STATUS_DISABILITY", 1},
    {K::Table, "KL_CAUSE_DISABILITY", 1},
    {K::Table, "KL_ADD_CAUSE_DISABILITY", 1},
    {K::Table, "KL_VIOLATION_TREATMENT", 1},
    {K::Table, "KL_CONDITION_CALCULUS", 1},
    {K::Table, "KL_CODETITLE_DOCTOR", 1},
    {K::Table, "KL_REFERENCE_VIEW", 1},
    {K::Table, "KL_TREATMENT_TYPE", 1},
    {K::Table, "BD_F4", 1},
    {K::Index, "BD_F4_IDX2", 1},
    {K::Table, "BD_F4A", 1},
    {K::Index, "BD_F4A_IDX1", 1},
    {K::Table, "BD_HL", 1},
    {K::Table, "BD_BATCH_NO_EVERYDAY", 1},
    {K::Index, "BD_BATCH_NO_EVERYDAY_IDX1", 1},
    {K::Trigger, "BD_F4_BI", 1},
    {K::Trigger, "BD_F4A_BI", 1},
    {K::Trigger, "BD_HL_BI", 1},
    {K::Trigger, "BD_BATCH_NO_EVERYDAY_BI", 1},
    {K::Procedure, "PR_INSERT_F4", 1},
    {K::Procedure, "PR_INSERT_F4A", 1},
    {K::Procedure, "PR_INSERT_HL", 1},
    {K::Procedure, "PR_FORMAT_BATCH_NO", 1},
    {K::Procedure, "GET_NUMBER_BATCH_NO", 1},
    {K::Procedure, "GET_NUMBER_BATCH_NOMER", 1},
    {K::Procedure, "SET_BATCHNO_TO_HL", 1},
    {K::Procedure, "GET_IDKL", 1},
    {K::Procedure, "PR_WEIGHTED_SUM", 1},
    {K::Procedure, "PR_CHECK_CONTROL_DIGITAL", 1},
};

} // namespace

std::span<const SchemaObject> mainSchemaObjects() { return kMain; }

} // namespace Db
