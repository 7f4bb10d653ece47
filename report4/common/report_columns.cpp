#include "report_columns.h"

namespace Report4 {

namespace {

const ReportColumn kWritten[] = {
    {"ID_PERIOD", 'I'}, {"ID_INSUREDS_NEW", 'I'}, {"CRE_DATE", 'D'}, {"ID_CODE_KRV", 'I'}, {"NUMCORR", 'H'},
    {"NUMDOT", 'H'}, {"TAXTYPE", 'S'}, {"TAXTYPE2", 'S'}, {"TAXTYPE3", 'S'}, {"AUTHOR", 'S'}, {"PHONE", 'S'},
    {"WRO", 'S'}, {"LIKV", 'I'}, {"UPOLN", 'I'}, {"UPOLNDOC", 'S'}, {"IS_INV", 'I'}, {"IS_BUDJET", 'I'},
    {"BO_IF", 'S'}, {"OKVED1", 'S'}, {"VOKVED1", 'S'}, {"OKVED7", 'S'}, {"VREG_NUM", 'S'}, {"VKPS_NUM", 'S'},
    {"VDOP_NUM", 'S'}, {"VINN", 'S'}, {"VKPP", 'S'}, {"VOGRN", 'S'}, {"VOKOPF", 'S'}, {"VOKATO", 'S'},
    {"VOKPO", 'S'}, {"VOKFS", 'S'}, {"VOKVED", 'S'}, {"VNAME", 'S'}, {"VCEO", 'S'}, {"VCFO", 'S'},
    {"VCADDR", 'S'}, {"VEMAIL", 'S'}, {"T1R1C2", 'I'}, {"T1R2C2", 'I'}, {"T1R4C2", 'I'}, {"T1R6C2", 'I'},
    {"T1R3C2", 'F'}, {"T1R5C2", 'F'}, {"S2R1", 'F'}, {"S2R3", 'F'}, {"CH1", 'F'}, {"CH2", 'F'}, {"CH3", 'F'},
    {"N0", 'F'}, {"N1", 'F'}, {"N2", 'F'}, {"N3", 'F'}, {"S2R2", 'F'}, {"NRE0", 'F'}, {"NRE1", 'F'},
    {"NRE2", 'F'}, {"S2R13", 'F'}, {"S2F0", 'F'}, {"S2F1", 'F'}, {"S2F2", 'F'}, {"S2R16", 'F'}, {"S2N", 'F'},
    {"KRVDEBT", 'F'}, {"S2R18", 'F'}, {"S2R19", 'F'}, {"S2R20", 'F'}, {"S2R21", 'F'}, {"RE1", 'F'},
    {"RE2", 'F'}, {"RE3", 'F'}, {"S2R27", 'F'}, {"S2R29", 'F'}, {"S2R30", 'F'}, {"S2R26", 'F'}, {"S2R32", 'F'},
    {"INSDEBT", 'F'}, {"INSDELDEBT", 'F'}, {"S3QCASE", 'I'}, {"S3R1C1", 'I'}, {"S3R1C2", 'F'}, {"S3R1C3", 'F'},
    {"S3QCASE2", 'I'}, {"S3R2C1", 'I'}, {"S3R2C2", 'F'}, {"S3R2C3", 'F'}, {"S3R4C1", 'I'}, {"S3R4C2", 'F'},
    {"S3R4C3", 'F'}, {"S3QCASE3", 'I'}, {"S3R41C1", 'I'}, {"S3R41C2", 'F'}, {"S3R41C3", 'F'}, {"S3R5C1", 'I'},
    {"S3R5C2", 'F'}, {"S3R6C1", 'I'}, {"S3R6C2", 'F'}, {"S3RCP7", 'I'}, {"S3RCP71", 'I'}, {"S3R71C1", 'I'},
    {"S3R71C2", 'F'}, {"S3R71C3", 'F'}, {"S3RCP72", 'I'}, {"S3R72C1", 'I'}, {"S3R72C2", 'F'}, {"S3R72C3", 'F'},
    {"S3R3C1", 'I'}, {"S3R3C2", 'F'}, {"S3R3C3", 'F'}, {"S3R8C1", 'I'}, {"S3R8C2", 'F'}, {"S3R8C3", 'F'},
    {"S3R7C1", 'I'}, {"S3R7C2", 'F'}, {"S3R7C3", 'F'}, {"S3QCASE4", 'I'}, {"S3QCASE5", 'I'}, {"S3QCASE6", 'I'},
    {"S3R9C1", 'I'}, {"S3R9C2", 'F'}, {"S3R10C1", 'I'}, {"S3R10C2", 'F'}, {"S3R11C2", 'F'}, {"S3R11C3", 'F'},
    {"S3R12C2", 'F'}, {"S3R12C3", 'F'}, {"S1", 'F'}, {"S1_1", 'F'}, {"S1_2", 'F'}, {"S1_3", 'F'}, {"S2", 'F'},
    {"S2_1", 'F'}, {"S2_2", 'F'}, {"S2_3", 'F'}, {"S3", 'F'}, {"S3_1", 'F'}, {"S3_2", 'F'}, {"S3_3", 'F'},
    {"S4", 'F'}, {"S4_1", 'F'}, {"S4_2", 'F'}, {"S4_3", 'F'}, {"S6", 'F'}, {"S6_1", 'F'}, {"S6_2", 'F'},
    {"S6_3", 'F'}, {"S7", 'F'}, {"S7_1", 'F'}, {"S7_2", 'F'}, {"S7_3", 'F'}, {"S8", 'F'}, {"S8_1", 'F'},
    {"S8_2", 'F'}, {"S8_3", 'F'}, {"S9", 'F'}, {"S9_1", 'F'}, {"S9_2", 'F'}, {"S9_3", 'F'}, {"IOO_C", 'I'},
    {"IOO_C1", 'I'}, {"IOO_C2", 'I'}, {"IOO_C3", 'I'}, {"IOO_CI", 'I'}, {"IOO_CI1", 'I'}, {"IOO_CI2", 'I'},
    {"IOO_CI3", 'I'}, {"IUK_C", 'I'}, {"IUK_C1", 'I'}, {"IUK_C2", 'I'}, {"IUK_C3", 'I'}, {"IUK_CI", 'I'},
    {"IUK_CI1", 'I'}, {"IUK_CI2", 'I'}, {"IUK_CI3", 'I'}, {"IUK_S", 'F'}, {"IUK_S1", 'F'}, {"IUK_S2", 'F'},
    {"IUK_S3", 'F'}, {"IUK_SI", 'F'}, {"IUK_SI1", 'F'}, {"IUK_SI2", 'F'}, {"IUK_SI3", 'F'},
    {"IT_WRK_CNT", 'I'}, {"IT_PRF_ALL", 'F'}, {"IT_PRF_SPC", 'F'}, {"IT_ACC_DT", 'D'}, {"IT_ACC_NM", 'S'},
    {"IT2WRK_CNT", 'I'}, {"IT2PRF_ALL", 'F'}, {"IT2PRF_SPC", 'F'}, {"OKV_S1", 'F'}, {"OKV_S2", 'F'},
    {"CUL_SP1", 'F'}, {"CUL_SP2", 'F'}, {"CUL_SP3", 'F'}, {"CUL_SP4", 'F'}, {"CUL_S1", 'F'}, {"CUL_S2", 'F'},
    {"CUL_S3", 'F'}, {"CUL_S4", 'F'}, {"ATT_C1", 'I'}, {"ATT_C2", 'I'}, {"ATT_CL3", 'I'}, {"ATT_CL4", 'I'},
    {"MED_C1", 'I'}, {"MED_C2", 'I'}, {"T5R1C3", 'F'}, {"T5R1C4", 'I'}, {"T5R1C5", 'F'}, {"T5R1C6", 'I'},
    {"T5R1C7", 'F'}, {"T5R1C8", 'I'}, {"T5R1C9", 'F'}, {"T5R1C10", 'I'}, {"T5R1C11", 'F'}, {"T5R1C12", 'I'},
    {"T5R1C14", 'I'}, {"T5R1C16", 'I'}, {"T5R1C18", 'I'}, {"T5R1C20", 'I'}, {"T5R1C22", 'I'}, {"T5R2C3", 'F'},
    {"T5R2C4", 'I'}, {"T5R2C5", 'F'}, {"T5R2C6", 'I'}, {"T5R2C9", 'F'}, {"T5R2C10", 'I'}, {"T5R2C11", 'F'},
    {"T5R2C12", 'I'}, {"T5R2C14", 'I'}, {"T5R2C16", 'I'}, {"T5R2C20", 'I'}, {"T5R2C22", 'I'}, {"T5R3C4", 'I'},
    {"T5R3C6", 'I'}, {"T5R3C10", 'I'}, {"T5R31C3", 'F'}, {"T5R31C4", 'I'}, {"T5R31C5", 'F'}, {"T5R31C6", 'I'},
    {"T5R31C9", 'F'}, {"T5R31C10", 'I'}, {"T5R31C14", 'I'}, {"T5R31C16", 'I'}, {"T5R31C20", 'I'},
    {"T5R32C3", 'F'}, {"T5R32C4", 'I'}, {"T5R32C5", 'F'}, {"T5R32C6", 'I'}, {"T5R32C9", 'F'},
    {"T5R32C10", 'I'}, {"T5R32C14", 'I'}, {"T5R32C16", 'I'}, {"T5R32C20", 'I'}, {"T5R4C3", 'F'},
    {"T5R4C4", 'I'}, {"T5R4C5", 'F'}, {"T5R4C6", 'I'}, {"T5R4C9", 'F'}, {"T5R4C10", 'I'}, {"T5R4C14", 'I'},
    {"T5R4C16", 'I'}, {"T5R4C20", 'I'}, {"T5R5C", 'I'}, {"T5R5C1", 'I'}, {"T5R5C2", 'F'}, {"T5R6C2", 'F'},
    {"NC", 'F'}, {"C1", 'F'}, {"I1", 'F'}, {"NC1", 'F'}, {"C2", 'F'}, {"I2", 'F'}, {"NC2", 'F'}, {"C3", 'F'},
    {"I3", 'F'}, {"NC3", 'F'}, {"RATE_MIS", 'F'}, {"RATE_DEC", 'I'}, {"INC_DATE", 'D'}, {"RATE_INC", 'I'},
    {"T6R3C1", 'I'}, {"T6R3C2", 'F'}, {"T6R4C1", 'I'}, {"T6R4C2", 'F'}, {"T6R5C1", 'I'}, {"T6R5C2", 'F'},
    {"T6R6C1", 'I'}, {"T6R6C2", 'F'}, {"T6R8C1", 'I'}, {"T6R8C2", 'F'}, {"T6R9C1", 'I'}, {"T6R9C2", 'F'},
    {"T6R10C2", 'F'}, {"T6R11C2", 'F'}, {"T6R13C1", 'I'}, {"T6R13C2", 'F'}, {"T6R14C1", 'I'}, {"T6R14C2", 'F'},
    {"T7R1C1", 'F'}, {"T7R3C1", 'F'}, {"T7R5C1", 'F'}, {"T7R6C1", 'F'}, {"T7R7C1", 'F'}, {"T7R9C1", 'F'},
    {"T7R11C1", 'F'}, {"T7R13C1", 'F'}, {"T7R16C1", 'F'}, {"T7R17C61", 'F'}, {"T7R18C1", 'F'},
    {"T7R19C1", 'F'}, {"T7R21C1", 'F'}, {"T7R23C1", 'F'}, {"T7R24C1", 'F'}, {"T7R25C1", 'F'}, {"T7R27C1", 'F'},
    {"T7R29C1", 'F'}, {"T7R30C1", 'F'}, {"T7R31C1", 'F'}, {"T7R34C1", 'F'}, {"T7R35C1", 'F'}, {"T7R38C1", 'F'},
    {"T7R39C1", 'F'}, {"T7R40C1", 'F'}, {"T7R41C1", 'F'}, {"T7R42C1", 'F'}, {"M1", 'I'}, {"M2", 'I'},
    {"M3", 'I'}, {"M5", 'I'},
};

const ReportColumn kCalculated[] = {
    {"T1P2", 'C', 0}, {"T1P21", 'C', 0}, {"T1P3", 'C', 0}, {"T1P31", 'C', 0}, {"T1P5", 'C', 0},
    {"T1P51", 'C', 0}, {"T1P6", 'C', 0}, {"T1P61", 'C', 0}, {"T1P8", 'C', 0}, {"T1P10", 'C', 0},
    {"T1P13", 'C', 0}, {"T1P15", 'C', 0}, {"T1P151", 'C', 0}, {"T1P16", 'C', 0}, {"T1P161", 'C', 0},
    {"T1P18", 'C', 0}, {"T1P16SUM1", 'C', 0}, {"T1P16SUM2", 'C', 0}, {"T1P16SUM3", 'C', 0},
    {"T1P16NOM1", 'S', 0}, {"T1P16NOM2", 'S', 0}, {"T1P16NOM3", 'S', 0}, {"T1P16DAT1", 'D', 0},
    {"T1P16DAT2", 'D', 0}, {"T1P16DAT3", 'D', 0}, {"T1P16STR1", 'S', 0}, {"T1P16STR2", 'S', 0},
    {"T1P16STR3", 'S', 0}, {"T7P12SUM1", 'F', 0}, {"T7P12SUM2", 'F', 0}, {"T7P12SUM3", 'F', 0},
    {"T7P12NUM1", 'S', 0}, {"T7P12NUM2", 'S', 0}, {"T7P12NUM3", 'S', 0}, {"T7P12DAT1", 'D', 0},
    {"T7P12DAT2", 'D', 0}, {"T7P12DAT3", 'D', 0}, {"T7P12STR1", 'S', 0}, {"T7P12STR2", 'S', 0},
    {"T7P12STR3", 'S', 0}, {"T2P7C3", 'I', 0}, {"T2P7C4", 'F', 0}, {"T2P7C5", 'F', 0}, {"T2P12C4", 'F', 0},
    {"T2P12C5", 'F', 0}, {"T3P4C3", 'F', 0}, {"T3P4C4", 'F', 0}, {"T3P4C5", 'F', 0}, {"T3P4C6", 'F', 0},
    {"T4P3C3", 'F', 0}, {"T4P3C4", 'F', 0}, {"T4P3C5", 'F', 0}, {"T4P3C6", 'F', 0}, {"T4P6C3", 'F', 0},
    {"T4P6C4", 'F', 0}, {"T4P6C5", 'F', 0}, {"T4P6C6", 'F', 0}, {"T4P9C3", 'F', 0}, {"T4P9C4", 'F', 0},
    {"T4P9C5", 'F', 0}, {"T4P9C6", 'F', 0}, {"T41P4C3", 'F', 0}, {"T41P5C31", 'S', 0}, {"T42P4C4", 'C', 0},
    {"t43p3c3", 'C', 0}, {"T44P5C3", 'C', 0}, {"T44P5C4", 'C', 0}, {"T5P1C3", 'I', 0}, {"T5P1C4", 'I', 0},
    {"T5P2C3", 'I', 0}, {"T5P2C4", 'I', 0}, {"T5P3C3", 'I', 0}, {"T5P3C4", 'I', 0}, {"T5P3C6", 'I', 0},
    {"T5P3C7", 'I', 0}, {"T5P3C9", 'I', 0}, {"T5P3C10", 'I', 0}, {"T5P3C15", 'I', 0}, {"T5P3C16", 'I', 0},
    {"T5P4C3", 'I', 0}, {"T5P4C4", 'I', 0}, {"T5P5C3", 'I', 0}, {"T5P5C4", 'I', 0}, {"T5P6C3", 'I', 0},
    {"T5P6C4", 'I', 0}, {"T5P7C3", 'I', 0}, {"T5P7C6", 'I', 0}, {"T5P7C9", 'I', 0}, {"T5P7C12", 'I', 0},
    {"T5P7C15", 'I', 0}, {"T5P7C18", 'I', 0}, {"T5P1C5", 'F', 0}, {"T5P2C5", 'F', 0}, {"T5P3C5", 'F', 0},
    {"T5P3C8", 'F', 0}, {"T5P3C11", 'F', 0}, {"T5P3C17", 'F', 0}, {"T5P4C5", 'F', 0}, {"T5P5C5", 'F', 0},
    {"T5P6C5", 'F', 0}, {"T5P7C5", 'F', 0}, {"T5P7C8", 'F', 0}, {"T5P7C11", 'F', 0}, {"T5P7C14", 'F', 0},
    {"T5P7C17", 'F', 0}, {"T5P7C20", 'F', 0}, {"T6P1C8", 'S', 0}, {"T6P1C10", 'F', 0}, {"T6P2C3", 'F', 0},
    {"T6P2C4", 'F', 0}, {"T6P2C5", 'F', 0}, {"T7P2C1", 'F', 0}, {"T7P2C3", 'F', 0}, {"T7P8C3", 'F', 0},
    {"T7P11C1", 'F', 0}, {"T7P11C3", 'F', 0}, {"T7P12C1", 'F', 0}, {"T7P12C3", 'F', 0}, {"T7P14C3", 'F', 0},
    {"T8P10C4", 'F', 0}, {"T7P10", 'C', 0}, {"T7P13", 'C', 0}, {"T9P4C3", 'I', 0}, {"INSDEBTC", 'F', 0},
    {"KRVDEBTC", 'F', 0}, {"T7R18C1C", 'F', 0}, {"T7R34C1C", 'F', 0}, {"SNUMCORR", 'S', 3},
    {"SNUMDOT", 'S', 2}, {"VNUMCORR", 'S', 10}, {"VNUMDOT", 'S', 10}, {"VPERSTR", 'S', 10}, {"SINN", 'S', 0},
    {"SOGRN", 'S', 0}, {"STAXTYPE", 'S', 0}, {"STAXTYPE2", 'S', 0}, {"STAXTYPE3", 'S', 0},
    {"SREG_NUM", 'S', 30}, {"SKPS_NUM", 'S', 30}, {"NC_T1R3C2", 'C', 0}, {"NC1_C1", 'C', 0},
    {"NC2_C2", 'C', 0}, {"NC3_C3", 'C', 0},
};

const char *const kInsurer[] = {
    "REG_NUM", "KPS_NUM", "DOP_NUM", "INN", "KPP", "CADDR", "EMAIL", "OGRN", "OKOPF", "OKATO", "OKPO", "OKFS",
    "OKVED", "NAME", "CEO", "CFO", "ROLE_CEO", "NOTE", "PHONES", "ID_ADDRESS_FACT", "ID_ADDRESS_JURIDIC",
    "CREATE_USER", "CREATE_DATE", "MODIFY_USER", "MODIFY_DATE", "DATE_EXPIRY",
};

} // namespace

std::span<const ReportColumn> reportWrittenColumns() { return kWritten; }
std::span<const ReportColumn> reportCalculatedColumns() { return kCalculated; }
std::span<const char *const> reportInsurerColumns() { return kInsurer; }

} // namespace Report4
