// send_escape <pid>: presses Escape in the frontmost window of a process on
// $DISPLAY, for the shell tests. Exit status 1 when it shows no window.
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/uiaction.h>

#include "tests/support/xfocus.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: send_escape <pid>\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    // The key goes through the X test extension, as a keyboard's would;
    // GTK ignores key events that another client merely sends.
    if (!wxEntryStart(argc, argv))
        return 2;
    int status = 1;
    if (FocusFrontWindowOf(pid))
    {
        wxUIActionSimulator().Char(WXK_ESCAPE);
        status = 0;
    }
    wxEntryCleanup();
    return status;
}
