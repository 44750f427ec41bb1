// The main window's tool bar and its pull-down arrows: the tools with their
// labels, kinds and tool tips, and the fill request each arrow sends before
// its menu pops up.
#include <vector>

#include <wx/uiaction.h>

#include "app/menutoolbar.h"
#include "tests/support/fixture.h"

namespace
{
class ToolBarTest : public FrameTest
{
protected:
    wxMenuToolBar* Bar()
    {
        auto* bar = dynamic_cast<wxMenuToolBar*>(frame->GetToolBar());
        EXPECT_NE(bar, nullptr);
        return bar;
    }

    // The arrow button that follows the tool with this identifier.
    wxMenuButton* Arrow(int id)
    {
        wxMenuToolBar* bar = Bar();
        for (size_t pos = 0; pos < bar->GetToolsCount(); ++pos)
        {
            const wxToolBarToolBase* tool = bar->GetToolByPos(int(pos));
            if (tool->IsControl() && tool->GetId() == id)
                return dynamic_cast<wxMenuButton*>(tool->GetControl());
        }
        return nullptr;
    }

    static void Press(wxMenuButton* arrow)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetId(arrow->GetId());
        down.SetEventObject(arrow);
        arrow->GetEventHandler()->ProcessEvent(down);
    }

    struct Fill
    {
        int id;
        wxMenu* menu;
    };
    std::vector<Fill> fills;
    std::vector<wxMenu*> shown;
    int commands = 0;

    void Record()
    {
        frame->Bind(wxEVT_FILL_MENU, [this](wxCommandEvent& event) {
            fills.push_back({event.GetId(), static_cast<wxMenu*>(event.GetClientData())});
            event.Skip();
        });
        // A press on an arrow must not run the tool's own command.
        for (int id : {ID_TOOL_NEW_FILE, ID_TOOL_OPEN_FILE})
        {
            frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++commands; }, id);
            frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++commands; }, id);
        }
        popups->onPopup = [this](wxMenu* menu) { shown.push_back(menu); };
    }
};
} // namespace

TEST_F(ToolBarTest, ToolsLabelsKindsAndToolTips)
{
    MakeFrame();
    wxMenuToolBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetToolBitmapSize(), wxSize(22, 22));
    EXPECT_TRUE(bar->HasFlag(wxTB_HORIZONTAL));
    EXPECT_TRUE(bar->HasFlag(wxTB_FLAT));

    struct Row
    {
        enum What { Tool, Arrow, Separator, Space } what;
        int id;
        const char* label;
        wxItemKind kind;
        const char* tip;
        const char* longHelp;
    };
    const Row expected[] = {
        {Row::Tool, ID_TOOL_NEW_FILE, "New", wxITEM_DROPDOWN, "New file", "New template file"},
        {Row::Arrow, ID_TOOL_NEW_FILE},
        {Row::Tool, ID_TOOL_OPEN_FILE, "Open", wxITEM_DROPDOWN, "Open file", "Open template file"},
        {Row::Arrow, ID_TOOL_OPEN_FILE},
        {Row::Separator},
        {Row::Tool, ID_TOOL_SAVE_FILE, "Save", wxITEM_NORMAL, "Save file", "Save template file"},
        {Row::Tool, ID_TOOL_SAVE_FILE_AS, "Save As", wxITEM_NORMAL, "Save As file", "Save As template file"},
        {Row::Separator},
        {Row::Tool, ID_TOOL_UNDO, "Undo", wxITEM_NORMAL, "Undo Action", "Undo Action"},
        {Row::Tool, ID_TOOL_REDO, "Redo", wxITEM_NORMAL, "Redo Action", "Redo Action"},
        {Row::Separator},
        {Row::Tool, ID_TOOL_EXPORT, "Export", wxITEM_NORMAL, "Export Action", "Export Action"},
        {Row::Space},
        {Row::Tool, ID_TOOL_HELP, "Help", wxITEM_CHECK, "Help", ""},
    };
    ASSERT_EQ(bar->GetToolsCount(), std::size(expected));
    for (size_t pos = 0; pos < std::size(expected); ++pos)
    {
        const Row& want = expected[pos];
        const wxToolBarToolBase* tool = bar->GetToolByPos(int(pos));
        SCOPED_TRACE("position " + std::to_string(pos));
        switch (want.what)
        {
        case Row::Tool:
            EXPECT_TRUE(tool->IsButton());
            EXPECT_EQ(tool->GetId(), want.id);
            EXPECT_EQ(tool->GetLabel(), want.label);
            EXPECT_EQ(tool->GetKind(), ShownKind(want.kind));
            EXPECT_EQ(tool->GetShortHelp(), want.tip);
            EXPECT_EQ(tool->GetLongHelp(), want.longHelp);
            EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
            EXPECT_EQ(tool->GetDropdownMenu(), nullptr); // menus open only from the arrows
            break;
        case Row::Arrow:
        {
            ASSERT_TRUE(tool->IsControl());
            EXPECT_EQ(tool->GetId(), want.id);
            auto* arrow = dynamic_cast<wxMenuButton*>(tool->GetControl());
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(arrow->GetId(), want.id);
            EXPECT_EQ(arrow->GetToolTip(), nullptr);
            EXPECT_EQ(arrow->GetLabel(), "");
            EXPECT_EQ(arrow->GetParent(), bar);
            EXPECT_EQ(arrow->m_toolbar, bar);
            EXPECT_EQ(arrow->GetMenu(), nullptr); // made at the first press
            break;
        }
        case Row::Separator:
            EXPECT_TRUE(tool->IsSeparator());
            EXPECT_FALSE(tool->IsStretchableSpace());
            break;
        case Row::Space:
            EXPECT_TRUE(tool->IsStretchableSpace());
            break;
        }
    }
    // The tool carrying an identifier is the tool, not its arrow.
    EXPECT_EQ(bar->GetToolShortHelp(ID_TOOL_NEW_FILE), "New file");
    EXPECT_EQ(bar->GetToolShortHelp(ID_TOOL_OPEN_FILE), "Open file");
}

TEST_F(ToolBarTest, EachPressAsksToFillTheSameMenuThenPopsItUp)
{
    MakeFrame();
    Record();
    wxMenuButton* newArrow = Arrow(ID_TOOL_NEW_FILE);
    wxMenuButton* openArrow = Arrow(ID_TOOL_OPEN_FILE);
    ASSERT_NE(newArrow, nullptr);
    ASSERT_NE(openArrow, nullptr);

    Press(newArrow);
    Press(newArrow);
    Press(openArrow);

    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].id, ID_TOOL_NEW_FILE);
    EXPECT_EQ(fills[1].id, ID_TOOL_NEW_FILE);
    EXPECT_EQ(fills[2].id, ID_TOOL_OPEN_FILE);
    ASSERT_NE(fills[0].menu, nullptr);
    EXPECT_EQ(fills[1].menu, fills[0].menu);
    EXPECT_EQ(fills[0].menu, newArrow->GetMenu());
    EXPECT_EQ(fills[2].menu, openArrow->GetMenu());
    EXPECT_NE(fills[2].menu, fills[0].menu);

    // The menu shown is the one just filled, after the fill.
    EXPECT_EQ(shown, (std::vector<wxMenu*>{fills[0].menu, fills[0].menu, fills[2].menu}));
    EXPECT_EQ(commands, 0);

    // It opens under the left edge of its tool: one tool width and one
    // separation (5 when there is none) left of the arrow, below the bar.
    wxMenuToolBar* bar = Bar();
    const int separation = bar->GetToolSeparation() == 0 ? 5 : bar->GetToolSeparation();
    EXPECT_EQ(popups->lastPosition,
              wxPoint(-bar->GetToolSize().x - separation, bar->GetSize().y - openArrow->GetPosition().y / 2));
}

// The fill request reaches the window before the menu is shown, so entries
// it adds are in the menu the user sees; a handler that fills only an empty
// menu fills it once.
TEST_F(ToolBarTest, EntriesAddedByTheFillAreShown)
{
    MakeFrame();
    Record();
    int added = 0;
    frame->Bind(wxEVT_FILL_MENU, [&](wxCommandEvent& event) {
        auto* menu = static_cast<wxMenu*>(event.GetClientData());
        if (menu->GetMenuItemCount() == 0)
        {
            menu->Append(wxID_ANY, "entry");
            ++added;
        }
        event.Skip();
    });
    std::vector<size_t> counts;
    popups->onPopup = [&](wxMenu* menu) { counts.push_back(menu->GetMenuItemCount()); };
    wxMenuButton* arrow = Arrow(ID_TOOL_OPEN_FILE);
    ASSERT_NE(arrow, nullptr);
    Press(arrow);
    Press(arrow);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_GE(counts[0], 1u);
    EXPECT_EQ(counts[1], counts[0]);
}

// A real mouse press on the arrow takes the same road.
TEST_F(ToolBarTest, MousePressOnTheArrow)
{
    MakeFrame();
    Record();
    wxMenuButton* arrow = Arrow(ID_TOOL_NEW_FILE);
    ASSERT_NE(arrow, nullptr);
    // The press lands where the arrow is on the screen: it is mapped, and
    // the pointer has arrived over it.
    ASSERT_TRUE(PumpUntil([arrow] { return arrow->IsShownOnScreen(); }, 10000));
    const wxRect area = arrow->GetScreenRect();
    const wxPoint middle = area.GetPosition() + wxPoint(area.width / 2, area.height / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(middle);
    ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == middle; }, 10000))
        << "the pointer never reached the arrow";
    mouse.MouseDown();
    mouse.MouseUp();
    EXPECT_TRUE(PumpUntil([this] { return !shown.empty(); }));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].id, ID_TOOL_NEW_FILE);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(commands, 0);
}
