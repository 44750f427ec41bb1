#pragma once

#include <wx/string.h>

// The address a page reads for a file path: "%", "#" and "?" written as
// "%25", "%23" and "%3F", so that the page takes none of them for an
// escape, a fragment or a query; every other character as it stands.
wxString UrlAddress(const wxString& path);
// The address a stylesheet's url() holds for a file path: UrlAddress, and
// the characters that end a declaration or a rule or start a tag or an
// at-rule (";", "{", "}", "<", ">", "@") escaped the same way, so the CSS
// text never holds one while the page still reads the same file.
wxString StyleUrlAddress(const wxString& path);
// The path back from an address either writer makes; false when the
// address holds a raw "#", "?", ";", "{", "}", "<", ">" or "@", or a "%"
// that starts none of their escapes.
bool PathFromUrlAddress(const wxString& address, wxString* path);

// The preview's address of a file of the local directory: "file:///" and the
// path (UrlAddress), its first backslash turned into "/", so a local
// directory holding "%", "#" or "?" still loads the right page; ordinary
// paths are left exactly as they are.
wxString FileUrl(const wxString& path);
