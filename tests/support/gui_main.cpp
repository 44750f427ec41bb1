// Entry of the tests that need a real window: starts the toolkit without
// an event loop of its own, makes every assert a test failure and sends the
// log to stderr, so nothing modal can hang a headless run.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "assert in " << func << ": " << cond << " " << msg;
}
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Every main window fetches the notifications feed at start; tests
    // never reach the network: a closed local port unless a test serves one.
    setenv("CORVALE_FEED_URL", "http://127.0.0.1:9/corvale_notifications.xml", 0);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
