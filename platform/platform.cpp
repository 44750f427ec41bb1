/*
 * Finds the local directory, from an environment override or else the executable's bundle path,
 * and hands paths to the desktop opener without a shell.
 */
#include "platform/platform.h"

#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace platform
{
const char* const kLocalDirVariable = "CORVALE_LOCAL_DIR";

wxString BundleResourcesDir(const wxString& executablePath)
{
    wxString path = executablePath;
    path.Replace("/MacOS/Corvale", "/Resources", false);
    return path;
}

wxString LocalDirectory()
{
    wxString overridden;
    if (wxGetEnv(kLocalDirVariable, &overridden) && !overridden.empty())
    {
        // Trailing slashes go but a lone "/" stays: "/opt/x//" gives "/opt/x".
        while (overridden.length() > 1 && overridden.EndsWith("/"))
            overridden.RemoveLast();
        return overridden;
    }
    return BundleResourcesDir(wxStandardPaths::Get().GetExecutablePath());
}

bool OpenWithDesktop(const wxString& pathOrUrl)
{
    const char* argv[] = {"xdg-open", nullptr, nullptr};
    // The buffer keeps the UTF-8 bytes alive while wxExecute reads argv.
    const wxScopedCharBuffer target = pathOrUrl.utf8_str();
    argv[1] = target.data();
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

wxString DocumentsDir()
{
    return wxStandardPaths::Get().GetDocumentsDir();
}
}
