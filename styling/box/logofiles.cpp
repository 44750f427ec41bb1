#include "styling/box/logofiles.h"

#include <algorithm>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "document/pathrules.h"
#include "document/profiles.h"

namespace box
{
namespace
{
bool IsPlainFile(const wxString& path)
{
    struct stat st;
    return lstat(pathrules::FsName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}

std::vector<wxString> PageLogoTargets(const wxString& profileDir, const wxString& demoDir)
{
    std::vector<wxString> targets;
    // The demo folder comes from a version record or a version's details:
    // only one the profile ships is written in, and never the profile
    // folder itself, whose sub-folders are the demo and export folders.
    const ShippedProfile shipped = ReadShippedProfile(profileDir);
    if (std::find(shipped.demoDirs.begin(), shipped.demoDirs.end(), demoDir) ==
            shipped.demoDirs.end() ||
        !pathrules::RefuseNameLeadingOutside(profileDir, demoDir).empty())
        return targets;
    const wxString demoFolder = profileDir + "/" + demoDir;
    const wxString realProfile = pathrules::ResolvedPath(profileDir);
    const wxString realDemo = pathrules::ResolvedPath(demoFolder);
    if (realProfile.empty() || realDemo.empty() || !wxDir::Exists(demoFolder) ||
        pathrules::NormalisedComponents(realDemo) == pathrules::NormalisedComponents(realProfile))
        return targets;

    // The originals: every shipped demo folder's own logo.
    std::vector<wxString> originals;
    for (const wxString& other : shipped.demoDirs)
        if (pathrules::RefuseNameLeadingOutside(profileDir, other).empty())
            originals.push_back(pathrules::ResolvedPath(profileDir + "/" + other + "/logo.png"));

    wxDir dir;
    {
        wxLogNull quiet;
        if (!dir.Open(demoFolder))
            return targets;
    }
    wxString entry;
    for (bool more = dir.GetFirst(&entry, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&entry))
    {
        const wxString pageLogo = demoFolder + "/" + entry + "/logo.png";
        if (!IsPlainFile(pageLogo))
            continue;
        // Where it really is: right below the demo folder, not through a link.
        const wxString real = pathrules::ResolvedPath(pageLogo);
        if (real != realDemo + "/" + entry + "/logo.png" ||
            std::find(originals.begin(), originals.end(), real) != originals.end())
            continue;
        targets.push_back(pageLogo);
    }
    return targets;
}

int CopyOverPageLogos(const wxString& profileDir, const wxString& demoDir, const wxString& logo)
{
    if (!wxFileExists(logo))
        return 0;
    int copied = 0;
    for (const wxString& pageLogo : PageLogoTargets(profileDir, demoDir))
    {
        // A page logo that cannot be written stays as it was; the others
        // still get theirs.
        wxLogNull quiet;
        if (wxCopyFile(logo, pageLogo, true))
            ++copied;
    }
    return copied;
}

void RestoreDemoLogos(const wxString& profileDir, const wxString& demoDir,
                      const wxString& customLogo)
{
    CopyOverPageLogos(profileDir, demoDir, profileDir + "/" + demoDir + "/logo.png");
    if (wxFileExists(customLogo))
        wxRemoveFile(customLogo);
}
}
