/*
 * Defines the process-wide globals and their start values: no host yet, LED font on, decibel tool
 * current.
 */
#include "sources/Common/GlobalInfo.h"

#include "sources/Common/ToolHost.h"
#include "sources/Common/ToolIndex.h"

std::shared_ptr<ToolHost> gAppDelegate;
bool gUseLedFont = true;
std::string gDigitFontName = "MyLed-Digital";
int gScreenWidth = 0;
int gScreenHeight = 0;
bool gLaunchedInBackground = false;
bool gPauseInBackground = true;
int gCurrentToolIndex = ToolDecibel;
