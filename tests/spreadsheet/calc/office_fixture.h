#pragma once

#include <spreadsheet/calc/calc_backend.h>

#include <QString>

namespace Testing {

// A headless office of the test program's own: a private profile and a pipe no other program
// uses, started once for the program and stopped at its end. Without an office on the machine
// the tests that need it are skipped, except under CI=true, where they fail.
class Office {
public:
    // The running office's settings; starts it on first use. Empty OfficePath when there is none
    // (the test has been skipped or failed by then).
    static Spreadsheet::Calc::TSSOCalcSettings settings();
    static void stop();
    // Hands a file to the running office, as a user opening it would; true when it was taken.
    static bool open(const QString &file);
    // True when the calling test may go on; otherwise the test is skipped or failed.
    static bool available();
};

} // namespace Testing

// Opens the test when the office is there; skips or fails it otherwise.
#define REQUIRE_OFFICE()                                                                          \
    do {                                                                                          \
        if (!::Testing::Office::available()) {                                                    \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                              \
                FAIL() << "no office (soffice) on this machine, and CI must run the office tests"; \
            GTEST_SKIP() << "no office (soffice) on this machine";                                \
        }                                                                                         \
    } while (false)
