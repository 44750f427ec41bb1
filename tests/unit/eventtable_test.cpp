// The main window's static event table, row by row: one exact identifier
// per row, no ranges, no two rows for the same event, and every control
// the window routes is there.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/corvale.h"

namespace
{
struct TableProbe : MyFrame
{
    static const wxEventTable& Table() { return sm_eventTable; }
};
struct FrameBaseProbe : wxFrame
{
    static const wxEventTable& Table() { return sm_eventTable; }
};

using Row = std::pair<int, int>; // event type, identifier

std::vector<Row> ExpectedRows()
{
    std::vector<Row> rows;
    auto add = [&rows](wxEventType type, std::initializer_list<int> ids) {
        for (int id : ids)
            rows.emplace_back(type, id);
    };
    auto hybrid = [&](int id) {
        add(wxEVT_RIBBONBUTTONBAR_CLICKED, {id});
        add(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, {id});
    };
    // Application shell
    add(wxEVT_SIZE, {wxID_ANY});
    add(wxEVT_CLOSE_WINDOW, {wxID_ANY});
    add(wxEVT_CHAR_HOOK, {wxID_ANY});
    // Document core
    add(wxEVT_RIBBONBAR_PAGE_CHANGED, {ID_RIBBON_BAR});
    add(wxEVT_MENU, {ID_TOOL_OPEN_FILE, ID_TOOL_SAVE_FILE, ID_TOOL_SAVE_FILE_AS, ID_TOOL_NEW_FILE,
                     ID_TOOL_UNDO, ID_TOOL_REDO, ID_TOOL_HELP});
    add(wxEVT_FILL_MENU, {ID_TOOL_NEW_FILE, ID_TOOL_OPEN_FILE});
    add(wxEVT_UPDATE_UI, {ID_TOOL_SAVE_FILE, ID_TOOL_UNDO, ID_TOOL_REDO});
    add(wxEVT_WEBVIEW_LOADED, {ID_PREVIEW_WEBVIEW});
    // Background styling
    add(wxEVT_RIBBONBUTTONBAR_CLICKED, {ID_BACKGROUND_FILE, ID_BACKGROUND_COLOR, ID_BACKGROUND_REMOVE});
    add(wxEVT_BUTTON, {ID_GALLERY_COMMON, ID_GALLERY_HEADER, ID_GALLERY_FOOTER});
    hybrid(ID_BACKGROUND_TILE);
    hybrid(ID_BACKGROUND_ALIGN);
    add(wxEVT_RIBBONGALLERY_SELECTED, {ID_GALLERY_COMMON, ID_GALLERY_HEADER, ID_GALLERY_FOOTER});
    add(wxEVT_UPDATE_UI, {ID_GALLERY_COMMON, ID_GALLERY_HEADER, ID_GALLERY_FOOTER});
    for (int id = ID_TILE_REPEAT_NO; id <= ID_TILE_REPEAT_Y; ++id)
        add(wxEVT_UPDATE_UI, {id});
    for (int id = ID_BACKGROUND_LEFT_TOP; id <= ID_BACKGROUND_CENTER_BOTTOM; ++id)
        add(wxEVT_UPDATE_UI, {id});
    // Box and layout styling
    add(wxEVT_RIBBONBUTTONBAR_CLICKED,
        {ID_LOGO_FILE, ID_CONTENT_WIDTH, ID_CONTENT_HEIGHT, ID_CONTENT_TOP, ID_LOGO_TOP, ID_LOGO_LEFT,
         ID_BORDER_RADIUS, ID_BORDER_WIDTH, ID_BORDER_COLOR, ID_BOX_COLOR, ID_BOX_TITLE_COLOR});
    hybrid(ID_SHADOW);
    for (int id = ID_SHADOW_NONE; id <= ID_SHADOW_BOTTOM_RIGHT; ++id)
        add(wxEVT_UPDATE_UI, {id});
    add(wxEVT_UPDATE_UI, {ID_BUTTONS_SHADOW});
    // Typography styling
    hybrid(ID_FORM_BUTTONS);
    hybrid(ID_FORM_FIELDS);
    add(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, {ID_URL_CONFIGURATION, ID_HEADINGS});
    add(wxEVT_RIBBONTOOLBAR_CLICKED, {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_CENTER, ID_ALIGN_JUSTIFY,
                                      ID_FONT_ITALIC, ID_FONT_BOLD, ID_FONT_UNDERLINE, ID_FONT_COLOR});
    add(wxEVT_UPDATE_UI, {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_CENTER, ID_ALIGN_JUSTIFY,
                          ID_FONT_ITALIC, ID_FONT_BOLD, ID_FONT_UNDERLINE, ID_FIELDS_UNDERLINE,
                          ID_FIELDS_ITALIC, ID_FIELDS_BOLD, ID_BUTTONS_UNDERLINE, ID_BUTTONS_ITALIC,
                          ID_BUTTONS_BOLD});
    add(wxEVT_COMBOBOX, {ID_FONT_FAMILY, ID_FONT_SIZE});
    add(wxEVT_UPDATE_UI, {ID_FONT_FAMILY, ID_FONT_SIZE});
    add(wxEVT_UPDATE_UI, {ID_LINK_UNDERLINE, ID_LINK_ITALIC, ID_LINK_BOLD, ID_HOVER_UNDERLINE,
                          ID_HOVER_ITALIC, ID_HOVER_BOLD, ID_VISITED_UNDERLINE, ID_VISITED_ITALIC,
                          ID_VISITED_BOLD});
    for (int level = 0; level < 6; ++level)
        add(wxEVT_UPDATE_UI, {ID_H1_UNDERLINE + level, ID_H1_ITALIC + level, ID_H1_BOLD + level,
                              ID_H1_FONT_FAMILY + level, ID_H1_FONT_SIZE + level});
    add(wxEVT_UPDATE_UI, {ID_FIELDS_FONT_FAMILY, ID_FIELDS_FONT_SIZE, ID_BUTTONS_FONT_FAMILY,
                          ID_BUTTONS_FONT_SIZE});
    // Theme export
    add(wxEVT_MENU, {ID_TOOL_EXPORT});
    return rows;
}
}

TEST(EventTable, RowsMatchTheRoutingExactly)
{
    const wxEventTable& table = TableProbe::Table();
    EXPECT_EQ(table.baseTable, &FrameBaseProbe::Table());

    std::multiset<Row> actual;
    for (const wxEventTableEntry* e = table.entries; e->m_fn; ++e)
    {
        EXPECT_EQ(e->m_lastId, wxID_ANY) << "identifier range in row for " << e->m_id;
        EXPECT_EQ(e->m_callbackUserData, nullptr);
        actual.emplace(e->m_eventType, e->m_id);
    }
    const std::vector<Row> expected = ExpectedRows();
    EXPECT_EQ(expected.size(), 141u);
    EXPECT_EQ(actual.size(), expected.size());

    std::multiset<Row> wanted(expected.begin(), expected.end());
    for (const Row& row : wanted)
        EXPECT_EQ(actual.count(row), 1u) << "event type " << row.first << " id " << row.second;
    for (const Row& row : actual)
        EXPECT_EQ(wanted.count(row), 1u) << "unexpected row: type " << row.first << " id " << row.second;
}

TEST(EventTable, OnlyWindowEventsBindAnyIdentifier)
{
    for (const wxEventTableEntry* e = TableProbe::Table().entries; e->m_fn; ++e)
    {
        if (e->m_id != wxID_ANY)
        {
            EXPECT_GE(e->m_id, ID_FIXED_FIRST);
            EXPECT_LE(e->m_id, ID_FIXED_LAST);
            continue;
        }
        const int type = e->m_eventType;
        EXPECT_TRUE(type == wxEVT_SIZE || type == wxEVT_CLOSE_WINDOW || type == wxEVT_CHAR_HOOK)
            << "event type " << type << " bound for any identifier";
    }
}
