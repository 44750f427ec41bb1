// The main window's tool bar and its pull-down arrow buttons. Pressing an
// arrow sends wxEVT_FILL_MENU (with the tool's identifier and the button's
// menu) so the window can fill the menu, then pops the menu up under the
// tool. The button keeps its menu and shows the same one on every press.
#pragma once

#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

class wxMenuButton;

class wxMenuToolBar : public wxToolBar
{
public:
    wxMenuToolBar(wxFrame* frame, int id, const wxPoint& pos, const wxSize& size, long style,
                  const wxString& name = wxToolBarNameStr);
    ~wxMenuToolBar() override = default;

    // Appends an arrow button with the identifier of the tool it follows.
    // The label and help are not shown: the button has neither.
    wxMenuButton* AddMenuPulldownTool(int id, const wxString& label, const wxString& help);
};

class wxMenuButton : public wxBitmapButton
{
public:
    wxMenuButton(wxToolBar* toolBar, int id);
    ~wxMenuButton() override;

    void Create(wxWindow* parent, wxToolBar* toolBar, int id);
    void DoProcessLeftClick(wxMouseEvent& event);

    // The menu shown on every press; null before the first.
    wxMenu* GetMenu() const { return m_menu; }

    wxMenu* m_menu = nullptr;
    wxToolBar* m_toolbar = nullptr;
};

// The arrow image: a small downward triangle, 16x15.
extern const char* const pulldown_xpm[];

// Where the menu opens, in the arrow button's client coordinates: under the
// left edge of the tool the arrow follows (one tool width and one tool
// separation to its left, 5 when the separation is 0), and below the bar.
wxPoint PulldownMenuPosition(int toolWidth, int toolSeparation, int barHeight, int buttonY);

// The items of the main tool bar, left to right.
struct ToolBarItemSpec
{
    enum Type
    {
        Tool,
        Pulldown, // arrow button after the tool of the same identifier
        Separator,
        StretchSpace,
    };
    Type type;
    int id;
    const char* label;     // translated
    const char* icon;      // below the local directory
    wxItemKind kind;
    const char* shortHelp; // tooltip, translated; null: none
    const char* longHelp;  // translated; null: none
};
const std::vector<ToolBarItemSpec>& MainToolBarItems();

// The kind a tool of the table is given on this platform.
wxItemKind ShownKind(wxItemKind kind);
