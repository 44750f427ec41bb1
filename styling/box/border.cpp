// Border width, colour and radius of the active region box, its shadow
// menu, and the colours of the side boxes.
#include <wx/menu.h>

#include "app/corvale.h"
#include "app/imagehandlers.h"
#include "app/prompts.h"
#include "styling/box/boxrules.h"
#include "styling/box/regionbox.h"
#include "styling/typography/menuentries.h"

namespace
{
// A range test on the identifier values: a page counts when its identifier lies between the header
// and right-column identifiers, and only those pages get a configuration value and a CSS rewrite
// from the border tools.
bool IsRegionPage(int pageId) { return pageId >= ID_PAGE_HEADER && pageId <= ID_PAGE_COL_RIGHT; }

// One numeric ribbon tool: the translatable dialog texts, the range handed to the prompt, and the
// suffix appended to the current page code to form the configuration key.
struct NumberTool
{
    const char* message;
    const char* prompt;
    const char* caption;
    long min, max;
    const char* suffix;
};

// Border width allows 0 to 5 and is stored under the current page code plus "_border_width".
const NumberTool kBorderWidth = {wxTRANSLATE("Please enter box border"),
                                 wxTRANSLATE("Box Border:"),
                                 wxTRANSLATE("Border width"),
                                 0,
                                 5,
                                 "_border_width"};
const NumberTool kBorderRadius = {wxTRANSLATE("Please enter box radius"),
                                  wxTRANSLATE("Box Radius:"),
                                  wxTRANSLATE("Radius"),
                                  0,
                                  20,
                                  "_border_radius"};

// One entry of the shadow popup: its menu identifier, which doubles as the shadow code, a
// translatable label and an icon path relative to the local folder.
struct ShadowEntry
{
    int code;
    const char* label;
    const char* icon;
};

// The popup shows the entries in this order.
const ShadowEntry kShadowEntries[] = {
    {ID_SHADOW_NONE, wxTRANSLATE("No Shadow"), "/resources/icons/shadow_no.png"},
    {ID_SHADOW_MIDDLE, wxTRANSLATE("Middle"), "/resources/icons/shadow_middle.png"},
    {ID_SHADOW_TOP_LEFT, wxTRANSLATE("Top Left"), "/resources/icons/shadow_top_left.png"},
    {ID_SHADOW_TOP_RIGHT, wxTRANSLATE("Top Right"), "/resources/icons/shadow_top_right.png"},
    {ID_SHADOW_BOTTOM_LEFT, wxTRANSLATE("Bottom Left"), "/resources/icons/shadow_bottom_left.png"},
    {ID_SHADOW_BOTTOM_RIGHT, wxTRANSLATE("Bottom Right"),
     "/resources/icons/shadow_bottom_right.png"},
};
}

// A non-empty stored text wins; a text that is not a whole number, such as "3px", gives 0 rather
// than the array value. Only an empty text falls back to the per-page array, and a page index
// outside it gives 0.
long MyFrame::GetBoxBorder()
{
    const wxString stored = m_appHash[GetCurrentPageCode() + "_border_width"];
    if (!stored.empty())
        return box::WholeNumberOr0(stored);
    return m_pageIndex >= 0 && m_pageIndex < int(m_pageBorderWidths.size())
               ? m_pageBorderWidths[m_pageIndex]
               : 0;
}

long MyFrame::GetBoxRadius()
{
    const wxString stored = m_appHash[GetCurrentPageCode() + "_border_radius"];
    if (!stored.empty())
        return box::WholeNumberOr0(stored);
    return m_pageIndex >= 0 && m_pageIndex < int(m_pageBorderRadii.size())
               ? m_pageBorderRadii[m_pageIndex]
               : 0;
}

namespace
{
// The width and radius tools: one procedure on their own table row.
void AskBorderNumber(MyFrame& frame, const NumberTool& tool, long start, wxArrayInt& store)
{
    // Read before the prompt; this identifier alone decides whether the configuration and CSS are
    // written.
    const int pageId = ActivePageId(frame.m_ribbon);
    const long value =
        Prompts().AskNumber(&frame, wxGetTranslation(tool.message), wxGetTranslation(tool.prompt),
                            wxGetTranslation(tool.caption), start, tool.min, tool.max);
    // A negative result ends the call with nothing changed, as for a cancelled dialog.
    if (value < 0)
        return;
    // The in-memory array is updated even on a non-region page, so the next dialog there starts
    // from this value while no configuration text exists.
    if (frame.m_pageIndex >= 0 && frame.m_pageIndex < int(store.size()))
        store[frame.m_pageIndex] = int(value);
    if (!IsRegionPage(pageId))
        return;
    const wxString trace = box::BorderTraceLine(pageId);
    if (!trace.empty())
        frame.AddText(trace);
    // Stored before WriteRegionBoxes because that call reads the configuration back through
    // RegionBoxCalls; in the other order the CSS would get the old value.
    frame.SetConfigValue(frame.GetCurrentPageCode() + tool.suffix,
                         wxString::Format("%i", int(value)), false);
    frame.WriteRegionBoxes();
}
}

void MyFrame::OnBorderButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    AskBorderNumber(*this, kBorderWidth, GetBoxBorder(), m_pageBorderWidths);
}

void MyFrame::OnRadiusButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    AskBorderNumber(*this, kBorderRadius, GetBoxRadius(), m_pageBorderRadii);
}

void MyFrame::OnBorderColorButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    // The colour store is keyed by the page index as text, so index 2 uses the key "2".
    const wxString key = wxString::Format("%i", m_pageIndex);
    m_borderColourData.SetColour(m_pageBorderColours.Find(key));
    // The dialog works on a copy, so a cancel leaves the shared colour data as it was.
    wxColourData data = m_borderColourData;
    if (!Prompts().PickColour(this, data))
        return;
    m_borderColourData = data;
    const wxColour colour = m_borderColourData.GetColour();
    // Kept per page index before the region check, so the colour is remembered even where nothing
    // is written.
    m_pageBorderColours.AddColour(key, colour);
    // HTML syntax gives "#RRGGBB", the form written to the configuration and the trace.
    const wxString text = colour.GetAsString(wxC2S_HTML_SYNTAX);

    const int pageId = ActivePageId(m_ribbon);
    if (!IsRegionPage(pageId))
        return;
    AddText("Border box color : " + text);
    const wxString trace = box::BorderTraceLine(pageId);
    if (!trace.empty())
        AddText(trace);
    SetConfigValue(GetCurrentPageCode() + "_border_color", text, false);
    WriteRegionBoxes();
}

void MyFrame::OnShadowButton(wxRibbonButtonBarEvent& event)
{
    wxMenu menu;
    const wxString local = GetLocalDirUsed();
    for (const ShadowEntry& entry : kShadowEntries)
    {
        const wxString label = wxGetTranslation(entry.label);
        wxMenuItem* item = new wxMenuItem(&menu, entry.code, label, label, wxITEM_CHECK);
        // A missing or refused icon leaves the entry without one; GTK shows
        // no picture on a check entry.
        wxBitmap icon;
        // The icon is read only where the platform shows images on check entries; otherwise icon
        // stays invalid and the entry has none.
        if (MenuShowsImage(wxITEM_CHECK))
            icon = ReadOutsideBitmap(local + entry.icon);
        if (icon.IsOk())
            item->SetBitmap(icon);
        menu.Append(item);
    }
    // One handler serves every entry, since each entry's identifier is its shadow code and
    // OnMenuShadow reads it from event.GetId().
    menu.Bind(wxEVT_MENU, &MyFrame::OnMenuShadow, this);
    Popups().Popup(event, &menu);
}

void MyFrame::OnMenuShadow(wxCommandEvent& event)
{
    const int pageId = ActivePageId(m_ribbon);
    if (!IsRegionPage(pageId))
        return;
    if (pageId == ID_PAGE_MENU)
        AddText("Menu area...");
    // Size 6: Bottom Right gives "2px 2px 6px #999" and Middle gives "0px 0px 12px #999".
    // OnShadowUpdateUI uses the same size, so its texts compare equal.
    SetConfigValue(GetCurrentPageCode() + "_box_shadow", ShadowToCss(event.GetId(), 6), false);
    WriteRegionBoxes();
}

void MyFrame::OnShadowUpdateUI(wxUpdateUIEvent& event)
{
    // An entry is checked when its CSS text at size 6 equals the page's stored box shadow or
    // button shadow.
    event.Check(GetCurrentShadow(ShadowToCss(event.GetId(), 6)));
}

namespace
{
// Shared by the two side box colour buttons. The dialog starts from the border colour data, not
// from keep, and keep changes only on confirm. There is no page check here: the value goes under
// whatever page code is current.
void PickSideBoxColour(MyFrame& frame, wxColourData& keep, const char* trace, const char* suffix)
{
    wxColourData data = frame.m_borderColourData;
    if (!Prompts().PickColour(&frame, data))
        return;
    keep = data;
    const wxString text = keep.GetColour().GetAsString(wxC2S_HTML_SYNTAX);
    frame.AddText(trace + text);
    frame.SetConfigValue(frame.GetCurrentPageCode() + suffix, text, false);
    frame.WriteRegionBoxes();
}
}

void MyFrame::OnBoxColorButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    PickSideBoxColour(*this, m_boxColourData, "Box color : ", "_content_background_color");
}

void MyFrame::OnBoxColorTitleButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    PickSideBoxColour(*this, m_boxTitleColourData,
                      "Box color title : ", "_header_background_color");
}
