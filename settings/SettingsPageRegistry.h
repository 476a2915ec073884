#pragma once
// Settings pages by class name. The settings screen opens a page from the name a request carries
// ("DecibelSettingsView"); each page registers a factory under its name at start-up (a
// SettingsPageRegistration at namespace scope beside the page), so that a tool's folder adds its page
// without the settings screen knowing it. A name that is not registered makes no page.

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

namespace ui {
class View;
}

using SettingsPageFactory = std::function<std::shared_ptr<ui::View>(const graphics::Rect& frame)>;

// A later registration under the same name replaces the earlier one.
void registerSettingsPage(const std::string& className, SettingsPageFactory factory);
bool isSettingsPageRegistered(const std::string& className);
// The page made with the frame, or null for a name that is not registered.
std::shared_ptr<ui::View> createSettingsPage(const std::string& className, const graphics::Rect& frame);

struct SettingsPageRegistration {
    SettingsPageRegistration(const std::string& className, SettingsPageFactory factory) {
        registerSettingsPage(className, std::move(factory));
    }
};
