// Opening a theme document: the toolbar's Open tool, the question before
// unsaved changes are replaced, and the open itself.
// Reading and routing the archive's entries is done by themedocument.
#include "app/corvale.h"

#include <map>
#include <memory>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/gaugerun.h"
#include "app/imagehandlers.h"
#include "app/prompts.h"
#include "document/styledocument.h"
#include "document/themedocument.h"

void MyFrame::ToolOpenFile(wxCommandEvent& event)
{
    (void)event;
    const wxString path =
        Prompts().AskFile(this, _("Choose a file to open"), wxEmptyString, wxEmptyString,
                          _("Corvale (*.qvt,*.qvx)|*.qvt"), wxFD_OPEN);
    if (path.empty())
        return;
    if (!ConfirmOpenDiscard())
        return;
    SetTitle(m_appTitle + " - " + m_fileName);
    AddText("File to be openned: " + path);
    OpenFileAction(path);
}

bool MyFrame::ConfirmOpenDiscard()
{
    return ConfirmDiscard(_("The file has not been saved, do you want to open another file?"));
}

std::function<void(size_t, size_t)> MyFrame::EntryProgress()
{
    return [this, shown = 0](size_t done, size_t total) mutable {
        const int value = total ? int(50 * done / total) : 0;
        if (!m_gauge || value == shown)
            return;
        shown = value;
        m_gauge->SetValue(value);
        m_gauge->Update();
    };
}

void MyFrame::OpenFileAction(wxString path)
{
    const GaugeRun gauge(m_gauge);
    if (!wxFileName::FileExists(path))
    {
        // A pipe, a device or a folder of that name is there, but no file.
        ShowMessage(wxFileName::Exists(path)
                        ? _("Unable to open the file") + "\n" +
                              wxString::Format(_("%s cannot be read: it is not a regular file."),
                                               path)
                        : _("Unable to find the file ") + path,
                    this);
        // The Open tool showed the title without the mark before asking;
        // the document is as unsaved as it was.
        SetTitle(m_appTitle + " - " + m_fileName + (m_modified ? "*" : ""));
        return;
    }

    m_historyReset = false;
    wxBusyCursor busy;
    SetStatusText(_("Opening file.."));

    const wxString localDir = GetLocalDirUsed();
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(localDir, m_appHash["profile_folder"]);
    themedoc::OpenResult opened;
    wxXmlDocument style;
    const wxFileName file(path);
    if (file.IsOk() && file.HasName())
    {
        themedoc::VersionValues current;
        current.htmlDemo = m_appHash["html_demo"];
        current.directCopy = m_appHash["direct_copy"];
        current.exportProfile = m_appHash["export_profile"];
        current.cssContent = m_appHash["css_content"];
        opened = themedoc::OpenThemeArchive(path, dirs, current, &style, EntryProgress());
        m_gauge->SetValue(50);
        for (const wxString& line : opened.trace)
            AddText(line);
    }

    if (!opened.ok)
    {
        // Refused: nothing was written, and the open document, its name,
        // path and values stay as they were.
        wxString message = _("Unable to open the file");
        if (!opened.error.empty())
            message += "\n" + opened.error;
        ShowMessage(message, this);
        SetTitle(m_appTitle + " - " + m_fileName + (m_modified ? "*" : ""));
        SetStatusText(wxEmptyString);
        return;
    }

    // The images this open put into their folders get their gallery items,
    // within one budget of decoding for the whole document: past it an
    // image is listed with a placeholder until it is picked.
    wxRibbonPanel* const panels[] = {m_commonImagePanel, m_headerImagePanel, m_footerImagePanel};
    {
        // The galleries that got items, by their panel: each is laid out
        // once its items are in, with the last one in view.
        std::map<int, int> appended;
        DecodeBudget budget;
        for (const themedoc::RestoredImage& image : opened.images)
        {
            themedoc::ThumbnailPlan plan;
            if (!themedoc::ThumbnailForRestoredImage(localDir, image, &plan))
                continue;
            // An image from which no thumbnail could be made gets no item.
            if (CreateThumb(image.path, plan.thumbnail))
            {
                AddExtraImagePanel(panels[plan.panel], plan.shown, plan.gallery);
                appended[plan.panel] = plan.gallery;
            }
        }
        for (const auto& [panel, gallery] : appended)
            ShowAppendedGalleryItem(panels[panel], gallery);
    }

    m_fileName = file.GetFullName();
    m_filePath = path;

    m_appHash["html_demo"] = opened.values.htmlDemo;
    m_appHash["direct_copy"] = opened.values.directCopy;
    m_appHash["export_profile"] = opened.values.exportProfile;
    m_appHash["css_content"] = opened.values.cssContent;

    const wxString profileDir = localDir + "/profiles/" + m_appHash["profile_folder"];
    CopyLogo(profileDir + "/custom_logo.png");
    GetXmlProfileDetails(opened.profileDetailsStaged ? dirs.stagingDir + "/profile_details.xml"
                                                     : profileDir + "/profile_details.xml");

    // The tree this open replaces, and what the memory kept of it, are
    // freed after the new page's load was asked for: for a large document
    // that takes tens of milliseconds, which the web process spends
    // loading meanwhile. Nothing points into them any more.
    const std::shared_ptr<wxXmlNode> oldTree(m_styleDocument.DetachDocumentNode());
    const std::shared_ptr<StyleMemory> oldMemory = m_styleMemory.HandOverKept();
    TakeOverXmlDocument(m_styleDocument, style);
    RegenerateAfterLoad();
    // The page load below shows the opened document, which is as saved.
    MarkUnchanged();

    LoadHtmlPageCurrent();
    CheckBackgroundTilePosition();
    SaveFileHistory(path);

    SetStatusText(wxEmptyString);
    CallAfter([oldTree, oldMemory] {});
}
