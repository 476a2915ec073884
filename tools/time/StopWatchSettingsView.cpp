/*
 * Registers the stopwatch's settings page under its name, and builds its only section: one toggle
 * that stores the keep-running setting.
 */
#include "tools/time/StopWatchSettingsView.h"

#include "settings/SettingsPageRegistry.h"
#include "common/SettingsKeys.h"

namespace {

const SettingsPageRegistration settingsPage("StopWatchSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<StopWatchSettingsView>(frame));
});

} // namespace

std::vector<SettingsSection> StopWatchSettingsView::sections() {
    return {settingsSection("Keep Running When App Closed",
                            {toggleRow("Enable", {kSettingStopWatchRetainEnable})})};
}
