// The file side of the custom logo: every demo page shows a "logo.png" of
// its own sub-folder of the demo folder, which these copy over.
#pragma once

#include <vector>

#include <wx/string.h>

namespace box
{
// The page logos the logo writer may replace for the demo folder demoDir
// of the profile at profileDir: the "logo.png" of every direct, not hidden,
// sub-folder of the demo folder, where one is a plain file. Nothing when
// demoDir is not a demo folder the profile ships (by its own details) or
// does not lie below the profile folder; never a link, never a file a link
// leads to elsewhere, never a demo folder's own logo (the original every
// page logo is restored from).
std::vector<wxString> PageLogoTargets(const wxString& profileDir, const wxString& demoDir);

// Copies logo over every page logo of PageLogoTargets; nothing is created.
// Returns how many page logos were replaced. Nothing happens when logo is
// missing.
int CopyOverPageLogos(const wxString& profileDir, const wxString& demoDir, const wxString& logo);

// Puts the demo folder's own "logo.png" back on every page logo and then
// deletes customLogo when it exists.
void RestoreDemoLogos(const wxString& profileDir, const wxString& demoDir,
                      const wxString& customLogo);
}
