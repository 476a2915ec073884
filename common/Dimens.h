#pragma once
// The layout numbers of the device class, read by every view from `gDimens`, and the launch-time
// iPad flag that decides which table is loaded.

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

// Set once at launch from UIDeviceHardware::isIpad().
extern bool gIsIpad;
// Loaded once by loadDimens(); empty when the table is missing or unreadable.
extern foundation::Dictionary gDimens;

// "dimens-iPad", "dimens-iPhone6Plus", "dimens-iPhone6" or "dimens-iPhone", in that order of choice.
std::string dimensTableName();
// The application delegate's loadDimens: reads the table of the device class into gDimens.
void loadDimens();

// A layout number by key; an absent key reads 0. Pass the key as a string literal so that the bundle
// audit finds it (a key built at run time must be listed beside the call in a comment that begins
// "layout-keys:").
int dimensInt(std::string_view key);
float dimensFloat(std::string_view key);
