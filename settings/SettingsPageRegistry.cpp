#include "settings/SettingsPageRegistry.h"

#include <map>

#include "platform/ui/View.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SettingsView.h"

namespace {

template <class Page> std::shared_ptr<ui::View> make(const graphics::Rect& frame) {
    return ui::View::create<Page>(frame);
}

// Built on first use: registrations run during static initialisation, in no set order. The pages of
// the settings screen's own floor are entered here, the tools' pages register themselves.
std::map<std::string, SettingsPageFactory>& registry() {
    static std::map<std::string, SettingsPageFactory> factories = {
        {"GeneralSettingsView", &make<GeneralSettingsView>},
        {"SettingsView", &make<SettingsView>},
    };
    return factories;
}

} // namespace

void registerSettingsPage(const std::string& className, SettingsPageFactory factory) {
    registry()[className] = std::move(factory);
}

bool isSettingsPageRegistered(const std::string& className) {
    return registry().contains(className);
}

std::shared_ptr<ui::View> createSettingsPage(const std::string& className, const graphics::Rect& frame) {
    auto it = registry().find(className);
    if (it == registry().end() || !it->second)
        return nullptr;
    return it->second(frame);
}
