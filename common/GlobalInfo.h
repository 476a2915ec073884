#pragma once
// Process-wide values the shell sets during start-up and that tools read.

#include <string>

extern bool gUseLedFont;
extern std::string gDigitFontName;
extern int gScreenWidth;
extern int gScreenHeight;
// Started by the paired watch, in the background.
extern bool gLaunchedInBackground;
// Whether going to the background pauses the tool (a watch that reads the meter keeps it running).
extern bool gPauseInBackground;
// The tool on screen, or ToolSettings while the settings screen is up.
extern int gCurrentToolIndex;
