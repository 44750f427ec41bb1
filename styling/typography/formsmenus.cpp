// The pop-up menus of the form fields, form buttons and links, the font
// family and size submenus they share with the headings pop-up, and the
// check marks of their entries.
#include "app/corvale.h"

#include "app/imagehandlers.h"
#include "app/prompts.h"
#include "styling/typography/menuentries.h"
#include "styling/typography/typographyrules.h"

namespace
{
// Fields pop-up and Buttons pop-up: the normal entries, the buttons'
// shadow, and the "Font" submenu.
wxMenu* BuildFormsMenu(MyFrame& frame, bool buttons)
{
    wxMenu* menu = new wxMenu;
    if (buttons)
    {
        menu->Append(ID_BUTTONS_BORDER_WIDTH, _("Border Width"));
        menu->Append(ID_BUTTONS_BORDER_COLOR, _("Border Color"));
        menu->Append(ID_BUTTONS_RADIUS, _("Radius"));
        menu->Append(ID_BUTTONS_BACKGROUND_COLOR, _("Background Color"));
        menu->Append(ID_BUTTONS_HEIGHT, _("Height"));
        // A missing or refused icon leaves the entry without one.
        const wxBitmap shadow =
            ReadOutsideBitmap(frame.GetLocalDirUsed() + "/resources/icons/shadow.png");
        menu->Append(MenuEntry(menu, ID_BUTTONS_SHADOW, _("Shadow"), _("Shadow"), wxITEM_CHECK, shadow));
    }
    else
    {
        menu->Append(ID_FIELDS_BORDER_WIDTH, _("Border Width"));
        menu->Append(ID_FIELDS_BORDER_COLOR, _("Border Color"));
        menu->Append(ID_FIELDS_RADIUS, _("Radius"));
        menu->Append(ID_FIELDS_BACKGROUND_COLOR, _("Background Color"));
    }

    wxMenu* font = buttons
        ? frame.GetFontsAttributes(ID_BUTTONS_FONT_COLOR, ID_BUTTONS_FONT_FAMILY,
                                   ID_BUTTONS_FONT_SIZE, ID_BUTTONS_UNDERLINE, ID_BUTTONS_ITALIC,
                                   ID_BUTTONS_BOLD)
        : frame.GetFontsAttributes(ID_FIELDS_FONT_COLOR, ID_FIELDS_FONT_FAMILY,
                                   ID_FIELDS_FONT_SIZE, ID_FIELDS_UNDERLINE, ID_FIELDS_ITALIC,
                                   ID_FIELDS_BOLD);
    ConnectMenu(font, wxCommandEventHandler(MyFrame::OnUrlClick), &frame);
    menu->Append(wxID_ANY, _("Font"), font, _("Font"));
    return menu;
}

// Keeps a new forms pop-up for its check marks, releasing the one before
// (closed by now), then shows it under the button.
void ShowFormsMenu(MyFrame& frame, wxRibbonButtonBarEvent& event, bool buttons)
{
    wxMenu* menu = BuildFormsMenu(frame, buttons);
    wxMenu*& kept = buttons ? frame.m_formButtonsMenu : frame.m_formFieldsMenu;
    delete kept;
    kept = menu;
    ConnectMenu(menu, wxCommandEventHandler(MyFrame::OnUrlClick), &frame);
    Popups().Popup(event, menu);
}

// Checks the entry of a forms pop-up's family or size submenu that carries
// the page's stored value.
void CheckFormFont(MyFrame& frame, wxUpdateUIEvent& event, int ownId)
{
    if (event.GetId() != ownId)
        return;
    const typo::FormFontCheck* check = typo::FormFontCheckFor(ownId);
    wxMenu* kept = check->buttons ? frame.m_formButtonsMenu : frame.m_formFieldsMenu;
    if (!kept)
        return;
    wxMenuItem* entry = kept->FindItem(ownId);
    wxMenu* submenu = entry ? entry->GetSubMenu() : nullptr;
    if (!submenu)
        return;
    const wxString value = frame.m_appHash[frame.GetCurrentPageCode() + check->keySuffix];
    if (value.empty())
        return;
    const int found = submenu->FindItem(check->size ? value + "px" : value);
    if (found == wxNOT_FOUND)
        return;
    if (wxMenuItem* item = submenu->FindItem(found))
        item->Check(true);
}
}

wxMenuItem* MenuEntry(wxMenu* menu, int id, const wxString& label, const wxString& help,
                      wxItemKind kind, const wxBitmap& image, wxMenu* submenu)
{
    wxMenuItem* item = new wxMenuItem(menu, id, label, help, kind, submenu);
    if (image.IsOk() && MenuShowsImage(kind))
        item->SetBitmap(image);
    return item;
}

bool MenuShowsImage(wxItemKind kind)
{
#ifdef __WXGTK__
    // GTK draws no picture beside a check or radio mark, and complains each
    // time such a menu opens.
    return kind == wxITEM_NORMAL;
#else
    return true;
#endif
}

void ConnectMenu(wxMenu* menu, wxObjectEventFunction handler, MyFrame* sink)
{
    menu->Connect(wxID_ANY, wxEVT_MENU, handler, nullptr, sink);
}

wxMenu* ChoiceScope(wxObject* holder)
{
    wxMenu* menu = wxDynamicCast(holder, wxMenu);
    if (!menu)
        return nullptr;
    return menu->GetParent() ? menu->GetParent() : menu;
}

void MyFrame::OnFormButtonsDropdown(wxRibbonButtonBarEvent& event)
{
    ShowFormsMenu(*this, event, true);
}

void MyFrame::OnFormFieldsDropdown(wxRibbonButtonBarEvent& event)
{
    ShowFormsMenu(*this, event, false);
}

wxMenu* MyFrame::GetFontsAttributes(int colourId, int familyId, int sizeId, int underlineId,
                                    int italicId, int boldId)
{
    wxMenu* menu = new wxMenu;
    menu->Append(MenuEntry(menu, colourId, _("Color"), "", wxITEM_NORMAL, m_iconFontColor));
    menu->Append(MenuEntry(menu, familyId, _("Font Family"), _("Font Family"), wxITEM_NORMAL,
                       m_iconMenuFontFamily, getFontMenuEntries()));
    menu->Append(MenuEntry(menu, sizeId, _("Font Size"), _("Font Size"), wxITEM_NORMAL,
                       m_iconMenuFontSize, getFontSizeEntries()));
    menu->Append(MenuEntry(menu, underlineId, _("Underline"), _("Underline"), wxITEM_CHECK,
                       m_iconUnderline));
    menu->Append(MenuEntry(menu, italicId, _("Italic"), _("Italic"), wxITEM_CHECK, m_iconItalic));
    menu->Append(MenuEntry(menu, boldId, _("Bold"), _("Bold"), wxITEM_CHECK, m_iconBold));
    return menu;
}

namespace
{
// One radio group of labels, each entry with a fresh identifier, connected
// to the headings selection handler (which passes forms choices on).
wxMenu* RadioMenu(MyFrame& frame, const wxArrayString& labels)
{
    wxMenu* menu = new wxMenu;
    for (const wxString& label : labels)
        menu->AppendRadioItem(FreshId(), label, label);
    ConnectMenu(menu, wxCommandEventHandler(MyFrame::OnMenuHighlight), &frame);
    return menu;
}
}

wxMenu* MyFrame::getFontMenuEntries()
{
    return RadioMenu(*this, GetFontList());
}

wxMenu* MyFrame::getFontSizeEntries()
{
    return RadioMenu(*this, typo::FontSizeEntries());
}

void MyFrame::OnLinkDropdown(wxRibbonToolBarEvent& event)
{
    struct State
    {
        const char* label;
        int colour, underline, italic, bold;
    };
    static const State states[] = {
        {wxTRANSLATE("Link"), ID_LINK_COLOR, ID_LINK_UNDERLINE, ID_LINK_ITALIC, ID_LINK_BOLD},
        {wxTRANSLATE("Hover"), ID_HOVER_COLOR, ID_HOVER_UNDERLINE, ID_HOVER_ITALIC, ID_HOVER_BOLD},
        {wxTRANSLATE("Visited"), ID_VISITED_COLOR, ID_VISITED_UNDERLINE, ID_VISITED_ITALIC,
         ID_VISITED_BOLD},
    };

    wxMenu menu;
    for (const State& state : states)
    {
        wxMenu* sub = new wxMenu;
        sub->Append(MenuEntry(sub, state.colour, _("Color"), "", wxITEM_NORMAL, m_iconFontColor));
        sub->Append(MenuEntry(sub, state.underline, _("Underline"), _("Underline"), wxITEM_CHECK,
                          m_iconUnderline));
        sub->Append(MenuEntry(sub, state.italic, _("Italic"), _("Italic"), wxITEM_CHECK, m_iconItalic));
        sub->Append(MenuEntry(sub, state.bold, _("Bold"), _("Bold"), wxITEM_CHECK, m_iconBold));
        ConnectMenu(sub, wxCommandEventHandler(MyFrame::OnUrlClick), this);
        menu.Append(wxID_ANY, wxGetTranslation(state.label), sub);
    }
    ConnectMenu(&menu, wxCommandEventHandler(MyFrame::OnUrlClick), this);
    // The menu and its submenus go when it has closed and its choice is done.
    Popups().Popup(event, &menu);
}

void MyFrame::OnMenuFontUpdateUI(wxUpdateUIEvent& event)
{
    CheckFormFont(*this, event, ID_FIELDS_FONT_FAMILY);
}

void MyFrame::OnMenuFontSizeUpdateUI(wxUpdateUIEvent& event)
{
    CheckFormFont(*this, event, ID_FIELDS_FONT_SIZE);
}

void MyFrame::OnMenuFontBtUpdateUI(wxUpdateUIEvent& event)
{
    CheckFormFont(*this, event, ID_BUTTONS_FONT_FAMILY);
}

void MyFrame::OnMenuFontSizeBtUpdateUI(wxUpdateUIEvent& event)
{
    CheckFormFont(*this, event, ID_BUTTONS_FONT_SIZE);
}

void MyFrame::OnLinkUpdateUI(wxUpdateUIEvent& event)
{
    const typo::OnOffSetting* setting = typo::LinkSetting(event.GetId());
    if (!setting)
        return;
    event.Check(GetCurrentFontProperty(m_appHash[GetCurrentPageCode() + setting->keySuffix],
                                       setting->word));
}
