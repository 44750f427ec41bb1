#include "app/myapp.h"

#include <cstdlib>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/socket.h>
#include <wx/splash.h>

#include "app/corvale.h"
#include "app/imagehandlers.h"
#include "platform/platform.h"

bool MyApp::OnInit()
{
    m_checker = new wxSingleInstanceChecker;
    if (m_checker->IsAnotherRunning())
    {
        // Straight to stderr: a modal box would leave a second, windowless
        // process waiting on a click.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxLogError(_("This program is already running."));
        delete m_checker;
        m_checker = nullptr;
        return false;
    }

    wxSocketBase::Initialize();
    wxImage::AddHandler(new wxPNGHandler);

    // A missing or refused image means no splash, never a message.
    const wxBitmap bitmap =
        ReadOutsideBitmap(platform::LocalDirectory() + "/resources/splashscreen.png");
    if (bitmap.IsOk())
    {
        wxSplashScreen* splash =
            new wxSplashScreen(bitmap, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 6000, nullptr, -1,
                               wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP);
        splash->SetLabel(_("Loading..."));
    }
    // Paints the splash before the long start. No window of ours exists
    // yet, so no handler of ours can be entered from this loop.
    wxYield();

    if (!wxAppConsoleBase::OnInit())
        return false;

    // The web view draws into the window itself rather than through a
    // compositor of its own, so the export's picture can be drawn from it
    // (before the web engine starts; a setting the user made stands).
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    MyFrame* frame = new MyFrame();
    frame->Show(true);
    return true;
}

int MyApp::OnExit()
{
    delete m_checker;
    m_checker = nullptr;
    return 0;
}
