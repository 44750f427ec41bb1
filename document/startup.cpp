// The start-up dialogue: the notifications check, then the welcome dialog,
// whose choice decides what the user works on first.
#include "app/corvale.h"

#include <wx/app.h>

#include "app/prompts.h"
#include "document/vorndialog.h"

void MyFrame::OpenTopDialog()
{
    GetNotifications();
    // The notifications check may have handed an installer to the system and
    // closed this window; a welcome dialog over it would outlive it.
    if (IsClosing())
        return;

    TopDialog dialog;
    dialog.SetLocalDirUsed(GetLocalDirUsed());
    dialog.Create(this, wxID_ANY, m_appTitle, wxDefaultPosition, wxSize(600, 800),
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    if (Prompts().ShowModal(dialog) != wxID_OK)
    {
        // Leaving the welcome dialog ends the program; nothing is asked.
        Close(true);
        return;
    }

    if (dialog.GetFile())
    {
        OpenFileAction(dialog.GetTestVar());
        return;
    }

    if (StartNewTheme(dialog.GetTestVar(), dialog.GetDemoDirVar(), dialog.GetExportDirVar(),
                      dialog.GetExportProfileVar(), dialog.GetCssContentVar()))
        reloadURI();
}
