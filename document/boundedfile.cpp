#include "document/boundedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace
{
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
    BoundedRead result = size <= maxBytes ? BoundedRead::Ok : BoundedRead::TooLarge;
    char buffer[65536];
    while (result == BoundedRead::Ok)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = BoundedRead::Unreadable;
        else if (n == 0)
            break;
        else if (bytes->size() + static_cast<size_t>(n) > maxBytes)
            result = BoundedRead::TooLarge;
        else
            bytes->append(buffer, static_cast<size_t>(n));
    }
    if (result != BoundedRead::Ok)
        bytes->clear();
    return result;
}

BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes,
                            bool followLinks)
{
    bytes->clear();
    unsigned long long size = 0;
    const int fd = OpenRegularFile(path, followLinks, &size);
    if (fd < 0)
        return BoundedRead::Unreadable;
    const BoundedRead result = ReadBoundedDescriptor(fd, size, maxBytes, bytes);
    close(fd);
    return result;
}
