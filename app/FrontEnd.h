#pragma once
// The choice of front end and the whole run: the SDL window when there is a display and --headless
// is not given, otherwise the headless runner; an input script drives either.

#include "app/AppHost.h"
#include "app/Options.h"

// Runs the application that the host provides; returns the exit status: 0 after a normal end, 1 when
// the run failed, 2 for a wrong command line or script.
int runFrontEnd(const Options& options, AppHost& host);

// Whether a window can be shown: a display is named, or SDL is told which video driver to use.
bool displayAvailable();
