// The headings pop-up: one submenu per heading level with colour, font
// family, font size, underline, italic and bold; a choice edits the rule of
// the bare heading tag and, for all but the colour, stores a value of the
// active page that the check marks read.
#include "app/corvale.h"

#include "app/prompts.h"
#include "styling/typography/actioncss.h"
#include "styling/typography/menuentries.h"
#include "styling/typography/typographyrules.h"

using typo::HeadingKind;

// Each getter turns a heading level and entry kind into a menu identifier through
// typo::HeadingIdFor; ClassifyHeadingId reads such an identifier back into kind and level in
// OnMenuHighlight and CheckHeadingSubmenu.
int MyFrame::GetHeadingsId(int level) { return typo::HeadingIdFor(HeadingKind::Level, level); }
int MyFrame::GetHeadingsColorId(int level) { return typo::HeadingIdFor(HeadingKind::Colour, level); }
int MyFrame::GetHeadingsFontFamilyId(int level)
{
    return typo::HeadingIdFor(HeadingKind::FontFamily, level);
}
int MyFrame::GetHeadingsFontSizeId(int level)
{
    return typo::HeadingIdFor(HeadingKind::FontSize, level);
}
int MyFrame::GetHeadingsUnderlineId(int level)
{
    return typo::HeadingIdFor(HeadingKind::Underline, level);
}
int MyFrame::GetHeadingsItalicId(int level) { return typo::HeadingIdFor(HeadingKind::Italic, level); }
int MyFrame::GetHeadingsBoldId(int level) { return typo::HeadingIdFor(HeadingKind::Bold, level); }

void MyFrame::OnHeadingsDropdown(wxRibbonToolBarEvent& event)
{
    // A new pop-up is built on every dropdown, and each level gets its own family and size radio
    // submenus from getFontMenuEntries and getFontSizeEntries.
    wxMenu* top = new wxMenu;
    for (int n = 1; n <= 6; ++n)
    {
        wxMenu* level = new wxMenu;
        level->Append(MenuEntry(level, GetHeadingsColorId(n), _("Color"), "", wxITEM_NORMAL,
                                m_iconFontColor));
        level->Append(MenuEntry(level, GetHeadingsFontFamilyId(n), _("Font Family"),
                                _("Font Family"), wxITEM_NORMAL, m_iconMenuFontFamily,
                                getFontMenuEntries()));
        level->Append(MenuEntry(level, GetHeadingsFontSizeId(n), _("Font Size"), _("Font Size"),
                                wxITEM_NORMAL, m_iconMenuFontSize, getFontSizeEntries()));
        level->Append(MenuEntry(level, GetHeadingsUnderlineId(n), _("Underline"), _("Underline"),
                                wxITEM_CHECK, m_iconUnderline));
        level->Append(MenuEntry(level, GetHeadingsItalicId(n), _("Italic"), _("Italic"),
                                wxITEM_CHECK, m_iconItalic));
        level->Append(MenuEntry(level, GetHeadingsBoldId(n), _("Bold"), _("Bold"), wxITEM_CHECK,
                                m_iconBold));
        // The radio submenus are bound by RadioMenu itself; binding each level and the top menu as
        // well sends the colour and on/off entries to OnMenuHighlight.
        ConnectMenu(level, wxCommandEventHandler(MyFrame::OnMenuHighlight), this);
        top->Append(GetHeadingsId(n), wxString::Format("H%d", n), level);
    }
    // The pop-up kept before is closed by now; the check marks read the new one.
    delete m_headingsMenu;
    // The kept pop-up is what OnMenuHighlight and the check-mark handlers search by identifier, so
    // it must be the one on screen.
    m_headingsMenu = top;
    ConnectMenu(top, wxCommandEventHandler(MyFrame::OnMenuHighlight), this);
    Popups().Popup(event, top);
}

void MyFrame::OnMenuHighlight(wxCommandEvent& event)
{
    const int id = event.GetId();

    // A font chosen in a Fields or Buttons pop-up is a forms edit.
    if (wxMenu* scope = ChoiceScope(event.GetEventObject()))
    {
        // The scope is the parent of the menu that holds the chosen entry: a family entry of the
        // Fields "Font" submenu has that submenu as its scope, and the submenu holds
        // ID_FIELDS_FONT_FAMILY. A heading choice's scope is a level menu, which holds none of
        // these identifiers and so falls through.
        const bool fields =
            scope->FindItem(ID_FIELDS_FONT_FAMILY) && scope->FindItem(ID_FIELDS_FONT_SIZE);
        if (fields || scope->FindItem(ID_BUTTONS_FONT_FAMILY) ||
            scope->FindItem(ID_BUTTONS_FONT_SIZE))
        {
            OnUrlClick(event);
            return;
        }
    }

    if (!m_headingsMenu)
        return;
    // Choices that do not lie in the kept headings pop-up are ignored.
    wxMenuItem* item = m_headingsMenu->FindItem(id);
    if (!item)
        return;

    actionCss record;
    // BrowseMenu fills the record and returns the path of labels, such as "H2 >> Font Size >>
    // 16px", which goes to AddText.
    AddText(BrowseMenu(m_headingsMenu, item->GetItemLabelText(), id, &record));
    // No tag means no heading level lay on the path, so there is no rule to edit.
    if (record.GetCssTag().empty())
        return;

    const wxString variable = record.GetCssVariableName();
    if (!variable.empty())
    {
        wxString value = record.GetCssAction();
        if (variable == "_font_size")
            value = typo::SizeNumber(value); // "16px" stores "16"
        SetConfigValue(GetCurrentPageCode() + "_" + record.GetCssTag() + variable, value, false);
    }

    if (typo::ClassifyHeadingId(id).kind == HeadingKind::Colour)
    {
        if (!Prompts().PickColour(this, m_colourData))
            return;
        record.SetCssAction(m_colourData.GetColour().GetAsString(wxC2S_HTML_SYNTAX));
        // The colour stores no value, so nothing else raises the flags.
        m_regeneratePending = true;
        m_reloadPending = true;
    }

    // The rule edited is the bare tag, such as "h2", with no toggle and no alternative.
    modifyXML(record.GetCssTag(), record.GetCssProperty(), record.GetCssAction(), false, "");
    xmlToStyle("", "", "");
    reloadURI();
}

// Returns the label path from this menu down to the entry with the identifier id and records each
// entry on it. When id is not a direct child, the method descends into every submenu that holds
// it. Choosing "16px" under H3 > Font Size passes top (H3), the H3 menu (Font Size) and the size
// menu, where the chosen entry is direct.
wxString MyFrame::BrowseMenu(wxMenu* menu, wxString label, int id, actionCss* record)
{
    wxString result;
    // FindChildItem looks only at this menu's own entries, while FindItem also searches submenus.
    const bool direct = menu->FindChildItem(id) != nullptr;
    for (wxMenuItem* entry : menu->GetMenuItems())
    {
        if (!direct)
        {
            wxMenu* submenu = entry->GetSubMenu();
            if (!submenu || !submenu->FindItem(id))
                continue;
            result += entry->GetItemLabelText() + " >> " + BrowseMenu(submenu, label, id, record);
        }
        else if (entry->GetId() == id)
        {
            result = entry->GetItemLabelText();
        }
        else
        {
            continue;
        }
        // The levels are recorded from the chosen entry outward.
        ConstructCssHeaders(entry->GetId(), entry->GetItemLabelText(), record);
        // Only identifiers that HeadingToggleSetting recognises store a value here.
        SetHeadersConfigValue(entry->GetId());
    }
    return result;
}

wxString MyFrame::ConstructCssHeaders(int id, wxString label, actionCss* record)
{
    // BrowseMenu discards the returned tag; only the filled record is used.
    return RecordHeadingLevel(id, label, *record);
}

void MyFrame::SetHeadersConfigValue(int id)
{
    wxString key, word;
    if (typo::HeadingToggleSetting(id, &key, &word))
        SetConfigValue(GetCurrentPageCode() + "_" + key, word, false);
}

bool MyFrame::CheckHeadersTag(wxString key, wxString value)
{
    // The comparison is exact, so letter case matters.
    return m_appHash[GetCurrentPageCode() + "_" + key] == value;
}

void MyFrame::OnHeadersTagUpdateUI(wxUpdateUIEvent& event)
{
    wxString key, word;
    if (typo::HeadingToggleSetting(event.GetId(), &key, &word))
        event.Check(CheckHeadersTag(key, word));
}

namespace
{
// Checks the entry of a level's family or size submenu that carries the
// page's stored value of that level.
void CheckHeadingSubmenu(MyFrame& frame, int id, HeadingKind kind)
{
    const typo::HeadingEntry entry = typo::ClassifyHeadingId(id);
    // The kind must match the calling handler, so a family handler never checks a size submenu.
    if (entry.kind != kind || entry.level > 6 || !frame.m_headingsMenu)
        return;
    wxMenuItem* item = frame.m_headingsMenu->FindItem(id);
    wxMenu* submenu = item ? item->GetSubMenu() : nullptr;
    if (!submenu)
        return;
    const bool size = kind == HeadingKind::FontSize;
    // For a font size entry of level 2 the key is the page code followed by "_h2_font_size".
    const wxString value = frame.m_appHash[frame.GetCurrentPageCode() + "_" +
                                           wxString::Format("h%d", entry.level) +
                                           (size ? "_font_size" : "_font_family")];
    if (value.empty())
        return;
    // FindItem with a label returns an identifier, which the second FindItem turns back into the
    // entry.
    const int found = submenu->FindItem(size ? value + "px" : value);
    if (found == wxNOT_FOUND)
        return;
    if (wxMenuItem* match = submenu->FindItem(found))
        match->Check(true);
}
}

void MyFrame::OnHeadersFontUpdateUI(wxUpdateUIEvent& event)
{
    CheckHeadingSubmenu(*this, event.GetId(), HeadingKind::FontFamily);
}

void MyFrame::OnHeadersFontSizeUpdateUI(wxUpdateUIEvent& event)
{
    UpdateFontSizeHeadings(event.GetId());
}

void MyFrame::UpdateFontSizeHeadings(int id)
{
    CheckHeadingSubmenu(*this, id, HeadingKind::FontSize);
}
