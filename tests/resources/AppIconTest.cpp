// The application's icon as the build draws it: one square picture for each size that desktops look
// up in the hicolor theme, and nothing else in its folder.
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(AppIcon, EachUsualSizeIsATileWithTheGaugeOnIt) {
    const std::string folder = std::string(METROVA_TEST_BUNDLE) + "/icons";
    std::vector<std::string> expected;
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string name = "metrova_" + std::to_string(n) + ".png";
        expected.push_back(name);
        const graphics::Image icon = graphics::Image::fromFile(folder + "/" + name);
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon.pixelWidth(), n) << name;
        EXPECT_EQ(icon.pixelHeight(), n) << name;
        // Clear round the rounded tile, opaque inside it, and the hub lit in the lower middle.
        EXPECT_EQ(icon.pixel(0, 0) >> 24, 0u) << name;
        EXPECT_EQ(icon.pixel(n / 2, n / 5) >> 24, 0xffu) << name;
        const std::uint32_t hub = icon.pixel(n / 2, n * 318 / 512);
        EXPECT_EQ(hub >> 24, 0xffu) << name;
        EXPECT_GT((hub >> 16) & 0xff, (hub >> 8) & 0xff) << name << ": the hub's red centre";
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(foundation::listFolder(folder), expected);
}

} // namespace
