#pragma once

// The process's memory as Linux reports it, for the benchmarks that measure how far an
// operation raises the peak.
#include <fstream>
#include <string>

namespace memory {

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Sets the peak back to what is held now (writing 5 to clear_refs).
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs f with the peak reset; how far the peak rose above what was held before, in MB.
template <typename F> double peakRiseMb(F f)
{
    resetPeak();
    const long before = statusKb("VmRSS:");
    f();
    return double(statusKb("VmHWM:") - before) / 1024.0;
}

} // namespace memory
