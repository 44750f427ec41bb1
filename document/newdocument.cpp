// New documents: the New tool, the New pull-down menu of profiles and their
// versions, and the Open pull-down menu of recent files.
#include "app/corvale.h"

#include <wx/dir.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include "app/prompts.h"
#include "document/profiles.h"
#include "document/preferences.h"
#include "document/styledocument.h"
#include "document/themedocument.h"

namespace
{
// Prefixes of the configuration keys that keep a New-menu entry's profile
// version, each followed by the entry's identifier.
const char* const kListCode = "list_profile_code_";
const char* const kListHtmlDemo = "list_profile_html_demo_";
const char* const kListDirectCopy = "list_profile_direct_copy_";
const char* const kListExportProfile = "list_profile_export_profile_";
const char* const kListCssContent = "list_profile_css_content_";

// A fresh identifier past the main window's fixed list, offset by the
// profile menu's base; the sum also keys the entry's values.
int NextProfileMenuId()
{
    return FreshId() + ID_PROFILE_MENU_BASE;
}

wxString IdText(int id)
{
    return wxString::Format("%i", id);
}

wxString NewQuestion()
{
    return _("The file has not been saved, do you want to create a new file?");
}
}

bool MyFrame::ConfirmDiscard(const wxString& question)
{
    if (!m_modified)
        return true;
    return Prompts().Message(question, _("Please confirm"), wxYES_NO | wxICON_QUESTION, this) ==
           wxYES;
}

void MyFrame::ToolNewFile(wxCommandEvent& event)
{
    if (!ConfirmDiscard(NewQuestion()))
    {
        event.Skip();
        return;
    }
    m_fileName = _("New");
    m_filePath = wxEmptyString;

    const wxString sep = wxFileName::GetPathSeparator();
    GetXmlProfileDetails(GetLocalDirUsed() + sep + "profiles" + sep + m_appHash["profile_folder"] +
                         sep + "profile_details.xml");
    const wxString stylePath = GetLocalDirUsed() + sep + "profiles" + sep +
                               m_appHash["profile_folder"] + sep + m_appHash["css_content"];
    if (LoadStyleDocument(m_styleDocument, stylePath))
    {
        DeleteCustomLogo();
        // The demo pages' logo files are the profile's again: only a reload
        // shows them.
        m_generatedStyles.RequestReload();
        RegenerateAfterLoad();
        reloadURI();
        MarkUnchanged(); // the template as it ships is no unsaved work
        return;
    }
    // The template did not load: the document stays what it was, and as
    // unsaved as it was.
    SetTitle(m_appTitle + " - " + m_fileName + (m_modified ? "*" : ""));
}

void MyFrame::ToolNewFileDropDown(wxCommandEvent& event)
{
    wxMenu* menu = static_cast<wxMenu*>(event.GetClientData());
    if (menu && menu->GetMenuItemCount() == 0)
        GenerateNewFileMenu(menu);
}

void MyFrame::ToolOpenFileDropDown(wxCommandEvent& event)
{
    wxMenu* menu = static_cast<wxMenu*>(event.GetClientData());
    if (menu && menu->GetMenuItemCount() == 0)
        GenerateOpenFileMenu(menu);
}

void MyFrame::GenerateNewFileMenu(wxMenu* menu)
{
    const wxString profiles = GetLocalDirUsed() + "/profiles";
    wxArrayString folders;
    {
        wxLogNull quiet;
        wxDir dir(profiles);
        if (dir.IsOpened())
        {
            wxString folder;
            for (bool more = dir.GetFirst(&folder, "*", wxDIR_DIRS); more;
                 more = dir.GetNext(&folder))
                folders.Add(folder);
        }
    }

    int id = NextProfileMenuId();
    for (const wxString& folder : folders)
    {
        const themedoc::ProfileMenuInfo info =
            themedoc::ReadProfileMenuInfo(folder, profiles + "/" + folder + "/profile_details.xml");
        if (!info.HasVersion())
        {
            // The toolkit refuses an entry without text: an empty title
            // leaves the folder's name.
            const wxString label = info.label.empty() ? folder : info.label;
            menu->Append(id, label, label, wxITEM_NORMAL);
            SetConfigValue(kListCode + IdText(id), folder, true);
            SetConfigValue(kListHtmlDemo + IdText(id), "html_demo", true);
            SetConfigValue(kListDirectCopy + IdText(id), "direct_copy", true);
            SetConfigValue(kListExportProfile + IdText(id), "export_profile.xml", true);
            SetConfigValue(kListCssContent + IdText(id), "css_content.xml", true);
            // A fresh one for whatever follows: the next folder's first
            // version must not share this entry's identifier and keys.
            id = NextProfileMenuId();
            continue;
        }
        for (size_t index = 0; index < info.versions.size(); ++index)
        {
            const auto& version = info.versions[index];
            if (version.empty())
                continue;
            // One entry per version, labelled as the welcome dialog labels
            // it: a version without a name is still offered.
            wxString name, code;
            for (const auto& [element, text] : version)
            {
                if (element == "name")
                    name = text;
                else if (element == "code")
                    code = text;
                else if (element == "demo_dir")
                    SetConfigValue(kListHtmlDemo + IdText(id), text, true);
                else if (element == "export_dir")
                    SetConfigValue(kListDirectCopy + IdText(id), text, true);
                else if (element == "export_profile")
                    SetConfigValue(kListExportProfile + IdText(id), text, true);
                else if (element == "css_content")
                    SetConfigValue(kListCssContent + IdText(id), text, true);
            }
            const wxString label = ProfileVersionLabel(name, code, index);
            menu->Append(id, label, label, wxITEM_NORMAL);
            SetConfigValue(kListCode + IdText(id), folder, true);
            id = NextProfileMenuId();
        }
    }
    menu->Connect(wxID_ANY, wxEVT_MENU, wxCommandEventHandler(MyFrame::OnMenuProfile), nullptr,
                  this);
}

void MyFrame::OnMenuProfile(wxCommandEvent& event)
{
    if (!ConfirmDiscard(NewQuestion()))
    {
        event.Skip();
        return;
    }
    const wxString id = IdText(event.GetId());
    const wxString code = m_appHash[kListCode + id];
    const wxString demoDir = m_appHash[kListHtmlDemo + id];
    const wxString exportDir = m_appHash[kListDirectCopy + id];
    const wxString exportProfile = m_appHash[kListExportProfile + id];
    const wxString cssContent = m_appHash[kListCssContent + id];
    // The profile details may come from anywhere: a version whose names lead
    // elsewhere is refused before anything changes.
    const wxString why = RefuseProfileVersion(GetLocalDirUsed() + "/profiles", code, demoDir,
                                              exportDir, exportProfile, cssContent);
    if (!why.empty())
    {
        ShowMessage(_("This profile version cannot be used: ") + why, this);
        return;
    }

    m_fileName = _("New");
    m_filePath = wxEmptyString;
    // The mark stays until a theme loads (StartNewTheme lowers it).
    SetTitle(m_appTitle + " - " + m_fileName + (m_modified ? "*" : ""));
    if (code.empty())
    {
        m_appHash["html_demo"] = demoDir;
        m_appHash["direct_copy"] = exportDir;
        m_appHash["export_profile"] = exportProfile;
        m_appHash["css_content"] = cssContent;
        return;
    }
    // Shown by a page load of its own: a fresh theme needs no reload.
    if (StartNewTheme(code, demoDir, exportDir, exportProfile, cssContent))
        LoadPreview(DemoPageUrl());
}

void MyFrame::GenerateOpenFileMenu(wxMenu* menu)
{
    wxFileHistory history(9, wxID_FILE1);
    // Whole paths, so the chosen entry's label gives back the file to open.
    history.SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    LoadRecentFiles(history);
    if (history.GetCount() > 0)
        history.AddFilesToMenu(menu);
    menu->Connect(wxID_ANY, wxEVT_MENU, wxCommandEventHandler(MyFrame::OnMenuFileDropdown),
                  nullptr, this);
}

void MyFrame::OnMenuFileDropdown(wxCommandEvent& event)
{
    wxMenu* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
    wxMenuItem* item = menu ? menu->FindItem(event.GetId()) : nullptr;
    if (!item)
        return;
    wxString path = wxMenuItem::GetLabelText(item->GetItemLabel());
    wxRegEx position("^([0-9]) ");
    position.ReplaceFirst(&path, wxEmptyString);
    if (!ConfirmOpenDiscard())
        return;
    OpenFileAction(path);
}
