// The ribbon: nine pages built from their tables, in the ribbon's colours.
#include <map>

#include <wx/ribbon/art.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include "app/corvale.h"
#include "app/fontcombo.h"
#include "app/imagehandlers.h"
#include "app/ribbontable.h"

namespace
{
// A button bar refuses a button without any image; a blank one keeps the
// button (label and click) when an icon file is missing.
wxBitmap ButtonImage(const wxBitmap& bitmap)
{
    // The 32x32 blank has every alpha byte set to zero, so it is transparent but still a valid
    // image.
    if (bitmap.IsOk())
        return bitmap;
    wxImage blank(32, 32);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, 32 * 32);
    return wxBitmap(blank);
}

// Normal and any kind not named below both give a normal button.
wxRibbonButtonKind ButtonKind(RibbonKind kind)
{
    switch (kind)
    {
    case RibbonKind::Hybrid: return wxRIBBON_BUTTON_HYBRID;
    case RibbonKind::Toggle: return wxRIBBON_BUTTON_TOGGLE;
    default: return wxRIBBON_BUTTON_NORMAL;
    }
}
} // namespace

void MyFrame::BuildRibbon()
{
    // The images the window already holds, by file; the ribbon's other
    // images are loaded once, the first time a button shows them.
    std::map<wxString, wxBitmap> images = {
        {"colours.png", m_iconColours},
        {"empty.png", m_iconEmpty},
        {"header_background_color.png", m_iconHeaderBackgroundColor},
        {"border_width.png", m_iconBorderWidth},
        {"left.png", m_iconLeft},
        {"top.png", m_iconTop},
        {"width.png", m_iconWidth},
        {"content_width.png", m_iconContentWidth},
        {"selection_panel.png", m_iconSelectionPanel},
        {"ribbon.png", m_iconRibbon},
        {"eye.png", m_iconEye},
        {"circle_small.png", m_iconCircleSmall},
        {"color.png", m_imageColor},
        {"folder_open.png", m_imageFolderOpen},
        {"align.png", m_imageAlign},
        {"height.png", m_iconHeight},
        {"tiles.png", m_imageTiles},
        {"shadows.png", m_imageShadows},
    };
    // Icon names from the tables are appended to this folder.
    const wxString iconFolder = GetLocalDirUsed() + "/resources/icons/";
    // Looks the file up in the map and reads it only when it is missing, then stores the result, a
    // failed read's empty bitmap included. A name therefore costs at most one read for each build:
    // "left.png" returns m_iconLeft without any read, and a missing "x.png" is tried once. A null
    // name gives wxNullBitmap.
    auto image = [&](const char* file) -> wxBitmap {
        if (!file)
            return wxNullBitmap;
        auto found = images.find(file);
        if (found == images.end())
        {
            // A missing or refused image stays empty.
            found = images.emplace(file, ReadOutsideBitmap(iconFolder + file)).first;
        }
        return found->second;
    };

    // Page labels and the panels' extension buttons are shown.
    m_ribbon = new wxRibbonBar(this, ID_RIBBON_BAR, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_SHOW_PAGE_LABELS | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS);

    for (const RibbonPageSpec& pageSpec : RibbonPages())
    {
        // The page's label is translated at build time and its icon comes from the cache.
        wxRibbonPage* page =
            new wxRibbonPage(m_ribbon, pageSpec.id, wxGetTranslation(pageSpec.label), image(pageSpec.icon), 0);

        for (const RibbonPanelSpec& panelSpec : pageSpec.panels)
        {
            const wxString label = wxGetTranslation(panelSpec.label);
            // Text-format panels are made whole by GenerateFontArea, with no panel or button bar
            // made here.
            if (panelSpec.kind == RibbonPanelKind::TextFormat)
            {
                // Common Pages keeps its tool bar identifier and its two
                // combo boxes; the other pages' panels are alike.
                const bool common = pageSpec.id == ID_PAGE_COMMON;
                // Only Common Pages takes ID_RIBBON_TOOLBAR, and the other pages' font panels take
                // wxID_ANY.
                wxRibbonPanel* panel = GenerateFontArea(
                    page, common ? int(ID_RIBBON_TOOLBAR) : int(wxID_ANY), ID_FONT_COLOR, -1, ID_ALIGN_LEFT,
                    ID_ALIGN_CENTER, ID_ALIGN_RIGHT, ID_ALIGN_JUSTIFY, ID_FONT_BOLD, ID_FONT_ITALIC,
                    ID_FONT_UNDERLINE, ID_FONT_FAMILY, ID_FONT_SIZE, label, false);
                if (common)
                {
                    // FindWindow searches the panel's children; the cast gives null when the
                    // window is missing or of another type.
                    m_fontCombo = dynamic_cast<wxFontStyleComboBox*>(panel->FindWindow(ID_FONT_FAMILY));
                    m_fontSizeCombo = dynamic_cast<wxComboBox*>(panel->FindWindow(ID_FONT_SIZE));
                }
                continue;
            }

            // The minimised icon is shown when the panel is collapsed.
            wxRibbonPanel* panel = new wxRibbonPanel(page, wxID_ANY, label, image(panelSpec.minimisedIcon),
                                                     wxDefaultPosition, wxDefaultSize, panelSpec.style);

            if (panelSpec.kind == RibbonPanelKind::Gallery)
            {
                // Galleries are filled from the temp folder under the local directory.
                PopulateImagesPanel(panel, GetLocalDirUsed() + "/temp", panelSpec.galleryId);
                // The common, header and footer gallery panels are kept on the window; any other
                // gallery identifier is not kept.
                if (panelSpec.galleryId == ID_GALLERY_COMMON)
                    m_commonImagePanel = panel;
                else if (panelSpec.galleryId == ID_GALLERY_HEADER)
                    m_headerImagePanel = panel;
                else if (panelSpec.galleryId == ID_GALLERY_FOOTER)
                    m_footerImagePanel = panel;
                continue;
            }

            // One button bar holds every button of the panel.
            wxRibbonButtonBar* bar = new wxRibbonButtonBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
            for (const RibbonButtonSpec& button : panelSpec.buttons)
            {
                // The large image goes through ButtonImage, so it is valid even when its file is
                // missing; the small image is passed as the cache returns it.
                bar->AddButton(button.id, wxGetTranslation(button.label), ButtonImage(image(button.image)),
                               image(button.smallImage), wxNullBitmap, wxNullBitmap,
                               ButtonKind(button.kind), RibbonHelpText(button.help, button.helpTranslated));
            }
        }
    }

    // The colour scheme comes from the three ribbon colour constants, and the tab background is
    // then set on its own.
    wxRibbonMSWArtProvider* art = new wxRibbonMSWArtProvider(true);
    art->SetColourScheme(wxColour(kRibbonPrimary.r, kRibbonPrimary.g, kRibbonPrimary.b),
                         wxColour(kRibbonSecondary.r, kRibbonSecondary.g, kRibbonSecondary.b),
                         wxColour(kRibbonTertiary.r, kRibbonTertiary.g, kRibbonTertiary.b));
    art->SetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR,
                   wxColour(kRibbonTabBackground.r, kRibbonTabBackground.g, kRibbonTabBackground.b));
    m_ribbon->SetArtProvider(art);
    m_ribbon->SetTabCtrlMargins(kRibbonTabMargin, kRibbonTabMargin);
    // Realize runs after every page and the art provider are in place, so the layout uses the
    // final colours and margins.
    m_ribbon->Realize();
}
