#include "document/pathrules.h"

#include <wx/filefn.h>

namespace pathrules
{
std::string FsName(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

std::vector<wxString> SplitSlash(const wxString& text)
{
    std::vector<wxString> parts;
    wxString current;
    for (wxUniChar c : text)
    {
        if (c == '/')
        {
            parts.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    parts.push_back(current);
    return parts;
}

std::vector<wxString> NormalisedComponents(const wxString& path)
{
    wxString absolute = path;
    if (absolute.empty() || absolute[0] != '/')
        absolute = wxGetCwd() + "/" + absolute;
    std::vector<wxString> out;
    for (const wxString& part : SplitSlash(absolute))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    return out;
}

bool ComponentsInside(const std::vector<wxString>& base, const std::vector<wxString>& target)
{
    if (target.size() < base.size())
        return false;
    for (size_t i = 0; i < base.size(); ++i)
        if (base[i] != target[i])
            return false;
    return true;
}

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    return ComponentsInside(NormalisedComponents(folder), NormalisedComponents(path));
}
}
