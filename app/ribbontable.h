// What the main window's ribbon holds: one table per page, with every panel
// and every control (identifier, kind, label, image, help text). The ribbon
// is built from these tables, so they are the one place to read or check
// what a page shows; the toolkit cannot give labels back once they are on
// the ribbon.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

enum class RibbonKind
{
    Normal,    // a click
    Hybrid,    // a click on the main part, a drop-down on the arrow
    Toggle,    // holds a pressed state
    Separator, // tool bars only: a divider between tool groups
};

// One button of a panel's button bar. Images are files of
// "resources/icons" in the local directory.
struct RibbonButtonSpec
{
    int id;
    RibbonKind kind;
    const char* label;      // passes through the translation lookup
    const char* image;
    const char* smallImage; // image for the button's small size, or null
    const char* help;       // empty: none
    bool helpTranslated;
};

// One tool of the "Text Format" tool bar; tools show only an image.
struct RibbonToolSpec
{
    int id; // the identifier every page uses; 0 for a separator
    RibbonKind kind;
    const char* image;
    const char* help;
    bool helpTranslated;
};

enum class RibbonPanelKind
{
    TextFormat, // font tools and the family and size combo boxes
    Buttons,    // one button bar
    Gallery,    // a background-image gallery
};

struct RibbonPanelSpec
{
    RibbonPanelKind kind;
    const char* label;         // translated
    const char* minimisedIcon; // shown when the panel collapses; null: none
    long style;                // 0 or wxRIBBON_PANEL_NO_AUTO_MINIMISE
    int galleryId;             // Gallery panels only
    std::vector<RibbonButtonSpec> buttons;
};

struct RibbonPageSpec
{
    int id;
    const char* label; // translated
    const char* code;  // the region the page styles
    const char* icon;  // page icon (the tabs show labels only)
    std::vector<RibbonPanelSpec> panels;
};

// The nine pages in ribbon order.
const std::vector<RibbonPageSpec>& RibbonPages();

// The "Text Format" tool bar, separators included, in order.
const std::vector<RibbonToolSpec>& TextFormatTools();

// Entries of the font size combo box, in order; the box starts on
// kDefaultFontSizeIndex ("12px").
const wxArrayString& FontSizeChoices();
constexpr int kDefaultFontSizeIndex = 2;

// The ribbon's colours, red/green/blue.
struct RibbonRgb
{
    unsigned char r, g, b;
};
constexpr RibbonRgb kRibbonPrimary{228, 231, 237};
constexpr RibbonRgb kRibbonSecondary{222, 227, 235};
constexpr RibbonRgb kRibbonTertiary{0, 0, 0};
constexpr RibbonRgb kRibbonTabBackground{205, 210, 219};
constexpr int kRibbonTabMargin = 10;

// The help text as the ribbon shows it: translated only where the table
// says so.
wxString RibbonHelpText(const char* help, bool translated);
