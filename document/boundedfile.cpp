#include "document/boundedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes)
{
    bytes->clear();
    // Opened without waiting (a pipe with no writer would hold the caller
    // for ever) and read only when what was opened is a regular file: a
    // device such as /dev/ptmx never ends its data.
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return BoundedRead::Unreadable;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return BoundedRead::Unreadable;
    }
    BoundedRead result = BoundedRead::Ok;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            result = BoundedRead::Unreadable;
            break;
        }
        if (n == 0)
            break;
        if (bytes->size() + static_cast<size_t>(n) > maxBytes)
        {
            result = BoundedRead::TooLarge;
            break;
        }
        bytes->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (result != BoundedRead::Ok)
        bytes->clear();
    return result;
}
