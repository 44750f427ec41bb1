// Disks that refuse writes, for the tests of what a failed write leaves:
// a tiny tmpfs filled to the brim, and a child process that runs a piece
// of work under a file size limit, so a crash or a signal shows as such
// instead of ending the test program.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/tempdir.h"

// A tmpfs of 64 KB mounted on folder (made if missing) and unmounted again
// on destruction. Mounted() is false, with the reason in Why(), where the
// test may not mount (no privilege, a container that forbids it).
class TinyDisk
{
public:
    explicit TinyDisk(const std::string& folder) : m_folder(folder)
    {
        mkdir(folder.c_str(), 0755);
        if (mount("corvale-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0)
            m_mounted = true;
        else
            m_why = std::string("cannot mount a tmpfs: ") + strerror(errno);
    }
    ~TinyDisk()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

    // Writes a filler file until the disk refuses; true when it is full.
    bool Fill() const
    {
        const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        char block[4096] = {};
        ssize_t n;
        while ((n = write(fd, block, sizeof block)) > 0)
        {
        }
        // The last partial block, byte by byte.
        while ((n = write(fd, block, 1)) > 0)
        {
        }
        const bool full = n < 0 && errno == ENOSPC;
        close(fd);
        return full;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_why;
};

// What a child process did: it ended normally with its exit code, or was
// ended by a signal.
struct ChildEnd
{
    bool exited = false;
    int code = -1;
    int signal = 0;
};

// Runs work in a forked child with a file size limit of limitBytes and
// SIGXFSZ ignored (the program catches it at start, to the same end), so a
// write past the limit fails with EFBIG. The child leaves with work's result as its exit
// code.
inline ChildEnd RunUnderFileSizeLimit(rlim_t limitBytes, const std::function<int()>& work)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit: the child must not run the test program's exit handlers.
        _exit(work());
    }
    ChildEnd end;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return end;
    if (WIFEXITED(status))
    {
        end.exited = true;
        end.code = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}
