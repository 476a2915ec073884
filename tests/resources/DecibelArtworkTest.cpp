// The meter's own artwork as the build draws it: the start/stop hub's metal cap in both states and
// pictures, and the glow behind the gauge's scale.
#include "platform/device/DeviceProfile.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/UIDeviceHardware.h"
#include "tools/decibel/DecibelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using graphics::Image;
using graphics::Point;

namespace {

class DecibelArtworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = device::DeviceProfile::current();
        mSavedIpad = gIsIpad;
        device::DeviceProfile::setCurrent("iphone6");
        gIsIpad = UIDeviceHardware::isIpad();
    }
    void TearDown() override {
        device::DeviceProfile::setCurrent(mSaved);
        gIsIpad = mSavedIpad;
    }
    static uint32_t at(const Image& image, Point p) {
        return image.pixel(int(p.x * image.scale()), int(p.y * image.scale()));
    }
    device::DeviceProfile mSaved;
    bool mSavedIpad = false;
};

// The hub is 64 points wide; each state is a 64-point square, the pressed one below the normal one.
// Its cap is an opaque metal disc: a rim 5 points wide round a darker face, the glyph in the middle.
TEST_F(DecibelArtworkTest, TheHubHasItsMetalCapInEveryState) {
    for (const char* name : {"decibel_button_start.png", "decibel_button_stop.png"}) {
        const Image hub = CS_Extensions::loadImageWithName(name);
        ASSERT_TRUE(hub) << name;
        for (double top : {0.0, 64.0}) {
            // Rim and face, above, left and right of the glyph.
            for (Point p : {Point{32, top + 4}, Point{5, top + 32}, Point{59, top + 32}, Point{32, top + 12},
                            Point{14, top + 32}}) {
                const uint32_t pixel = at(hub, p);
                EXPECT_EQ(pixel >> 24, 0xffu) << name << " at " << p.x << "," << p.y;
                const unsigned r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
                // Grey metal: neither black shadow nor a coloured glyph.
                EXPECT_GT(g, 0x25u) << name << " at " << p.x << "," << p.y;
                EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 0x20u) << name;
            }
            // The corners of the square stay clear.
            EXPECT_EQ(at(hub, {1, top + 1}) >> 24, 0u) << name;
        }
    }
}

// The glow lies in the upper half disc about the needle's pivot (the bottom middle of the gauge),
// faint between the "dB" and the ticks.
TEST_F(DecibelArtworkTest, TheGaugesGlowLiesBehindTheScale) {
    const Image gauge = CS_Extensions::loadImageWithName("decibel_gauge.png");
    ASSERT_TRUE(gauge);
    for (Point p : {Point{145, 62}, Point{65, 100}, Point{225, 100}})
        EXPECT_GT(at(gauge, p) >> 24, 0u) << p.x << "," << p.y;
}

// The needle must point at the mark of the level it shows: every 10 dB the scale has a long tick
// exactly where the meter turns the needle, and a level 1 dB away has no tick (ticks are 2 dB apart).
TEST_F(DecibelArtworkTest, TheScalesTicksLieWhereTheNeedlePoints) {
    const Image gauge = CS_Extensions::loadImageWithName("decibel_gauge.png");
    ASSERT_TRUE(gauge);
    // The needle turns about the bottom middle of the 290 x 180 gauge; long ticks run 124 to 139
    // points from there, short ones from 130.
    const Point pivot{145, 180};
    const auto onDial = [&](double radius, double angle) {
        return Point{pivot.x + radius * std::sin(angle), pivot.y - radius * std::cos(angle)};
    };
    for (int level = 0; level <= 110; level += 10) {
        const Point tick = onDial(127, DecibelView::needleAngle(level));
        EXPECT_GT(at(gauge, tick) >> 24, 0xc0u) << level << " dB";
        const Point beside = onDial(127, DecibelView::needleAngle(level + 1));
        EXPECT_LT(at(gauge, beside) >> 24, 0x40u) << level + 1 << " dB";
    }
}

} // namespace

namespace {

// The camera-mode button is a line drawing in one light ink, the bump on the body's top included: no
// pixel of it is dark, in either state.
TEST_F(DecibelArtworkTest, TheCameraButtonIsDrawnInItsInkOnly) {
    const Image button = CS_Extensions::loadImageWithName("button_sonoshot.png");
    ASSERT_TRUE(button);
    int inked = 0;
    for (int y = 0; y < button.pixelHeight(); ++y)
        for (int x = 0; x < button.pixelWidth(); ++x) {
            const uint32_t pixel = button.pixel(x, y);
            const unsigned a = pixel >> 24;
            if (a < 0x80)
                continue;
            ++inked;
            const unsigned darkest = std::min({pixel >> 16 & 0xff, pixel >> 8 & 0xff, pixel & 0xff});
            EXPECT_GE(darkest, a * 2 / 5) << "a dark pixel at " << x << "," << y;
        }
    EXPECT_GT(inked, 100);
}

} // namespace
