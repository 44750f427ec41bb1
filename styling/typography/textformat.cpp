// The "Text Format" tools of every page: which rules carry a region's text
// styling, the font family and size combo boxes, alignment, bold, italic,
// underline and the font colour, with their check marks and selections.
#include "app/corvale.h"

#include <wx/ctrlsub.h>
#include <wx/ribbon/page.h>
#include <wx/textentry.h>

#include "app/prompts.h"
#include "app/ribbontable.h"
#include "styling/typography/fontlist.h"
#include "styling/typography/textselectors.h"
#include "styling/typography/typographyrules.h"

wxString TextSelectorsFor(int pageId, const wxString& tag)
{
    const wxString tagPart = tag.empty() ? wxString() : " " + tag;
    switch (pageId)
    {
    case ID_PAGE_HEADER: return "div.header-container .header" + tagPart;
    case ID_PAGE_FOOTER: return "div.footer-container .footer" + tagPart;
    case ID_PAGE_SIDE: return ".block" + tagPart;
    case ID_PAGE_MENU: return ".nav-container" + tagPart;
    case ID_PAGE_BREADCRUMBS: return "div.main .breadcrumbs" + tagPart;
    case ID_PAGE_COL_LEFT: return "div.col-left" + tagPart;
    case ID_PAGE_COL_MAIN: return "div.col-main" + tagPart;
    case ID_PAGE_COL_RIGHT: return "div.col-right" + tagPart;
    default:
        // The whole page: a tag addresses the document's own rule for it.
        if (!tag.empty())
            return tag;
        return "body|div.col2-right-layout .col-main|div.col2-left-layout .col-main";
    }
}

wxString MyFrame::GetCssForFont(wxString tag)
{
    wxRibbonPage* page = m_ribbon ? m_ribbon->GetPage(m_ribbon->GetActivePage()) : nullptr;
    return TextSelectorsFor(page ? page->GetId() : ID_PAGE_COMMON, tag);
}

namespace
{
// The combo box that sent an event: its entries and its shown text.
wxItemContainer* ComboEntries(wxEvent& event)
{
    return dynamic_cast<wxItemContainer*>(event.GetEventObject());
}

wxString ComboText(wxEvent& event)
{
    wxTextEntry* text = dynamic_cast<wxTextEntry*>(event.GetEventObject());
    if (text)
        return text->GetValue();
    wxItemContainer* entries = ComboEntries(event);
    return entries ? entries->GetStringSelection() : wxString();
}

// The edit road of the combo boxes and the alignment tools: store the
// page's value, set the property on the page's text rules, regenerate and
// reload (the last two only when the store changed something).
void TextEdit(MyFrame& frame, const wxString& suffix, const wxString& property,
              const wxString& value)
{
    frame.SetConfigValue(frame.GetCurrentPageCode() + suffix, value, false);
    frame.modifyXML(frame.GetCssForFont(""), property, value, false, "");
    frame.xmlToStyle("", "", "");
    frame.reloadURI();
}

// Shows in a box the value that the document stores for the page the box
// stands on (each page has its own boxes, and a load, Undo or Redo may
// change the values of every page). Only the selection moves: showing a
// value is no edit of the document.
void ShowStoredValue(MyFrame& frame, wxEvent& event, const wxString& suffix, int unset)
{
    wxItemContainer* entries = ComboEntries(event);
    wxWindow* box = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!entries || !box)
        return;
    wxWindow* page = box;
    while (page && !wxDynamicCast(page, wxRibbonPage))
        page = page->GetParent();
    const wxString code = page ? PageCodeForId(page->GetId()) : frame.GetCurrentPageCode();
    const int index = FontBoxEntry(entries->GetStrings(), frame.m_appHash[code + suffix], unset);
    if (index != entries->GetSelection())
        entries->SetSelection(index);
}
}

namespace
{
const char* JustifyWord(int id)
{
    switch (id)
    {
    case ID_ALIGN_LEFT: return "left";
    case ID_ALIGN_RIGHT: return "right";
    case ID_ALIGN_CENTER: return "center";
    case ID_ALIGN_JUSTIFY: return "justify";
    default: return "";
    }
}
}

bool MyFrame::GetCurrentJustify(wxString word)
{
    return m_appHash[GetCurrentPageCode() + "_align"] == word;
}

void MyFrame::OnJustify(wxRibbonToolBarEvent& event)
{
    const wxString word = JustifyWord(event.GetId());
    if (word.empty())
        return;
    TextEdit(*this, "_align", "text-align", word);
}

void MyFrame::OnJustifyUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(GetCurrentJustify(JustifyWord(event.GetId())));
}

void MyFrame::OnFontChange(wxCommandEvent& event)
{
    const wxString text = ComboText(event);
    if (wxItemContainer* entries = ComboEntries(event))
    {
        const int index = entries->FindString(text, false);
        if (index != wxNOT_FOUND)
            entries->SetSelection(index);
    }
    TextEdit(*this, "_font-family", "font-family", text);
}

void MyFrame::OnFontSizeChange(wxCommandEvent& event)
{
    TextEdit(*this, "_font-size", "font-size", ComboText(event));
}

void MyFrame::OnFontUpdateUI(wxUpdateUIEvent& event)
{
    ShowStoredValue(*this, event, "_font-family", 0); // the first stack, as the box was made
}

void MyFrame::OnFontSizeUpdateUI(wxUpdateUIEvent& event)
{
    ShowStoredValue(*this, event, "_font-size", kDefaultFontSizeIndex);
}

wxString MyFrame::CheckFontProperty(wxString current, wxString word)
{
    return current == word ? wxString() : word;
}

bool MyFrame::GetCurrentFontProperty(wxString value, wxString word)
{
    return value == word;
}

void MyFrame::OnFontProperty(wxRibbonToolBarEvent& event)
{
    const typo::OnOffSetting* setting = typo::FontPropertySetting(event.GetId());
    if (!setting || !setting->property)
        return;
    // The stored value and the rules switch independently: the value by its
    // own previous state, the rules by the document's content.
    wxString& stored = m_appHash[GetCurrentPageCode() + setting->keySuffix];
    stored = CheckFontProperty(stored, setting->word);
    modifyXML(GetCssForFont(""), setting->property, setting->word, true, "");
    m_regeneratePending = true;
    m_reloadPending = true;
    xmlToStyle("", "", "");
    reloadURI();
}

void MyFrame::OnFontPropertyUpdateUI(wxUpdateUIEvent& event)
{
    const typo::OnOffSetting* setting = typo::FontPropertySetting(event.GetId());
    if (!setting)
        return;
    event.Check(GetCurrentFontProperty(m_appHash[GetCurrentPageCode() + setting->keySuffix],
                                       setting->word));
}

void MyFrame::OnColourFontButton(wxRibbonToolBarEvent&)
{
    if (!Prompts().PickColour(this, m_colourData))
        return;
    const wxString colour = m_colourData.GetColour().GetAsString(wxC2S_HTML_SYNTAX);
    modifyXML(GetCssForFont(""), "color", colour, false, "");
    // No value is stored, so nothing else raises the flags.
    m_regeneratePending = true;
    m_reloadPending = true;
    xmlToStyle("", "", "");
    reloadURI();
}
