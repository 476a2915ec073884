/*
 * Registers the metronome's settings page by name at static initialisation. Each call of
 * sections() lays out a spacer, the flashing rows and the three beat-sound pickers from the
 * settings as they stand at that moment.
 */
#include "tools/metronome/MetronomeSettingsView.h"

#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "common/Dimens.h"
#include "tools/metronome/MetronomeNotifications.h"
#include "tools/metronome/MetronomeSettings.h"

namespace {

// Constructed before main runs, so the page can be made by its name from any frame.
const SettingsPageRegistration pageRegistration("MetronomeSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<MetronomeSettingsView>(frame));
});

} // namespace

std::vector<SettingsSection> MetronomeSettingsView::sections() {
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};
    std::vector<SettingsRow> flashing = {
        // The screen makes or removes its flash at once; the "Flash on" row follows the switch.
        toggleRow("Enable", kMetronomeFlashEnable).notifying(kNotifyUpdateFlashState).reloadingPage()};
    // Read at each build, so the page reload that the switch asks for adds or drops the "Flash on"
    // row.
    if (settingValue(kMetronomeFlashEnable))
        flashing.push_back(choiceRow("Flash on", PickerMetronomeFlashType, "Flash Type"));
    return {
        spacer,
        settingsSection("Flashing", flashing),
        settingsSection("Metronome Sound", {choiceRow("First Beat", PickerMetronomeSoundFirstBeat, "First Beat"),
                                            choiceRow("Main Beat", PickerMetronomeSoundMainBeat, "Main Beat"),
                                            choiceRow("Subdivision", PickerMetronomeSoundSubBeat, "Subdivision")}),
    };
}
