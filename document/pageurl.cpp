#include "document/pageurl.h"

wxString UrlAddress(const wxString& path)
{
    wxString out;
    for (wxUniChar c : path)
    {
        if (c == '%')
            out += "%25";
        else if (c == '#')
            out += "%23";
        else if (c == '?')
            out += "%3F";
        else
            out += c;
    }
    return out;
}

bool PathFromUrlAddress(const wxString& address, wxString* path)
{
    wxString out;
    for (size_t i = 0; i < address.length(); ++i)
    {
        const wxUniChar c = address[i];
        if (c == '#' || c == '?')
            return false;
        if (c != '%')
        {
            out += c;
            continue;
        }
        const wxString triplet = address.Mid(i, 3);
        if (triplet == "%25")
            out += '%';
        else if (triplet == "%23")
            out += '#';
        else if (triplet == "%3F")
            out += '?';
        else
            return false;
        i += 2;
    }
    *path = out;
    return true;
}

wxString FileUrl(const wxString& path)
{
    wxString url = "file:///" + UrlAddress(path);
    url.Replace("\\", "/", false);
    return url;
}
