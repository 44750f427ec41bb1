/*
 * Each call opens its own connection to the display that $DISPLAY names and closes it through
 * DisplayPtr. FrontWindow walks the root's children from the top of the stack down and takes the
 * first viewable one whose _NET_WM_PID equals pid. Focus then gives that window the input focus.
 * FocusRootAndMovePointerAway puts the focus on the root and the pointer at 0,0.
 */
#include "tests/support/xfocus.h"

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

bool OwnedBy(Display* display, Window window, pid_t pid)
{
    static const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) != Success)
        return false;
    // The property must be exactly one 32-bit CARDINAL; Xlib hands format-32 items back as
    // unsigned long, hence the cast.
    const bool owned = data && format == 32 && items == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data)
        XFree(data);
    return owned;
}

// Children of the root come in stacking order, bottom first.
Window FrontWindow(Display* display, pid_t pid)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window front = 0;
    // Counts down from count to 0, and the !front test stops at the first match, which is the
    // topmost.
    for (unsigned int i = count; i-- > 0 && !front;)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && OwnedBy(display, children[i], pid))
            front = children[i];
    }
    if (children)
        XFree(children);
    return front;
}

Window Focus(Display* display, pid_t pid)
{
    const Window window = FrontWindow(display, pid);
    if (!window)
        return 0;
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    // XSync makes the focus change reach the server before the connection closes and the caller
    // sends keys.
    XSync(display, False);
    return window;
}
} // namespace

bool FocusFrontWindowOf(pid_t pid)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    return display && Focus(display.get(), pid);
}

void FocusRootAndMovePointerAway()
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return;
    const Window root = DefaultRootWindow(display.get());
    XSetInputFocus(display.get(), root, RevertToPointerRoot, CurrentTime);
    XWarpPointer(display.get(), None, root, 0, 0, 0, 0, 0, 0);
    XSync(display.get(), False);
}
