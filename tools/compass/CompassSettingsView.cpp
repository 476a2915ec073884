/*
 * Shows the compass's settings page, with one section holding the heading-type picker, and redraws
 * the page when the compass posts a change of heading type.
 */
#include "tools/compass/CompassSettingsView.h"

#include "common/NotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"

namespace {

const SettingsPageRegistration pageRegistration("CompassSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<CompassSettingsView>(frame));
});

} // namespace

void CompassSettingsView::initWithFrame(const graphics::Rect& frame) {
    // The base initialisation has to run before shared_from_this is called.
    SettingsRowPage::initWithFrame(frame);
    // The compass chooses magnetic north itself when the place is refused: the row follows.
    std::weak_ptr<CompassSettingsView> weakSelf =
        std::static_pointer_cast<CompassSettingsView>(shared_from_this());
    // The observer holds the page weakly, so a page that has closed is not refreshed or kept
    // alive.
    mHeadingTypeObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyUpdateCompassHeadingType, [weakSelf](const foundation::Notification&) {
            if (auto page = weakSelf.lock())
                page->refreshData();
        });
}

std::vector<SettingsSection> CompassSettingsView::sections() {
    // One section, "Heading", with a single choice row backed by the heading-type picker.
    return {settingsSection("Heading", {choiceRow("Type", PickerCompassHeadingType, "Heading Type")})};
}
