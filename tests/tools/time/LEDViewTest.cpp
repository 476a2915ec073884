/*
 * Tests the LED time display: how LEDDigitStrip cuts a strip image into equal cells, how LEDView
 * shows a time with the pictures of its eight digits, turns off and on again, and lays out its
 * four digit pairs and three separators, and how TimerLEDView blinks and places its arrows. The
 * fixture's shown() reads the displayed digits back by matching each digit view's image surface
 * against the view's ten digit images, so the tests check what is drawn. The pixel tests build
 * images from colour rows, or load the stopwatch strip image by name on two device classes.
 */
#include "tests/common/PopupKitFixture.h"

#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/LEDDigitStrip.h"
#include "tests/support/Pixels.h"
#include "tools/time/LEDView.h"

#include <cmath>

using graphics::Rect;
using namespace testsupport;

namespace {

class LEDViewTest : public PopupKitTest {
protected:
    // The digits shown, as a string like "01020599"; '?' for a picture that is no digit.
    static std::string shown(const LEDView& led) {
        std::string digits;
        for (const auto& pair : led.digitViews())
            for (const auto& view : pair) {
                // '?' marks a picture outside the ten digit images, so any such picture makes the
                // comparison fail.
                char c = '?';
                for (int d = 0; d < 10; ++d)
                    if (view->image().image.surface() == led.digitImages()[size_t(d)].surface())
                        c = char('0' + d);
                digits += c;
            }
        return digits;
    }
};

TEST(LEDDigitStripTest, CutsEqualCellsFromLeftToRight) {
    // Five cells of 3 pixels, each its own colour, at scale 1; then the same strip cut into 2 cells
    // of 7.5 points.
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite, kBlack};
    // Each row is 15 pixels in five runs of 3, one colour per run; two equal rows make a 15 by 2
    // image.
    std::vector<uint32_t> row;
    for (uint32_t c : colours)
        row.insert(row.end(), 3, c);
    const graphics::Image strip = imageFromPixels({row, row});
    const auto cells = LEDDigitStrip::cutCells(strip, 5);
    ASSERT_EQ(cells.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cells[i].size(), (graphics::Size{3, 2}));
        // The centre pixel of cell i, at x 1.5, must equal the strip pixel at 3i + 1.5, which
        // shows the cells run left to right with no shift.
        EXPECT_EQ(CS_Extensions::pixelColorAtPoint(cells[i], {1.5, 1}),
                  CS_Extensions::pixelColorAtPoint(strip, {3 * double(i) + 1.5, 1}));
    }
    // 15 pixels cut into 2 cells gives 7.5 points per cell, so widths are not rounded.
    EXPECT_EQ(LEDDigitStrip::cutCells(strip, 2)[1].size(), (graphics::Size{7.5, 2}));
    // An empty image, or a cell count of 0, gives no cells.
    EXPECT_TRUE(LEDDigitStrip::cutCells({}, 5).empty());
    EXPECT_TRUE(LEDDigitStrip::cutCells(strip, 0).empty());
}

TEST_F(LEDViewTest, ShowsHoursMinutesSecondsAndCutHundredths) {
    auto led = ui::View::create<LEDView>({0, 0, 300, 60});
    struct Case {
        double t;
        const char* digits;
    };
    // Hundredths are cut, not rounded: 3725.999 shows 01:02:05.99, and the two cases just under
    // 360000 differ only in their last digit.
    const Case cases[] = {
        {3725.999, "01020599"},
        {0, "00000000"},
        {360000 - 0.005, "99595999"},
        {360000 - 0.01, "99595998"},
        {59.5, "00005950"},
        {3600, "01000000"},
        {360000 + 7200, "99000000"} /* beyond the range: no picture outside the ten digits */,
    };
    for (const Case& c : cases) {
        led->setTime(c.t);
        EXPECT_EQ(shown(*led), c.digits) << c.t;
    }
}

TEST_F(LEDViewTest, TurnsOffToTheUnlitEightsAndBackWithoutLosingTheTime) {
    auto led = ui::View::create<LEDView>({0, 0, 300, 60});
    // The time set while off is kept: after turnOn, 62.5 seconds shows as 00:01:02.50, and the
    // separators return from alpha 0.25 to 1.
    led->turnOff();
    led->setTime(62.5);
    for (const auto& pair : led->digitViews())
        for (const auto& view : pair)
            EXPECT_TRUE(view->isHidden());
    EXPECT_DOUBLE_EQ(led->colonViews()[0]->alpha(), 0.25);
    led->turnOn();
    EXPECT_EQ(shown(*led), "00010250");
    EXPECT_FALSE(led->digitViews()[3][1]->isHidden());
    EXPECT_DOUBLE_EQ(led->colonViews()[2]->alpha(), 1.0);
}

TEST_F(LEDViewTest, PlacesPairsWithOverlapsAndSeparatorsBetweenThem) {
    for (int type : {0, 1}) {
        auto led = std::make_shared<LEDView>();
        // Type 0 must use the stopwatch overlap dimension and type 1 the timer one.
        led->initWithFrameAndType({}, type);
        const auto& d = led->digitViews();
        const double w = d[0][0]->frame().width(), ov = led->getOverlapWidth();
        ASSERT_GT(w, ov);
        EXPECT_EQ(ov, type == 0 ? dimensInt("STOPWATCH_LED_NUMBER_OVERLAP_SIZE")
                                : dimensInt("TIMER_LED_NUMBER_OVERLAP_SIZE"));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(d[size_t(i)][size_t(j)]->frame().minX(),
                          std::trunc(i * (2 * w - 1.5 * ov) + j * (w - ov)));
        // The fit size reaches the right edge of the last digit and has the height of one digit.
        EXPECT_EQ(led->getFitSize(), (graphics::Size{std::trunc(d[3][1]->frame().maxX()),
                                                     std::trunc(d[0][0]->frame().height())}));
        for (size_t k = 0; k < 3; ++k) {
            const Rect sep = led->colonViews()[k]->frame();
            // Separator k must be centred, within half a point, in the gap between pair k's second
            // digit and pair k+1's first, with its bottom level with the digits' bottom.
            EXPECT_NEAR(sep.midX(), (d[k][1]->frame().maxX() + d[k + 1][0]->frame().minX()) / 2, 0.5);
            EXPECT_EQ(sep.maxY(), d[0][0]->frame().maxY());
        }
    }
}

TEST_F(LEDViewTest, StripsCarryLitDigitsOverAFaintEight) {
    for (const char* device : {"iphone", "iphone6plus"}) {
        useDevice(device);
        auto led = ui::View::create<LEDView>({0, 0, 300, 60});
        // The lit 8 and the unlit one share their segments: where one inks, so does the other, dimly.
        auto ink = [](const graphics::Image& image) {
            double sum = 0;
            for (int y = 0; y < image.pixelHeight(); ++y)
                for (int x = 0; x < image.pixelWidth(); ++x)
                    sum += image.pixel(x, y) >> 24;
            return sum;
        };
        const auto cells = LEDDigitStrip::cutCells(CS_Extensions::imageWithName("stopwatch_digits.png"),
                                                   LEDDigitStrip::kStopwatchCellCount);
        ASSERT_EQ(cells.size(), 15u) << device;
        // The unlit eight must carry some ink, but less than a quarter of the lit eight's.
        const double lit8 = ink(cells[8]), unlit8 = ink(cells[LEDDigitStrip::kUnlitEightCell]);
        EXPECT_GT(unlit8, 0) << device;
        EXPECT_GT(lit8, 4 * unlit8) << device;
        // A lit 1 must have less ink than a lit 8.
        EXPECT_LT(ink(cells[1]), ink(cells[8])) << device;
        EXPECT_GT(ink(cells[LEDDigitStrip::kColonCell]), 0) << device;
    }
}

TEST_F(LEDViewTest, TimerArrowsBlinkPerUnitUntilStopped) {
    auto led = ui::View::create<TimerLEDView>({0, 0, 300, 80});
    root->addSubview(led);
    const auto& arrows = led->arrowViews();
    auto flips = [&](int unit) {
        int changes = 0;
        // Highlight changes are counted over eight steps of 0.04 s (0.32 s in all), and at each
        // step a unit's two arrows must match.
        bool last = arrows[size_t(unit)][0]->isHighlighted();
        for (int i = 0; i < 8; ++i) {
            advance(0.04);
            EXPECT_EQ(arrows[size_t(unit)][0]->isHighlighted(), arrows[size_t(unit)][1]->isHighlighted());
            changes += arrows[size_t(unit)][0]->isHighlighted() != last;
            last = arrows[size_t(unit)][0]->isHighlighted();
        }
        return changes;
    };
    led->startAnimate(5); // clamped to the seconds
    EXPECT_TRUE(led->isAnimating(2));
    // Unit 2 must change at least three times in 0.32 s, while unit 0 does not change at all.
    EXPECT_GE(flips(2), 3);
    EXPECT_EQ(flips(0), 0);
    led->startAnimate(2);  // already blinking: nothing new
    // Starting a unit that already blinks, or stopping an out-of-range unit, must leave unit 2
    // blinking.
    led->stopAnimation(5); // ignored
    EXPECT_TRUE(led->isAnimating(2));
    led->stopAnimation(2);
    EXPECT_EQ(flips(2), 0);
    // Stopping leaves the arrows unhighlighted.
    EXPECT_FALSE(arrows[2][0]->isHighlighted());

    // Up arrows sit above their pair and lean right; down arrows below, leaning left.
    const Rect tens = led->digitViews()[1][0]->frame();
    // The up arrow's top lies its whole-point height above the tens digit; with a height of 12.5,
    // it starts 12 points above the digits and overlaps them by 0.5.
    EXPECT_EQ(arrows[1][0]->frame().maxY(),
              tens.minY() + (arrows[1][0]->frame().height() - int(arrows[1][0]->frame().height())));
    EXPECT_EQ(arrows[1][1]->frame().minY(), tens.maxY());
    EXPECT_GT(arrows[1][0]->frame().minX(), arrows[1][1]->frame().minX());
    // getRightOfUnit(1) is the centre x of separator 1, cut to an int, and unit 3 gives 0.
    EXPECT_EQ(led->getRightOfUnit(1), int(led->colonViews()[1]->frame().midX()));
    EXPECT_EQ(led->getRightOfUnit(3), 0);
}

} // namespace
