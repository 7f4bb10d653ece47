#include "version_layout.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Report4Xml::Core {
namespace {

using V = HeaderVersion;

// clang-format off
const HeaderVersionInfo kVersions[] = {
    {V::V0_3,  u"0.3",  0,    1, u"software", u"version_software", nullptr},
    {V::V0_4,  u"0.4",  2012, 1, u"software", u"version_software", nullptr},
    {V::V0_5,  u"0.5",  2013, 2, u"appname",  u"version_app",      nullptr},
    {V::V0_6,  u"0.6",  2014, 1, u"appname",  u"version_app",      nullptr},
    {V::V0_7,  u"0.7",  2015, 1, u"appname",  u"version_app",      u"f4form_2015.xsd"},
    {V::V0_8,  u"0.8",  2016, 1, u"appname",  u"version_app",      u"f4form_2016.xsd"},
    {V::V0_9,  u"0.9",  2016, 3, u"appname",  u"version_app",      u"f4form_2016_3.xsd"},
    {V::V0_92, u"0.92", 2017, 1, u"appname",  u"version_app",      u"f4form_2017.xsd"},
    {V::V0_93, u"0.93", 2017, 3, u"appname",  u"version_app",      u"f4form_2017_3.xsd"},
};

// Element trees. Rows: the report row, or a detail data set.
constexpr RowSource kReport{true, DetailSet::Payment11};
constexpr RowSource rows(DetailSet s) { return {false, s}; }

const ElementNode kInf1Children_0_3[] = {
    {Element::PaymOrder, rows(DetailSet::Payment11), false, {}},
    {Element::F4Inval, rows(DetailSet::Invalid), false, {}},
};
const ElementNode kInf1Children_0_5[] = {
    {Element::PaymOrder, rows(DetailSet::Payment11), false, {}},
    {Element::F4Inval, rows(DetailSet::Invalid), false, {}},
    {Element::F4Pat, rows(DetailSet::Patent), false, {}},
};
const ElementNode kInf1Children_0_7[] = {
    {Element::PaymOrder, rows(DetailSet::Payment11), false, {}},
    {Element::F4Inost, rows(DetailSet::InOst), false, {}},
    {Element::F4Pat, rows(DetailSet::Patent), false, {}},
};
const ElementNode kInfoChildren[] = {
    {Element::PaymOrder, rows(DetailSet::Payment72), false, {}},
};

const ElementNode kTree_0_3[] = {
    {Element::Title, kReport, false, {}},
    {Element::F4Inf1, kReport, false, kInf1Children_0_3},
    {Element::F4Info, kReport, false, kInfoChildren},
    {Element::F4Decode, rows(DetailSet::F4Decode), false, {}},
};
const ElementNode kTree_0_5[] = {
    {Element::Title, kReport, false, {}},
    {Element::F4Inf1, kReport, false, kInf1Children_0_5},
    {Element::F4Info, kReport, false, kInfoChildren},
    {Element::F4Decode, rows(DetailSet::F4Decode), false, {}},
};
const ElementNode kTree_0_7[] = {
    {Element::Title, kReport, false, {}},
    {Element::F4Inf1, kReport, false, kInf1Children_0_7},
    {Element::F4Info, kReport, false, kInfoChildren},
    {Element::F4Decode, rows(DetailSet::F4Decode), false, {}},
};
const ElementNode kTree_0_9[] = {
    {Element::Title, kReport, false, {}},
    {Element::F4Inf1, kReport, false, kInf1Children_0_7},
    {Element::F4Info, kReport, false, kInfoChildren},
    {Element::F4Decode, rows(DetailSet::F4Decode), false, {}},
    {Element::F4Dogov, rows(DetailSet::F4Dogov), false, {}},
};
const ElementNode kTree_0_92[] = {
    {Element::Title, kReport, false, {}},
    {Element::F4Info, kReport, true, kInfoChildren},
    {Element::F4Decode, rows(DetailSet::F4Decode), false, {}},
    {Element::F4Dogov, rows(DetailSet::F4Dogov), false, {}},
};

// Attribute orders of the versions whose tables are given in full.
constexpr const char16_t *kTitle_0_3[] = {
    u"REG_NUM", u"KPS_NUM", u"DOP_NUM", u"INN", u"KPP", u"OGRN", u"OKOPF", u"OKATO", u"OKPO",
    u"OKFS", u"OKVED", u"QUART_NUM", u"YEAR_NUM", u"NAME", u"CRE_DATE", u"WRO", u"CEO", u"CFO",
    u"AUTHOR", u"PHONE", u"CADDR", u"EMAIL", u"NumCorr", u"NumDot", u"TaxType", u"TaxType2",
    u"TaxType3", u"T1R1C2", u"T1R2C2", u"T1R4C2", u"T1R6C2",
};

constexpr const char16_t *kF4Inf1_0_3[] = {
    u"S2R1", u"S2R3", u"Ch1", u"Ch2", u"Ch3", u"N0", u"N1", u"N2", u"N3", u"S2R2", u"NRe0",
    u"NRe1", u"NRe2", u"S2R13", u"S2F0", u"S2F1", u"S2F2", u"S2R16", u"S2N", u"KrvDebt", u"S2R18",
    u"S2R19", u"S2R20", u"S2R21", u"Re1", u"Re2", u"Re3", u"S2R27", u"S2R29", u"S2R30", u"S2R26",
    u"S2R32", u"InsDebt", u"InsDelDebt", u"S3QCase", u"S3R1C1", u"S3R1C2", u"S3R1C3", u"S3QCase2",
    u"S3R2C1", u"S3R2C2", u"S3R2C3", u"S3R4C1", u"S3R4C2", u"S3R4C3", u"S3QCase3", u"S3R41C1",
    u"S3R41C2", u"S3R41C3", u"S3R5C1", u"S3R5C2", u"S3R6C1", u"S3R6C2", u"S3RCP7", u"S3RCP71",
    u"S3R71C1", u"S3R71C2", u"S3R71C3", u"S3RCP72", u"S3R72C1", u"S3R72C2", u"S3R72C3", u"S3R3C1",
    u"S3R3C2", u"S3R3C3", u"S3R8C1", u"S3R8C2", u"S3R8C3", u"S1", u"S1_1", u"S1_2", u"S1_3",
    u"S2", u"S2_1", u"S2_2", u"S2_3", u"S4", u"S4_1", u"S4_2", u"S4_3", u"S3", u"S3_1", u"S3_2",
    u"S3_3", u"IOO_C", u"IOO_C1", u"IOO_C2", u"IOO_C3", u"IOO_CI", u"IOO_CI1", u"IOO_CI2",
    u"IOO_CI3", u"IUK_C", u"IUK_C1", u"IUK_C2", u"IUK_C3", u"IUK_CI", u"IUK_CI1", u"IUK_CI2",
    u"IUK_CI3", u"IUK_S", u"IUK_S1", u"IUK_S2", u"IUK_S3", u"IUK_SI", u"IUK_SI1", u"IUK_SI2",
    u"IUK_SI3", u"IT_WRK_CNT", u"IT_PRF_ALL", u"IT_PRF_SPC", u"IT_ACC_DT", u"IT_ACC_NM",
};

constexpr const char16_t *kF4Info_0_3[] = {
    u"T5R1C4", u"T5R1C14", u"T5R1C3", u"T5R1C6", u"T5R1C16", u"T5R1C5", u"T5R1C8", u"T5R1C18",
    u"T5R1C7", u"T5R1C10", u"T5R1C20", u"T5R1C9", u"T5R1C12", u"T5R1C22", u"T5R1C11", u"T5R2C4",
    u"T5R2C14", u"T5R2C3", u"T5R2C6", u"T5R2C16", u"T5R2C5", u"T5R2C10", u"T5R2C20", u"T5R2C9",
    u"T5R2C12", u"T5R2C22", u"T5R2C11", u"T5R3C4", u"T5R3C6", u"T5R3C10", u"T5R31C4", u"T5R31C14",
    u"T5R31C3", u"T5R31C6", u"T5R31C16", u"T5R31C5", u"T5R31C10", u"T5R31C20", u"T5R31C9",
    u"T5R32C4", u"T5R32C14", u"T5R32C3", u"T5R32C6", u"T5R32C16", u"T5R32C5", u"T5R32C10",
    u"T5R32C20", u"T5R32C9", u"T5R4C4", u"T5R4C14", u"T5R4C3", u"T5R4C6", u"T5R4C16", u"T5R4C5",
    u"T5R4C10", u"T5R4C20", u"T5R4C9", u"T1R3C2", u"T1R5C2", u"NC", u"C1", u"I1", u"NC1", u"C2",
    u"I2", u"NC2", u"C3", u"I3", u"NC3", u"RATE_MIS", u"RATE_DEC", u"INC_DATE", u"RATE_INC",
    u"T7R1C1", u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"T7R9C1", u"T7R13C1", u"T7R11C1",
    u"T7R16C1", u"T7R17C61", u"T7R18C1", u"T7R19C1", u"T7R21C1", u"T7R23C1", u"T7R24C1",
    u"T7R25C1", u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"T7R38C1", u"T7R34C1",
    u"T7R35C1", u"T6R3C1", u"T6R3C2", u"T6R13C1", u"T6R13C2", u"T6R4C1", u"T6R4C2", u"T6R8C1",
    u"T6R8C2", u"T6R14C1", u"T6R14C2", u"T6R9C1", u"T6R9C2", u"T6R5C1", u"T6R5C2", u"T6R6C1",
    u"T6R6C2", u"T6R10C2", u"M1", u"M2", u"M3", u"M5",
};

constexpr const char16_t *kPaymOrder[] = {
    u"NUM", u"DT", u"SUM",
};

constexpr const char16_t *kF4Inval[] = {
    u"LNAME", u"FNAME", u"MNAME", u"MSEDATE", u"MSEDATEF", u"S", u"S1", u"S2", u"S3",
};

constexpr const char16_t *kF4Decode[] = {
    u"OKVED", u"ID_RISC", u"RATE_MIS", u"RATE_DEC", u"RATE_INC", u"FOT", u"C1", u"C2", u"C3",
    u"FOTINV", u"I1", u"I2", u"I3", u"NC", u"RECKON",
};

constexpr const char16_t *kTitle_0_5[] = {
    u"REG_NUM", u"KPS_NUM", u"DOP_NUM", u"INN", u"KPP", u"OGRN", u"OKATO", u"QUART_NUM",
    u"YEAR_NUM", u"NAME", u"CRE_DATE", u"CEO", u"PHONE", u"CADDR", u"EMAIL", u"NumCorr",
    u"NumDot", u"LIKV", u"TaxType", u"TaxType2", u"TaxType3", u"T1R1C2", u"T1R2C2", u"T1R4C2",
    u"T1R6C2", u"Upoln", u"UpolnDoc",
};

constexpr const char16_t *kF4Inf1_0_5[] = {
    u"OKVED", u"S2R1", u"S2R3", u"Ch1", u"Ch2", u"Ch3", u"N0", u"N1", u"N2", u"N3", u"S2R2",
    u"NRe0", u"NRe1", u"NRe2", u"S2R13", u"S2F0", u"S2F1", u"S2F2", u"S2R16", u"S2N", u"KrvDebt",
    u"S2R18", u"S2R19", u"S2R20", u"S2R21", u"Re1", u"Re2", u"Re3", u"S2R27", u"S2R29", u"S2R30",
    u"S2R26", u"S2R32", u"InsDebt", u"InsDelDebt", u"S3QCase", u"S3R1C1", u"S3R1C2", u"S3R1C3",
    u"S3QCase2", u"S3R2C1", u"S3R2C2", u"S3R2C3", u"S3QCase4", u"S3R4C1", u"S3R4C2", u"S3R4C3",
    u"S3QCase3", u"S3R41C1", u"S3R41C2", u"S3R41C3", u"S3R5C1", u"S3R5C2", u"S3R6C1", u"S3R6C2",
    u"S3RCP7", u"S3RCP71", u"S3R71C1", u"S3R71C2", u"S3R71C3", u"S3RCP72", u"S3R72C1", u"S3R72C2",
    u"S3R72C3", u"S3R3C1", u"S3R3C2", u"S3R3C3", u"S3R8C1", u"S3R8C2", u"S3R8C3", u"S1", u"S1_1",
    u"S1_2", u"S1_3", u"S2", u"S2_1", u"S2_2", u"S2_3", u"S4", u"S4_1", u"S4_2", u"S4_3", u"S3",
    u"S3_1", u"S3_2", u"S3_3", u"S6", u"S6_1", u"S6_2", u"S6_3", u"S7", u"S7_1", u"S7_2", u"S7_3",
    u"S8", u"S8_1", u"S8_2", u"S8_3", u"IOO_C", u"IOO_C1", u"IOO_C2", u"IOO_C3", u"IOO_CI",
    u"IOO_CI1", u"IOO_CI2", u"IOO_CI3", u"IUK_C", u"IUK_C1", u"IUK_C2", u"IUK_C3", u"IUK_CI",
    u"IUK_CI1", u"IUK_CI2", u"IUK_CI3", u"IUK_S", u"IUK_S1", u"IUK_S2", u"IUK_S3", u"IUK_SI",
    u"IUK_SI1", u"IUK_SI2", u"IUK_SI3", u"IT_WRK_CNT", u"IT_PRF_ALL", u"IT_PRF_SPC", u"IT_ACC_DT",
    u"IT_ACC_NM", u"IT2WRK_CNT", u"IT2PRF_ALL", u"IT2PRF_SPC", u"OKV_S1", u"OKV_S2", u"CUL_SP1",
    u"CUL_SP2", u"CUL_SP3", u"CUL_SP4", u"CUL_S1", u"CUL_S2", u"CUL_S3", u"CUL_S4",
};

constexpr const char16_t *kF4Info_0_5[] = {
    u"T5R1C4", u"T5R1C14", u"T5R1C3", u"T5R1C6", u"T5R1C16", u"T5R1C5", u"T5R1C8", u"T5R1C18",
    u"T5R1C7", u"T5R1C10", u"T5R1C20", u"T5R1C9", u"T5R1C12", u"T5R1C22", u"T5R1C11", u"T5R2C4",
    u"T5R2C14", u"T5R2C3", u"T5R2C6", u"T5R2C16", u"T5R2C5", u"T5R2C10", u"T5R2C20", u"T5R2C9",
    u"T5R2C12", u"T5R2C22", u"T5R2C11", u"T5R3C4", u"T5R3C6", u"T5R3C10", u"T5R31C4", u"T5R31C14",
    u"T5R31C3", u"T5R31C6", u"T5R31C16", u"T5R31C5", u"T5R31C10", u"T5R31C20", u"T5R31C9",
    u"T5R32C4", u"T5R32C14", u"T5R32C3", u"T5R32C6", u"T5R32C16", u"T5R32C5", u"T5R32C10",
    u"T5R32C20", u"T5R32C9", u"T5R4C4", u"T5R4C14", u"T5R4C3", u"T5R4C6", u"T5R4C16", u"T5R4C5",
    u"T5R4C10", u"T5R4C20", u"T5R4C9", u"IS_INV", u"IS_BUDJET", u"OKVED", u"T1R3C2", u"T1R5C2",
    u"NC", u"C1", u"I1", u"NC1", u"C2", u"I2", u"NC2", u"C3", u"I3", u"NC3", u"RATE_MIS",
    u"RATE_DEC", u"INC_DATE", u"RATE_INC", u"T7R1C1", u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1",
    u"T7R9C1", u"T7R13C1", u"T7R11C1", u"T7R16C1", u"T7R17C61", u"T7R18C1", u"T7R19C1",
    u"T7R21C1", u"T7R23C1", u"T7R24C1", u"T7R25C1", u"T7R27C1", u"T7R29C1", u"T7R30C1",
    u"T7R31C1", u"T7R38C1", u"T7R34C1", u"T7R35C1", u"T6R3C1", u"T6R3C2", u"T6R13C1", u"T6R13C2",
    u"T6R4C1", u"T6R4C2", u"T6R8C1", u"T6R8C2", u"T6R14C1", u"T6R14C2", u"T6R9C1", u"T6R9C2",
    u"T6R5C1", u"T6R5C2", u"T6R6C1", u"T6R6C2", u"T6R10C2", u"M1", u"M2", u"M3", u"M5", u"ATT_C1",
    u"ATT_C2", u"ATT_CL3", u"ATT_CL4", u"MED_C1", u"MED_C2",
};

constexpr const char16_t *kF4Pat[] = {
    u"NUM", u"ID_WPAT", u"PATDATE", u"PATDATEF", u"S", u"S1", u"S2", u"S3",
};

constexpr const char16_t *kTitle_0_7[] = {
    u"REG_NUM", u"KPS_NUM", u"YEAR_NUM", u"QUART_NUM", u"NumCorr", u"NumDot", u"LIKV", u"NAME",
    u"INN", u"KPP", u"OGRN", u"PHONE", u"CADDR", u"EMAIL", u"TaxType", u"TaxType2", u"TaxType3",
    u"T1R1C2", u"T1R2C2", u"T1R4C2", u"T1R6C2", u"Upoln", u"CEO", u"CRE_DATE", u"UpolnDoc",
};

constexpr const char16_t *kF4Inf1_0_7[] = {
    u"OKVED", u"S2R1", u"S2R3", u"Ch1", u"Ch2", u"Ch3", u"N0", u"N1", u"N2", u"N3", u"S2R2",
    u"NRe0", u"NRe1", u"NRe2", u"S2R13", u"S2F0", u"S2F1", u"S2F2", u"S2R16", u"S2N", u"KrvDebt",
    u"S2R18", u"S2R19", u"S2R20", u"S2R21", u"Re1", u"Re2", u"Re3", u"S2R27", u"S2R29", u"S2R30",
    u"S2R26", u"S2R32", u"InsDebt", u"InsDelDebt", u"S3QCase", u"S3R1C1", u"S3R1C2", u"S3R1C3",
    u"S3QCase2", u"S3R2C1", u"S3R2C2", u"S3R2C3", u"S3QCase5", u"S3R9C1", u"S3R9C2", u"S3QCase6",
    u"S3R10C1", u"S3R10C2", u"S3QCase4", u"S3R4C1", u"S3R4C2", u"S3R4C3", u"S3QCase3", u"S3R41C1",
    u"S3R41C2", u"S3R41C3", u"S3R5C1", u"S3R5C2", u"S3R6C1", u"S3R6C2", u"S3RCP7", u"S3R7C1",
    u"S3R7C2", u"S3R7C3", u"S3RCP71", u"S3R71C1", u"S3R71C2", u"S3R71C3", u"S3RCP72", u"S3R72C1",
    u"S3R72C2", u"S3R72C3", u"S3R3C1", u"S3R3C2", u"S3R3C3", u"S3R11C2", u"S3R11C3", u"S3R8C1",
    u"S3R8C2", u"S3R8C3", u"S3R12C2", u"S3R12C3", u"S1", u"S1_1", u"S1_2", u"S1_3", u"S2",
    u"S2_1", u"S2_2", u"S2_3", u"S4", u"S4_1", u"S4_2", u"S4_3", u"S6", u"S6_1", u"S6_2", u"S6_3",
    u"S7", u"S7_1", u"S7_2", u"S7_3", u"S8", u"S8_1", u"S8_2", u"S8_3", u"S9", u"S9_1", u"S9_2",
    u"S9_3", u"IT_WRK_CNT", u"IT_PRF_ALL", u"IT_PRF_SPC", u"IT_ACC_DT", u"IT_ACC_NM",
    u"IT2WRK_CNT", u"IT2PRF_ALL", u"IT2PRF_SPC", u"OKV_S1", u"OKV_S2", u"CUL_SP1", u"CUL_SP2",
    u"CUL_SP3", u"CUL_SP4", u"CUL_S1", u"CUL_S2", u"CUL_S3", u"CUL_S4",
};

constexpr const char16_t *kF4Info_0_7[] = {
    u"T5R1C4", u"T5R1C14", u"T5R1C3", u"T5R1C6", u"T5R1C16", u"T5R1C5", u"T5R1C8", u"T5R1C18",
    u"T5R1C7", u"T5R1C10", u"T5R1C20", u"T5R1C9", u"T5R1C12", u"T5R1C22", u"T5R1C11", u"T5R2C4",
    u"T5R2C14", u"T5R2C3", u"T5R2C6", u"T5R2C16", u"T5R2C5", u"T5R2C10", u"T5R2C20", u"T5R2C9",
    u"T5R2C12", u"T5R2C22", u"T5R2C11", u"T5R3C4", u"T5R3C6", u"T5R3C10", u"T5R31C4", u"T5R31C14",
    u"T5R31C3", u"T5R31C6", u"T5R31C16", u"T5R31C5", u"T5R31C10", u"T5R31C20", u"T5R31C9",
    u"T5R32C4", u"T5R32C14", u"T5R32C3", u"T5R32C6", u"T5R32C16", u"T5R32C5", u"T5R32C10",
    u"T5R32C20", u"T5R32C9", u"T5R4C4", u"T5R4C14", u"T5R4C3", u"T5R4C6", u"T5R4C16", u"T5R4C5",
    u"T5R4C10", u"T5R4C20", u"T5R4C9", u"T5R5C", u"T5R5C1", u"T5R5C2", u"T5R6C2", u"OKVED",
    u"T1R3C2", u"T1R5C2", u"NC", u"C1", u"I1", u"NC1", u"C2", u"I2", u"NC2", u"C3", u"I3", u"NC3",
    u"RATE_MIS", u"RATE_DEC", u"INC_DATE", u"RATE_INC", u"IS_INV", u"IS_BUDJET", u"T7R1C1",
    u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"T7R9C1", u"T7R13C1", u"T7R11C1", u"T7R16C1",
    u"T7R17C61", u"T7R18C1", u"T7R39C1", u"T7R19C1", u"T7R40C1", u"T7R21C1", u"T7R23C1",
    u"T7R24C1", u"T7R25C1", u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"T7R38C1",
    u"T7R34C1", u"T7R35C1", u"T6R3C1", u"T6R3C2", u"T6R13C1", u"T6R13C2", u"T6R4C1", u"T6R4C2",
    u"T6R8C1", u"T6R8C2", u"T6R14C1", u"T6R14C2", u"T6R9C1", u"T6R9C2", u"T6R5C1", u"T6R5C2",
    u"T6R6C1", u"T6R6C2", u"T6R10C2", u"T6R11C2", u"M1", u"M2", u"M3", u"M5", u"ATT_C1",
    u"ATT_C2", u"ATT_CL3", u"ATT_CL4", u"MED_C1", u"MED_C2",
};

constexpr const char16_t *kF4Inost[] = {
    u"LNAME", u"FNAME", u"MNAME", u"INN", u"SNILS", u"GR",
};

constexpr const char16_t *kF4InfoTariff_0_8[] = {
    u"OKVED", u"IS_INV", u"IS_BUDJET", u"T1R4C2", u"T1R6C2", u"NC", u"NC1", u"NC2", u"NC3",
    u"T1R3C2", u"C1", u"C2", u"C3", u"T1R5C2", u"I1", u"I2", u"I3", u"RATE_MIS", u"RATE_DEC",
    u"RATE_INC", u"INC_DATE",
};

constexpr const char16_t *kF4Dogov[] = {
    u"REG_NUM_P", u"INN_P", u"OKVED_P", u"WRK_P", u"FOT_P", u"FOTINV_P", u"C1", u"I1", u"C2",
    u"I2", u"C3", u"I3", u"RATE_MIS_P", u"MIS_ALL_P",
};

constexpr const char16_t *kTitle_0_92[] = {
    u"REG_NUM", u"KPS_NUM", u"YEAR_NUM", u"QUART_NUM", u"NumCorr", u"NumDot", u"LIKV", u"NAME",
    u"INN", u"KPP", u"OGRN", u"PHONE", u"CADDR", u"EMAIL", u"OKVED", u"T1R1C2", u"T1R4C2",
    u"T1R6C2", u"Upoln", u"CEO", u"CRE_DATE", u"UpolnDoc",
};

constexpr const char16_t *kF4Info_0_92[] = {
    u"NC", u"NC1", u"NC2", u"NC3", u"T1R3C2", u"C1", u"C2", u"C3", u"T1R5C2", u"I1", u"I2", u"I3",
    u"RATE_MIS", u"RATE_DEC", u"RATE_INC", u"INC_DATE", u"IS_INV", u"IS_BUDJET", u"T7R1C1",
    u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"T7R9C1", u"T7R13C1", u"T7R11C1", u"T7R16C1",
    u"T7R17C61", u"T7R18C1", u"T7R39C1", u"T7R19C1", u"T7R40C1", u"T7R21C1", u"T7R23C1",
    u"T7R24C1", u"T7R25C1", u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"T7R38C1",
    u"T7R34C1", u"T7R35C1", u"T6R3C1", u"T6R3C2", u"T6R13C1", u"T6R13C2", u"T6R4C1", u"T6R4C2",
    u"T6R8C1", u"T6R8C2", u"T6R14C1", u"T6R14C2", u"T6R9C1", u"T6R9C2", u"T6R5C1", u"T6R5C2",
    u"T6R6C1", u"T6R6C2", u"T6R10C2", u"T6R11C2", u"M1", u"M2", u"M3", u"M5", u"ATT_C1",
    u"ATT_C2", u"ATT_CL3", u"ATT_CL4", u"MED_C1", u"MED_C2",
};

// The versions told as changes of an earlier one.
struct Derivation {
    HeaderVersion version;
    HeaderVersion from;
};
const Derivation kDerivations[] = {
    {V::V0_4, V::V0_3}, {V::V0_6, V::V0_5}, {V::V0_8, V::V0_7}, {V::V0_9, V::V0_8}, {V::V0_93, V::V0_92},
};

struct ElementList {
    HeaderVersion version;
    Element element;
    std::span<const char16_t *const> names;
};
const ElementList kLists[] = {
    {V::V0_3, Element::Title, kTitle_0_3},
    {V::V0_3, Element::F4Inf1, kF4Inf1_0_3},
    {V::V0_3, Element::F4Info, kF4Info_0_3},
    {V::V0_3, Element::PaymOrder, kPaymOrder},
    {V::V0_3, Element::F4Inval, kF4Inval},
    {V::V0_3, Element::F4Decode, kF4Decode},
    {V::V0_5, Element::Title, kTitle_0_5},
    {V::V0_5, Element::F4Inf1, kF4Inf1_0_5},
    {V::V0_5, Element::F4Info, kF4Info_0_5},
    {V::V0_5, Element::PaymOrder, kPaymOrder},
    {V::V0_5, Element::F4Inval, kF4Inval},
    {V::V0_5, Element::F4Pat, kF4Pat},
    {V::V0_5, Element::F4Decode, kF4Decode},
    {V::V0_7, Element::Title, kTitle_0_7},
    {V::V0_7, Element::F4Inf1, kF4Inf1_0_7},
    {V::V0_7, Element::F4Info, kF4Info_0_7},
    {V::V0_7, Element::PaymOrder, kPaymOrder},
    {V::V0_7, Element::F4Inost, kF4Inost},
    {V::V0_7, Element::F4Pat, kF4Pat},
    {V::V0_7, Element::F4Decode, kF4Decode},
    {V::V0_9, Element::F4Dogov, kF4Dogov},
    {V::V0_92, Element::Title, kTitle_0_92},
    {V::V0_92, Element::F4Info, kF4Info_0_92},
    {V::V0_92, Element::PaymOrder, kPaymOrder},
    {V::V0_92, Element::F4Decode, kF4Decode},
    {V::V0_92, Element::F4Dogov, kF4Dogov},
};

// Changes of a derived version against the one it is derived from.
enum class Edit { Drop, InsertAfter, Append, ReplaceUntil };
struct ListEdit {
    HeaderVersion version;
    Element element;
    Edit edit;
    const char16_t *anchor; // InsertAfter: the name before; ReplaceUntil: the first name replaced
    const char16_t *until;  // ReplaceUntil: the first name kept after the replaced range
    std::span<const char16_t *const> names;
};

constexpr const char16_t *kDrop_0_4_Title[] = {u"OKOPF", u"OKPO", u"OKFS", u"WRO", u"CFO", u"AUTHOR"};
constexpr const char16_t *kLikv[] = {u"LIKV"};
constexpr const char16_t *kUpoln[] = {u"Upoln", u"UpolnDoc"};
constexpr const char16_t *kS3QCase4[] = {u"S3QCase4"};
constexpr const char16_t *kS6S7[] = {u"S6", u"S6_1", u"S6_2", u"S6_3", u"S7", u"S7_1", u"S7_2", u"S7_3"};
constexpr const char16_t *kIt2Cul[] = {
    u"IT2WRK_CNT", u"IT2PRF_ALL", u"IT2PRF_SPC", u"OKV_S1", u"OKV_S2", u"CUL_SP1", u"CUL_SP2",
    u"CUL_SP3", u"CUL_SP4", u"CUL_S1", u"CUL_S2", u"CUL_S3", u"CUL_S4"};
constexpr const char16_t *kDrop_0_8_Title[] = {u"T1R4C2", u"T1R6C2"};
constexpr const char16_t *kDrop_0_8_Inf1[] = {u"S3R8C3"};
constexpr const char16_t *kDrop_0_8_Info[] = {
    u"T5R4C4", u"T5R4C14", u"T5R4C3", u"T5R4C6", u"T5R4C16", u"T5R4C5", u"T5R4C10", u"T5R4C20", u"T5R4C9"};
constexpr const char16_t *kBoIf[] = {u"BO_IF"};
constexpr const char16_t *kT7R41C1[] = {u"T7R41C1"};
constexpr const char16_t *kT7R42C1[] = {u"T7R42C1"};

const ListEdit kEdits[] = {
    {V::V0_4, Element::Title, Edit::Drop, nullptr, nullptr, kDrop_0_4_Title},
    {V::V0_4, Element::Title, Edit::InsertAfter, u"NumDot", nullptr, kLikv},
    {V::V0_4, Element::Title, Edit::InsertAfter, u"T1R6C2", nullptr, kUpoln},
    {V::V0_4, Element::F4Inf1, Edit::InsertAfter, u"S3R2C3", nullptr, kS3QCase4},
    {V::V0_4, Element::F4Inf1, Edit::InsertAfter, u"S3_3", nullptr, kS6S7},
    {V::V0_4, Element::F4Inf1, Edit::Append, nullptr, nullptr, kIt2Cul},
    {V::V0_8, Element::Title, Edit::Drop, nullptr, nullptr, kDrop_0_8_Title},
    {V::V0_8, Element::F4Inf1, Edit::Drop, nullptr, nullptr, kDrop_0_8_Inf1},
    {V::V0_8, Element::F4Info, Edit::Drop, nullptr, nullptr, kDrop_0_8_Info},
    {V::V0_8, Element::F4Info, Edit::ReplaceUntil, u"OKVED", u"T7R1C1", kF4InfoTariff_0_8},
    {V::V0_93, Element::Title, Edit::Append, nullptr, nullptr, kBoIf},
    {V::V0_93, Element::F4Info, Edit::InsertAfter, u"T7R1C1", nullptr, kT7R41C1},
    {V::V0_93, Element::F4Info, Edit::InsertAfter, u"T7R40C1", nullptr, kT7R42C1},
};
// clang-format on

qsizetype indexOf(const QList<QStringView> &list, const char16_t *name) {
    const auto it = std::find(list.begin(), list.end(), QStringView(name));
    // A missing anchor is a fault of the tables above; the layout test walks every version.
    if (it == list.end())
        throw std::logic_error("no attribute " + QString::fromUtf16(name).toStdString() + " to edit at");
    return it - list.begin();
}

void apply(QList<QStringView> &list, const ListEdit &e) {
    switch (e.edit) {
    case Edit::Drop:
        for (const char16_t *n : e.names)
            list.removeAll(QStringView(n));
        break;
    case Edit::InsertAfter: {
        qsizetype at = indexOf(list, e.anchor) + 1;
        for (const char16_t *n : e.names)
            list.insert(at++, QStringView(n));
        break;
    }
    case Edit::Append:
        for (const char16_t *n : e.names)
            list.append(QStringView(n));
        break;
    case Edit::ReplaceUntil: {
        const qsizetype from = indexOf(list, e.anchor);
        const qsizetype until = indexOf(list, e.until);
        list.remove(from, until - from);
        qsizetype at = from;
        for (const char16_t *n : e.names)
            list.insert(at++, QStringView(n));
        break;
    }
    }
}

bool writesElement(std::span<const ElementNode> nodes, Element element) {
    for (const ElementNode &n : nodes)
        if (n.element == element || writesElement(n.children, element))
            return true;
    return false;
}

} // namespace

std::span<const HeaderVersionInfo> headerVersions() { return kVersions; }

const HeaderVersionInfo &headerVersionInfo(HeaderVersion version) {
    return kVersions[static_cast<int>(version)];
}

HeaderVersion headerVersionFor(int year, int quarter) {
    HeaderVersion chosen = HeaderVersion::V0_3;
    for (const HeaderVersionInfo &v : kVersions)
        if (year > v.fromYear || (year == v.fromYear && quarter >= v.fromQuarter))
            chosen = v.version;
    return chosen;
}

std::optional<HeaderVersion> headerVersionFromText(QStringView text) {
    for (const HeaderVersionInfo &v : kVersions)
        if (text == QStringView(v.text))
            return v.version;
    return std::nullopt;
}

std::span<const ElementNode> documentTree(HeaderVersion version) {
    switch (version) {
    case V::V0_3:
    case V::V0_4: return kTree_0_3;
    case V::V0_5:
    case V::V0_6: return kTree_0_5;
    case V::V0_7:
    case V::V0_8: return kTree_0_7;
    case V::V0_9: return kTree_0_9;
    case V::V0_92:
    case V::V0_93: return kTree_0_92;
    case V::Count: break;
    }
    return {};
}

QList<QStringView> attributeOrder(HeaderVersion version, Element element) {
    if (!writesElement(documentTree(version), element))
        return {};
    for (const ElementList &l : kLists) {
        if (l.version == version && l.element == element) {
            QList<QStringView> out;
            for (const char16_t *n : l.names)
                out.append(QStringView(n));
            return out;
        }
    }
    for (const Derivation &d : kDerivations) {
        if (d.version != version)
            continue;
        QList<QStringView> out = attributeOrder(d.from, element);
        for (const ListEdit &e : kEdits)
            if (e.version == version && e.element == element)
                apply(out, e);
        return out;
    }
    return {};
}

} // namespace Report4Xml::Core
