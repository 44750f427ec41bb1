// How much a piece of work made the process's resident memory grow at its
// peak (Linux: the peak is reset through /proc/self/clear_refs first).
#pragma once

#include <fstream>
#include <functional>
#include <string>

namespace peakmemory
{
// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long StatusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The peak's growth over the memory held before act, in MB; -1 where the
// peak cannot be reset.
inline long GrowthMb(const std::function<void()>& act)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5" << std::flush))
            return -1;
    }
    const long before = StatusKb("VmRSS");
    act();
    const long peak = StatusKb("VmHWM");
    return before < 0 || peak < 0 ? -1 : (peak - before) / 1024;
}
} // namespace peakmemory
