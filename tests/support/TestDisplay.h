#pragma once
// An X server of a test's own, for the tests that look at windows through a connection of their own.
// Include last: Xlib's macros (None, Bool, Status) clash with names in other headers.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"

#include <X11/Xlib.h>

namespace testing_support {

// Starts the server in `server` and opens a connection to it in `display`, its name in `name`; leaves
// `display` null where the test cannot have one: skipped without Xvfb, failed when it does not start.
inline void openTestDisplay(Child& server, std::string& name, Display*& display) {
    display = nullptr;
    if (!xvfbInstalled())
        GTEST_SKIP() << "no Xvfb (package xvfb)";
    const int number = startXvfb(server);
    ASSERT_GE(number, 0) << "Xvfb could not be started";
    name = ":" + std::to_string(number);
    display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr) << "no connection to Xvfb";
}

} // namespace testing_support
