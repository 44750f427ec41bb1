// What a chosen entry of the Fields, Buttons and link pop-ups does: it
// stores its values under the active page's code, sets its property in its
// rules, regenerates the stylesheet and reloads the preview.
#include "app/corvale.h"

#include "app/prompts.h"
#include "styling/typography/menuentries.h"
#include "styling/typography/typographyrules.h"

namespace
{
// Stores first, so that a property bound to a value takes the new one at
// once, then the rule edits, then the regeneration and reload.
void RunPlan(MyFrame& frame, const typo::EditPlan& plan)
{
    const wxString page = frame.GetCurrentPageCode();
    for (const typo::StoreStep& store : plan.stores)
        frame.SetConfigValue(page + store.keySuffix, store.value, false);
    for (const typo::RuleEdit& edit : plan.edits)
        frame.modifyXML(edit.selectors, edit.property, edit.value, edit.toggle, edit.alternative);
    frame.xmlToStyle("", "", "");
    frame.reloadURI();
}

// The chosen entry when it lies in the submenu of the entry `owner`.
wxMenuItem* ChosenIn(wxMenuItem* owner, int id)
{
    wxMenu* submenu = owner ? owner->GetSubMenu() : nullptr;
    return submenu ? submenu->FindItem(id) : nullptr;
}
}

void MyFrame::OnUrlClick(wxCommandEvent& event)
{
    const int id = event.GetId();

    // A font family or size chosen in a forms pop-up: the form fields when
    // the pop-up has their font entries, the buttons otherwise.
    wxMenu* scope = ChoiceScope(event.GetEventObject());
    wxMenuItem* family = nullptr;
    wxMenuItem* size = nullptr;
    bool buttons = false;
    if (scope)
    {
        family = scope->FindItem(ID_FIELDS_FONT_FAMILY);
        size = scope->FindItem(ID_FIELDS_FONT_SIZE);
        if (!family)
        {
            buttons = true;
            family = scope->FindItem(ID_BUTTONS_FONT_FAMILY);
            size = scope->FindItem(ID_BUTTONS_FONT_SIZE);
        }
    }
    if (wxMenuItem* chosen = ChosenIn(family, id))
        RunPlan(*this, typo::PlanFormFont(buttons, false, chosen->GetItemLabelText()));
    if (wxMenuItem* chosen = ChosenIn(size, id))
        RunPlan(*this, typo::PlanFormFont(buttons, true, chosen->GetItemLabelText()));

    // Every selection counts as a pending change from here on, so choosing
    // a value that is already stored switches that setting off.
    m_pendingChanges = 1;

    const typo::FormAction* action = typo::FormActionFor(id);
    if (!action)
        return;

    const wxString page = GetCurrentPageCode();
    wxString value;
    switch (action->kind)
    {
    case typo::FormActionKind::Colour:
        if (!Prompts().PickColour(this, m_colourData))
            return;
        value = m_colourData.GetColour().GetAsString(wxC2S_HTML_SYNTAX);
        break;
    case typo::FormActionKind::Number:
    {
        const long start =
            typo::NumberStartValue(m_appHash[page + action->startKey], action->min, action->max);
        const long number = Prompts().AskNumber(this, wxGetTranslation(action->message),
                                                wxGetTranslation(action->prompt),
                                                wxGetTranslation(action->caption), start,
                                                action->min, action->max);
        if (number < 0)
            return;
        value = wxString::Format("%i", int(number));
        break;
    }
    case typo::FormActionKind::OnOff:
        break;
    case typo::FormActionKind::Shadow:
        value = typo::NextButtonShadow(m_appHash[page + action->keySuffixes.front()]);
        break;
    }

    const wxString links = action->linkTag ? GetCssForFont(action->linkTag) : wxString();
    RunPlan(*this, typo::PlanFormAction(*action, value, links));
}
