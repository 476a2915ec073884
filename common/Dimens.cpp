/*
 * Picks the layout table for the device class, loads it from the app bundle into the shared
 * gDimens dictionary, and reads numbers from it by key.
 */
#include "common/Dimens.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "common/UIDeviceHardware.h"

bool gIsIpad = false;
foundation::Dictionary gDimens;

std::string dimensTableName() {
    // The iPad flag wins over the phone checks, and the Plus model is asked before the plain 6, so
    // each device gets exactly one table.
    if (gIsIpad)
        return "dimens-iPad";
    if (UIDeviceHardware::isIphone6xPlus())
        return "dimens-iPhone6Plus";
    if (UIDeviceHardware::isIphone6x())
        return "dimens-iPhone6";
    return "dimens-iPhone";
}

void loadDimens() {
    // An unreadable or missing file gives an empty dictionary rather than keeping a previous
    // table.
    gDimens = foundation::readDictionaryFile(foundation::Paths::bundleResource(dimensTableName() + ".plist"))
                  .value_or(foundation::Dictionary());
}

int dimensInt(std::string_view key) {
    return gDimens[key].intValue();
}
float dimensFloat(std::string_view key) {
    return gDimens[key].floatValue();
}
