/*
 * Registers the flashlight's settings page under its name and builds its rows: a spacer, a
 * words-a-minute slider bounded by the Morse speed setting's own limits with one stop per unit,
 * and switches for tone and looping.
 */
#include "tools/flashlight/FlashlightSettingsView.h"

#include "platform/foundation/Localization.h"
#include "common/CommonFunctions.h"
#include "settings/SettingsPageRegistry.h"
#include "common/Dimens.h"
#include "tools/flashlight/FlashlightSettings.h"

namespace {

const SettingsPageRegistration pageRegistration("FlashlightSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<FlashlightSettingsView>(frame));
});

} // namespace

std::string FlashlightSettingsView::speedTitle(double wordsPerMinute) {
    // The "%.f" format shows no decimals, so the title is always a whole number.
    return sliderTitleFormat("%.f")(wordsPerMinute);
}

std::vector<SettingsSection> FlashlightSettingsView::sections() {
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};
    SliderSpec speed;
    speed.setting = kFlashlightMorseSpeed;
    speed.minimum = kFlashlightMorseSpeed.lowest;
    speed.maximum = kFlashlightMorseSpeed.highest;
    speed.stopsPerUnit = 1;
    speed.title = speedTitle;
    speed.layout = SliderLayout::BesideNumber;
    // Static, so the localised header is built on the first call only. The section title points at
    // its c_str, which stays valid for the life of the program.
    static const std::string speedHeader = localizedFormat(
        "%@ (%@)", {foundation::localizedString("Transmission Speed"), foundation::localizedString("Words Per Minute")});
    return {
        spacer,
        settingsSection(speedHeader.c_str(), {sliderRow(speed)}),
        settingsSection("Transmission Sound", {toggleRow("Enable", kFlashlightMorseSound)}),
        settingsSection("Transmission Looping", {toggleRow("Enable", kFlashlightMorseLoop)}),
    };
}
