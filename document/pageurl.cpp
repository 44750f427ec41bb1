#include "document/pageurl.h"

wxString FileUrl(const wxString& path)
{
    wxString escaped;
    escaped.reserve(path.length());
    for (wxUniChar c : path)
    {
        if (c == '%')
            escaped += "%25";
        else if (c == '#')
            escaped += "%23";
        else if (c == '?')
            escaped += "%3F";
        else
            escaped += c;
    }
    wxString url = "file:///" + escaped;
    url.Replace("\\", "/", false);
    return url;
}
