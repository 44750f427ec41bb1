#pragma once

#include <wx/string.h>

// The preview's address of a file of the local directory: "file:///" and the
// path, its first backslash turned into "/". Characters that would end or
// change a path in an address ("%", "#", "?") are escaped, so a local
// directory holding them still loads the right page; ordinary paths are
// left exactly as they are.
wxString FileUrl(const wxString& path);
