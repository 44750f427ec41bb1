// Bytes the calling thread has read and written through read(), write()
// and their kin so far (Linux: "rchar" and "wchar" of /proc/thread-self/io),
// so a test can bound the work a refusal did on the disk whatever other
// threads of the process do meanwhile.
#pragma once

#include <fstream>
#include <string>

namespace threadio
{
struct Bytes
{
    long long read = -1, written = -1; // -1: the system does not tell
};

inline Bytes SoFar()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    Bytes bytes;
    while (io >> key >> value)
    {
        if (key == "rchar:")
            bytes.read = value;
        else if (key == "wchar:")
            bytes.written = value;
    }
    return bytes;
}
} // namespace threadio
