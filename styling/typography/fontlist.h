// The CSS font-family stacks the program offers wherever a font family is
// chosen. The order is fixed: the font family combo box draws entry n in
// the first face of stack n.
#pragma once

#include <wx/arrstr.h>

wxArrayString CssFontStacks();

// The entry a font family or size box shows for its page's stored value:
// the entry equal to it (letter case ignored); `unset` when the document
// sets no value, as the box showed when it was made; wxNOT_FOUND (an empty
// box) for a value that is no entry, rather than an entry it is not.
int FontBoxEntry(const wxArrayString& entries, const wxString& stored, int unset);
