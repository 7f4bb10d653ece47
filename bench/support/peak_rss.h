#pragma once
// The peak resident set of the benchmark process: reset before the measured work, read after it.
#include <fstream>
#include <string>

namespace Bench {

// Starts a new peak at the present resident set (Linux: "5" to /proc/self/clear_refs).
inline void resetPeakRss() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// The peak resident set since the last reset, in MiB (VmHWM of /proc/self/status).
inline double peakRssMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace Bench
