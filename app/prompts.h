// Every dialog and pop-up menu of the main window goes through these two
// layers, so that tests can answer them. The defaults use the toolkit's
// dialogs with the texts, ranges and styles the callers pass.
#pragma once

#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/string.h>
#include <wx/window.h>

class wxDialog;
class wxRibbonButtonBarEvent;
class wxRibbonToolBarEvent;

class Prompter
{
public:
    virtual ~Prompter() = default;

    // Colour dialog seeded with data; true and data updated on OK.
    virtual bool PickColour(wxWindow* parent, wxColourData& data);

    // Number entry dialog (wxNumberEntryDialog); the value or -1 on cancel.
    virtual long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt,
                           const wxString& caption, long value, long min, long max);

    // File dialog; the chosen path, or empty on cancel. style holds
    // wxFD_OPEN or wxFD_SAVE and their flags.
    virtual wxString AskFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                             const wxString& defaultFile, const wxString& wildcard, long style);

    // Message box (wxMessageBox); answers wxOK, wxYES, wxNO or wxCANCEL.
    virtual int Message(const wxString& text, const wxString& caption, long style,
                        wxWindow* parent);

    // Modal run of one of the program's own dialogs; the dialog's return code.
    virtual int ShowModal(wxDialog& dialog);
};

class PopupLayer
{
public:
    virtual ~PopupLayer() = default;
    // Pops up menu over window; selections reach the menu's own handlers.
    virtual void Popup(wxWindow* window, wxMenu* menu);
    // The same at pos, in window's client coordinates.
    virtual void Popup(wxWindow* window, wxMenu* menu, const wxPoint& pos);
    // Pops up menu under a ribbon button (wxRibbonButtonBarEvent::PopupMenu).
    virtual void Popup(wxRibbonButtonBarEvent& event, wxMenu* menu);
    // Pops up menu under a ribbon tool (wxRibbonToolBarEvent::PopupMenu).
    virtual void Popup(wxRibbonToolBarEvent& event, wxMenu* menu);
};

// The layers in force; Set* takes ownership and null restores the default.
Prompter& Prompts();
void SetPrompter(Prompter* prompter);
PopupLayer& Popups();
void SetPopupLayer(PopupLayer* layer);

// The standard "Message" box of the program: OK, centred.
void ShowMessage(const wxString& text, wxWindow* parent = nullptr);
