// The tables the main window's controls are built from: ribbon pages,
// panels and buttons, the "Text Format" tools, the tool bar, the font
// stacks and faces, and the small rules of the galleries and pull-downs.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/ribbon/panel.h>

#include "app/corvale.h"
#include "app/fontcombo.h"
#include "app/galleries.h"
#include "app/identifiers.h"
#include "app/menutoolbar.h"
#include "app/ribbontable.h"
#include "styling/typography/fontlist.h"

namespace
{
// A null text becomes "<null>", so it can be compared without building a std::string from a null
// pointer and stays distinct from "".
std::string S(const char* text) { return text ? text : "<null>"; }

// Linear search by identifier. The exception fails the calling test when no page has that
// identifier.
const RibbonPageSpec& Page(int id)
{
    for (const RibbonPageSpec& page : RibbonPages())
        if (page.id == id)
            return page;
    throw std::runtime_error("no page");
}

// One expected button: identifier, kind, label, image, small image, help,
// help translated.
struct Button
{
    int id;
    RibbonKind kind;
    std::string label, image, smallImage, help;
    bool translated;
};

// The ASSERT on the count returns from this helper only: a panel with the wrong number of buttons
// skips its per-button checks, but the test goes on.
void ExpectButtons(const RibbonPanelSpec& panel, const std::vector<Button>& expected,
                   const std::string& where)
{
    ASSERT_EQ(panel.buttons.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const RibbonButtonSpec& got = panel.buttons[i];
        const Button& want = expected[i];
        SCOPED_TRACE(where + " button " + std::to_string(i));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(S(got.label), want.label);
        EXPECT_EQ(S(got.image), want.image);
        // A null small image compares as the empty string, not "<null>", so rows with no small
        // image write "".
        EXPECT_EQ(got.smallImage ? std::string(got.smallImage) : "", want.smallImage);
        EXPECT_EQ(S(got.help), want.help);
        EXPECT_EQ(got.helpTranslated, want.translated);
    }
}

const RibbonKind N = RibbonKind::Normal;
const RibbonKind H = RibbonKind::Hybrid;

// The same four border buttons stand on every page but Common Pages.
const std::vector<Button> kBorderButtons = {
    {ID_BORDER_WIDTH, N, "Width", "border_width.png", "", "", false},
    {ID_BORDER_COLOR, N, "Color", "color.png", "", "", false},
    {ID_BORDER_RADIUS, N, "Radius", "box_radius.png", "", "", false},
    {ID_SHADOW, H, "Shadow", "shadows.png", "", "", false},
};

// Header and footer backgrounds: Common Pages' four buttons plus Height and Remove. Height uses
// the same image at both sizes.
std::vector<Button> RegionBackgroundButtons()
{
    return {
        {ID_BACKGROUND_COLOR, N, "Color", "color.png", "", "Background color of the template", true},
        {ID_BACKGROUND_FILE, N, "File", "folder_open.png", "", "", false},
        {ID_BACKGROUND_ALIGN, H, "Align", "align.png", "", "", false},
        {ID_BACKGROUND_TILE, H, "Tile", "tiles.png", "", "", false},
        {ID_CONTENT_HEIGHT, N, "Height", "height.png", "height.png", "Content height", false},
        {ID_BACKGROUND_REMOVE, N, "Remove", "remove.png", "", "", false},
    };
}
} // namespace

TEST(RibbonTable, PagesInOrderWithIdentifiersLabelsCodesAndIcons)
{
    struct Row
    {
        int id;
        std::string label, code, icon;
    };
    const Row expected[] = {
        {ID_PAGE_COMMON, "Common Pages", "common", "ribbon.png"},
        {ID_PAGE_HEADER, "Header", "header", "empty.png"},
        {ID_PAGE_FOOTER, "Footer", "footer", "empty.png"},
        {ID_PAGE_SIDE, "Side boxes", "side", "eye.png"},
        {ID_PAGE_MENU, "Menu Area", "menu", "eye.png"},
        {ID_PAGE_BREADCRUMBS, "Breadcrumb", "breadcrumbs", "eye.png"},
        {ID_PAGE_COL_LEFT, "Left Column", "col-left", "eye.png"},
        {ID_PAGE_COL_MAIN, "Main Column", "col-main", "eye.png"},
        {ID_PAGE_COL_RIGHT, "Right Column", "col-right", "eye.png"},
    };
    const auto& pages = RibbonPages();
    ASSERT_EQ(pages.size(), std::size(expected));
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE("page " + std::to_string(i));
        EXPECT_EQ(pages[i].id, expected[i].id);
        // Page identifiers must be consecutive from ID_PAGE_COMMON in table order.
        EXPECT_EQ(pages[i].id, ID_PAGE_COMMON + int(i)); // the identifiers run in page order
        EXPECT_EQ(S(pages[i].label), expected[i].label);
        EXPECT_EQ(S(pages[i].code), expected[i].code);
        EXPECT_EQ(S(pages[i].icon), expected[i].icon);
        // The document core maps page identifiers to the same codes.
        EXPECT_EQ(PageCodeForId(pages[i].id), wxString(pages[i].code));
    }
}

TEST(RibbonTable, PanelsOfEachPageInOrder)
{
    struct PanelRow
    {
        std::string label;
        RibbonPanelKind kind;
        std::string minimisedIcon;
        long style;
        int galleryId;
    };
    // Text Format has no minimised icon (null, shown as "<null>") and does not minimise
    // automatically.
    const auto TF = PanelRow{"Text Format", RibbonPanelKind::TextFormat, "<null>",
                             wxRIBBON_PANEL_NO_AUTO_MINIMISE, 0};
    const auto Border = PanelRow{"Border", RibbonPanelKind::Buttons, "colours.png", 0, 0};
    // Every gallery panel shares its label, kind and icon; only the gallery identifier changes per
    // page.
    auto Gallery = [](int id) {
        return PanelRow{"Background Image", RibbonPanelKind::Gallery, "colours.png", 0, id};
    };
    const auto Backgrounds = PanelRow{"Backgrounds", RibbonPanelKind::Buttons, "selection_panel.png", 0, 0};
    const auto Background = PanelRow{"Background", RibbonPanelKind::Buttons, "colours.png", 0, 0};

    // Side boxes differ from the others: Border comes first, its Backgrounds panel uses another
    // icon, and Text Format is last.
    const std::map<int, std::vector<PanelRow>> expected = {
        {ID_PAGE_COMMON,
         {TF, Gallery(ID_GALLERY_COMMON), Backgrounds,
          {"Forms", RibbonPanelKind::Buttons, "selection_panel.png", 0, 0},
          {"Content Area", RibbonPanelKind::Buttons, "circle_small.png", wxRIBBON_PANEL_NO_AUTO_MINIMISE, 0}}},
        {ID_PAGE_HEADER,
         {TF, Border, Gallery(ID_GALLERY_HEADER), Backgrounds,
          {"Logo", RibbonPanelKind::Buttons, "selection_panel.png", 0, 0}}},
        {ID_PAGE_FOOTER, {TF, Border, Gallery(ID_GALLERY_FOOTER), Backgrounds}},
        {ID_PAGE_SIDE,
         {Border, {"Backgrounds", RibbonPanelKind::Buttons, "colours.png", 0, 0}, TF}},
        {ID_PAGE_MENU, {TF, Border, Background}},
        {ID_PAGE_BREADCRUMBS, {TF, Border, Background}},
        {ID_PAGE_COL_LEFT, {TF, Border, Background}},
        {ID_PAGE_COL_MAIN, {TF, Border, Background}},
        {ID_PAGE_COL_RIGHT, {TF, Border, Background}},
    };
    for (const RibbonPageSpec& page : RibbonPages())
    {
        // at() throws for a page that has no row here, failing the test instead of comparing
        // against an empty list.
        const auto& want = expected.at(page.id);
        ASSERT_EQ(page.panels.size(), want.size()) << page.label;
        for (size_t i = 0; i < want.size(); ++i)
        {
            SCOPED_TRACE(std::string(page.label) + " panel " + std::to_string(i));
            EXPECT_EQ(S(page.panels[i].label), want[i].label);
            EXPECT_EQ(page.panels[i].kind, want[i].kind);
            EXPECT_EQ(S(page.panels[i].minimisedIcon), want[i].minimisedIcon);
            EXPECT_EQ(page.panels[i].style, want[i].style);
            EXPECT_EQ(page.panels[i].galleryId, want[i].galleryId);
        }
    }
}

TEST(RibbonTable, ButtonsOfEveryPanel)
{
    const RibbonPageSpec& common = Page(ID_PAGE_COMMON);
    // The panel indices follow the orders checked in PanelsOfEachPage. Here 2 is Backgrounds, 3
    // Forms and 4 Content Area on Common Pages.
    ExpectButtons(common.panels[2],
                  {{ID_BACKGROUND_COLOR, N, "Color", "color.png", "", "Background color of the template", true},
                   {ID_BACKGROUND_FILE, N, "File", "folder_open.png", "", "", false},
                   {ID_BACKGROUND_ALIGN, H, "Align", "align.png", "", "", false},
                   {ID_BACKGROUND_TILE, H, "Tile", "tiles.png", "", "", false}},
                  "Common Backgrounds");
    ExpectButtons(common.panels[3],
                  {{ID_FORM_BUTTONS, H, "Buttons", "form_buttons.png", "", "", false},
                   {ID_FORM_FIELDS, H, "Fields", "form_fields.png", "", "", false}},
                  "Common Forms");
    ExpectButtons(common.panels[4],
                  {{ID_CONTENT_WIDTH, N, "Width", "width.png", "content_width.png", "Content width", true},
                   {ID_CONTENT_TOP, N, "Top", "top.png", "", "", false}},
                  "Common Content Area");

    const RibbonPageSpec& header = Page(ID_PAGE_HEADER);
    ExpectButtons(header.panels[1], kBorderButtons, "Header Border");
    ExpectButtons(header.panels[3], RegionBackgroundButtons(), "Header Backgrounds");
    ExpectButtons(header.panels[4],
                  {{ID_LOGO_FILE, N, "File", "folder_open.png", "", "", false},
                   {ID_LOGO_TOP, N, "Top", "top.png", "", "", false},
                   {ID_LOGO_LEFT, N, "Left", "left.png", "", "", false}},
                  "Header Logo");

    const RibbonPageSpec& footer = Page(ID_PAGE_FOOTER);
    ExpectButtons(footer.panels[1], kBorderButtons, "Footer Border");
    ExpectButtons(footer.panels[3], RegionBackgroundButtons(), "Footer Backgrounds");

    const RibbonPageSpec& side = Page(ID_PAGE_SIDE);
    ExpectButtons(side.panels[0], kBorderButtons, "Side Border");
    ExpectButtons(side.panels[1],
                  {{ID_BOX_TITLE_COLOR, N, "Header", "header_background_color.png", "", "", false},
                   {ID_BOX_COLOR, N, "Container", "color.png", "", "", false}},
                  "Side Backgrounds");

    // These five pages share one layout: Text Format, Border, then a Background panel holding only
    // Color and Remove.
    for (int id : {ID_PAGE_MENU, ID_PAGE_BREADCRUMBS, ID_PAGE_COL_LEFT, ID_PAGE_COL_MAIN, ID_PAGE_COL_RIGHT})
    {
        const RibbonPageSpec& page = Page(id);
        ExpectButtons(page.panels[1], kBorderButtons, std::string(page.label) + " Border");
        ExpectButtons(page.panels[2],
                      {{ID_BACKGROUND_COLOR, N, "Color", "color.png", "", "", false},
                       {ID_BACKGROUND_REMOVE, N, "Remove", "remove.png", "", "", false}},
                      std::string(page.label) + " Background");
    }

    // Panels without a button bar hold no buttons.
    for (const RibbonPageSpec& page : RibbonPages())
        for (const RibbonPanelSpec& panel : page.panels)
            if (panel.kind != RibbonPanelKind::Buttons)
                EXPECT_TRUE(panel.buttons.empty()) << page.label << " " << panel.label;
}

// The same rule written the other way round: on which pages each control
// stands. A control missing from a page or standing on one too many shows
// up here even where the per-panel lists agree.
TEST(RibbonTable, EachControlStandsOnItsPages)
{
    const std::set<int> all = {ID_PAGE_COMMON,   ID_PAGE_HEADER,   ID_PAGE_FOOTER,
                               ID_PAGE_SIDE,     ID_PAGE_MENU,     ID_PAGE_BREADCRUMBS,
                               ID_PAGE_COL_LEFT, ID_PAGE_COL_MAIN, ID_PAGE_COL_RIGHT};
    // Takes the set by value and returns every page of all that is not in it.
    auto allBut = [&](std::set<int> except) {
        std::set<int> pages;
        for (int id : all)
            if (!except.count(id))
                pages.insert(id);
        return pages;
    };
    const std::set<int> textFormat = all;
    const std::set<int> border = allBut({ID_PAGE_COMMON});
    const std::set<int> removal = allBut({ID_PAGE_COMMON, ID_PAGE_SIDE});
    const std::set<int> imagePages = {ID_PAGE_COMMON, ID_PAGE_HEADER, ID_PAGE_FOOTER};

    const std::map<int, std::set<int>> expected = {
        {ID_BORDER_WIDTH, border},
        {ID_BORDER_COLOR, border},
        {ID_BORDER_RADIUS, border},
        {ID_SHADOW, border},
        {ID_BACKGROUND_COLOR, allBut({ID_PAGE_SIDE})},
        {ID_BACKGROUND_REMOVE, removal},
        {ID_BACKGROUND_FILE, imagePages},
        {ID_BACKGROUND_ALIGN, imagePages},
        {ID_BACKGROUND_TILE, imagePages},
        {ID_CONTENT_HEIGHT, {ID_PAGE_HEADER, ID_PAGE_FOOTER}},
        {ID_LOGO_FILE, {ID_PAGE_HEADER}},
        {ID_LOGO_TOP, {ID_PAGE_HEADER}},
        {ID_LOGO_LEFT, {ID_PAGE_HEADER}},
        {ID_FORM_BUTTONS, {ID_PAGE_COMMON}},
        {ID_FORM_FIELDS, {ID_PAGE_COMMON}},
        {ID_CONTENT_WIDTH, {ID_PAGE_COMMON}},
        {ID_CONTENT_TOP, {ID_PAGE_COMMON}},
        {ID_BOX_TITLE_COLOR, {ID_PAGE_SIDE}},
        {ID_BOX_COLOR, {ID_PAGE_SIDE}},
        {ID_GALLERY_COMMON, {ID_PAGE_COMMON}},
        {ID_GALLERY_HEADER, {ID_PAGE_HEADER}},
        {ID_GALLERY_FOOTER, {ID_PAGE_FOOTER}},
        {ID_FONT_FAMILY, textFormat},
        {ID_FONT_SIZE, textFormat},
        {ID_FONT_COLOR, textFormat},
        {ID_URL_CONFIGURATION, textFormat},
        {ID_HEADINGS, textFormat},
        {ID_ALIGN_LEFT, textFormat},
        {ID_ALIGN_CENTER, textFormat},
        {ID_ALIGN_RIGHT, textFormat},
        {ID_ALIGN_JUSTIFY, textFormat},
        {ID_FONT_BOLD, textFormat},
        {ID_FONT_ITALIC, textFormat},
        {ID_FONT_UNDERLINE, textFormat},
    };

    // Maps each control's identifier to the pages it stands on, as collected from the tables.
    std::map<int, std::set<int>> found;
    for (const RibbonPageSpec& page : RibbonPages())
    {
        // A multiset, so a control placed twice on one page is counted twice rather than merged.
        std::multiset<int> onPage;
        for (const RibbonPanelSpec& panel : page.panels)
        {
            switch (panel.kind)
            {
            case RibbonPanelKind::TextFormat:
                // Family and size are combo boxes, not entries in TextFormatTools, so they are
                // added by hand; separators carry no control.
                onPage.insert({ID_FONT_FAMILY, ID_FONT_SIZE});
                for (const RibbonToolSpec& tool : TextFormatTools())
                    if (tool.kind != RibbonKind::Separator)
                        onPage.insert(tool.id);
                break;
            case RibbonPanelKind::Gallery:
                onPage.insert(panel.galleryId);
                break;
            case RibbonPanelKind::Buttons:
                for (const RibbonButtonSpec& button : panel.buttons)
                    onPage.insert(button.id);
                break;
            }
        }
        // The loop meets a duplicated identifier once per copy. Inserting into found is harmless
        // on repeat, and the count check reports the duplicate.
        for (int id : onPage)
        {
            EXPECT_EQ(onPage.count(id), 1u) << "identifier " << id << " twice on " << page.label;
            found[id].insert(page.id);
        }
    }
    // Comparing whole maps catches a control on an extra page, a missing page, and an identifier
    // that appears nowhere in expected.
    EXPECT_EQ(found, expected);
}

TEST(RibbonTable, OnlyTheMarkedHelpTextsAreTranslated)
{
    // Translated texts are kept in table order and prefixed with their page, so order and repeats
    // matter. Untranslated ones go into a set, so "Content height" on both Header and Footer
    // counts once.
    std::vector<std::string> translated;
    std::set<std::string> shownAsWritten;
    for (const RibbonPageSpec& page : RibbonPages())
        for (const RibbonPanelSpec& panel : page.panels)
            for (const RibbonButtonSpec& button : panel.buttons)
            {
                if (button.helpTranslated)
                    translated.push_back(std::string(page.label) + ": " + button.help);
                else if (*button.help)
                    shownAsWritten.insert(button.help);
            }
    for (const RibbonToolSpec& tool : TextFormatTools())
    {
        if (tool.helpTranslated)
            translated.push_back(std::string("tools: ") + tool.help);
        else if (*tool.help)
            shownAsWritten.insert(tool.help);
    }
    const std::vector<std::string> expected = {
        "Common Pages: Background color of the template",
        "Common Pages: Content width",
        "Header: Background color of the template",
        "Footer: Background color of the template",
        "tools: Bold",
        "tools: Italic",
        "tools: Underline",
    };
    EXPECT_EQ(translated, expected);
    const std::set<std::string> asWritten = {"Content height", "Headings", "URL configuration"};
    EXPECT_EQ(shownAsWritten, asWritten);

    // With no catalog loaded the lookup hands texts back unchanged, and an
    // empty help stays empty either way.
    EXPECT_EQ(RibbonHelpText("Bold", true), "Bold");
    EXPECT_EQ(RibbonHelpText("", true), "");
    EXPECT_EQ(RibbonHelpText("Headings", false), "Headings");
}

TEST(RibbonTable, TextFormatToolsInGroups)
{
    struct Tool
    {
        int id;
        RibbonKind kind;
        std::string image, help;
        bool translated;
    };
    // Separators carry identifier 0 and a null image.
    const RibbonKind T = RibbonKind::Toggle, Sep = RibbonKind::Separator;
    const Tool expected[] = {
        {ID_FONT_COLOR, N, "font_color.png", "", false},
        {ID_URL_CONFIGURATION, H, "url.png", "URL configuration", false},
        {ID_HEADINGS, H, "headings.png", "Headings", false},
        {0, Sep, "<null>", "", false},
        {ID_ALIGN_LEFT, T, "align_left.png", "", false},
        {ID_ALIGN_CENTER, T, "align_center.png", "", false},
        {ID_ALIGN_RIGHT, T, "align_right.png", "", false},
        {ID_ALIGN_JUSTIFY, T, "align_justify.png", "", false},
        {0, Sep, "<null>", "", false},
        {ID_FONT_BOLD, T, "font_bold.png", "Bold", true},
        {ID_FONT_ITALIC, T, "font_italic.png", "Italic", true},
        {ID_FONT_UNDERLINE, T, "font_underline.png", "Underline", true},
    };
    const auto& tools = TextFormatTools();
    ASSERT_EQ(tools.size(), std::size(expected));
    for (size_t i = 0; i < tools.size(); ++i)
    {
        SCOPED_TRACE("tool " + std::to_string(i));
        EXPECT_EQ(tools[i].id, expected[i].id);
        EXPECT_EQ(tools[i].kind, expected[i].kind);
        EXPECT_EQ(S(tools[i].image), expected[i].image);
        EXPECT_EQ(S(tools[i].help), expected[i].help);
        EXPECT_EQ(tools[i].helpTranslated, expected[i].translated);
    }

    const wxArrayString& sizes = FontSizeChoices();
    const std::vector<std::string> expectedSizes = {"8px",  "10px", "12px", "14px", "16px",
                                                    "18px", "20px", "24px", "28px"};
    ASSERT_EQ(sizes.size(), expectedSizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i].ToStdString(), expectedSizes[i]);
    // The default size index must land on "12px", the third choice.
    EXPECT_EQ(sizes[kDefaultFontSizeIndex], "12px");
}

TEST(RibbonTable, Colours)
{
    auto rgb = [](RibbonRgb c) { return std::vector<int>{c.r, c.g, c.b}; };
    EXPECT_EQ(rgb(kRibbonPrimary), (std::vector<int>{228, 231, 237}));
    EXPECT_EQ(rgb(kRibbonSecondary), (std::vector<int>{222, 227, 235}));
    EXPECT_EQ(rgb(kRibbonTertiary), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(kRibbonTabBackground), (std::vector<int>{205, 210, 219}));
    EXPECT_EQ(kRibbonTabMargin, 10);
}

// Twenty-one stacks in a fixed order with no repeats. CssFontStacks returns a new array on each
// call, so clearing one copy leaves the next call's list whole.
TEST(FontList, TwentyOneStacksInFixedOrder)
{
    const wxArrayString stacks = CssFontStacks();
    const char* const expected[] = {
        "Arial, Helvetica, sans-serif",
        "'Arial Black', Gadget, sans-serif",
        "'Bookman Old Style', serif",
        "'Comic Sans MS', cursive",
        "Courier, monospace",
        "'Courier New', Courier, monospace",
        "Garamond, serif",
        "Georgia, serif",
        "Impact, Charcoal, sans-serif",
        "'Lucida Console', Monaco, monospace",
        "'Lucida Sans Unicode', 'Lucida Grande', sans-serif",
        "'MS Sans Serif', Geneva, sans-serif",
        "'MS Serif', 'New York', sans-serif",
        "'Palatino Linotype', 'Book Antiqua', Palatino, serif",
        "Symbol, sans-serif",
        "Tahoma, Geneva, sans-serif",
        "'Times New Roman', Times, serif",
        "'Trebuchet MS', Helvetica, sans-serif",
        "Verdana, Geneva, sans-serif",
        "Webdings, sans-serif",
        "Wingdings, 'Zapf Dingbats', sans-serif",
    };
    ASSERT_EQ(stacks.size(), std::size(expected));
    for (size_t i = 0; i < stacks.size(); ++i)
        EXPECT_EQ(stacks[i], expected[i]) << i;
    std::set<wxString> distinct(stacks.begin(), stacks.end());
    EXPECT_EQ(distinct.size(), stacks.size());
    // A fresh list every call: a caller changing its copy changes no other.
    wxArrayString changed = CssFontStacks();
    changed.Clear();
    EXPECT_EQ(CssFontStacks().size(), 21u);
}

// Entry n of the family combo box is drawn in the first family of stack n.
TEST(FontList, FaceOfEachEntryIsTheFirstFamilyOfItsStack)
{
    // The face is the stack's text before the first comma with single quotes removed: "'Arial
    // Black', Gadget, sans-serif" gives "Arial Black". Indices below 0 or at kFontFaceCount give
    // the empty string.
    const wxArrayString stacks = CssFontStacks();
    ASSERT_EQ(int(stacks.size()), kFontFaceCount);
    for (int i = 0; i < kFontFaceCount; ++i)
    {
        wxString first = stacks[i].BeforeFirst(',');
        first.Replace("'", "");
        EXPECT_EQ(FontFaceForItem(i), first) << "entry " << i;
    }
    EXPECT_EQ(FontFaceForItem(-1), "");
    EXPECT_EQ(FontFaceForItem(kFontFaceCount), "");
}

TEST(FontList, EntryTextPosition)
{
    struct Case
    {
        wxRect item;
        int charHeight;
        wxPoint expected;
    };
    // Each case pins an exact point, so any change to the inset, the halving or the rounding shows
    // up here.
    const Case cases[] = {
        // 24 high: the inner rectangle is 16 high; (8 - 14) / 2 = -3 puts
        // the text 3 pixels above it, 6 in from the item's left edge.
        {{10, 100, 180, 24}, 14, {16, 100}},
        // Division truncates toward zero: (10 - 13) / 2 = -1.
        {{0, 0, 100, 28}, 13, {6, 2}},
        // Too small to deflate: the rectangle collapses about its centre.
        {{0, 0, 4, 4}, 10, {5, 2 + (-1 - 10) / 2}},
    };
    for (const Case& c : cases)
    {
        const wxPoint got = FontItemTextPosition(c.item, c.charHeight);
        EXPECT_EQ(got, c.expected) << c.item.height << "/" << c.charHeight;
    }
}

// Entries are made tall enough that the text, placed by the rule above,
// stays inside its item and nothing of it is cut off.
TEST(FontList, EntryHeightKeepsTheTextInside)
{
    for (int charHeight : {8, 13, 14, 17, 20, 31})
    {
        // The returned height must leave the text inside the item, top at or below 0 and bottom at
        // or above the height.
        const int height = FontItemHeight(charHeight);
        const wxPoint at = FontItemTextPosition(wxRect(0, 0, 150, height), charHeight);
        EXPECT_GE(at.y, 0) << charHeight;
        EXPECT_LE(at.y + charHeight, height) << charHeight;
        // The least such height: one pixel less cuts the text.
        const wxPoint less = FontItemTextPosition(wxRect(0, 0, 150, height - 1), charHeight);
        // At one pixel less, either the height is too small for a deflated rectangle with room for
        // the text, or the text sticks out; this proves FontItemHeight is the least height that
        // fits.
        EXPECT_TRUE(height - 1 < charHeight + 8 || less.y < 0 || less.y + charHeight > height - 1) << charHeight;
    }
    // A fixed value, so the rule cannot grow every entry while still passing the checks above.
    EXPECT_EQ(FontItemHeight(17), 28);
}

// All three calls give y 35, and the first two differ only in the separation argument. An 8 moves
// x three pixels further left than the 0, which counts as 5.
TEST(Pulldown, MenuOpensUnderTheToolLeftEdge)
{
    // Separation 0 counts as 5.
    EXPECT_EQ(PulldownMenuPosition(22, 0, 40, 10), wxPoint(-27, 35));
    EXPECT_EQ(PulldownMenuPosition(22, 8, 40, 10), wxPoint(-30, 35));
    // The button's y position is halved, truncating.
    EXPECT_EQ(PulldownMenuPosition(24, 3, 38, 7), wxPoint(-27, 35));
}

TEST(Pulldown, ArrowImageIsADownwardTriangle)
{
    // The XPM header gives 16 columns, 15 rows, 2 colours and 1 character per pixel.
    EXPECT_STREQ(pulldown_xpm[0], "16 15 2 1");
    const wxImage arrow(pulldown_xpm);
    ASSERT_TRUE(arrow.IsOk());
    ASSERT_EQ(arrow.GetSize(), wxSize(16, 15));
    // Every non-transparent pixel must be black. Rows 6 to 8 hold 5, 3 and 1 pixels centred on
    // column 8, and no other row has any.
    std::map<int, std::vector<int>> black;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            if (!arrow.IsTransparent(x, y))
            {
                EXPECT_EQ(arrow.GetRed(x, y), 0);
                black[y].push_back(x);
            }
    const std::map<int, std::vector<int>> expected = {
        {6, {6, 7, 8, 9, 10}}, {7, {7, 8, 9}}, {8, {8}}};
    EXPECT_EQ(black, expected);
}

TEST(ToolBarTable, ItemsInOrder)
{
    using T = ToolBarItemSpec;
    struct Row
    {
        T::Type type;
        int id;
        std::string label, icon;
        wxItemKind kind;
        std::string shortHelp, longHelp;
    };
    // New and Open are drop-down tools, each followed by a Pulldown entry with the same
    // identifier. Open's pull-down label differs from its tool's.
    const Row expected[] = {
        {T::Tool, ID_TOOL_NEW_FILE, "New", "/resources/toolbar/new_file.png", wxITEM_DROPDOWN, "New file",
         "New template file"},
        {T::Pulldown, ID_TOOL_NEW_FILE, "New", "<null>", wxITEM_NORMAL, "<null>", "New template file"},
        {T::Tool, ID_TOOL_OPEN_FILE, "Open", "/resources/toolbar/open_file.png", wxITEM_DROPDOWN,
         "Open file", "Open template file"},
        {T::Pulldown, ID_TOOL_OPEN_FILE, "Open file", "<null>", wxITEM_NORMAL, "<null>", "Open template file"},
        {T::Separator, 0, "<null>", "<null>", wxITEM_SEPARATOR, "<null>", "<null>"},
        {T::Tool, ID_TOOL_SAVE_FILE, "Save", "/resources/toolbar/save.png", wxITEM_NORMAL, "Save file",
         "Save template file"},
        {T::Tool, ID_TOOL_SAVE_FILE_AS, "Save As", "/resources/toolbar/save_as.png", wxITEM_NORMAL,
         "Save As file", "Save As template file"},
        {T::Separator, 0, "<null>", "<null>", wxITEM_SEPARATOR, "<null>", "<null>"},
        {T::Tool, ID_TOOL_UNDO, "Undo", "/resources/toolbar/undo.png", wxITEM_NORMAL, "Undo Action",
         "Undo Action"},
        {T::Tool, ID_TOOL_REDO, "Redo", "/resources/toolbar/redo.png", wxITEM_NORMAL, "Redo Action",
         "Redo Action"},
        {T::Separator, 0, "<null>", "<null>", wxITEM_SEPARATOR, "<null>", "<null>"},
        {T::Tool, ID_TOOL_EXPORT, "Export", "/resources/toolbar/export.png", wxITEM_NORMAL, "Export Action",
         "Export Action"},
        {T::StretchSpace, 0, "<null>", "<null>", wxITEM_NORMAL, "<null>", "<null>"},
        {T::Tool, ID_TOOL_HELP, "Help", "/resources/toolbar/help.png", wxITEM_CHECK, "Help", "<null>"},
    };
    const auto& items = MainToolBarItems();
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(items[i].type, expected[i].type);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(S(items[i].label), expected[i].label);
        EXPECT_EQ(S(items[i].icon), expected[i].icon);
        // Kind is compared only for Tool rows; the other rows' kind column is not checked.
        if (items[i].type == T::Tool)
            EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(S(items[i].shortHelp), expected[i].shortHelp);
        EXPECT_EQ(S(items[i].longHelp), expected[i].longHelp);
    }
}

TEST(Galleries, WhichThumbnailsEachGalleryLists)
{
    struct Case
    {
        const char* path;
        bool common, header, footer;
    };
    // A thumbnail's gallery is read from its own file name, which must begin with
    // "common_backgrounds_" and a kind. patterns and uploaded go to Common, header and footer to
    // their own pages, and menu or breadcrumb to none. The match is case-sensitive, and a page
    // identifier that is not a gallery lists nothing.
    const Case cases[] = {
        {"/l/temp/common_backgrounds_patterns_a.png", true, false, false},
        {"/l/temp/common_backgrounds_uploaded_b.jpg", true, false, false},
        {"/l/temp/common_backgrounds_header_c.png", false, true, false},
        {"/l/temp/common_backgrounds_footer_d.jpg", false, false, true},
        {"/l/temp/common_backgrounds_menu_e.png", false, false, false},
        {"/l/temp/common_backgrounds_breadcrumb_f.png", false, false, false},
        // Case-sensitive.
        {"/l/temp/Common_Backgrounds_Header_g.png", false, false, false},
        // The kind is the thumbnail's, read from its file name: neither a
        // folder nor the image's own name counts.
        {"/l/common_backgrounds_header/temp/x.png", false, false, false},
        {"/l/common_backgrounds_header/temp/common_backgrounds_uploaded_x.png", true, false,
         false},
        {"/l/temp/common_backgrounds_header_my_common_backgrounds_footer_x.png", false, true,
         false},
        {"/l/temp/x_common_backgrounds_header_y.png", false, false, false},
        {"/l/temp/save", false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GalleryListsPath(ID_GALLERY_COMMON, c.path), c.common) << c.path;
        EXPECT_EQ(GalleryListsPath(ID_GALLERY_HEADER, c.path), c.header) << c.path;
        EXPECT_EQ(GalleryListsPath(ID_GALLERY_FOOTER, c.path), c.footer) << c.path;
        EXPECT_FALSE(GalleryListsPath(ID_PAGE_MENU, c.path)) << c.path;
    }
}
