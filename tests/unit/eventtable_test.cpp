// The main window's static event table, row by row: one exact identifier
// per row, no ranges, no two rows for the same event, every control the
// window routes is there, and each row calls its own handler.
#include <vector>

#include <gtest/gtest.h>

#include "app/corvale.h"

namespace
{
// Deriving from MyFrame gives access to the static sm_eventTable that the event table macros build
// for the class, so the rows can be read without creating a window or an application.
struct TableProbe : MyFrame
{
    // Static, so it is called on the type alone; the table is read through a const reference and
    // never changed.
    static const wxEventTable& Table() { return sm_eventTable; }
};
// The same probe for wxFrame, so the test can check that MyFrame's table chains to the frame's own
// table as its base.
struct FrameBaseProbe : wxFrame
{
    static const wxEventTable& Table() { return sm_eventTable; }
};

// One row of the table: event type, identifier and the handler it calls.
struct Row
{
    // Compared with each table entry's m_eventType; two rows may share an identifier as long as
    // their types differ, as the click and dropdown rows of one button do.
    wxEventType type;
    // One exact identifier per row; wxID_ANY only for the window-wide events that the second test
    // allows.
    int id;
    // The handler's member pointer after the same cast the event table uses, so it can be compared
    // with what the table's functor holds.
    wxObjectEventFunction handler;
    // The handler's name as ROUTE stringizes it; it is used only in failure messages.
    const char* name;
};

// Rows with the same handler for each identifier listed.
#define ROUTE(type, cast, handler, ...)                                                            \
    for (int id : {__VA_ARGS__})                                                                   \
        rows.push_back({type, id, cast(MyFrame::handler), #handler});
// A ribbon button with a dropdown part gets two rows calling one handler, one for a click on the
// button and one for its arrow; HYBRID(..., OnShadowButton, ID_SHADOW) adds both for ID_SHADOW.
#define HYBRID(cast, handler, id)                                                                  \
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, cast, handler, id)                                        \
    ROUTE(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, cast, handler, id)

// The rows are grouped as the window groups its controls; their order does not matter, because
// table rows are matched by type and identifier only.
std::vector<Row> ExpectedRows()
{
    // ROUTE and HYBRID push into a vector by this exact name, so the macros work only inside a
    // function that declares it.
    std::vector<Row> rows;
    // Application shell
    ROUTE(wxEVT_SIZE, wxSizeEventHandler, OnSize, wxID_ANY)
    ROUTE(wxEVT_CLOSE_WINDOW, wxCloseEventHandler, OnClose, wxID_ANY)
    ROUTE(wxEVT_CHAR_HOOK, wxKeyEventHandler, OnKeyUp, wxID_ANY)
    // Document core
    ROUTE(wxEVT_RIBBONBAR_PAGE_CHANGED, wxRibbonBarEventHandler, OnPageChange, ID_RIBBON_BAR)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolOpenFile, ID_TOOL_OPEN_FILE)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolSaveFile, ID_TOOL_SAVE_FILE)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolSaveFileAs, ID_TOOL_SAVE_FILE_AS)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolNewFile, ID_TOOL_NEW_FILE)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolUndo, ID_TOOL_UNDO)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, ToolRedo, ID_TOOL_REDO)
    ROUTE(wxEVT_MENU, wxCommandEventHandler, OnHelpClick, ID_TOOL_HELP)
    ROUTE(wxEVT_FILL_MENU, wxCommandEventHandler, ToolNewFileDropDown, ID_TOOL_NEW_FILE)
    ROUTE(wxEVT_FILL_MENU, wxCommandEventHandler, ToolOpenFileDropDown, ID_TOOL_OPEN_FILE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnSaveUpdateUI, ID_TOOL_SAVE_FILE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnUndoUpdateUI, ID_TOOL_UNDO)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnRedoUpdateUI, ID_TOOL_REDO)
    ROUTE(wxEVT_WEBVIEW_LOADED, wxWebViewEventHandler, OnLocationLoadedMain, ID_PREVIEW_WEBVIEW)
    // Background styling
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnSelectionFileButton,
          ID_BACKGROUND_FILE)
    ROUTE(wxEVT_BUTTON, wxCommandEventHandler, OnSelectionFileRibbonButton, ID_GALLERY_COMMON,
          ID_GALLERY_HEADER, ID_GALLERY_FOOTER)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler,
          OnSelectionBackgroundColorButton, ID_BACKGROUND_COLOR)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnRemoveButton,
          ID_BACKGROUND_REMOVE)
    HYBRID(wxRibbonButtonBarEventHandler, OnTileDropdown, ID_BACKGROUND_TILE)
    HYBRID(wxRibbonButtonBarEventHandler, OnBackgroundAlignDropdown, ID_BACKGROUND_ALIGN)
    ROUTE(wxEVT_RIBBONGALLERY_SELECTED, wxRibbonGalleryEventHandler, OnBackgroundSelect,
          ID_GALLERY_COMMON, ID_GALLERY_HEADER, ID_GALLERY_FOOTER)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnBackgroundSelectUI, ID_GALLERY_COMMON,
          ID_GALLERY_HEADER, ID_GALLERY_FOOTER)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnBackgroundRepeatUpdateUI, ID_TILE_REPEAT_NO,
          ID_TILE_REPEAT, ID_TILE_REPEAT_X, ID_TILE_REPEAT_Y)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnBackgroundUpdateUI, ID_BACKGROUND_LEFT_TOP,
          ID_BACKGROUND_LEFT_CENTER, ID_BACKGROUND_LEFT_BOTTOM, ID_BACKGROUND_RIGHT_TOP,
          ID_BACKGROUND_RIGHT_CENTER, ID_BACKGROUND_RIGHT_BOTTOM, ID_BACKGROUND_CENTER_TOP,
          ID_BACKGROUND_CENTER_CENTER, ID_BACKGROUND_CENTER_BOTTOM)
    // Box and layout styling
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnSelectionFileLogoButton,
          ID_LOGO_FILE)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnWidthButton,
          ID_CONTENT_WIDTH)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnHeightButton,
          ID_CONTENT_HEIGHT)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnTopButton, ID_CONTENT_TOP)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnLogoTop, ID_LOGO_TOP)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnLogoLeft, ID_LOGO_LEFT)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnRadiusButton,
          ID_BORDER_RADIUS)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnBorderButton,
          ID_BORDER_WIDTH)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnBorderColorButton,
          ID_BORDER_COLOR)
    HYBRID(wxRibbonButtonBarEventHandler, OnShadowButton, ID_SHADOW)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnBoxColorButton,
          ID_BOX_COLOR)
    ROUTE(wxEVT_RIBBONBUTTONBAR_CLICKED, wxRibbonButtonBarEventHandler, OnBoxColorTitleButton,
          ID_BOX_TITLE_COLOR)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnShadowUpdateUI, ID_SHADOW_NONE,
          ID_SHADOW_MIDDLE, ID_SHADOW_TOP_LEFT, ID_SHADOW_TOP_RIGHT, ID_SHADOW_BOTTOM_LEFT,
          ID_SHADOW_BOTTOM_RIGHT, ID_BUTTONS_SHADOW)
    // Typography styling
    HYBRID(wxRibbonButtonBarEventHandler, OnFormButtonsDropdown, ID_FORM_BUTTONS)
    HYBRID(wxRibbonButtonBarEventHandler, OnFormFieldsDropdown, ID_FORM_FIELDS)
    ROUTE(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, wxRibbonToolBarEventHandler, OnLinkDropdown,
          ID_URL_CONFIGURATION)
    ROUTE(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, wxRibbonToolBarEventHandler, OnHeadingsDropdown,
          ID_HEADINGS)
    ROUTE(wxEVT_RIBBONTOOLBAR_CLICKED, wxRibbonToolBarEventHandler, OnJustify, ID_ALIGN_LEFT,
          ID_ALIGN_RIGHT, ID_ALIGN_CENTER, ID_ALIGN_JUSTIFY)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnJustifyUpdateUI, ID_ALIGN_LEFT,
          ID_ALIGN_RIGHT, ID_ALIGN_CENTER, ID_ALIGN_JUSTIFY)
    ROUTE(wxEVT_RIBBONTOOLBAR_CLICKED, wxRibbonToolBarEventHandler, OnFontProperty,
          ID_FONT_ITALIC, ID_FONT_BOLD, ID_FONT_UNDERLINE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnFontPropertyUpdateUI, ID_FONT_ITALIC,
          ID_FONT_BOLD, ID_FONT_UNDERLINE, ID_FIELDS_UNDERLINE, ID_FIELDS_ITALIC, ID_FIELDS_BOLD,
          ID_BUTTONS_UNDERLINE, ID_BUTTONS_ITALIC, ID_BUTTONS_BOLD)
    ROUTE(wxEVT_RIBBONTOOLBAR_CLICKED, wxRibbonToolBarEventHandler, OnColourFontButton,
          ID_FONT_COLOR)
    ROUTE(wxEVT_COMBOBOX, wxCommandEventHandler, OnFontChange, ID_FONT_FAMILY)
    ROUTE(wxEVT_COMBOBOX, wxCommandEventHandler, OnFontSizeChange, ID_FONT_SIZE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnFontUpdateUI, ID_FONT_FAMILY)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnFontSizeUpdateUI, ID_FONT_SIZE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnLinkUpdateUI, ID_LINK_UNDERLINE,
          ID_LINK_ITALIC, ID_LINK_BOLD, ID_HOVER_UNDERLINE, ID_HOVER_ITALIC, ID_HOVER_BOLD,
          ID_VISITED_UNDERLINE, ID_VISITED_ITALIC, ID_VISITED_BOLD)
    for (int level = 0; level < 6; ++level)
    {
        // The code gets each heading level's identifiers by adding the level to the first
        // heading's, so level 2 gives ID_H1_BOLD + 2; this relies on each group of six identifiers
        // being consecutive.
        ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnHeadersTagUpdateUI,
              ID_H1_UNDERLINE + level, ID_H1_ITALIC + level, ID_H1_BOLD + level)
        ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnHeadersFontUpdateUI,
              ID_H1_FONT_FAMILY + level)
        ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnHeadersFontSizeUpdateUI,
              ID_H1_FONT_SIZE + level)
    }
    // Form fields and form buttons each have their own font and size identifiers, routed to their
    // own update handlers.
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnMenuFontUpdateUI, ID_FIELDS_FONT_FAMILY)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnMenuFontSizeUpdateUI, ID_FIELDS_FONT_SIZE)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnMenuFontBtUpdateUI, ID_BUTTONS_FONT_FAMILY)
    ROUTE(wxEVT_UPDATE_UI, wxUpdateUIEventHandler, OnMenuFontSizeBtUpdateUI,
          ID_BUTTONS_FONT_SIZE)
    // Theme export
    ROUTE(wxEVT_MENU, wxCommandEventHandler, OnExportClick, ID_TOOL_EXPORT)
    return rows;
}
}

// Every row of the table is one of the expected rows, each expected row is
// there exactly once, and each calls its own handler.
TEST(EventTable, RowsMatchTheRoutingExactly)
{
    const wxEventTable& table = TableProbe::Table();
    // Events no row here matches are looked up next in the base table, so that table has to be
    // wxFrame's.
    EXPECT_EQ(table.baseTable, &FrameBaseProbe::Table());

    const std::vector<Row> expected = ExpectedRows();
    // Counts how many table rows matched each expected row: 0 means a row is missing and 2 means a
    // duplicate.
    std::vector<int> seen(expected.size(), 0);
    // The table's entry array ends with an entry whose m_fn is null, which stops the walk.
    for (const wxEventTableEntry* e = table.entries; e->m_fn; ++e)
    {
        // A single-identifier row leaves m_lastId at wxID_ANY; any other value means a range macro
        // was used.
        EXPECT_EQ(e->m_lastId, wxID_ANY) << "identifier range in row for " << e->m_id;
        EXPECT_EQ(e->m_callbackUserData, nullptr);
        // Starts past the end, so it still equals the size when no expected row matches.
        size_t found = expected.size();
        // No break: if the expected list held one type and identifier twice, the last copy takes
        // every match and the first stays at zero, so the final check also fails.
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i].type == e->m_eventType && expected[i].id == e->m_id)
                found = i;
        if (found == expected.size())
        {
            // A row the list does not expect is reported and skipped, without counting toward any
            // expected row or checking its handler.
            ADD_FAILURE() << "unexpected row: type " << e->m_eventType << " id " << e->m_id;
            continue;
        }
        ++seen[found];
        // GetEvtMethod returns the member pointer the row's functor wraps; comparing it catches a
        // row that routes to a sibling handler with the same signature.
        EXPECT_TRUE(e->m_fn->GetEvtMethod() == expected[found].handler)
            << "type " << e->m_eventType << " id " << e->m_id << " does not call "
            << expected[found].name;
    }
    // Run after the whole table is walked, so missing and duplicate rows are both reported against
    // the expected row's handler name.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(seen[i], 1) << "event type " << expected[i].type << " id " << expected[i].id
                              << " (" << expected[i].name << ")";
}

// Separate from the exact match, so a new row added both here and in the list still has to keep to
// the identifier rules.
TEST(EventTable, OnlyWindowEventsBindAnyIdentifier)
{
    for (const wxEventTableEntry* e = TableProbe::Table().entries; e->m_fn; ++e)
    {
        // Every specific identifier must lie in the inclusive range ID_FIXED_FIRST to
        // ID_FIXED_LAST.
        if (e->m_id != wxID_ANY)
        {
            EXPECT_GE(e->m_id, ID_FIXED_FIRST);
            EXPECT_LE(e->m_id, ID_FIXED_LAST);
            continue;
        }
        // Only resizing, closing and the key hook may bind any identifier; any other event bound
        // to wxID_ANY would reach its handler from every control in the window.
        const int type = e->m_eventType;
        EXPECT_TRUE(type == wxEVT_SIZE || type == wxEVT_CLOSE_WINDOW || type == wxEVT_CHAR_HOOK)
            << "event type " << type << " bound for any identifier";
    }
}
