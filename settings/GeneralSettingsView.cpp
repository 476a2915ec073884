/*
 * Lists the general page's three sections. The auto-lock toggle's follow-up action reads the
 * stored switch and applies it to the application's idle timer.
 */
#include "settings/GeneralSettingsView.h"

#include "platform/ui/Application.h"
#include "common/SettingsKeys.h"

std::vector<SettingsSection> GeneralSettingsView::sections() {
    return {
        settingsSection("Sound FX", {interfaceSoundsRow()}),
        settingsSection("Help", {helpRow()}),
        settingsSection("Auto-lock Screen",
                        {toggleRow("Disable", {kGeneralAutoLockScreenDisable}).thenRun([] {
                            ui::Application::shared().setIdleTimerDisabled(
                                settingValue(BoolSetting{kGeneralAutoLockScreenDisable}));
                        })}),
    };
}
