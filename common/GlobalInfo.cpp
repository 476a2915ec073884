/*
 * Defines the shell's process-wide values with their start-up defaults: LED digits on, pausing in
 * the background, sizes at 0 until set, and the decibel tool as the current one.
 */
#include "common/GlobalInfo.h"

#include "common/ToolHost.h"
#include "common/ToolIndex.h"

std::shared_ptr<ToolHost> gAppDelegate;
bool gUseLedFont = true;
std::string gDigitFontName = "MyLed-Digital";
int gScreenWidth = 0;
int gScreenHeight = 0;
bool gLaunchedInBackground = false;
bool gPauseInBackground = true;
int gCurrentToolIndex = ToolDecibel;
