// Picking a background image in a gallery, and keeping each gallery's
// selection in step with the stored image of the active page.
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "document/stylevalues.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/regionbox.h"

namespace
{
// The rule whose "background-image" an image pick writes directly.
wxString ImageRule(int pageId)
{
    switch (pageId)
    {
    case ID_PAGE_COMMON:
        return "body";
    case ID_PAGE_HEADER:
        return "div.header-container .header";
    case ID_PAGE_FOOTER:
        return "div.footer-container .footer";
    default:
        return wxString();
    }
}
}

void MyFrame::OnBackgroundSelect(wxRibbonGalleryEvent& event)
{
    const int pageId = ActivePageId(m_ribbon);
    const wxString rule = ImageRule(pageId);
    wxRibbonGalleryItem* item = event.GetGalleryItem();
    const wxString url = item ? GetImageUrl(event.GetGallery(), item) : wxString();

    wxString value = "none";
    if (!url.Contains("no-image-theme-builder"))
    {
        // The same rule as the gallery's listing: a refused pick changes
        // nothing and says why.
        wxString named;
        if (!background::ThumbnailImageValue(url, &named))
        {
            ShowMessage(_("This image cannot be used: its name must not hold a path separator "
                          "or a control character. Rename the file and upload it again."),
                        this);
            return;
        }
        wxString kind, fileName;
        background::ParseThumbnailName(url, &kind, &fileName);
        const wxString folder = GetLocalDirUsed() + "/common/backgrounds/" + kind + "/";
        fileName = background::ResolveImageFileName(fileName, [&folder](const wxString& name)
                                                    { return wxFileExists(folder + name); });
        value = "/common/backgrounds/" + kind + "/" + fileName;
        // What the stylesheet holds must read back when the document is
        // opened again: a name whose escaped address is too long would be
        // saved into a document that no longer opens.
        if (!stylevalues::IsWrittenImageValue(value))
        {
            ShowMessage(_("This image cannot be used: its name is too long to be written into "
                          "the stylesheet. Rename the file with a shorter name and pick it "
                          "again."),
                        this);
            return;
        }
        // The picture may have gone since it was listed: deleted, or a
        // folder, a pipe or a device put in its place (a pipe would hold
        // the preview's next load for ever). Its pick says so and takes
        // its item out of the gallery; nothing else changes.
        wxString gone;
        if (!background::PictureCanBePicked(folder + fileName, &gone))
        {
            ShowMessage(_("This image cannot be used:") + " " + gone + " " +
                            _("It is taken out of the gallery."),
                        this);
            DropGalleryItem(event.GetGallery(), url);
            return;
        }
        if (!ShowOwnThumbnail(event.GetGallery(), url, folder + fileName,
                              "common_backgrounds_" + kind + "_" + fileName))
            return;
    }

    if (!rule.empty())
    {
        const wxString page = GetCurrentPageCode();
        if (value == "none")
        {
            SetConfigValue(page + "_background_image", "none", false);
            modifyXML(rule, "background-image", "none", false, wxEmptyString);
            xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        }
        else if (pageId == ID_PAGE_COMMON)
        {
            SetConfigValue(page + "_background_image", value, false);
            modifyXML(rule, "background-image", background::CssImageUrl(value), false,
                      wxEmptyString);
            xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        }
        else
        {
            SetConfigValue(page + "_background_image", value, false);
            WriteRegionBoxes();
        }
    }
    reloadURI();
}

void MyFrame::OnBackgroundSelectUI(wxUpdateUIEvent& event)
{
    const int pageId = ActivePageId(m_ribbon);
    if (pageId != ID_PAGE_COMMON && pageId != ID_PAGE_HEADER && pageId != ID_PAGE_FOOTER &&
        pageId != ID_PAGE_SIDE)
        return;
    wxRibbonGallery* gallery = wxDynamicCast(event.GetEventObject(), wxRibbonGallery);
    if (!gallery || gallery->GetCount() == 0)
        return;

    const wxString value = m_appHash[GetCurrentPageCode() + "_background_image"];
    if (value.empty() || !background::IsBackgroundValueForm(value) || value == "none")
    {
        gallery->SetSelection(gallery->GetItem(0));
        return;
    }
    // The item of the value's own thumbnail, by its whole file name: a
    // name holding another's thumbnail name is another picture.
    const wxString kindAndName = value.Mid(wxStrlen("/common/backgrounds/"));
    const wxString name =
        background::ThumbnailFileName(kindAndName.BeforeFirst('/'), kindAndName.AfterFirst('/'));
    wxRibbonGalleryItem* last = nullptr;
    for (unsigned int i = 1; i < gallery->GetCount(); ++i)
        if (GetImageUrl(gallery, gallery->GetItem(i)).AfterLast('/') == name)
            last = gallery->GetItem(i);
    if (last)
        gallery->SetSelection(last);
}

bool MyFrame::ShowOwnThumbnail(wxRibbonGallery* gallery, const wxString& url,
                               const wxString& image, const wxString& thumbnailName)
{
    // A picture listed past a decoding budget shows a placeholder until it
    // is picked: then it gets its own thumbnail, or, should it not decode,
    // leaves the gallery. The pick decodes this one picture, within the
    // caps on every picture.
    if (!background::IsPlaceholderThumbnail(wxSize(64, 40), url))
        return true;
    wxString why;
    const bool made = CreateThumb(image, GetLocalDirUsed() + "/temp/" + thumbnailName, &why);
    ReloadGalleryLater(gallery);
    if (!made)
        ShowMessage(_("This image cannot be used:") + " " + why, this);
    return made;
}

void MyFrame::DropGalleryItem(wxRibbonGallery* gallery, const wxString& url)
{
    // The thumbnail of a picture that has gone: the gallery shows it no
    // more, nor does the next start.
    const wxString temp = GetLocalDirUsed() + "/temp/";
    if (url.StartsWith(temp) && url.Mid(temp.length()).Find('/') == wxNOT_FOUND)
    {
        wxLogNull quiet;
        wxRemoveFile(url);
    }
    ReloadGalleryLater(gallery);
}

void MyFrame::ReloadGalleryLater(wxRibbonGallery* gallery)
{
    // Not from the pick itself: the gallery is still handling it.
    CallAfter([this, shown = wxWeakRef<wxRibbonGallery>(gallery)] {
        if (shown)
            ReloadGalleryPictures(shown);
    });
}
