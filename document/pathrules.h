// Path rules shared by everything that writes files named by outside input
// (theme documents, export profiles): names are judged by their components,
// never by string prefixes, so "/out" never counts as holding "/out-evil".
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

namespace pathrules
{
// The path in the file system's own encoding.
std::string FsName(const wxString& path);
// The pieces between "/", empty ones included.
std::vector<wxString> SplitSlash(const wxString& text);
// The components of the path made absolute (from the working folder), with
// "." dropped and ".." taking the previous component away.
std::vector<wxString> NormalisedComponents(const wxString& path);
// True when target's components start with all of base's.
bool ComponentsInside(const std::vector<wxString>& base, const std::vector<wxString>& target);
// True when path, read as text ("." and ".." resolved, no links followed),
// is folder or lies below it.
bool IsInsideFolder(const wxString& folder, const wxString& path);
}
