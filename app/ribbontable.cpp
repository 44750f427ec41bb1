/*
 * Builds the fixed tables that describe the ribbon. Small builder functions return panel specs
 * that several pages share. Page builders combine those panels with panels of their own.
 * RibbonPages, TextFormatTools and FontSizeChoices each build their table once, on first call,
 * into a function-local static and hand out a reference to it. Labels are only marked with
 * wxTRANSLATE, which leaves them untranslated here, so the lookup happens where the ribbon is
 * built. RibbonHelpText translates help text only when a table entry says so.
 */
#include "app/ribbontable.h"

#include <wx/intl.h>
#include <wx/ribbon/panel.h>

#include "app/identifiers.h"

namespace
{
using K = RibbonKind;
using P = RibbonPanelKind;

// Shared pieces: the same controls, with the same identifiers, stand on
// several pages and act on the region of the page that is active.

RibbonPanelSpec TextFormatPanel()
{
    // The button list is empty because a TextFormat panel's content follows from its kind; the
    // tools themselves are listed once, in TextFormatTools. The panel has no minimised icon
    // because its style stops it from auto-minimising.
    return {P::TextFormat, wxTRANSLATE("Text Format"), nullptr, wxRIBBON_PANEL_NO_AUTO_MINIMISE, 0,
            {}};
}

// Every page that uses this panel gets the same identifiers, so one handler per identifier serves
// all of them. Shadow is Hybrid: a click on the main part acts, and its arrow opens a drop-down.
RibbonPanelSpec BorderPanel()
{
    return {P::Buttons,
            wxTRANSLATE("Border"),
            "colours.png",
            0,
            0,
            {
                {ID_BORDER_WIDTH, K::Normal, wxTRANSLATE("Width"), "border_width.png", nullptr, "", false},
                {ID_BORDER_COLOR, K::Normal, wxTRANSLATE("Color"), "color.png", nullptr, "", false},
                {ID_BORDER_RADIUS, K::Normal, wxTRANSLATE("Radius"), "box_radius.png", nullptr, "", false},
                {ID_SHADOW, K::Hybrid, wxTRANSLATE("Shadow"), "shadows.png", nullptr, "", false},
            }};
}

// Only the gallery identifier changes from page to page, so Header and Footer can each have a
// gallery of their own. The button list stays empty because a Gallery panel has no button bar.
RibbonPanelSpec GalleryPanel(int galleryId)
{
    return {P::Gallery, wxTRANSLATE("Background Image"), "colours.png", 0, galleryId, {}};
}

// The Backgrounds panel of Header and Footer.
RibbonPanelSpec RegionBackgroundsPanel()
{
    // Compared with the Common page's Backgrounds panel, this one adds Height and Remove. Only the
    // Color help is marked for translation and flagged true. "Content height" is not marked, so
    // its flag is false and RibbonHelpText returns it unchanged.
    return {P::Buttons,
            wxTRANSLATE("Backgrounds"),
            "selection_panel.png",
            0,
            0,
            {
                {ID_BACKGROUND_COLOR, K::Normal, wxTRANSLATE("Color"), "color.png", nullptr,
                 wxTRANSLATE("Background color of the template"), true},
                {ID_BACKGROUND_FILE, K::Normal, wxTRANSLATE("File"), "folder_open.png", nullptr, "", false},
                {ID_BACKGROUND_ALIGN, K::Hybrid, wxTRANSLATE("Align"), "align.png", nullptr, "", false},
                {ID_BACKGROUND_TILE, K::Hybrid, wxTRANSLATE("Tile"), "tiles.png", nullptr, "", false},
                {ID_CONTENT_HEIGHT, K::Normal, wxTRANSLATE("Height"), "height.png", "height.png",
                 "Content height", false},
                {ID_BACKGROUND_REMOVE, K::Normal, wxTRANSLATE("Remove"), "remove.png", nullptr, "", false},
            }};
}

// The pages Menu Area to Right Column are alike.
RibbonPageSpec ColumnLikePage(int id, const char* label, const char* code)
{
    // The caller passes a label already marked with wxTRANSLATE and the region code the page
    // styles. The Background panel here holds only Color and Remove, both without help text.
    return {id,
            label,
            code,
            "eye.png",
            {
                TextFormatPanel(),
                BorderPanel(),
                {P::Buttons,
                 wxTRANSLATE("Background"),
                 "colours.png",
                 0,
                 0,
                 {
                     {ID_BACKGROUND_COLOR, K::Normal, wxTRANSLATE("Color"), "color.png", nullptr, "", false},
                     {ID_BACKGROUND_REMOVE, K::Normal, wxTRANSLATE("Remove"), "remove.png", nullptr, "",
                      false},
                 }},
            }};
}

// Built inline, not from RibbonPageSpec helpers. It has no Border panel, and its Backgrounds panel
// has four buttons, without Height or Remove. The Content Area panel does not auto-minimise, and
// only its Width button has a separate small image.
RibbonPageSpec CommonPage()
{
    return {ID_PAGE_COMMON,
            wxTRANSLATE("Common Pages"),
            "common",
            "ribbon.png",
            {
                TextFormatPanel(),
                {P::Gallery, wxTRANSLATE("Background Image"), "colours.png", 0, ID_GALLERY_COMMON, {}},
                {P::Buttons,
                 wxTRANSLATE("Backgrounds"),
                 "selection_panel.png",
                 0,
                 0,
                 {
                     {ID_BACKGROUND_COLOR, K::Normal, wxTRANSLATE("Color"), "color.png", nullptr,
                      wxTRANSLATE("Background color of the template"), true},
                     {ID_BACKGROUND_FILE, K::Normal, wxTRANSLATE("File"), "folder_open.png", nullptr, "",
                      false},
                     {ID_BACKGROUND_ALIGN, K::Hybrid, wxTRANSLATE("Align"), "align.png", nullptr, "", false},
                     {ID_BACKGROUND_TILE, K::Hybrid, wxTRANSLATE("Tile"), "tiles.png", nullptr, "", false},
                 }},
                {P::Buttons,
                 wxTRANSLATE("Forms"),
                 "selection_panel.png",
                 0,
                 0,
                 {
                     {ID_FORM_BUTTONS, K::Hybrid, wxTRANSLATE("Buttons"), "form_buttons.png", nullptr, "",
                      false},
                     {ID_FORM_FIELDS, K::Hybrid, wxTRANSLATE("Fields"), "form_fields.png", nullptr, "",
                      false},
                 }},
                {P::Buttons,
                 wxTRANSLATE("Content Area"),
                 "circle_small.png",
                 wxRIBBON_PANEL_NO_AUTO_MINIMISE,
                 0,
                 {
                     {ID_CONTENT_WIDTH, K::Normal, wxTRANSLATE("Width"), "width.png", "content_width.png",
                      wxTRANSLATE("Content width"), true},
                     {ID_CONTENT_TOP, K::Normal, wxTRANSLATE("Top"), "top.png", nullptr, "", false},
                 }},
            }};
}

// Panels appear in this order on the page. Logo is found only here; the Footer page has the same
// panels without it.
RibbonPageSpec HeaderPage()
{
    return {ID_PAGE_HEADER,
            wxTRANSLATE("Header"),
            "header",
            "empty.png",
            {
                TextFormatPanel(),
                BorderPanel(),
                GalleryPanel(ID_GALLERY_HEADER),
                RegionBackgroundsPanel(),
                {P::Buttons,
                 wxTRANSLATE("Logo"),
                 "selection_panel.png",
                 0,
                 0,
                 {
                     {ID_LOGO_FILE, K::Normal, wxTRANSLATE("File"), "folder_open.png", nullptr, "", false},
                     {ID_LOGO_TOP, K::Normal, wxTRANSLATE("Top"), "top.png", nullptr, "", false},
                     {ID_LOGO_LEFT, K::Normal, wxTRANSLATE("Left"), "left.png", nullptr, "", false},
                 }},
            }};
}

// Matches the Header page panel for panel, except that the gallery identifier is the footer's and
// there is no Logo panel.
RibbonPageSpec FooterPage()
{
    return {ID_PAGE_FOOTER,
            wxTRANSLATE("Footer"),
            "footer",
            "empty.png",
            {
                TextFormatPanel(),
                BorderPanel(),
                GalleryPanel(ID_GALLERY_FOOTER),
                RegionBackgroundsPanel(),
            }};
}

// The Text Format panel comes last here, while the other pages put it first. The background
// buttons use the box identifiers, not the ID_BACKGROUND_* ones, so they reach different handlers
// from the region pages.
RibbonPageSpec SidePage()
{
    return {ID_PAGE_SIDE,
            wxTRANSLATE("Side boxes"),
            "side",
            "eye.png",
            {
                BorderPanel(),
                {P::Buttons,
                 wxTRANSLATE("Backgrounds"),
                 "colours.png",
                 0,
                 0,
                 {
                     {ID_BOX_TITLE_COLOR, K::Normal, wxTRANSLATE("Header"), "header_background_color.png",
                      nullptr, "", false},
                     {ID_BOX_COLOR, K::Normal, wxTRANSLATE("Container"), "color.png", nullptr, "", false},
                 }},
                TextFormatPanel(),
            }};
}
} // namespace

// The vector is built on the first call. C++ guarantees that this initialisation happens once. The
// reference stays valid for the rest of the program. The order is Common, Header, Footer, Side and
// then the five column-like pages, which makes nine.
const std::vector<RibbonPageSpec>& RibbonPages()
{
    static const std::vector<RibbonPageSpec> pages = {
        CommonPage(),
        HeaderPage(),
        FooterPage(),
        SidePage(),
        ColumnLikePage(ID_PAGE_MENU, wxTRANSLATE("Menu Area"), "menu"),
        ColumnLikePage(ID_PAGE_BREADCRUMBS, wxTRANSLATE("Breadcrumb"), "breadcrumbs"),
        ColumnLikePage(ID_PAGE_COL_LEFT, wxTRANSLATE("Left Column"), "col-left"),
        ColumnLikePage(ID_PAGE_COL_MAIN, wxTRANSLATE("Main Column"), "col-main"),
        ColumnLikePage(ID_PAGE_COL_RIGHT, wxTRANSLATE("Right Column"), "col-right"),
    };
    return pages;
}

// Separators carry identifier 0 and a null image. The three Toggle tools at the end are the only
// ones whose help is marked and flagged for translation. Font color's empty help becomes an empty
// string in RibbonHelpText.
const std::vector<RibbonToolSpec>& TextFormatTools()
{
    static const std::vector<RibbonToolSpec> tools = {
        {ID_FONT_COLOR, K::Normal, "font_color.png", "", false},
        {ID_URL_CONFIGURATION, K::Hybrid, "url.png", "URL configuration", false},
        {ID_HEADINGS, K::Hybrid, "headings.png", "Headings", false},
        {0, K::Separator, nullptr, "", false},
        {ID_ALIGN_LEFT, K::Toggle, "align_left.png", "", false},
        {ID_ALIGN_CENTER, K::Toggle, "align_center.png", "", false},
        {ID_ALIGN_RIGHT, K::Toggle, "align_right.png", "", false},
        {ID_ALIGN_JUSTIFY, K::Toggle, "align_justify.png", "", false},
        {0, K::Separator, nullptr, "", false},
        {ID_FONT_BOLD, K::Toggle, "font_bold.png", wxTRANSLATE("Bold"), true},
        {ID_FONT_ITALIC, K::Toggle, "font_italic.png", wxTRANSLATE("Italic"), true},
        {ID_FONT_UNDERLINE, K::Toggle, "font_underline.png", wxTRANSLATE("Underline"), true},
    };
    return tools;
}

const wxArrayString& FontSizeChoices()
{
    // The lambda is called immediately, so the list is filled exactly once. Index 2 is "12px", the
    // entry kDefaultFontSizeIndex points to, so inserting or removing earlier entries moves the
    // default.
    static const wxArrayString sizes = [] {
        wxArrayString list;
        for (const char* size : {"8px", "10px", "12px", "14px", "16px", "18px", "20px", "24px", "28px"})
            list.Add(size);
        return list;
    }();
    return sizes;
}

// Examples: ("Bold", true) returns wxGetTranslation("Bold"), while ("URL configuration", false)
// returns the text unchanged.
wxString RibbonHelpText(const char* help, bool translated)
{
    // A null pointer and an empty string both give an empty wxString, before any translation
    // lookup.
    if (!help || !*help)
        return wxString();
    return translated ? wxGetTranslation(help) : wxString(help);
}
