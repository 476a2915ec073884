// Metrova's own addresses: the store pages are the component identifiers as "appstream:" addresses,
// the identifiers are reverse-DNS names under the project's own made-up domain, and opening goes
// through the application's URL opener, which may refuse.
#include "common/ProductLinks.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/SharedInstance.h"
#include "tests/support/RecordingUrlOpener.h"

namespace {

using testing_support::RecordingUrlOpener;

TEST(ProductLinks, StorePagesAreAppStreamAddressesOfOurOwnComponents) {
    EXPECT_EQ(storePageAddress(kApplicationComponentId), "appstream:example.metrova.Metrova");
    EXPECT_EQ(storePageAddress(kSuccessorComponentId), "appstream:example.metrova.Metrova2");
    EXPECT_EQ(kMakerProfileAddress, "https://metrova.example/maker");
    // What AppStream and the desktop entry's file name accept: lower-case domain parts, a name of
    // letters and digits, no part that starts with a digit.
    const std::regex componentId(R"([a-z][a-z0-9]*(\.[a-z][a-z0-9]*)+\.[A-Za-z][A-Za-z0-9]*)");
    for (std::string_view id : {kApplicationComponentId, kSuccessorComponentId}) {
        EXPECT_TRUE(std::regex_match(std::string(id), componentId)) << id;
        EXPECT_EQ(id.rfind("example.metrova.", 0), 0u) << id;
    }
    EXPECT_NE(kApplicationComponentId, kSuccessorComponentId);
}

TEST(ProductLinks, PagesOpenThroughTheApplicationsOpener) {
    foundation::resetSharedInstances();
    auto opener = std::make_shared<RecordingUrlOpener>();
    ui::Application::shared().setUrlOpener(opener);
    EXPECT_TRUE(openStoreReviewPage(kSuccessorComponentId));
    openMakerProfile();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"appstream:example.metrova.Metrova2",
                                                        "https://metrova.example/maker"}));

    // A desktop that cannot open the address: the caller hears so, and nothing is opened.
    auto refusing = std::make_shared<RecordingUrlOpener>(true);
    ui::Application::shared().setUrlOpener(refusing);
    EXPECT_FALSE(openStoreReviewPage(kApplicationComponentId));
    EXPECT_TRUE(refusing->opened.empty());
    foundation::resetSharedInstances();
}

} // namespace
