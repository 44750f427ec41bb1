/*
 * Each of the four wrappers looks up the next definition of its own name once, bumps the shared
 * atomic counter and forwards the call; FileSystemSyncs only loads that counter.
 */
#include "tests/support/synccount.h"

#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
std::atomic<size_t> g_syncs{0};

// The C library's own function of that name, found past this binary.
template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}

size_t FileSystemSyncs() { return g_syncs.load(); }

extern "C" {
int fsync(int fd)
{
    // A function-local static, so the dlsym lookup runs once per wrapper, on its first call, and
    // is thread-safe.
    static const auto next = Next<int (*)(int)>("fsync");
    ++g_syncs;
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    ++g_syncs;
    return next(fd);
}

int syncfs(int fd)
{
    static const auto next = Next<int (*)(int)>("syncfs");
    ++g_syncs;
    return next(fd);
}

void sync()
{
    static const auto next = Next<void (*)()>("sync");
    ++g_syncs;
    next();
}
}
