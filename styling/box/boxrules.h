// Rules of box and layout styling that need no window: the CSS of a region
// box as a list of property edits, the region box calls of each ribbon
// page, shadow texts, the page width rules and the dialogs' start values.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

namespace box
{
// One property edit of the working style document.
struct StyleEdit
{
    wxString selector;
    wxString property;
    wxString value;
    bool operator==(const StyleEdit& other) const
    {
        return selector == other.selector && property == other.property && value == other.value;
    }
};

// The arguments of one region box write.
struct BoxCall
{
    wxString selector;
    wxString shadow;
    int size = 6;
    wxString borderWidth;
    wxString radius;
    wxString borderColour;
    wxString backgroundColour;
    wxString backgroundImage;
    int repeatCode = 0;
    int positionCode = 0;
    int part = 0;
};

// Box-shadow text of a shadow code at a size; "none" for codes outside the
// shadow menu and the buttons' shadow.
wxString ShadowCss(int code, int size);

// The "border-radius" text of a box part: all corners, the top two or the
// bottom two.
wxString RadiusText(const wxString& radius, int part);

// Whether a box part's write ends with regenerating the stylesheet and
// reloading the preview (the whole box does; the partial ones do not).
bool PartRegenerates(int part);

// The edits of one region box, in the order they are made. repeatCss and
// positionCss are the CSS texts of the box's codes; image is the background
// image value, already checked (anything but a usable value is "none").
// activePageId decides the column paddings.
std::vector<StyleEdit> BoxEdits(const BoxCall& call, const wxString& repeatCss,
                                const wxString& positionCss, int activePageId);

// The edits the window makes for one region box: BoxEdits after the image
// value's form is checked. A value from a theme document may name
// anything; only the form of an image of the background folders ever
// reaches the stylesheet, anything else becomes "none" (an empty value
// stays empty). Whether the file exists is not asked.
std::vector<StyleEdit> CheckedBoxEdits(BoxCall call, const wxString& repeatCss,
                                       const wxString& positionCss, int activePageId);

// The region box calls of a ribbon page, in order: one for a region page,
// three for the side boxes, none for Common Pages. config reads a
// configuration value by key; pageRepeat and pagePosition are the page's
// stored codes.
std::vector<BoxCall> RegionBoxCalls(int pageId,
                                    const std::function<wxString(const wxString&)>& config,
                                    int pageRepeat, int pagePosition);

// Trace line of the border tools for a page ("Header..."), empty for none.
wxString BorderTraceLine(int pageId);

// The four width rules of a page width.
std::vector<StyleEdit> WidthEdits(long width);
// The container rule of a region's height ("div.header-container .header").
wxString HeightSelector(const wxString& pageCode);

// Start value of the border dialogs: the whole text as a decimal integer,
// 0 when it is not one.
long WholeNumberOr0(const wxString& text);
// Start value of the dimension dialogs: the leading decimal digits, 0 when
// there are none.
long LeadingNumber(const wxString& text);
}
