// Picking a background image in a gallery, and keeping each gallery's
// selection in step with the stored image of the active page.
#include <wx/filefn.h>

#include "app/corvale.h"
#include "app/prompts.h"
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
            ShowMessage(_("This image cannot be used: its name must not hold \"_\", a path "
                          "separator or a control character. Rename the file and upload it again."),
                        this);
            return;
        }
        wxString kind, fileName;
        background::ParseThumbnailName(url, &kind, &fileName);
        const wxString folder = GetLocalDirUsed() + "/common/backgrounds/" + kind + "/";
        fileName = background::ResolveImageFileName(fileName, [&folder](const wxString& name)
                                                    { return wxFileExists(folder + name); });
        value = "/common/backgrounds/" + kind + "/" + fileName;
        // The whole page takes the value whether or not its file is there
        // (the preview then shows no image); a region box is written only
        // for an image that exists. Neither says anything.
        if (pageId != ID_PAGE_COMMON &&
            !background::IsUsableBackgroundValue(GetLocalDirUsed(), value))
        {
            reloadURI();
            return;
        }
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
    const wxString name = background::ThumbnailNameForValue(value);
    wxRibbonGalleryItem* last = nullptr;
    for (unsigned int i = 1; i < gallery->GetCount(); ++i)
        if (GetImageUrl(gallery, gallery->GetItem(i)).Contains(name))
            last = gallery->GetItem(i);
    if (last)
        gallery->SetSelection(last);
}
