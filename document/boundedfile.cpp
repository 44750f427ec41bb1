#include "document/boundedfile.h"

#include <wx/ffile.h>
#include <wx/log.h>

BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes)
{
    wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, "rb"))
        return BoundedRead::Unreadable;
    bytes->clear();
    char buffer[65536];
    for (;;)
    {
        const size_t n = file.Read(buffer, sizeof buffer);
        if (bytes->size() + n > maxBytes)
        {
            bytes->clear();
            return BoundedRead::TooLarge;
        }
        bytes->append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    return file.Error() ? BoundedRead::Unreadable : BoundedRead::Ok;
}
