// Background repeat and position of Common Pages, Header and Footer: the
// pop-up menus, their check marks, and the restore of a page's codes when
// the page is entered or a theme document opened.
#include <wx/menu.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/regionbox.h"

wxString MyFrame::RepeatToCss(int code) { return background::RepeatCss(code); }

wxString MyFrame::AlignToCss(int code) { return background::PositionCss(code); }

// Each repeat code becomes a radio item whose id is the code itself, so OnMenuTile reads the
// chosen code from the event id.
void MyFrame::OnTileDropdown(wxRibbonButtonBarEvent& event)
{
    wxMenu menu;
    for (const background::CssCode& entry : background::RepeatCodes())
        menu.AppendRadioItem(entry.code, wxGetTranslation(entry.label), wxEmptyString);
    menu.Bind(wxEVT_MENU, &MyFrame::OnMenuTile, this);
    Popups().Popup(event, &menu);
}

// The position menu is built the same way, with each position code as an item id handled by
// OnMenuAlign.
void MyFrame::OnBackgroundAlignDropdown(wxRibbonButtonBarEvent& event)
{
    wxMenu menu;
    for (const background::CssCode& entry : background::PositionCodes())
        menu.AppendRadioItem(entry.code, wxGetTranslation(entry.label), wxEmptyString);
    menu.Bind(wxEVT_MENU, &MyFrame::OnMenuAlign, this);
    Popups().Popup(event, &menu);
}

void MyFrame::OnMenuTile(wxCommandEvent& event)
{
    // The action itself does not reload; the reload follows here, once per menu choice.
    BackgroundTileAction(event.GetId());
    reloadURI();
}

void MyFrame::BackgroundTileAction(int code)
{
    // The code is recorded for the page index whenever the index is in range, even when the page
    // below applies nothing.
    if (m_pageIndex >= 0 && m_pageIndex < int(m_pageRepeatIds.size()))
        m_pageRepeatIds[m_pageIndex] = code;
    const int pageId = ActivePageId(m_ribbon);
    const wxString key = GetCurrentPageCode() + "_background_repeat";
    if (pageId == ID_PAGE_COMMON)
    {
        // On Common Pages, a code outside the contiguous repeat ids is recorded above but neither
        // stored nor written into "body".
        if (code < ID_TILE_REPEAT_NO || code > ID_TILE_REPEAT_Y)
            return;
        const wxString css = background::RepeatCss(code);
        SetConfigValue(key, css, false);
        modifyXML("body", "background-repeat", css, false, wxEmptyString);
        xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
    }
    else if (pageId == ID_PAGE_HEADER || pageId == ID_PAGE_FOOTER)
    {
        // Header and Footer take any code unchecked: the CSS is stored under the page code and the
        // region boxes are rewritten from it.
        SetConfigValue(key, RepeatToCss(code), false);
        WriteRegionBoxes();
    }
}

void MyFrame::OnMenuAlign(wxCommandEvent& event)
{
    const int code = event.GetId();
    // This mirrors BackgroundTileAction, but the reload below runs for every page, including those
    // that apply nothing.
    if (m_pageIndex >= 0 && m_pageIndex < int(m_pagePositionIds.size()))
        m_pagePositionIds[m_pageIndex] = code;
    const int pageId = ActivePageId(m_ribbon);
    const wxString key = GetCurrentPageCode() + "_background_position";
    if (pageId == ID_PAGE_COMMON)
    {
        // On Common Pages only codes within the position id range are written into "body".
        if (code >= ID_BACKGROUND_LEFT_TOP && code <= ID_BACKGROUND_CENTER_BOTTOM)
        {
            const wxString css = background::PositionCss(code);
            SetConfigValue(key, css, false);
            modifyXML("body", "background-position", css, false, wxEmptyString);
            xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        }
    }
    else if (pageId == ID_PAGE_HEADER || pageId == ID_PAGE_FOOTER)
    {
        SetConfigValue(key, AlignToCss(code), false);
        WriteRegionBoxes();
    }
    reloadURI();
}

void MyFrame::OnPageChange(wxRibbonBarEvent& event)
{
    (void)event;
    // The page is loaded first; the codes are then restored from the stored CSS of the current
    // page code.
    LoadHtmlPageCurrent();
    CheckBackgroundTilePosition();
}

void MyFrame::CheckBackgroundTilePosition()
{
    // Both per-page vectors must reach the page index, or neither code is restored.
    if (m_pageIndex < 0 || m_pageIndex >= int(m_pageRepeatIds.size()) ||
        m_pageIndex >= int(m_pagePositionIds.size()))
        return;
    const wxString page = GetCurrentPageCode();
    // A stored CSS value that maps to code 0, such as an empty or unknown one, keeps the code
    // already recorded for this page.
    if (const int repeat = background::RepeatCodeForCss(m_appHash[page + "_background_repeat"]))
        m_pageRepeatIds[m_pageIndex] = repeat;
    if (const int position =
            background::PositionCodeForCss(m_appHash[page + "_background_position"]))
        m_pagePositionIds[m_pageIndex] = position;
}

bool MyFrame::GetCurrentRepeatBackground(wxString css)
{
    // The check is an exact string match against the stored repeat value of the current page.
    return m_appHash[GetCurrentPageCode() + "_background_repeat"] == css;
}

bool MyFrame::GetCurrentBackground(wxString css)
{
    return m_appHash[GetCurrentPageCode() + "_background_position"] == css;
}

void MyFrame::OnBackgroundRepeatUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id < ID_TILE_REPEAT_NO || id > ID_TILE_REPEAT_Y)
        return;
    // A repeat item shows its check mark only when the stored CSS equals its own CSS; ids outside
    // the repeat range are left as they are.
    event.Check(GetCurrentRepeatBackground(background::RepeatCss(id)));
}

void MyFrame::OnBackgroundUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id < ID_BACKGROUND_LEFT_TOP || id > ID_BACKGROUND_CENTER_BOTTOM)
        return;
    // Position items are checked the same way, against the stored "background_position" value of
    // the current page.
    event.Check(GetCurrentBackground(background::PositionCss(id)));
}
