/*
 * Turns one region box's settings into an ordered list of CSS property edits, and builds those
 * settings for a ribbon page from configuration values. RegionBoxCalls reads keys formed from a
 * page code plus a suffix and returns BoxCall records. BoxEdits, or CheckedBoxEdits after it
 * checks the image value, then turns each record into selector, property and value triples, using
 * RadiusText for the corner text. ShadowCss produces the shadow texts that are stored and later
 * compared. The remaining functions supply trace lines, page width rules and the start values of
 * the numeric dialogs.
 */
#include "styling/box/boxrules.h"

#include "app/identifiers.h"
#include "styling/background/backgroundrules.h"

namespace box
{
// The offsets are fixed at 2px and size is the blur. Size 6 gives "-2px 2px 6px #999" for bottom
// left; the middle shadow doubles it to "0px 0px 12px #999". The buttons' shadow ignores size.
wxString ShadowCss(int code, int size)
{
    const wxString s = wxString::Format("%d", size);
    switch (code)
    {
    case ID_SHADOW_MIDDLE:
        return "0px 0px " + wxString::Format("%d", 2 * size) + "px #999";
    case ID_SHADOW_TOP_LEFT:
        return "-2px -2px " + s + "px #999";
    case ID_SHADOW_TOP_RIGHT:
        return "2px -2px " + s + "px #999";
    case ID_SHADOW_BOTTOM_LEFT:
        return "-2px 2px " + s + "px #999";
    case ID_SHADOW_BOTTOM_RIGHT:
        return "2px 2px " + s + "px #999";
    case ID_BUTTONS_SHADOW:
        return "0 2px 1px gray";
    default:
        return "none";
    }
}

wxString RadiusText(const wxString& radius, int part)
{
    // Only the two top corners are rounded: radius "5" gives "5px 5px 0 0px", and the bottom part
    // gives "0 0 5px 5px".
    if (part == ID_BOX_TOP)
        return radius + "px " + radius + "px 0 0" + "px";
    if (part == ID_BOX_BOTTOM)
        return "0 0 " + radius + "px " + radius + "px";
    return radius + "px";
}

// In RegionBoxCalls the side title and content parts come before the whole .block call, so the
// single rebuild after the block covers all three writes.
bool PartRegenerates(int part) { return part != ID_BOX_TOP && part != ID_BOX_BOTTOM; }

std::vector<StyleEdit> BoxEdits(const BoxCall& call, const wxString& repeatCss,
                                const wxString& positionCss, int activePageId)
{
    const wxString& s = call.selector;
    // The width is a bare number text with "px" appended, so "2" becomes "2px" and an empty width
    // becomes "px".
    std::vector<StyleEdit> edits = {
        {s, "border-style", "solid"},
        {s, "border-width", call.borderWidth + "px"},
    };
    // The edge shared by the side title and content loses its border: the top part drops its
    // bottom border and the bottom part drops its top border.
    if (call.part == ID_BOX_TOP)
        edits.push_back({s, "border-bottom", "0"});
    else if (call.part == ID_BOX_BOTTOM)
        edits.push_back({s, "border-top", "0"});
    // An empty value or "none" writes "none"; anything else is wrapped by CssImageUrl.
    const wxString image = call.backgroundImage.empty() || call.backgroundImage == "none"
                               ? wxString("none")
                               : background::CssImageUrl(call.backgroundImage);
    edits.insert(edits.end(), {
                                  {s, "border-color", call.borderColour},
                                  {s, "background-color", call.backgroundColour},
                                  {s, "border-radius", RadiusText(call.radius, call.part)},
                                  {s, "box-shadow", call.shadow},
                                  {s, "background-repeat", repeatCss},
                                  {s, "background-position", positionCss},
                                  {s, "background-image", image},
                              });
    // The paddings follow the page being edited, not the call's selector, so every box written
    // while the right-column page is active adds the col-right paddings.
    if (activePageId == ID_PAGE_COL_RIGHT)
    {
        edits.push_back({"div.col-right .container-box", "padding-top", "5px"});
        edits.push_back({"div.col-right .container-box", "padding-right", "5px"});
    }
    else if (activePageId == ID_PAGE_COL_LEFT)
    {
        edits.push_back({"div.col-left .container-box", "padding-top", "5px"});
        edits.push_back({"div.col-left .container-box", "padding-left", "5px"});
    }
    return edits;
}

// The call is taken by value, so replacing the image here leaves the caller's record untouched.
std::vector<StyleEdit> CheckedBoxEdits(BoxCall call, const wxString& repeatCss,
                                       const wxString& positionCss, int activePageId)
{
    // The form alone: a value that leaves its folder or would end the url
    // early never reaches the CSS, while a well-formed one is written
    // whether or not its file is there yet.
    if (!call.backgroundImage.empty() && !background::IsBackgroundValueForm(call.backgroundImage))
        call.backgroundImage = "none";
    return BoxEdits(call, repeatCss, positionCss, activePageId);
}

namespace
{
// Maps a region page to its configuration key prefix and its CSS selector.
struct RegionRow
{
    int pageId;
    const char* code;
    const char* selector;
    bool pageCodes; // the page's own repeat and position, else the defaults
};

// Only header, footer and menu use the page's stored repeat and position; the others always get
// no-repeat at left top.
const RegionRow kRegions[] = {
    {ID_PAGE_HEADER, "header", "div.header-container .header", true},
    {ID_PAGE_FOOTER, "footer", "div.footer-container .footer", true},
    {ID_PAGE_MENU, "menu", "div.nav-container #nav", true},
    {ID_PAGE_BREADCRUMBS, "breadcrumbs", ".breadcrumbs", false},
    {ID_PAGE_COL_LEFT, "col-left", ".col-left", false},
    {ID_PAGE_COL_MAIN, "col-main", ".col-main", false},
    {ID_PAGE_COL_RIGHT, "col-right", ".col-right", false},
};
}

std::vector<BoxCall> RegionBoxCalls(int pageId,
                                    const std::function<wxString(const wxString&)>& config,
                                    int pageRepeat, int pagePosition)
{
    std::vector<BoxCall> calls;
    // The side page gives three calls in this order: the title as the top part, the content as the
    // bottom part, then the whole .block. Only the block carries the shadow, and it has no border
    // of its own.
    if (pageId == ID_PAGE_SIDE)
    {
        const wxString p = "side";
        BoxCall title;
        title.selector = "div.block .block-title";
        title.shadow = "none";
        title.borderWidth = config(p + "_border_width");
        title.radius = config(p + "_border_radius");
        title.borderColour = config(p + "_border_color");
        title.backgroundColour = config(p + "_header_background_color");
        title.backgroundImage = config(p + "_header_background_image");
        title.repeatCode = ID_TILE_REPEAT_NO;
        title.positionCode = ID_BACKGROUND_LEFT_TOP;
        title.part = ID_BOX_TOP;
        calls.push_back(title);

        // The content copies the title, so it inherits the "none" shadow, the repeat and position
        // codes and the size.
        BoxCall content = title;
        content.selector = "div.block .block-content";
        content.borderWidth = config(p + "_border_width");
        content.radius = config(p + "_border_radius");
        content.borderColour = config(p + "_border_color");
        content.backgroundColour = config(p + "_content_background_color");
        content.backgroundImage = config(p + "_content_background_image");
        content.part = ID_BOX_BOTTOM;
        calls.push_back(content);

        BoxCall block;
        block.selector = ".block";
        block.shadow = config(p + "_box_shadow");
        // Zero width and a transparent background leave the drawing to the two halves, while the
        // radius and shadow round and shade the whole block.
        block.borderWidth = "0";
        block.radius = config(p + "_border_radius");
        block.borderColour = "#ddd";
        block.backgroundColour = "transparent";
        block.backgroundImage = "none";
        block.repeatCode = ID_TILE_REPEAT_NO;
        block.positionCode = ID_BACKGROUND_LEFT_TOP;
        block.part = ID_BOX_WHOLE;
        calls.push_back(block);
        return calls;
    }
    // A page missing from kRegions, or a wxID_ANY from ActivePageId, matches no row and gives an
    // empty list.
    for (const RegionRow& row : kRegions)
    {
        if (row.pageId != pageId)
            continue;
        const wxString p = row.code;
        BoxCall call;
        call.selector = row.selector;
        call.shadow = config(p + "_box_shadow");
        call.borderWidth = config(p + "_border_width");
        call.radius = config(p + "_border_radius");
        call.borderColour = config(p + "_border_color");
        call.backgroundColour = config(p + "_background_color");
        call.backgroundImage = config(p + "_background_image");
        // A row with pageCodes false ignores the page's codes; for example, breadcrumbs always
        // gets no-repeat at left top.
        call.repeatCode = row.pageCodes ? pageRepeat : int(ID_TILE_REPEAT_NO);
        call.positionCode = row.pageCodes ? pagePosition : int(ID_BACKGROUND_LEFT_TOP);
        call.part = ID_BOX_WHOLE;
        calls.push_back(call);
    }
    return calls;
}

wxString BorderTraceLine(int pageId)
{
    switch (pageId)
    {
    case ID_PAGE_HEADER:
        return "Header...";
    case ID_PAGE_FOOTER:
        return "Footer...";
    case ID_PAGE_MENU:
        return "Menu area...";
    case ID_PAGE_BREADCRUMBS:
        return "Breadcrumb...";
    case ID_PAGE_COL_LEFT:
        return "Left column...";
    case ID_PAGE_COL_MAIN:
        return "Main column...";
    case ID_PAGE_COL_RIGHT:
        return "Right column...";
    default:
        return wxString();
    }
}

// Fixed offsets from the page width: 1000 gives the page 1000px, the main column 757px, the
// three-column main 515px and the column wrapper 759px.
std::vector<StyleEdit> WidthEdits(long width)
{
    const wxString w = wxString::Format("%ld", width);
    return {
        {"div.wrapper .page", "width", w + "px"},
        {"div.wrapper .col-main", "width", wxString::Format("%ldpx", width - 243)},
        {"div.wrapper .col3-layout .col-main", "width", wxString::Format("%ldpx", width - 485)},
        {"div.wrapper .col3-layout .col-wrapper", "width", wxString::Format("%ldpx", width - 241)},
    };
}

// For example, "footer" gives "div.footer-container .footer".
wxString HeightSelector(const wxString& pageCode)
{
    return "div." + pageCode + "-container ." + pageCode;
}

// Accepts an optional sign followed by digits only: "12" gives 12 and "-3" gives -3, while "+",
// "3px" or " 4" give 0. A ToLong failure, as on overflow, also gives 0.
long WholeNumberOr0(const wxString& text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+')
        i = 1;
    if (i == text.size())
        return 0;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return 0;
    long value = 0;
    return text.ToLong(&value) ? value : 0;
}

// Reads digits from the start and ignores the rest: "960px" gives 960, while "px" or "-5" give 0
// because a sign is not a digit.
long LeadingNumber(const wxString& text)
{
    size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    long value = 0;
    if (end == 0 || !text.Left(end).ToLong(&value))
        return 0;
    return value;
}
}
