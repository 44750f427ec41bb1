#include "document/pageurl.h"

namespace
{
// Each character an address escapes. A page's own address escapes only the
// first three: the web engine keeps ";" and "@" of a path as they stand in
// the addresses it reports, which the preview's address filter matches,
// and escapes the others itself.
struct Escape
{
    char c;
    const char* escaped;
    bool styleOnly;
};
const Escape kEscapes[] = {
    {'%', "%25", false}, {'#', "%23", false}, {'?', "%3F", false},
    {';', "%3B", true},  {'{', "%7B", true},  {'}', "%7D", true},
    {'<', "%3C", true},  {'>', "%3E", true},  {'@', "%40", true},
};

const Escape* EscapeOf(wxUniChar c)
{
    for (const Escape& e : kEscapes)
        if (c == e.c)
            return &e;
    return nullptr;
}

wxString Escaped(const wxString& path, bool style)
{
    wxString out;
    for (wxUniChar c : path)
    {
        const Escape* e = EscapeOf(c);
        if (e && (style || !e->styleOnly))
            out += e->escaped;
        else
            out += c;
    }
    return out;
}
}

wxString UrlAddress(const wxString& path) { return Escaped(path, false); }

wxString StyleUrlAddress(const wxString& path) { return Escaped(path, true); }

bool PathFromUrlAddress(const wxString& address, wxString* path)
{
    wxString out;
    for (size_t i = 0; i < address.length(); ++i)
    {
        const wxUniChar c = address[i];
        if (c != '%')
        {
            // Every other character the writers escape never stands raw.
            if (EscapeOf(c))
                return false;
            out += c;
            continue;
        }
        const wxString triplet = address.Mid(i, 3);
        const Escape* found = nullptr;
        for (const Escape& e : kEscapes)
            if (triplet == e.escaped)
                found = &e;
        if (!found)
            return false;
        out += found->c;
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
