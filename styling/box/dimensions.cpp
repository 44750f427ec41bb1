// Page width, header and footer height, top margin and the logo's offsets.
#include "app/corvale.h"
#include "app/prompts.h"
#include "styling/box/boxrules.h"

namespace
{
// Texts and allowed range of one dimension prompt.
struct DimensionDialog
{
    const char* message;
    const char* prompt;
    const char* caption;
    long min, max;
};

// Width allows 800 to 2800 and height 40 to 400. The top margin allows 0 to 300, and each logo
// offset 0 to 400.
const DimensionDialog kWidth = {wxTRANSLATE("Please enter width"), wxTRANSLATE("Your Page Width:"),
                                wxTRANSLATE("Page Width"), 800, 2800};
const DimensionDialog kHeight = {wxTRANSLATE("Please enter height"), wxTRANSLATE("Height: "),
                                 wxTRANSLATE("Height"), 40, 400};
const DimensionDialog kTop = {wxTRANSLATE("Please enter margin top"),
                              wxTRANSLATE("Your Page Margin-Top:"), wxTRANSLATE("Page Margin-Top"),
                              0, 300};
const DimensionDialog kLogoTop = {wxTRANSLATE("Please enter the logo top padding"),
                                  wxTRANSLATE("Your Logo Top Padding:"),
                                  wxTRANSLATE("Logo Top Padding"), 0, 400};
const DimensionDialog kLogoLeft = {wxTRANSLATE("Please enter the logo left padding"),
                                   wxTRANSLATE("Your Logo Left Padding:"),
                                   wxTRANSLATE("Logo Left Padding"), 0, 400};

// The number confirmed in the dialog, or -1 when it was cancelled.
long Ask(MyFrame& frame, const DimensionDialog& dialog, const wxString& start)
{
    // The start value is the stored text's leading digits, so "960px" starts the dialog at 960 and
    // an empty text starts it at 0.
    return Prompts().AskNumber(&frame, wxGetTranslation(dialog.message),
                               wxGetTranslation(dialog.prompt), wxGetTranslation(dialog.caption),
                               box::LeadingNumber(start), dialog.min, dialog.max);
}

// The stylesheet is rebuilt before the preview reloads, so the reload shows the new CSS.
void Regenerate(MyFrame& frame)
{
    frame.xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
    frame.reloadURI();
}

// Top margin and logo offsets: kept in memory only, always rewritten.
void SetOffset(MyFrame& frame, const DimensionDialog& dialog, wxString& member,
               const wxString& selector, const wxString& property)
{
    // The member's current text gives the dialog's start value.
    const long value = Ask(frame, dialog, member);
    if (value < 0)
        return;
    // The member keeps the bare number, and "px" is added only in the CSS value.
    member = wxString::Format("%i", int(value));
    frame.modifyXML(selector, property, member + "px", false, wxEmptyString);
    // Both pending flags are set before the rebuild, as in OnWidthButton.
    frame.m_regeneratePending = true;
    frame.m_reloadPending = true;
    Regenerate(frame);
}
}

void MyFrame::OnWidthButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    // The page width is read and written directly in m_appHash, not through SetConfigValue.
    const long value = Ask(*this, kWidth, m_appHash["page_width"]);
    if (value < 0)
        return;
    m_appHash["page_width"] = wxString::Format("%i", int(value));
    // Width 1200 writes 1200px, 957px, 715px and 959px to the four rules.
    for (const box::StyleEdit& edit : box::WidthEdits(value))
        modifyXML(edit.selector, edit.property, edit.value, false, wxEmptyString);
    m_regeneratePending = true;
    m_reloadPending = true;
    Regenerate(*this);
}

void MyFrame::OnHeightButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    const wxString page = GetCurrentPageCode();
    const wxString key = page + "_height";
    const long value = Ask(*this, kHeight, m_appHash[key]);
    if (value < 0)
        return;
    // Unlike the other tools, this one passes true to SetConfigValue. The next line reads the
    // value back from m_appHash, so it uses whatever SetConfigValue left there.
    SetConfigValue(key, wxString::Format("%i", int(value)), true);
    modifyXML(box::HeightSelector(page), "height", m_appHash[key] + "px", false, wxEmptyString);
    // Unlike width and the offsets, no pending flags are set before the rebuild.
    Regenerate(*this);
}

void MyFrame::OnTopButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    SetOffset(*this, kTop, m_marginTop, "div.wrapper .page", "margin-top");
}

void MyFrame::OnLogoTop(wxRibbonButtonBarEvent& event)
{
    (void)event;
    SetOffset(*this, kLogoTop, m_logoTop, "div.header .logo", "padding-top");
}

void MyFrame::OnLogoLeft(wxRibbonButtonBarEvent& event)
{
    (void)event;
    SetOffset(*this, kLogoLeft, m_logoLeft, "div.header .logo", "padding-left");
}
