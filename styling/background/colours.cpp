// Background colour and removal of the region that the active page styles.
#include "app/corvale.h"
#include "app/prompts.h"
#include "styling/box/regionbox.h"

namespace
{
// The rules that Remove edits on a page, after the region's own
// "background-color".
struct RemoveEdit
{
    const char* selector;
    const char* property;
    const char* value;
};

struct RemoveRow
{
    int pageId;
    const char* selector;
    bool storesValues; // Header and Footer store colour and image values
    std::vector<RemoveEdit> edits;
};

// Built once on first call and returned by reference. Both handlers look a page up by its id and
// act on the first match, so a page with no row gets no region work here: a colour pick is only
// remembered, and Remove does nothing.
const std::vector<RemoveRow>& RemoveRows()
{
    static const std::vector<RemoveRow> rows = {
        {ID_PAGE_HEADER,
         "div.header-container .header",
         true,
         {{"div.header-container .header", "background-image", "none"}}},
        {ID_PAGE_FOOTER,
         "div.footer-container .footer",
         true,
         {{"div.footer-container .footer", "background-image", "none"}}},
        {ID_PAGE_MENU, "#nav", false, {{".nav-container", "background-color", "transparent"}}},
        {ID_PAGE_BREADCRUMBS, ".breadcrumbs", false, {}},
        {ID_PAGE_COL_LEFT,
         ".col-left",
         false,
         {{".col-left", "border-width", "0px"},
          {"div.col-left .container-box", "padding-top", "0px"},
          {"div.col-left .container-box", "padding-left", "0px"},
          {"div.col-left .container-box", "background-image", "none"},
          {"div.col-left .box-closure", "background-image", "none"}}},
        {ID_PAGE_COL_MAIN,
         ".col-main",
         false,
         {{"div.col-main .container-box", "background-image", "none"},
          {"div.col-main .box-closure", "background-image", "none"}}},
        {ID_PAGE_COL_RIGHT,
         ".col-right",
         false,
         {{".col-right", "border-width", "0px"},
          {"div.col-right .container-box", "padding-top", "0px"},
          {"div.col-right .container-box", "padding-right", "0px"},
          {"div.col-right .container-box", "background-image", "none"},
          {"div.col-right .box-closure", "background-image", "none"}}},
    };
    return rows;
}
}

void MyFrame::OnSelectionBackgroundColorButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    // The colour table is keyed by the page index as decimal text (index 3 gives "3"), so the
    // picker opens on the colour last chosen for this page.
    const wxString key = wxString::Format("%i", m_pageIndex);
    m_colourData.SetColour(m_pageBackgroundColours.Find(key));
    // A cancelled picker returns here, before anything is stored.
    if (!Prompts().PickColour(this, m_colourData))
        return;

    const wxColour colour = m_colourData.GetColour();
    // The pick is kept for the page index and the box colour before the page is looked at, so even
    // the Side page, which returns below, remembers it.
    m_pageBackgroundColours.AddColour(key, colour);
    m_boxColourData.SetColour(colour);
    // The HTML form gives text such as "#FF0000" for pure red, which is the form written into the
    // stylesheet and the settings.
    const wxString value = colour.GetAsString(wxC2S_HTML_SYNTAX);

    const int pageId = ActivePageId(m_ribbon);
    // Common Pages colours "body" directly: both pending flags are raised, then the style is
    // rebuilt and the preview reloaded.
    if (pageId == ID_PAGE_COMMON)
    {
        modifyXML("body", "background", value, false, wxEmptyString);
        m_regeneratePending = true;
        m_reloadPending = true;
        xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        reloadURI();
        return;
    }
    if (pageId == ID_PAGE_SIDE)
        return; // the side boxes have colour buttons of their own
    // A page with a row in the table stores the colour under its page code plus
    // "_background_color" and rewrites its region boxes.
    for (const RemoveRow& row : RemoveRows())
        if (row.pageId == pageId)
        {
            SetConfigValue(GetCurrentPageCode() + "_background_color", value, false);
            WriteRegionBoxes();
            return;
        }
}

void MyFrame::OnRemoveButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    const int pageId = ActivePageId(m_ribbon);
    for (const RemoveRow& row : RemoveRows())
    {
        // Rows are matched by page id; a page with no row, such as Common Pages, leaves the loop
        // and nothing changes.
        if (row.pageId != pageId)
            continue;
        const wxString page = GetCurrentPageCode();
        // Header and Footer reset their stored colour to "transparent" and their image to "none".
        if (row.storesValues)
        {
            SetConfigValue(page + "_background_color", "transparent", false);
            SetConfigValue(page + "_background_image", "none", false);
        }
        // The row's extra edits run before its own "background-color". For the left column that
        // means border width 0px, the top and left box paddings 0px and both box images removed,
        // then ".col-left" is made transparent.
        for (const RemoveEdit& edit : row.edits)
            modifyXML(edit.selector, edit.property, edit.value, false, wxEmptyString);
        modifyXML(row.selector, "background-color", "transparent", false, wxEmptyString);
        // Only rows that store no values raise the two pending flags.
        if (!row.storesValues)
        {
            m_regeneratePending = true;
            m_reloadPending = true;
        }
        // Every matched page has its style rebuilt and the preview reloaded, then stops at its
        // first row.
        xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
        reloadURI();
        return;
    }
}
