#pragma once

#include <wx/string.h>

// The selector path list that carries the text styling of a region, for a
// ribbon page identifier and an optional descendant tag ("a:link", ...).
wxString TextSelectorsFor(int pageId, const wxString& tag);
