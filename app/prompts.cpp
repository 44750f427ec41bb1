/*
 * Default forms of the two replaceable layers: Prompter runs the toolkit's modal dialogs and turns
 * their results into return values, and PopupLayer hands menus to the toolkit's pop-up calls. Each
 * layer sits in a function-local static slot that is filled with a default on first use. Set*
 * deletes the object it replaces, and a null argument puts a new default in its place, so
 * Prompts() and Popups() always have an object to return.
 */
#include "app/prompts.h"

#include <memory>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/toolbar.h>

bool Prompter::PickColour(wxWindow* parent, wxColourData& data)
{
    wxColourDialog dialog(parent, &data);
    // On cancel data keeps the values it was seeded with.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetColourData();
    return true;
}

long Prompter::AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt,
                         const wxString& caption, long value, long min, long max)
{
    wxNumberEntryDialog dialog(parent, message, prompt, caption, value, min, max);
    if (dialog.ShowModal() != wxID_OK)
        return -1;
    return dialog.GetValue();
}

wxString Prompter::AskFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                           const wxString& defaultFile, const wxString& wildcard, long style)
{
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

namespace
{
// The modal dialog being shown, if any: the welcome dialog before the main
// window exists.
wxWindow* ShownModalDialog()
{
    // The first top-level window that is a modal dialog on screen is chosen.
    for (wxWindow* window : wxTopLevelWindows)
    {
        wxDialog* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return dialog;
    }
    return nullptr;
}
} // namespace

int Prompter::Message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    // A parent whose top-level window is not on screen is treated like no parent, and the box is
    // placed by the generic dialog below.
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (top && top->IsShownOnScreen())
        return wxMessageBox(text, caption, style, parent);
    // GTK leaves placing its own message box to the window manager, which
    // puts a box without a shown parent in the screen's corner; ours centres
    // itself on the dialog in front, or on the screen.
    wxGenericMessageDialog dialog(ShownModalDialog(), text, caption, style | wxCENTRE);
    // The dialog's button identifiers are turned into wxMessageBox's answers, so both branches
    // return the same values; any other code counts as wxOK.
    switch (dialog.ShowModal())
    {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    case wxID_HELP: return wxHELP;
    default: return wxOK;
    }
}

int Prompter::ShowModal(wxDialog& dialog)
{
    return dialog.ShowModal();
}

void PopupLayer::Popup(wxWindow* window, wxMenu* menu)
{
    window->PopupMenu(menu);
}

void PopupLayer::Popup(wxWindow* window, wxMenu* menu, const wxPoint& pos)
{
    window->PopupMenu(menu, pos);
}

void PopupLayer::Popup(wxRibbonButtonBarEvent& event, wxMenu* menu)
{
    event.PopupMenu(menu);
}

void PopupLayer::Popup(wxRibbonToolBarEvent& event, wxMenu* menu)
{
    event.PopupMenu(menu);
}

namespace
{
std::unique_ptr<Prompter>& PrompterSlot()
{
    static std::unique_ptr<Prompter> slot(new Prompter);
    return slot;
}
std::unique_ptr<PopupLayer>& PopupSlot()
{
    static std::unique_ptr<PopupLayer> slot(new PopupLayer);
    return slot;
}
}

Prompter& Prompts() { return *PrompterSlot(); }
// reset deletes the layer held before, so a test's prompter is freed when it is replaced.
void SetPrompter(Prompter* prompter) { PrompterSlot().reset(prompter ? prompter : new Prompter); }
PopupLayer& Popups() { return *PopupSlot(); }
void SetPopupLayer(PopupLayer* layer) { PopupSlot().reset(layer ? layer : new PopupLayer); }

void ShowMessage(const wxString& text, wxWindow* parent)
{
    // The caption "Message" is passed as written, without translation.
    Prompts().Message(text, "Message", wxOK | wxCENTRE, parent);
}
