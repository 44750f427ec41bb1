/*
 * Opens files only when they turn out to be regular files and reads them under a size cap, so a
 * device, a pipe or a file that is too large is turned away before it can block the caller or fill
 * memory. OpenRegularFile opens the path without waiting and checks the open descriptor. The test
 * hook, when set, then gets the path. ReadBoundedDescriptor or ReadBoundedFile can then read the
 * whole file, and SameFileBytes compares two files in 64 KiB blocks using positional reads through
 * ReadAtMost.
 */
#include "document/boundedfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace
{
// A function-local static: one hook shared by all callers, built on first use whatever order
// statics are initialised in.
std::function<void(const wxString&)>& CheckedHook()
{
    static std::function<void(const wxString&)> hook;
    return hook;
}
}

void SetRegularFileCheckedHook(std::function<void(const wxString&)> hook)
{
    CheckedHook() = std::move(hook);
}

int OpenRegularFile(const wxString& path, bool followLinks, unsigned long long* size)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                           (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    struct stat info;
    // The check runs on the descriptor and not on the path, so it applies to the very file that
    // was opened even if the path is replaced afterwards.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return -1;
    }
    if (size)
        *size = static_cast<unsigned long long>(info.st_size);
    if (CheckedHook())
        CheckedHook()(path);
    return fd;
}

BoundedRead ReadBoundedDescriptor(int fd, unsigned long long size, size_t maxBytes,
                                  std::string* bytes)
{
    bytes->clear();
    // A file that says it is larger is refused before any of it is read.
    if (size > maxBytes)
        return BoundedRead::TooLarge;
    // Read straight into room for what the file says it holds, and a byte
    // more to notice a file that grew meanwhile: a photo of megabytes is
    // neither copied nor grown piece by piece.
    const size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    // One byte past the reported size: with size 10, a file that still holds 10 bytes fills 10 of
    // 11 and the next read returns 0.
    bytes->resize(static_cast<size_t>(size) + 1);
    size_t got = 0;
    for (;;)
    {
        if (got == bytes->size())
        {
            if (got >= limit)
            {
                bytes->clear();
                return BoundedRead::TooLarge;
            }
            // Growth adds as much as is already held, at least 65536, and never passes limit: a
            // file reporting size 0 that holds more gets a buffer of 1, then 65537, then 131074.
            bytes->resize(got + std::min(limit - got, std::max<size_t>(got, 65536)));
        }
        const ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            bytes->clear();
            return BoundedRead::Unreadable;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes)
    {
        bytes->clear();
        return BoundedRead::TooLarge;
    }
    // Drops the spare byte and any unused room.
    bytes->resize(got);
    return BoundedRead::Ok;
}

BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes,
                            bool followLinks)
{
    // Cleared here as well, so *bytes is empty on the Unreadable return too.
    bytes->clear();
    unsigned long long size = 0;
    const int fd = OpenRegularFile(path, followLinks, &size);
    if (fd < 0)
        return BoundedRead::Unreadable;
    const BoundedRead result = ReadBoundedDescriptor(fd, size, maxBytes, bytes);
    // The descriptor belongs to this function, so it is closed whatever the read returned.
    close(fd);
    return result;
}

long long ReadAtMost(int fd, unsigned long long offset, void* into, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(into);
    size_t got = 0;
    // pread can return fewer bytes than asked for, so the loop keeps going until size bytes are
    // read or the file ends; EINTR is retried.
    while (got < size)
    {
        const ssize_t n = pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long long>(got);
}

bool SameFileBytes(const wxString& a, const wxString& b)
{
    unsigned long long sizeA = 0, sizeB = 0;
    const int fdA = OpenRegularFile(a, true, &sizeA);
    // B is not opened when A failed, and same is then false, so neither block is read.
    const int fdB = fdA < 0 ? -1 : OpenRegularFile(b, true, &sizeB);
    bool same = fdA >= 0 && fdB >= 0 && sizeA == sizeB;
    char bufferA[65536], bufferB[65536];
    // Read to the end of both: a file that grew or shrunk since its size
    // was told differs there.
    for (unsigned long long at = 0; same;)
    {
        const long long gotA = ReadAtMost(fdA, at, bufferA, sizeof bufferA);
        const long long gotB = ReadAtMost(fdB, at, bufferB, sizeof bufferB);
        // A read error, a length mismatch or differing bytes ends the loop with false; both files
        // ending together at the same offset (gotA 0) ends it with true.
        if (gotA < 0 || gotA != gotB || std::memcmp(bufferA, bufferB, size_t(gotA)) != 0)
            same = false;
        else if (gotA == 0)
            break;
        at += static_cast<unsigned long long>(gotA);
    }
    if (fdA >= 0)
        close(fdA);
    if (fdB >= 0)
        close(fdB);
    return same;
}
