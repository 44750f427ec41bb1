// How many bytes the process has read through read() and its kin so far
// (Linux: "rchar" of /proc/self/io), so a test can tell that a file was
// refused before it was read rather than after.
#pragma once

#include <fstream>
#include <string>

namespace readbytes
{
// The count, or -1 where the system does not tell it.
inline long long SoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}
} // namespace readbytes
