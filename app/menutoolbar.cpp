/*
 * Builds the main window's tool bar from a fixed table and gives it pull-down arrow buttons. Each
 * Pulldown entry adds a wxMenuButton after the tool with the same identifier. Pressing the arrow
 * creates the button's menu on the first press and sends wxEVT_FILL_MENU carrying that menu, so
 * the window's handlers can fill it. The menu then pops up through the popup layer, at a point
 * worked out from the tool bar's sizes. Tool icons are read from the local directory, and a blank
 * transparent image takes the place of any icon that does not load.
 */
#include "app/menutoolbar.h"

#include <wx/image.h>

#include "app/corvale.h"
#include "app/imagehandlers.h"
#include "app/prompts.h"

// clang-format off
const char* const pulldown_xpm[] = {
    "16 15 2 1",
    ". c Black",
    "  c None",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "      .....     ",
    "       ...      ",
    "        .       ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
};
// clang-format on

wxMenuToolBar::wxMenuToolBar(wxFrame* frame, int id, const wxPoint& pos, const wxSize& size,
                             long style, const wxString& name)
    : wxToolBar(frame, id, pos, size, style, name)
{
}

// The arrow is a control, not a tool: its identifier is the tool's, so the fill event tells the
// window which tool's menu to fill, and the label and help go nowhere.
wxMenuButton* wxMenuToolBar::AddMenuPulldownTool(int id, const wxString& /*label*/,
                                                 const wxString& /*help*/)
{
    wxMenuButton* button = new wxMenuButton(this, id);
    AddControl(button, wxEmptyString);
    return button;
}

wxMenuButton::wxMenuButton(wxToolBar* toolBar, int id)
{
    // The tool bar is both the parent window and the bar whose sizes place the menu.
    Create(toolBar, toolBar, id);
}

wxMenuButton::~wxMenuButton()
{
    // Only the menu made on a press is deleted here; while no press has happened it is null.
    delete m_menu;
}

void wxMenuButton::Create(wxWindow* parent, wxToolBar* toolBar, int id)
{
    m_toolbar = toolBar;
    // The menu is made on the first press, not here, so a button that is never pressed never
    // builds one.
    m_menu = nullptr;
    // The 16x15 size matches the arrow image, and no border leaves only the triangle showing.
    wxBitmapButton::Create(parent, id, wxBitmap(pulldown_xpm), wxDefaultPosition, wxSize(16, 15),
                           wxBORDER_NONE, wxDefaultValidator, "button");
    // Bound to the mouse press rather than to the button's click, so the menu opens as soon as the
    // button goes down.
    Connect(id, wxEVT_LEFT_DOWN, wxMouseEventHandler(wxMenuButton::DoProcessLeftClick));
}

wxPoint PulldownMenuPosition(int toolWidth, int toolSeparation, int barHeight, int buttonY)
{
    // With a tool 22 wide, a separation of 0 (taken as 5), a bar 30 high and a button at y 4, the
    // menu opens at (-27, 28): left of the arrow by one tool and one gap, below the bar.
    const int separation = toolSeparation == 0 ? 5 : toolSeparation;
    return wxPoint(-toolWidth - separation, barHeight - buttonY / 2);
}

void wxMenuButton::DoProcessLeftClick(wxMouseEvent& /*event*/)
{
    // The same menu object serves every later press.
    if (!m_menu)
        m_menu = new wxMenu(0);

    // ProcessEvent runs the handlers before it returns, so the menu is filled before it is shown;
    // as a command event it can reach the frame through the button's parents.
    wxCommandEvent fill(wxEVT_FILL_MENU, GetId());
    fill.SetEventObject(this);
    fill.SetClientData(m_menu);
    GetEventHandler()->ProcessEvent(fill);

    // Without a tool bar the menu opens just under the button itself.
    wxPoint at(0, GetSize().y);
    if (m_toolbar)
        at = PulldownMenuPosition(m_toolbar->GetToolSize().x, m_toolbar->GetToolSeparation(),
                                  m_toolbar->GetSize().y, GetPosition().y);
    // The menu goes through the popup layer, so a test's layer can answer it instead of the
    // toolkit.
    Popups().Popup(this, m_menu, at);
    // Not skipped: the press opens the menu and never clicks the button.
}

const std::vector<ToolBarItemSpec>& MainToolBarItems()
{
    using T = ToolBarItemSpec;
    // Built once on the first call and kept, so every caller gets the same vector. Each Pulldown
    // row repeats the identifier of the Tool row before it. The texts are only marked for
    // translation here and are translated when the bar is built.
    static const std::vector<ToolBarItemSpec> items = {
        {T::Tool, ID_TOOL_NEW_FILE, wxTRANSLATE("New"), "/resources/toolbar/new_file.png",
         wxITEM_DROPDOWN, wxTRANSLATE("New file"), wxTRANSLATE("New template file")},
        {T::Pulldown, ID_TOOL_NEW_FILE, wxTRANSLATE("New"), nullptr, wxITEM_NORMAL, nullptr,
         wxTRANSLATE("New template file")},
        {T::Tool, ID_TOOL_OPEN_FILE, wxTRANSLATE("Open"), "/resources/toolbar/open_file.png",
         wxITEM_DROPDOWN, wxTRANSLATE("Open file"), wxTRANSLATE("Open template file")},
        {T::Pulldown, ID_TOOL_OPEN_FILE, wxTRANSLATE("Open file"), nullptr, wxITEM_NORMAL, nullptr,
         wxTRANSLATE("Open template file")},
        {T::Separator, 0, nullptr, nullptr, wxITEM_SEPARATOR, nullptr, nullptr},
        {T::Tool, ID_TOOL_SAVE_FILE, wxTRANSLATE("Save"), "/resources/toolbar/save.png", wxITEM_NORMAL,
         wxTRANSLATE("Save file"), wxTRANSLATE("Save template file")},
        {T::Tool, ID_TOOL_SAVE_FILE_AS, wxTRANSLATE("Save As"), "/resources/toolbar/save_as.png",
         wxITEM_NORMAL, wxTRANSLATE("Save As file"), wxTRANSLATE("Save As template file")},
        {T::Separator, 0, nullptr, nullptr, wxITEM_SEPARATOR, nullptr, nullptr},
        {T::Tool, ID_TOOL_UNDO, wxTRANSLATE("Undo"), "/resources/toolbar/undo.png", wxITEM_NORMAL,
         wxTRANSLATE("Undo Action"), wxTRANSLATE("Undo Action")},
        {T::Tool, ID_TOOL_REDO, wxTRANSLATE("Redo"), "/resources/toolbar/redo.png", wxITEM_NORMAL,
         wxTRANSLATE("Redo Action"), wxTRANSLATE("Redo Action")},
        {T::Separator, 0, nullptr, nullptr, wxITEM_SEPARATOR, nullptr, nullptr},
        {T::Tool, ID_TOOL_EXPORT, wxTRANSLATE("Export"), "/resources/toolbar/export.png", wxITEM_NORMAL,
         wxTRANSLATE("Export Action"), wxTRANSLATE("Export Action")},
        {T::StretchSpace, 0, nullptr, nullptr, wxITEM_NORMAL, nullptr, nullptr},
        {T::Tool, ID_TOOL_HELP, wxTRANSLATE("Help"), "/resources/toolbar/help.png", wxITEM_CHECK,
         wxTRANSLATE("Help"), nullptr},
    };
    return items;
}

namespace
{
// Null help or label fields come out as an empty string, which shows nothing.
wxString Translated(const char* text)
{
    return text ? wxGetTranslation(text) : wxString();
}

// The tool bar refuses an image that did not load; a blank one keeps the
// tool usable when an icon file is missing.
wxBitmap ToolBarIcon(const wxString& path)
{
    const wxBitmap bitmap = ReadOutsideBitmap(path);
    if (bitmap.IsOk())
        return bitmap;
    // 22x22 matches the bitmap size the bar is given, and zeroing the alpha of all 22 * 22 pixels
    // makes the image fully transparent.
    wxImage blank(22, 22);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, 22 * 22);
    return wxBitmap(blank);
}
} // namespace

wxItemKind ShownKind(wxItemKind kind)
{
#ifdef __WXGTK__
    // GTK gives a drop-down tool an arrow of its own, which would stand
    // beside ours and open nothing: there the tool stays a plain button and
    // our arrow alone opens the menu.
    if (kind == wxITEM_DROPDOWN)
        return wxITEM_NORMAL;
#endif
    return kind;
}

void MyFrame::BuildToolBar()
{
    // The table's icon paths begin with a slash and are appended to this directory.
    const wxString local = GetLocalDirUsed();
    wxMenuToolBar* bar = new wxMenuToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxTB_HORIZONTAL | wxTB_FLAT | wxBORDER_NONE);
    // Set before any tool is added, so every icon is laid out at 22x22.
    bar->SetToolBitmapSize(wxSize(22, 22));

    for (const ToolBarItemSpec& item : MainToolBarItems())
    {
        switch (item.type)
        {
        case ToolBarItemSpec::Tool:
            bar->AddTool(item.id, Translated(item.label), ToolBarIcon(local + item.icon), wxNullBitmap,
                         ShownKind(item.kind), Translated(item.shortHelp), Translated(item.longHelp),
                         nullptr);
            break;
        case ToolBarItemSpec::Pulldown:
            // The label is passed untranslated because the arrow button ignores it.
            bar->AddMenuPulldownTool(item.id, item.label, Translated(item.longHelp));
            break;
        case ToolBarItemSpec::Separator:
            bar->AddSeparator();
            break;
        case ToolBarItemSpec::StretchSpace:
            bar->AddStretchableSpace();
            break;
        }
    }

    // Realize comes after every item is added so the layout covers them all; SetRows(1) then holds
    // the bar to one row.
    SetToolBar(bar);
    bar->Realize();
    bar->SetRows(1);
}
