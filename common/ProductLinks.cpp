/*
 * Builds store-page addresses from component identifiers and hands them, or the maker's profile,
 * to the application to open.
 */
#include "common/ProductLinks.h"

#include "platform/ui/Application.h"

std::string storePageAddress(std::string_view componentId) {
    return "appstream:" + std::string(componentId);
}

bool openStoreReviewPage(std::string_view componentId) {
    const std::string address = storePageAddress(componentId);
    auto& application = ui::Application::shared();
    // Checked first so an address that cannot be opened returns false.
    if (!application.canOpenURL(address))
        return false;
    application.openURL(address);
    return true;
}

void openMakerProfile() {
    ui::Application::shared().openURL(std::string(kMakerProfileAddress));
}
