// Gallery thumbnails of the background images and the upload of new images
// into the background folder of Common Pages, Header or Footer.
#include <wx/dir.h>
#include <wx/filefn.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/regionbox.h"

namespace
{
struct UploadRow
{
    int pageId;
    const char* kindFolder;
    const char* thumbnailPrefix;
    int galleryId;
};

const UploadRow kUploadRows[] = {
    {ID_PAGE_COMMON, "/common/backgrounds/uploaded/", "/temp/common_backgrounds_uploaded_",
     ID_GALLERY_COMMON},
    {ID_PAGE_HEADER, "/common/backgrounds/header/", "/temp/common_backgrounds_header_",
     ID_GALLERY_HEADER},
    {ID_PAGE_FOOTER, "/common/backgrounds/footer/", "/temp/common_backgrounds_footer_",
     ID_GALLERY_FOOTER},
};

}

void MyFrame::OnSelectionFileButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    SelectBackgroundFile();
}

void MyFrame::OnSelectionFileRibbonButton(wxCommandEvent& event)
{
    (void)event;
    SelectBackgroundFile();
}

void MyFrame::SelectBackgroundFile()
{
    const wxString chosen =
        Prompts().AskFile(this, _("Choose a file to open"), wxEmptyString, wxEmptyString,
                          _("Image Files (*.jpg, *.png, *gif)|*.jpg;*.png;*.gif"), wxFD_OPEN);
    if (chosen.empty())
        return;
    const wxString extension = background::ExtensionOf(chosen);

    const int pageId = ActivePageId(m_ribbon);
    const UploadRow* row = nullptr;
    for (const UploadRow& candidate : kUploadRows)
        if (candidate.pageId == pageId)
            row = &candidate;
    if (!row)
        return;

    const wxString local = GetLocalDirUsed();
    // An earlier upload, or its thumbnail, is never replaced: a theme
    // document saved before may still name it.
    const wxString name = background::FreeUploadName(
        extension,
        [&](const wxString& candidate)
        {
            return wxFileExists(local + row->kindFolder + candidate) ||
                   wxFileExists(background::WrittenThumbnailPath(
                       local + row->thumbnailPrefix + candidate, extension));
        });
    if (name.empty())
        return;
    const wxString target = local + row->kindFolder + name;
    const wxString thumbnail = local + row->thumbnailPrefix + name;

    // The pick passes the guards of every file from outside before a byte
    // is written; a refused one leaves nothing behind and the user is told
    // why.
    wxString why;
    if (!background::UploadPicture(wxSize(64, 40), chosen, target, thumbnail, &why))
    {
        ShowMessage(_("The chosen file could not be used as a background image.") + "\n" + why,
                    this);
        return;
    }

    wxRibbonPanel* panel = row->galleryId == ID_GALLERY_COMMON   ? m_commonImagePanel
                           : row->galleryId == ID_GALLERY_HEADER ? m_headerImagePanel
                                                                 : m_footerImagePanel;
    AddExtraImagePanel(panel, background::WrittenThumbnailPath(thumbnail, extension),
                       row->galleryId);
    if (m_ribbon)
        m_ribbon->Realize();
}

void MyFrame::GetBackgroundFiles(wxString kind)
{
    const wxString local = GetLocalDirUsed();
    wxDir dir;
    {
        wxLogNull quiet; // a missing kind folder only means no thumbnails
        if (!wxDir::Exists(local + "/common/backgrounds/" + kind) ||
            !dir.Open(local + "/common/backgrounds/" + kind))
            return;
    }
    wxString entry;
    for (bool more = dir.GetFirst(&entry, "*", wxDIR_FILES | wxDIR_DIRS); more;
         more = dir.GetNext(&entry))
    {
        // An image whose name a pick would refuse gets no thumbnail, so the
        // gallery never offers it; a picture that cannot be read only gets
        // no thumbnail, and the start goes on. One past the start's budget
        // is listed with a placeholder.
        if (!background::IsBackgroundFileName(entry))
            continue;
        const wxString source = local + "/common/backgrounds/" + kind + "/" + entry;
        const wxString thumbnail = local + "/temp/common_backgrounds_" + kind + "_" + entry;
        // A thumbnail made since the image last changed stands: the image
        // is not decoded again at every start, nor opened past the budget.
        wxString why;
        if (!background::RefreshThumbnail(wxSize(64, 40), source, thumbnail, &why) &&
            wxFileExists(source))
            AddText("No thumbnail for " + source + ": " + why);
    }
}

bool MyFrame::CreateThumb(wxString source, wxString thumbnail, wxString* why)
{
    return ResizeImage(wxSize(64, 40), source, thumbnail, why);
}

bool MyFrame::ResizeImage(wxSize size, wxString source, wxString thumbnail, wxString* why)
{
    return background::MakeThumbnail(size, source, thumbnail, why);
}
