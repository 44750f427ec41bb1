// Starting a new theme on a chosen profile version (shared by the welcome
// dialog's profile choice and the New menu's entries), and the generation
// that follows every document load.
#include "app/corvale.h"

#include "app/prompts.h"
#include "document/profiles.h"
#include "document/styledocument.h"

bool MyFrame::StartNewTheme(wxString folder, wxString demoDir, wxString exportDir,
                            wxString exportProfile, wxString cssContent)
{
    // Profile details may come from anywhere (a theme document, an update):
    // a version whose names lead elsewhere is refused before anything changes.
    const wxString why = RefuseProfileVersion(GetLocalDirUsed() + "/profiles", folder, demoDir,
                                              exportDir, exportProfile, cssContent);
    if (!why.empty())
    {
        ShowMessage(_("This profile version cannot be used: ") + why, this);
        return false;
    }
    // The version's own folders take effect as they are, without the change
    // test: they are not edits of the theme.
    m_appHash["html_demo"] = demoDir;
    m_appHash["direct_copy"] = exportDir;
    m_appHash["export_profile"] = exportProfile;
    m_appHash["css_content"] = cssContent;

    SetConfigValue("profile_folder", folder, true);
    // The details may move the profile to another folder; every path below
    // is built after reading them.
    GetXmlProfileDetails(GetLocalDirUsed() + "/profiles/" + m_appHash["profile_folder"] +
                         "/profile_details.xml");
    const wxString stylePath = GetLocalDirUsed() + "/profiles/" + m_appHash["profile_folder"] + "/" +
                               m_appHash["css_content"];
    if (!LoadStyleDocument(m_styleDocument, stylePath))
        return false;

    DeleteCustomLogo();
    RegenerateAfterLoad();
    // A fresh theme is no unsaved work until it is edited.
    MarkUnchanged();
    return true;
}

void MyFrame::RegenerateAfterLoad()
{
    // A fresh document: its first generation wipes the history instead of
    // taking a snapshot, and the font controls follow its values. Nothing
    // kept of the old tree applies to the new one.
    m_styleMemory.Forget();
    m_historyReset = true;
    m_fontControlsResync = true;
    m_regeneratePending = true;
    m_reloadPending = true;
    xmlToStyle("", "", "");
}
