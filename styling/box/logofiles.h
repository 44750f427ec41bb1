// The file side of the custom logo: every demo page shows a "logo.png" of
// its own sub-folder of the demo folder, which these copy over.
#pragma once

#include <wx/string.h>

namespace box
{
// Copies logo over the "logo.png" of every direct, not hidden, sub-folder
// of demoFolder that holds one; nothing is created. Returns how many page
// logos were replaced. Nothing happens when logo is missing or the folder
// cannot be listed.
int CopyOverPageLogos(const wxString& demoFolder, const wxString& logo);

// Puts the demo folder's own "logo.png" back on every demo page and then
// deletes customLogo when it exists.
void RestoreDemoLogos(const wxString& demoFolder, const wxString& customLogo);
}
