// The Export tool: the settings dialog, the package's file name, the export
// defaults kept in the profile details, and the export itself (laid out by
// exportarchive).
#include "app/corvale.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

#include "app/prompts.h"
#include "export/exportarchive.h"
#include "export/vorndialogexport.h"

// Runs one export from the menu. The dialog starts from the three default_export_ values. A
// cancelled dialog or an empty file choice ends it with nothing written or changed; the save
// prompt itself asks before overwriting. For the code "shop1" the suggested file name is
// "shop1.zip".
void MyFrame::OnExportClick(wxCommandEvent& event)
{
    (void)event;
    VornDialogConfiguration dialog(this, wxID_ANY, _("Theme Export Configuration"),
                                   _("Please enter your theme export configuration"),
                                   m_appHash["default_export_author"],
                                   m_appHash["default_export_code"],
                                   m_appHash["default_export_version"], wxDefaultPosition,
                                   wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                       wxTAB_TRAVERSAL);
    if (Prompts().ShowModal(dialog) != wxID_OK)
        return;

    const wxString code = dialog.GetCode();
    const wxString path = Prompts().AskFile(this, _("Save Theme As _?"), wxEmptyString,
                                            code + ".zip",
                                            _("Compressed Theme File (*.zip)|*.zip"),
                                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty())
        return;
    // The settings are kept in the document's profile details: new ones
    // change what Save writes.
    const bool changed = m_appHash["default_export_code"] != code ||
                         m_appHash["default_export_author"] != dialog.GetAuthor() ||
                         m_appHash["default_export_version"] != dialog.GetVersion();
    // The comparison above runs before these writes, so it sees the values the dialog started
    // from. All three keys are written even when unchanged, and only a real change marks the
    // document unsaved.
    ModifyProfileDetails("default_export_code", code);
    ModifyProfileDetails("default_export_author", dialog.GetAuthor());
    ModifyProfileDetails("default_export_version", dialog.GetVersion());
    if (changed)
        MarkUnsaved();
    ExportAction(path, code);
}

// Writes value into every element named key under each configuration element of the document root,
// and calls SetConfigValue once per such element. With no root, or no such element, nothing is
// written and SetConfigValue is not called.
void MyFrame::ModifyProfileDetails(wxString key, wxString value)
{
    if (!m_profileDocument.GetRoot())
        return;
    for (wxXmlNode* section = m_profileDocument.GetRoot()->GetChildren(); section;
         section = section->GetNext())
    {
        if (section->GetType() != wxXML_ELEMENT_NODE || section->GetName() != "configuration")
            continue;
        for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != key)
                continue;
            // The first text or CDATA child is the one ElementText reads, so it is rewritten in
            // place. Comments or other nodes before it are skipped and kept, and an element
            // without text gets a new text child.
            wxXmlNode* text = child->GetChildren();
            while (text && text->GetType() != wxXML_TEXT_NODE &&
                   text->GetType() != wxXML_CDATA_SECTION_NODE)
                text = text->GetNext();
            if (text)
                text->SetContent(value);
            else
                child->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, value));
            SetConfigValue(key, value, true);
        }
    }
}

// Builds the same profile folder as ExportPaths::ProfileDir, from the current profile_folder
// value. The checks (names kept inside the local directory and the package, the size cap, a
// missing origin adding nothing) are left to CopyFileEntry.
bool MyFrame::ProcessExportFileCopy(wxString origin, wxString destination, wxString replace,
                                    wxString code, themeexport::ArchiveWriter& zip,
                                    wxString* error)
{
    const wxString localDir = GetLocalDirUsed();
    return themeexport::CopyFileEntry(localDir,
                                      localDir + "/profiles/" + m_appHash["profile_folder"] + "/",
                                      origin, destination, replace, code, zip, error);
}

bool MyFrame::ProcessExportDirectoryCopy(wxString origin, wxString destination,
                                         wxString removePath, wxString base,
                                         themeexport::ArchiveWriter& zip, wxString* error)
{
    const wxString localDir = GetLocalDirUsed();
    return themeexport::CopyFolderEntries(
        localDir, localDir + "/profiles/" + m_appHash["profile_folder"] + "/", origin,
        destination, removePath, base, zip, error);
}

void MyFrame::ExportAction(wxString path, wxString code)
{
    themeexport::ExportPaths paths;
    paths.localDir = GetLocalDirUsed();
    paths.profileFolder = m_appHash["profile_folder"];
    paths.directCopy = m_appHash["direct_copy"];
    paths.exportProfile = m_appHash["export_profile"];
    // An empty export_profile value falls back to this name.
    if (paths.exportProfile.empty())
        paths.exportProfile = "export_profile.xml";

    themeexport::ExportHooks hooks;
    hooks.progress = [this](int value) { m_gauge->SetValue(value); };
    hooks.message = [this](const wxString& text) { ShowMessage(text, this); };
    hooks.trace = [this](const wxString& text) { AddText(text); };
    hooks.generateStylesheet = [this](const wxString& out, const wxString& images,
                                      const wxString& prefix) {
        // Always from the current document, whether or not an edit is
        // pending; the preview is not reloaded.
        m_regeneratePending = true;
        m_reloadPending = true;
        xmlToStyle(out, images, prefix);
    };
    hooks.screenshot = [this](long width, long height) { GenerateScreenshot(width, height); };
    // Both copy kinds go through the member wrappers, which call the same CopyFileEntry and
    // CopyFolderEntries that RunExport uses when these hooks are unset.
    hooks.copyFile = [this](const wxString& origin, const wxString& destination,
                            const wxString& replace, const wxString& themeCode,
                            themeexport::ArchiveWriter& zip, wxString* error) {
        return ProcessExportFileCopy(origin, destination, replace, themeCode, zip, error);
    };
    hooks.copyFolder = [this](const wxString& origin, const wxString& destination,
                              const wxString& removePath, const wxString& base,
                              themeexport::ArchiveWriter& zip, wxString* error) {
        return ProcessExportDirectoryCopy(origin, destination, removePath, base, zip, error);
    };

    wxString error;
    bool exported;
    {
        wxBusyCursor busy;
        m_gauge->SetValue(0);
        // GenerateScreenshot only ever sets this flag, so it is cleared here; otherwise a capture
        // missed by an earlier export would be reported again after this one.
        m_screenshotMissing = false;
        SetStatusText(_("Exporting files... "));
        exported = themeexport::RunExport(path, code, paths, hooks, &error);
        // The gauge is filled and the status cleared whether or not the export succeeded, and the
        // busy cursor ends with this block before any message box opens.
        m_gauge->SetValue(100);
        SetStatusText(wxEmptyString);
    }
    // On failure RunExport leaves any earlier file at path as it was. The screenshot notice is
    // given only for a package that was written.
    if (!exported)
    {
        AddText("Export failed: " + error);
        ShowMessage(wxString::Format(_("The theme could not be exported to %s"), path) + "\n" +
                        error,
                    this);
    }
    else if (m_screenshotMissing)
        ShowMessage(_("The preview was not showing the page: the package has no screenshot."),
                    this);
}
