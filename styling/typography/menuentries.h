// Building blocks of the typography pop-up menus.
#pragma once

#include <wx/menu.h>

class MyFrame;

// A menu entry with an optional image; an image that did not load leaves
// the entry without one, and so does a check or radio kind (GTK cannot
// show a picture beside a mark).
wxMenuItem* MenuEntry(wxMenu* menu, int id, const wxString& label, const wxString& help,
                      wxItemKind kind, const wxBitmap& image, wxMenu* submenu = nullptr);

// Whether a menu entry of this kind can carry a picture on this platform.
bool MenuShowsImage(wxItemKind kind);

// Binds the selections of any entry of menu to a handler of the main window.
void ConnectMenu(wxMenu* menu, wxObjectEventFunction handler, MyFrame* sink);

// The menu to search for the forms' font entries when an entry of `holder`
// is chosen: its parent menu, or the menu itself at the top.
wxMenu* ChoiceScope(wxObject* holder);
