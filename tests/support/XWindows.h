#pragma once
// Looking at an X server's windows from a connection of one's own (the tests, the frame counter).
// Include last: Xlib's macros (None, Bool, Status) clash with names in other headers.

#include <X11/Xlib.h>

namespace testing_support {

// The first top-level window that is shown (the test's server has no window manager), or 0.
inline ::Window shownTopLevelWindow(Display* display) {
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, shown = 0;
    unsigned count = 0;
    XSync(display, False);
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            shown = children[i];
    }
    if (children)
        XFree(children);
    return shown;
}

} // namespace testing_support
