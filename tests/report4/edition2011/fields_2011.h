#pragma once

// The report fields and previous-period fields the 2011 ratios of tables 3 to 9 and of the
// start of the period read, for fixtures that give each of them a value.
namespace Testing {

inline constexpr const char *kEditFields2011Tables3To9[] = {
    "S1",      "S1_1",    "S1_2",    "S1_3",    "S2",      "S2_1",    "S2_2",    "S2_3",    "S4",      "S4_1",
    "S4_2",    "S4_3",    "T3P4C3",  "T3P4C4",  "T3P4C5",  "T3P4C6",  "S3",      "S3_1",    "S3_2",    "S3_3",
    "T1R4C2",  "T5P3C3",  "T5P4C3",  "T5P5C3",  "T5R3C4",  "T5R31C4", "T5R32C4", "T5R3C6",  "T5R31C6", "T5R32C6",
    "T5R3C10", "T5R31C10", "T5R32C10", "T1R3C2", "T1R5C2", "NC",      "T6P2C3",  "T6P2C4",  "T6P2C5",  "T7R1C1",
    "T7P8C3",  "T7R18C1", "T7R19C1", "T7P11C3", "T7P14C3", "T7R34C1", "T7R35C1", "T8P10C4", "T6R3C1",  "T6R13C1",
    "T6R4C1",  "T6R3C2",  "T6R13C2", "T6R4C2",  "T6R8C1",  "T6R14C1", "T6R9C1",  "T6R8C2",  "T6R14C2", "T6R9C2",
    "T6R5C1",  "T6R6C1",  "T6R5C2",  "T6R6C2",  "M1",      "M2",      "T9P4C3",  "M5",      "S2R3",    "N0",
    "NRE0",    "S2F0",    "S2R21",   "S2R27",   "T7R3C1",  "T7R21C1", "T7R27C1"};

inline constexpr const char *kPrevFields2011Tables3To9[] = {
    "ID_PREV_F4", "ID_PREV_YEAR", "S1_PREV_QUART", "S2_PREV_QUART", "S3_PREV_QUART", "S4_PREV_QUART", "S124_PREV_QUART",
    "T1R3C2_PREV_QUART", "T1R5C2_PREV_QUART", "NC_PREV_QUART", "T7R34C1_PREV_YEAR", "T7R18C1_PREV_YEAR", "S2R3", "CH1",
    "CH2", "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2", "S2R13", "S2F0", "S2F1", "S2F2", "S2R16", "S2R21", "RE1",
    "RE2", "RE3", "S2R27", "S2R29", "S2R30", "S2R26", "T7R3C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7R21C1", "T7R23C1",
    "T7R24C1", "T7R25C1", "T7R27C1", "T7R29C1", "T7R30C1", "T7R31C1"};

} // namespace Testing
