// Box and layout styling without a window: shadow and radius texts, the
// edits of a region box and the rules they leave in the stylesheet, the
// region box calls of every page, the width rules, the dialogs' start
// values and the demo pages' logo files.
#include <filesystem>
#include <map>

#include "styling/background/backgroundrules.h"
#include "styling/box/boxrules.h"
#include "styling/box/logofiles.h"
#include "tests/unit/docengine_support.h"

using box::BoxCall;
using box::StyleEdit;

// Each row pins one code and size. For the four corner codes, the size becomes the blur in px (6
// gives 6px, 10 gives 10px). For the middle code it is doubled (6 gives 12px, 3 gives 6px). The
// buttons code ignores the size, so 6 and 99 give the same text. Codes outside the named ones, 0
// included, fall back to "none".
TEST(BoxShadow, TextOfEveryCode)
{
    struct Case
    {
        int code;
        int size;
        const char* css;
    };
    const Case cases[] = {
        {ID_SHADOW_NONE, 6, "none"},
        {ID_SHADOW_MIDDLE, 6, "0px 0px 12px #999"},
        {ID_SHADOW_MIDDLE, 3, "0px 0px 6px #999"},
        {ID_SHADOW_TOP_LEFT, 6, "-2px -2px 6px #999"},
        {ID_SHADOW_TOP_RIGHT, 6, "2px -2px 6px #999"},
        {ID_SHADOW_BOTTOM_LEFT, 6, "-2px 2px 6px #999"},
        {ID_SHADOW_BOTTOM_RIGHT, 6, "2px 2px 6px #999"},
        {ID_SHADOW_BOTTOM_RIGHT, 10, "2px 2px 10px #999"},
        {ID_BUTTONS_SHADOW, 6, "0 2px 1px gray"},
        {ID_BUTTONS_SHADOW, 99, "0 2px 1px gray"},
        {6094, 6, "none"},
        {6101, 6, "none"},
        {0, 6, "none"},
    };
    // All rows run inside one test, so code and size go into the failure message to show which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(box::ShadowCss(c.code, c.size), c.css) << c.code << " at " << c.size;
}

// RadiusText appends "px" to the given radius without checking it, so an empty radius yields "px".
// A top part rounds the first two corners and zeroes the last two, so "8" gives "8px 8px 0 0px". A
// bottom part does the reverse. Only the whole part, or any unlisted code, makes PartRegenerates
// true.
TEST(BoxRadius, TextPerBoxPart)
{
    struct Case
    {
        const char* radius;
        int part;
        const char* text;
        bool regenerates;
    };
    const Case cases[] = {
        {"8", ID_BOX_WHOLE, "8px", true},
        {"8", ID_BOX_TOP, "8px 8px 0 0px", false},
        {"8", ID_BOX_BOTTOM, "0 0 8px 8px", false},
        {"", ID_BOX_WHOLE, "px", true},
        {"0", ID_BOX_TOP, "0px 0px 0 0px", false},
        {"3", 6187, "3px", true}, // any other code counts as the whole box
    };
    for (const Case& c : cases)
    {
        // The radius text and the regenerate flag both depend only on the part code, so one row
        // checks both.
        EXPECT_EQ(box::RadiusText(c.radius, c.part), c.text) << c.part;
        EXPECT_EQ(box::PartRegenerates(c.part), c.regenerates) << c.part;
    }
}

namespace
{
// Every field gets a distinct, recognizable value, so the BoxEdits tests can see which field lands
// in which edit. The size field is not set here.
BoxCall HeaderCall()
{
    BoxCall call;
    call.selector = "div.header-container .header";
    call.shadow = "2px 2px 6px #999";
    call.borderWidth = "3";
    call.radius = "8";
    call.borderColour = "#FF0000";
    call.backgroundColour = "#336699";
    call.backgroundImage = "/common/backgrounds/header/sky.jpg";
    call.repeatCode = ID_TILE_REPEAT_X;
    call.positionCode = ID_BACKGROUND_CENTER_BOTTOM;
    call.part = ID_BOX_WHOLE;
    return call;
}
}

// The nine edits come in a fixed order, from border style first to image last. The repeat and
// position texts are the strings passed beside the call. The image path, starting with "/", is
// written as a url two folders up, so "/common/..." becomes "url(../../common/...)".
TEST(BoxEdits, WholeBoxInOrder)
{
    const wxString s = "div.header-container .header";
    const std::vector<StyleEdit> expected = {
        {s, "border-style", "solid"},
        {s, "border-width", "3px"},
        {s, "border-color", "#FF0000"},
        {s, "background-color", "#336699"},
        {s, "border-radius", "8px"},
        {s, "box-shadow", "2px 2px 6px #999"},
        {s, "background-repeat", "repeat-x"},
        {s, "background-position", "center bottom"},
        {s, "background-image", "url(../../common/backgrounds/header/sky.jpg)"},
    };
    // The header page adds no padding edits, so the list holds exactly the nine box edits.
    EXPECT_EQ(box::BoxEdits(HeaderCall(), "repeat-x", "center bottom", ID_PAGE_HEADER), expected);
}

// A top or bottom part adds one edit at index 2 that zeroes the border on the side facing the
// other half: border-bottom for top, border-top for bottom. This pushes the radius edit from index
// 4 to 5 and the total from nine to ten.
TEST(BoxEdits, PartialBoxesDropABorderAndRoundTwoCorners)
{
    BoxCall call = HeaderCall();
    call.selector = "div.block .block-title";
    call.part = ID_BOX_TOP;
    // The side page adds no paddings, so ten is the nine box edits plus the dropped border.
    auto edits = box::BoxEdits(call, "no-repeat", "left top", ID_PAGE_SIDE);
    ASSERT_EQ(edits.size(), 10u);
    EXPECT_EQ(edits[2], (StyleEdit{"div.block .block-title", "border-bottom", "0"}));
    EXPECT_EQ(edits[5], (StyleEdit{"div.block .block-title", "border-radius", "8px 8px 0 0px"}));

    call.part = ID_BOX_BOTTOM;
    edits = box::BoxEdits(call, "no-repeat", "left top", ID_PAGE_SIDE);
    ASSERT_EQ(edits.size(), 10u);
    EXPECT_EQ(edits[2], (StyleEdit{"div.block .block-title", "border-top", "0"}));
    EXPECT_EQ(edits[5], (StyleEdit{"div.block .block-title", "border-radius", "0 0 8px 8px"}));
}

TEST(BoxEdits, ImageAndColumnPaddings)
{
    BoxCall call = HeaderCall();
    // Both "none" and an empty image value must end as background-image none.
    for (const char* none : {"none", ""})
    {
        call.backgroundImage = none;
        // back() is the image edit here only because the header page appends no padding edits
        // after it.
        EXPECT_EQ(box::BoxEdits(call, "", "", ID_PAGE_HEADER).back().value, "none") << none;
    }
    // The active page decides the paddings, whatever the selector.
    struct Case
    {
        int page;
        std::vector<StyleEdit> extra;
    };
    // The left column adds top and left paddings of 5px, and the right column adds top and right
    // ones. Main and header add nothing. Paddings always follow the nine box edits.
    const Case cases[] = {
        {ID_PAGE_COL_LEFT,
         {{"div.col-left .container-box", "padding-top", "5px"},
          {"div.col-left .container-box", "padding-left", "5px"}}},
        {ID_PAGE_COL_RIGHT,
         {{"div.col-right .container-box", "padding-top", "5px"},
          {"div.col-right .container-box", "padding-right", "5px"}}},
        {ID_PAGE_COL_MAIN, {}},
        {ID_PAGE_HEADER, {}},
    };
    for (const Case& c : cases)
    {
        const auto edits = box::BoxEdits(call, "", "", c.page);
        // A whole-box call always gives nine box edits, so everything past index 9 is padding.
        ASSERT_EQ(edits.size(), 9 + c.extra.size()) << c.page;
        EXPECT_EQ(std::vector<StyleEdit>(edits.begin() + 9, edits.end()), c.extra) << c.page;
    }
}

namespace
{
// Configuration values of every region, each distinct so a wrong key shows.
std::map<wxString, wxString> RegionValues()
{
    // Nine pages times ten suffixes give 90 entries, and each value is its own key. So an
    // assertion such as shadow equal to "header_box_shadow" proves which key was read.
    std::map<wxString, wxString> values;
    for (const char* page : {"header", "footer", "side", "menu", "breadcrumbs", "col-left",
                             "col-main", "col-right", "common"})
        for (const char* suffix :
             {"_box_shadow", "_border_width", "_border_radius", "_border_color",
              "_background_color", "_background_image", "_header_background_color",
              "_header_background_image", "_content_background_color", "_content_background_image"})
            values[wxString(page) + suffix] = wxString(page) + suffix;
    return values;
}
}

TEST(RegionBoxCalls, OneCallPerRegionPage)
{
    auto values = RegionValues();
    // operator[] on the captured map inserts a missing key with an empty value instead of failing.
    // So a lookup of an unlisted key returns "".
    auto config = [&values](const wxString& key) { return values[key]; };
    struct Case
    {
        int page;
        const char* code;
        const char* selector;
        bool pageCodes;
    };
    // Only the header, footer and menu pages take the repeat and position codes from the caller.
    // The other pages are expected to get no-repeat and left top whatever is passed.
    const Case cases[] = {
        {ID_PAGE_HEADER, "header", "div.header-container .header", true},
        {ID_PAGE_FOOTER, "footer", "div.footer-container .footer", true},
        {ID_PAGE_MENU, "menu", "div.nav-container #nav", true},
        {ID_PAGE_BREADCRUMBS, "breadcrumbs", ".breadcrumbs", false},
        {ID_PAGE_COL_LEFT, "col-left", ".col-left", false},
        {ID_PAGE_COL_MAIN, "col-main", ".col-main", false},
        {ID_PAGE_COL_RIGHT, "col-right", ".col-right", false},
    };
    for (const Case& c : cases)
    {
        const auto calls =
            box::RegionBoxCalls(c.page, config, ID_TILE_REPEAT_Y, ID_BACKGROUND_RIGHT_BOTTOM);
        ASSERT_EQ(calls.size(), 1u) << c.code;
        const BoxCall& call = calls[0];
        const wxString p = c.code;
        EXPECT_EQ(call.selector, c.selector);
        EXPECT_EQ(call.shadow, p + "_box_shadow");
        // Region calls always carry size 6, which, by the shadow table above, turns the middle
        // shadow code into a 12px blur.
        EXPECT_EQ(call.size, 6);
        EXPECT_EQ(call.borderWidth, p + "_border_width");
        EXPECT_EQ(call.radius, p + "_border_radius");
        EXPECT_EQ(call.borderColour, p + "_border_color");
        EXPECT_EQ(call.backgroundColour, p + "_background_color");
        EXPECT_EQ(call.backgroundImage, p + "_background_image");
        EXPECT_EQ(call.repeatCode, c.pageCodes ? ID_TILE_REPEAT_Y : ID_TILE_REPEAT_NO) << p;
        EXPECT_EQ(call.positionCode,
                  c.pageCodes ? ID_BACKGROUND_RIGHT_BOTTOM : ID_BACKGROUND_LEFT_TOP)
            << p;
        EXPECT_EQ(call.part, ID_BOX_WHOLE);
    }
    // The common page and wxID_ANY produce no calls at all, so nothing is written for them.
    EXPECT_TRUE(box::RegionBoxCalls(ID_PAGE_COMMON, config, 0, 0).empty());
    EXPECT_TRUE(box::RegionBoxCalls(wxID_ANY, config, 0, 0).empty());
}

// The side page splits into three calls in order: the block title as the top part, the block
// content as the bottom part, and the outer block as the whole box. Title and content read the
// header and content background keys and get no shadow. The outer block gets the side shadow with
// fixed values: border 0, colour #ddd, transparent background, no image. All three share the side
// radius and ignore the passed codes.
TEST(RegionBoxCalls, SideBoxesInThreeCalls)
{
    auto values = RegionValues();
    auto config = [&values](const wxString& key) { return values[key]; };
    const auto calls =
        box::RegionBoxCalls(ID_PAGE_SIDE, config, ID_TILE_REPEAT_Y, ID_BACKGROUND_RIGHT_BOTTOM);
    // Three calls are expected even with the repeat and position codes set, since the side page
    // never uses them.
    ASSERT_EQ(calls.size(), 3u);
    struct Expected
    {
        const char* selector;
        const char* shadow;
        const char* width;
        const char* colour;
        const char* background;
        const char* image;
        int part;
    };
    const Expected expected[] = {
        {"div.block .block-title", "none", "side_border_width", "side_border_color",
         "side_header_background_color", "side_header_background_image", ID_BOX_TOP},
        {"div.block .block-content", "none", "side_border_width", "side_border_color",
         "side_content_background_color", "side_content_background_image", ID_BOX_BOTTOM},
        {".block", "side_box_shadow", "0", "#ddd", "transparent", "none", ID_BOX_WHOLE},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const BoxCall& call = calls[i];
        const Expected& e = expected[i];
        EXPECT_EQ(call.selector, e.selector);
        EXPECT_EQ(call.shadow, e.shadow) << e.selector;
        EXPECT_EQ(call.borderWidth, e.width) << e.selector;
        EXPECT_EQ(call.radius, "side_border_radius") << e.selector;
        EXPECT_EQ(call.borderColour, e.colour) << e.selector;
        EXPECT_EQ(call.backgroundColour, e.background) << e.selector;
        EXPECT_EQ(call.backgroundImage, e.image) << e.selector;
        EXPECT_EQ(call.repeatCode, ID_TILE_REPEAT_NO) << e.selector;
        EXPECT_EQ(call.positionCode, ID_BACKGROUND_LEFT_TOP) << e.selector;
        EXPECT_EQ(call.part, e.part) << e.selector;
    }
    // Only the last of the three regenerates the stylesheet.
    EXPECT_FALSE(box::PartRegenerates(calls[0].part));
    EXPECT_FALSE(box::PartRegenerates(calls[1].part));
    EXPECT_TRUE(box::PartRegenerates(calls[2].part));
}

namespace
{
// Each element under class names a class; its predecessors attribute becomes the ancestor part of
// the selector, as "div.header-container .header". The rules written keep this fixture's property
// order. A property no edit touches, such as the header's height of 90px, is kept. A property like
// border-bottom that the title already holds is replaced in place, not added at the end.
const char* const kBoxFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <class>
    <header predecessors="div.header-container"><css_entry><border-style>none</border-style><border-width>0px</border-width><border-color>#000000</border-color><background-color>#FFFFFF</background-color><border-radius>0px</border-radius><box-shadow>none</box-shadow><background-repeat>no-repeat</background-repeat><background-position>left top</background-position><background-image>none</background-image><height>90px</height></css_entry></header>
    <block-title predecessors="div.block"><css_entry><border-style>none</border-style><border-width>0px</border-width><border-bottom>1px</border-bottom><border-color>#000000</border-color><background-color>#FFFFFF</background-color><border-radius>0px</border-radius><box-shadow>none</box-shadow><background-repeat>repeat</background-repeat><background-position>left top</background-position><background-image>none</background-image></css_entry></block-title>
    <block-content predecessors="div.block"><css_entry><border-style>none</border-style><border-width>0px</border-width><border-top>1px</border-top><border-color>#000000</border-color><background-color>#FFFFFF</background-color><border-radius>0px</border-radius><box-shadow>none</box-shadow><background-repeat>repeat</background-repeat><background-position>left top</background-position><background-image>none</background-image></css_entry></block-content>
    <block><css_entry><border-style>none</border-style><border-width>1px</border-width><border-color>#000000</border-color><background-color>#FFFFFF</background-color><border-radius>0px</border-radius><box-shadow>none</box-shadow><background-repeat>repeat</background-repeat><background-position>left top</background-position><background-image>none</background-image></css_entry></block>
    <col-left><css_entry><border-style>none</border-style><border-width>0px</border-width><border-color>#000000</border-color><background-color>#FFFFFF</background-color><border-radius>0px</border-radius><box-shadow>none</box-shadow><background-repeat>repeat</background-repeat><background-position>left top</background-position><background-image>none</background-image></css_entry></col-left>
    <container-box predecessors="div.col-left"><css_entry><padding-top>0px</padding-top><padding-left>0px</padding-left></css_entry></container-box>
  </class>
</css>
)";

// The rule of one selector in a one-line stylesheet, from the selector to
// its closing brace.
std::string Rule(const std::string& css, const std::string& selector)
{
    // The " {" suffix keeps a selector from matching a longer one it is part of. So ".block" does
    // not match "div.block .block-title {".
    const size_t at = css.find(selector + " {");
    // A missing rule returns a readable marker, so the expectation shows the selector instead of
    // working with npos.
    if (at == std::string::npos)
        return "(no rule " + selector + ")";
    // The length runs from the selector through the first closing brace after it, inclusive, hence
    // the +1.
    return css.substr(at, css.find('}', at) - at + 1);
}
}

class BoxStylesheetTest : public EngineTest
{
protected:
    // Writes the region box calls of a page as the main window does, image
    // check included.
    void WriteBoxes(int pageId, std::map<wxString, wxString> values, int repeat, int position)
    {
        // values is a by-value parameter, so keys that the config lookup inserts go into this
        // copy, not the caller's map.
        auto config = [&values](const wxString& key) { return values[key]; };
        DocumentCore core = Core();
        for (const BoxCall& call : box::RegionBoxCalls(pageId, config, repeat, position))
        {
            // Repeat and position codes are turned into CSS text by the background rules before
            // the edits are built. The checked variant is the one whose image handling the header
            // test below exercises.
            for (const StyleEdit& edit :
                 box::CheckedBoxEdits(call, background::RepeatCss(call.repeatCode),
                                      background::PositionCss(call.positionCode), pageId))
                core.ModifyXml(edit.selector, edit.property, edit.value, false, "");
            // The stylesheet is rebuilt only after a call whose part regenerates. For the side
            // page, the title and content edits pile up in the document and are written once,
            // after the outer block. ASSERT_TRUE inside this void helper returns only from the
            // helper, so the test goes on and fails at its next expectation.
            if (box::PartRegenerates(call.part))
                ASSERT_TRUE(core.XmlToStyle("", "", ""));
        }
    }
};

// The header's image reaches its rule in the form of an image of its
// background folder, whether or not the file is there, "_" in its name
// included; a value naming anything else is written as "none".
TEST_F(BoxStylesheetTest, HeaderRule)
{
    // Only sky.jpg exists on disk. gone.jpg does not, yet both rows expect a url, so the file's
    // presence plays no part.
    WriteFile(local + "/common/backgrounds/header/sky.jpg", "image bytes");
    const std::pair<const char*, const char*> images[] = {
        {"/common/backgrounds/header/sky.jpg", "url(../../common/backgrounds/header/sky.jpg)"},
        {"/common/backgrounds/header/gone.jpg", "url(../../common/backgrounds/header/gone.jpg)"},
        {"/common/backgrounds/header/my_sky.jpg",
         "url(../../common/backgrounds/header/my_sky.jpg)"},
        {"/common/backgrounds/header/../../../../etc/passwd", "none"},
        {"none", "none"},
    };
    // The fixture is loaded again for each image, so every case starts from the unedited header
    // rule.
    for (const auto& [value, written] : images)
    {
        UseDocument(kBoxFixture);
        // Unlike the other keys, the image comes from the current row.
        WriteBoxes(ID_PAGE_HEADER,
                   {{"header_box_shadow", "2px 2px 6px #999"},
                    {"header_border_width", "3"},
                    {"header_border_radius", "8"},
                    {"header_border_color", "#FF0000"},
                    {"header_background_color", "#336699"},
                    {"header_background_image", value}},
                   ID_TILE_REPEAT_X, ID_BACKGROUND_CENTER_BOTTOM);
        // The expected text keeps the untouched height:90px and the writer's two spaces before the
        // closing brace.
        EXPECT_EQ(Rule(Stylesheet(), "div.header-container .header"),
                  "div.header-container .header {border-style:solid; border-width:3px; "
                  "border-color:#FF0000; background-color:#336699; border-radius:8px; "
                  "box-shadow:2px 2px 6px #999; background-repeat:repeat-x; "
                  "background-position:center bottom; "
                  "background-image:" + std::string(written) + "; height:90px;  }")
            << value;
    }
}

// The image keys of title and content are not given, so the config returns "" for them, which the
// edits turn into none. The passed repeat X and center bottom are ignored for the side page,
// leaving no-repeat and left top.
TEST_F(BoxStylesheetTest, SideBoxRules)
{
    UseDocument(kBoxFixture);
    WriteBoxes(ID_PAGE_SIDE,
               {{"side_box_shadow", "0px 0px 12px #999"},
                {"side_border_width", "2"},
                {"side_border_radius", "6"},
                {"side_border_color", "#00FF00"},
                {"side_header_background_color", "#111111"},
                {"side_content_background_color", "#222222"}},
               ID_TILE_REPEAT_X, ID_BACKGROUND_CENTER_BOTTOM);
    const std::string css = Stylesheet();
    EXPECT_EQ(Rule(css, "div.block .block-title"),
              "div.block .block-title {border-style:solid; border-width:2px; border-bottom:0; "
              "border-color:#00FF00; background-color:#111111; border-radius:6px 6px 0 0px; "
              "box-shadow:none; background-repeat:no-repeat; background-position:left top; "
              "background-image:none;  }");
    EXPECT_EQ(Rule(css, "div.block .block-content"),
              "div.block .block-content {border-style:solid; border-width:2px; border-top:0; "
              "border-color:#00FF00; background-color:#222222; border-radius:0 0 6px 6px; "
              "box-shadow:none; background-repeat:no-repeat; background-position:left top; "
              "background-image:none;  }");
    // The outer block takes the fixed border width "0", so its rule reads 0px. It is the only rule
    // of the three with the side shadow.
    EXPECT_EQ(Rule(css, ".block"),
              ".block {border-style:solid; border-width:0px; border-color:#ddd; "
              "background-color:transparent; border-radius:6px; box-shadow:0px 0px 12px #999; "
              "background-repeat:no-repeat; background-position:left top; "
              "background-image:none;  }");
}

// The passed repeat Y and right top are ignored for the left column. The padding edits turn the
// container box's 0px paddings into 5px.
TEST_F(BoxStylesheetTest, LeftColumnRuleWithPaddings)
{
    UseDocument(kBoxFixture);
    WriteBoxes(ID_PAGE_COL_LEFT,
               {{"col-left_box_shadow", "none"},
                {"col-left_border_width", "1"},
                {"col-left_border_radius", "4"},
                {"col-left_border_color", "#ABCDEF"},
                {"col-left_background_color", "transparent"},
                {"col-left_background_image", "none"}},
               ID_TILE_REPEAT_Y, ID_BACKGROUND_RIGHT_TOP);
    const std::string css = Stylesheet();
    EXPECT_EQ(Rule(css, ".col-left"),
              ".col-left {border-style:solid; border-width:1px; border-color:#ABCDEF; "
              "background-color:transparent; border-radius:4px; box-shadow:none; "
              "background-repeat:no-repeat; background-position:left top; "
              "background-image:none;  }");
    EXPECT_EQ(Rule(css, "div.col-left .container-box"),
              "div.col-left .container-box {padding-top:5px; padding-left:5px;  }");
}

// Each row keeps the page width as given and derives the other three from it. Main is the width
// minus 243 (1000 gives 757). The three-column main is the width minus 485 (800 gives 315). The
// three-column wrapper is the width minus 241 (2800 gives 2559).
TEST(LayoutRules, WidthRules)
{
    struct Case
    {
        long width;
        const char* page;
        const char* main;
        const char* main3;
        const char* wrapper3;
    };
    const Case cases[] = {
        {1000, "1000px", "757px", "515px", "759px"},
        {800, "800px", "557px", "315px", "559px"},
        {2800, "2800px", "2557px", "2315px", "2559px"},
    };
    for (const Case& c : cases)
    {
        const std::vector<StyleEdit> expected = {
            {"div.wrapper .page", "width", c.page},
            {"div.wrapper .col-main", "width", c.main},
            {"div.wrapper .col3-layout .col-main", "width", c.main3},
            {"div.wrapper .col3-layout .col-wrapper", "width", c.wrapper3},
        };
        EXPECT_EQ(box::WidthEdits(c.width), expected) << c.width;
    }
    // HeightSelector gives the same selectors that RegionBoxCalls uses for the header and footer
    // pages.
    EXPECT_EQ(box::HeightSelector("header"), "div.header-container .header");
    EXPECT_EQ(box::HeightSelector("footer"), "div.footer-container .footer");
}

// WholeNumberOr0 accepts a text only if all of it is an integer with an optional sign: "-2" gives
// -2, "+4" gives 4, and "2px", " 3" and "3 " give 0. LeadingNumber reads digits from the very
// start and accepts no sign or space: "1000px" gives 1000, "3 " gives 3, and "-2" and " 3" give 0.
// Both read "07" as 7.
TEST(LayoutRules, StartValues)
{
    struct Case
    {
        const char* text;
        long whole;   // border width and radius dialogs
        long leading; // width, height, top and logo dialogs
    };
    const Case cases[] = {
        {"", 0, 0},   {"3", 3, 3},   {"20", 20, 20},      {"1000", 1000, 1000}, {"2px", 0, 2},
        {"px", 0, 0}, {"abc", 0, 0}, {" 3", 0, 0},        {"3 ", 0, 3},         {"-2", -2, 0},
        {"+4", 4, 0}, {"-", 0, 0},   {"1000px", 0, 1000}, {"07", 7, 7},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(box::WholeNumberOr0(c.text), c.whole) << "'" << c.text << "'";
        EXPECT_EQ(box::LeadingNumber(c.text), c.leading) << "'" << c.text << "'";
    }
}

TEST(BorderTrace, LinePerPage)
{
    // The side and common pages get an empty line.
    const std::pair<int, const char*> cases[] = {
        {ID_PAGE_HEADER, "Header..."},
        {ID_PAGE_FOOTER, "Footer..."},
        {ID_PAGE_MENU, "Menu area..."},
        {ID_PAGE_BREADCRUMBS, "Breadcrumb..."},
        {ID_PAGE_COL_LEFT, "Left column..."},
        {ID_PAGE_COL_MAIN, "Main column..."},
        {ID_PAGE_COL_RIGHT, "Right column..."},
        {ID_PAGE_SIDE, ""},
        {ID_PAGE_COMMON, ""},
    };
    for (const auto& [page, line] : cases)
        EXPECT_EQ(box::BorderTraceLine(page), line) << page;
}

// The demo folder holds its own logo ("demo"), three page folders with logos ("old-home" and so
// on), and a page folder without a logo. It also holds a hidden folder with a logo and a logo
// nested two levels down. The custom logo lies beside the demo folder, not inside it.
class LogoFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demo = dir.path() + "/html_demo";
        WriteFile(demo + "/logo.png", "demo");
        for (const char* page : {"home", "product", "cart"})
            WriteFile(demo + "/" + page + "/logo.png", std::string("old-") + page);
        WriteFile(demo + "/nologo/index.html", "<html/>");
        WriteFile(demo + "/.hidden/logo.png", "hidden");
        WriteFile(demo + "/home/deeper/logo.png", "deeper");
        WriteFile(dir.path() + "/custom_logo.png", "custom");
    }
    std::string Read(const std::string& rel) { return ReadFile(demo + rel); }

    TempDir dir;
    std::string demo;
};

TEST_F(LogoFilesTest, CopyReplacesOnlyExistingPageLogos)
{
    // The count of 3 is the three first-level page folders that already had a logo. The root logo,
    // the hidden folder, the nested logo and the folder without a logo are left alone.
    EXPECT_EQ(box::CopyOverPageLogos(dir.path(), "html_demo", dir.path() + "/custom_logo.png"), 3);
    for (const char* page : {"/home", "/product", "/cart"})
        EXPECT_EQ(Read(std::string(page) + "/logo.png"), "custom") << page;
    EXPECT_EQ(Read("/logo.png"), "demo");
    EXPECT_FALSE(FileExists(demo + "/nologo/logo.png"));
    EXPECT_EQ(Read("/.hidden/logo.png"), "hidden");
    EXPECT_EQ(Read("/home/deeper/logo.png"), "deeper");
}

TEST_F(LogoFilesTest, MissingLogoOrFolderChangesNothing)
{
    // A missing custom logo and a missing demo folder both return 0 before any page logo changes.
    EXPECT_EQ(box::CopyOverPageLogos(dir.path(), "html_demo", dir.path() + "/nothing.png"), 0);
    EXPECT_EQ(box::CopyOverPageLogos(dir.path(), "no-such-demo", dir.path() + "/custom_logo.png"),
              0);
    EXPECT_EQ(Read("/home/logo.png"), "old-home");
}

TEST_F(LogoFilesTest, RestorePutsTheDemoLogoBackAndDeletesTheCustomOne)
{
    // Restoring copies the demo folder's own logo over each page logo and deletes the custom logo
    // file.
    box::CopyOverPageLogos(dir.path(), "html_demo", dir.path() + "/custom_logo.png");
    box::RestoreDemoLogos(dir.path(), "html_demo", dir.path() + "/custom_logo.png");
    for (const char* page : {"/home", "/product", "/cart"})
        EXPECT_EQ(Read(std::string(page) + "/logo.png"), "demo") << page;
    EXPECT_FALSE(FileExists(dir.path() + "/custom_logo.png"));
    EXPECT_FALSE(FileExists(demo + "/nologo/logo.png"));
    EXPECT_EQ(Read("/logo.png"), "demo");

    // Without a custom logo it still restores.
    WriteFile(demo + "/cart/logo.png", "changed");
    box::RestoreDemoLogos(dir.path(), "html_demo", dir.path() + "/custom_logo.png");
    EXPECT_EQ(Read("/cart/logo.png"), "demo");
}

// The logo writer writes only page logos of a demo folder the profile
// ships: a demo folder of "." (the profile folder, whose sub-folders are
// the demo and export folders), one the profile does not declare, or a
// page logo that is a link never gets the custom logo, and the demo
// folder's own logo, the original every page is restored from, stays.
TEST_F(LogoFilesTest, WritesOnlyPageLogosOfAShippedDemoFolder)
{
    namespace fs = std::filesystem;
    // The outside folder is a sibling of dir, reached through "..", so it lies outside the profile
    // folder. It is then linked into the demo folder as "away".
    const std::string outside = dir.path() + "/../" + fs::path(dir.path()).filename().string() +
                                "-outside";
    WriteFile(outside + "/logo.png", "outside");
    fs::create_directory_symlink(outside, demo + "/away");
    WriteFile(demo + "/linked/index.html", "<html/>");
    // A relative link from a page folder to the demo folder's own logo makes a page logo that is a
    // link.
    fs::create_symlink("../logo.png", demo + "/linked/logo.png");
    WriteFile(dir.path() + "/direct_copy/skin/logo.png", "export file");
    WriteFile(dir.path() + "/other_demo/page/logo.png", "other page");
    // The profile declares html_demo with its export folder direct_copy, plus "." and the nested
    // "html_demo/home".
    WriteFile(dir.path() + "/profile_details.xml",
              "<corvale><versions>"
              "<version><demo_dir>html_demo</demo_dir><export_dir>direct_copy</export_dir></version>"
              "<version><demo_dir>.</demo_dir></version>"
              "<version><demo_dir>html_demo/home</demo_dir></version>"
              "</versions></corvale>");
    // The snapshot records the contents of every regular file that is not a link, under both dir
    // and outside. The directory iterator does not follow the "away" link, so each file is read
    // once. Comparing snapshots proves nothing was written anywhere.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const std::string& root : {dir.path(), outside})
            for (auto it = fs::recursive_directory_iterator(root);
                 it != fs::recursive_directory_iterator(); ++it)
                if (it->is_regular_file() && !it->is_symlink())
                    files[it->path().string()] = ReadFile(it->path().string());
        return files;
    };
    const auto before = snapshot();
    // The rejected forms are the profile folder itself ("", ".", "./"), an undeclared folder, the
    // export folder, and the spellings "./html_demo" and "../html_demo", which differ from the
    // declared text.
    for (const char* demoDir : {".", "", "./", "other_demo", "./html_demo", "../html_demo",
                                "direct_copy"})
    {
        EXPECT_EQ(box::CopyOverPageLogos(dir.path(), demoDir, dir.path() + "/custom_logo.png"), 0)
            << demoDir;
        // Restoring with a custom logo path that does not exist must also leave every file as it
        // was.
        box::RestoreDemoLogos(dir.path(), demoDir, dir.path() + "/no_custom_logo.png");
        EXPECT_EQ(snapshot(), before) << demoDir;
    }
    // A declared demo folder inside another one: the outer one's logo is
    // an original, never a page logo.
    EXPECT_EQ(box::CopyOverPageLogos(dir.path(), "html_demo/home", dir.path() + "/custom_logo.png"),
              1);
    EXPECT_EQ(Read("/home/deeper/logo.png"), "custom");
    EXPECT_EQ(Read("/logo.png"), "demo");

    // The shipped demo folder: its pages, not the link, not the logo a
    // sub-folder link leads to, and not "home/logo.png", which is the own
    // logo of the demo folder "html_demo/home".
    EXPECT_EQ(box::CopyOverPageLogos(dir.path(), "html_demo", dir.path() + "/custom_logo.png"), 2);
    EXPECT_EQ(Read("/product/logo.png"), "custom");
    EXPECT_EQ(Read("/cart/logo.png"), "custom");
    EXPECT_EQ(Read("/home/logo.png"), "old-home");
    EXPECT_EQ(Read("/logo.png"), "demo");
    EXPECT_EQ(ReadFile(outside + "/logo.png"), "outside");
    EXPECT_EQ(ReadFile(dir.path() + "/direct_copy/skin/logo.png"), "export file");
    // outside lies beside dir rather than in it, so the test removes it here.
    fs::remove_all(outside);
}
