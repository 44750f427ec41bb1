// Saving the theme document: the toolbar's Save and Save As tools and the
// Save tool's enabling. The archive itself is written by themedocument.
#include "app/corvale.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/gaugerun.h"
#include "app/prompts.h"
#include "document/themedocument.h"

void MyFrame::SaveAction(wxString path, wxString name)
{
    const GaugeRun gauge(m_gauge);
    const themedoc::ThemeDirs dirs =
        themedoc::MakeThemeDirs(GetLocalDirUsed(), m_appHash["profile_folder"]);
    themedoc::VersionValues values;
    values.htmlDemo = m_appHash["html_demo"];
    values.directCopy = m_appHash["direct_copy"];
    values.exportProfile = m_appHash["export_profile"];
    values.cssContent = m_appHash["css_content"];

    const std::vector<wxString> images{m_appHash["common_background_image"],
                                       m_appHash["header_background_image"],
                                       m_appHash["footer_background_image"]};
    // Nothing is staged in the local directory: a full or read-only local
    // directory never stops a save to a folder with room. The archive goes
    // straight into a temporary file beside path.
    wxString error;
    std::vector<themedoc::ArchiveSource> sources;
    bool saved = themedoc::ThemeArchiveSourcesInMemory(dirs, values, m_styleDocument,
                                                       m_profileDocument, images, &sources, &error);
    if (saved)
    {
        wxBusyCursor busy;
        SetStatusText(_("Saving file... "));
        AddText("File: " + path);

        saved = themedoc::WriteThemeArchive(
            path, sources,
            [this](size_t index) {
                if (index == 1)
                    m_gauge->SetValue(50);
            },
            &error);
        SetStatusText(wxEmptyString);
    }
    if (!saved)
    {
        // The document keeps its name, path and unsaved mark, and the
        // recent files are left alone: nothing was saved. The old file at
        // path is whole.
        AddText("Save failed: " + error);
        ShowMessage(wxString::Format(_("Unable to save the file %s: %s"), path, error), this);
        return;
    }

    m_fileName = name;
    m_filePath = path;
    MarkUnchanged();
    SaveFileHistory(path);
}

void MyFrame::SaveFileAsAction()
{
    const wxString typed =
        Prompts().AskFile(this, _("Save File As _?"), wxEmptyString, m_fileName,
                          _("Corvale (*.qvt,*.qvx)|*.qvt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (typed.empty())
        return;
    // A document without the extension would be hidden by the Open
    // dialog's filter. The dialog asked about replacing the name as typed
    // only, so a completed name that exists is asked about here.
    const wxString path = themedoc::WithDocumentExtension(typed);
    const wxString name = wxFileName(path).GetFullName();
    if (path != typed && wxFileExists(path) &&
        Prompts().Message(
            wxString::Format(_("The file %s already exists, do you want to replace it?"), name),
            _("Please confirm"), wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    SaveAction(path, name);
}

void MyFrame::ToolSaveFile(wxCommandEvent& event)
{
    (void)event;
    if (m_filePath.empty())
    {
        SaveFileAsAction();
        return;
    }
    // A successful save sets the title and lowers the unsaved mark itself;
    // a failed one must leave both showing the unsaved state.
    SaveAction(m_filePath, m_fileName);
}

void MyFrame::ToolSaveFileAs(wxCommandEvent& event)
{
    (void)event;
    SaveFileAsAction();
}

void MyFrame::OnSaveUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(m_modified);
}
