#include "styling/box/logofiles.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace box
{
int CopyOverPageLogos(const wxString& demoFolder, const wxString& logo)
{
    if (!wxFileExists(logo) || !wxDir::Exists(demoFolder))
        return 0;
    wxDir dir;
    {
        wxLogNull quiet;
        if (!dir.Open(demoFolder))
            return 0;
    }
    int copied = 0;
    wxString entry;
    for (bool more = dir.GetFirst(&entry, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&entry))
    {
        const wxString pageLogo = demoFolder + "/" + entry + "/logo.png";
        if (!wxFileExists(pageLogo))
            continue;
        // A page logo that cannot be written stays as it was; the others
        // still get theirs.
        wxLogNull quiet;
        if (wxCopyFile(logo, pageLogo, true))
            ++copied;
    }
    return copied;
}

void RestoreDemoLogos(const wxString& demoFolder, const wxString& customLogo)
{
    CopyOverPageLogos(demoFolder, demoFolder + "/logo.png");
    if (wxFileExists(customLogo))
        wxRemoveFile(customLogo);
}
}
