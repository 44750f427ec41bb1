// Interface language numbers as the user preferences store them ("Language"):
// 0 system default, 58 English, 60 English (U.S.), 80 French. The toolkit has
// renumbered its language list since, so stored numbers are mapped here.
#pragma once

#include <wx/string.h>

// The toolkit's language for a stored number; 0 (the system default) for
// any number the program does not offer.
int ToolkitLanguage(long stored);

// The stored number as the program uses it: a number not offered counts as
// 0.
long OfferedLanguage(long stored);
