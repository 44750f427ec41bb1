// The region box writer: one box's CSS through the edit primitive, and the
// region box calls that every box and background edit makes for its page.
#include "styling/box/regionbox.h"

#include <wx/ribbon/page.h>

#include "app/corvale.h"
#include "styling/box/boxrules.h"

// Gives wxID_ANY when there is no ribbon or no page. No region or side page has that identifier,
// so callers write nothing.
int ActivePageId(wxRibbonBar* ribbon)
{
    if (!ribbon)
        return wxID_ANY;
    wxRibbonPage* page = ribbon->GetPage(ribbon->GetActivePage());
    return page ? page->GetId() : wxID_ANY;
}

// Packs the arguments into a BoxCall, then applies the checked edits one at a time in BoxEdits
// order.
void MyFrame::GenerateCSSBox(wxString selector, wxString shadow, int size, wxString borderWidth,
                             wxString radius, wxString borderColour, wxString backgroundColour,
                             wxString backgroundImage, int repeatCode, int positionCode, int part)
{
    box::BoxCall call;
    call.selector = selector;
    call.shadow = shadow;
    call.size = size;
    call.borderWidth = borderWidth;
    call.radius = radius;
    call.borderColour = borderColour;
    call.backgroundColour = backgroundColour;
    call.backgroundImage = backgroundImage;
    call.repeatCode = repeatCode;
    call.positionCode = positionCode;
    call.part = part;

    // The repeat and position codes are turned into CSS texts by the frame's own helpers before
    // the edits are built.
    for (const box::StyleEdit& edit :
         box::CheckedBoxEdits(call, RepeatToCss(repeatCode), AlignToCss(positionCode),
                              ActivePageId(m_ribbon)))
        modifyXML(edit.selector, edit.property, edit.value, false, wxEmptyString);

    // Only a whole box rebuilds the stylesheet and reloads; partial side halves wait for the
    // .block call that follows them.
    if (box::PartRegenerates(part))
    {
        xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        reloadURI();
    }
}

wxString MyFrame::ShadowToCss(int code, int size) { return box::ShadowCss(code, size); }

// True when the text equals either the page's box shadow or its button shadow, so shadow menu
// entries and the buttons' shadow are checked through the same test.
bool MyFrame::GetCurrentShadow(wxString shadow)
{
    const wxString page = GetCurrentPageCode();
    if (m_appHash[page + "_box_shadow"] == shadow)
        return true;
    return m_appHash[page + "_button_shadow"] == shadow;
}

void MyFrame::WriteRegionBoxes()
{
    // The page index selects the stored repeat and position codes; an index outside either array
    // falls back to no-repeat or left top.
    const int index = m_pageIndex;
    const int repeat = index >= 0 && index < int(m_pageRepeatIds.size()) ? m_pageRepeatIds[index]
                                                                         : int(ID_TILE_REPEAT_NO);
    const int position = index >= 0 && index < int(m_pagePositionIds.size())
                             ? m_pagePositionIds[index]
                             : int(ID_BACKGROUND_LEFT_TOP);
    // Reads m_appHash at each call, so values stored just before WriteRegionBoxes are the ones
    // used.
    auto config = [this](const wxString& key) { return m_appHash[key]; };
    for (const box::BoxCall& call :
         box::RegionBoxCalls(ActivePageId(m_ribbon), config, repeat, position))
        GenerateCSSBox(call.selector, call.shadow, call.size, call.borderWidth, call.radius,
                       call.borderColour, call.backgroundColour, call.backgroundImage,
                       call.repeatCode, call.positionCode, call.part);
}
