// The small layer that stands in for what a macOS bundle gives the program:
// where the local directory lies, opening a file or address with the
// desktop's application, and the user's Documents folder.
#pragma once

#include <wx/string.h>

namespace platform
{
// Environment setting that points the local directory at another folder
// (tests, launches outside a bundle). Empty or unset: the bundle rule holds.
extern const char* const kLocalDirVariable; // "CORVALE_LOCAL_DIR"

// The bundle rule: the first "/MacOS/Corvale" of the executable's path
// becomes "/Resources"; a path without it is returned unchanged.
wxString BundleResourcesDir(const wxString& executablePath);

// The local directory for the running program: the override when set,
// otherwise the bundle rule on the executable's path.
wxString LocalDirectory();

// Hands a file or address to the desktop's own application (xdg-open),
// with an argument vector, never through a shell. False when it could not
// be started.
bool OpenWithDesktop(const wxString& pathOrUrl);

// The user's Documents folder (XDG user folders, else the home folder).
wxString DocumentsDir();
}
