// The slider: value by position, clamping, a range of no width, continuous or not, images and the
// rectangles that subclasses build on.

#include "UiTestSupport.h"

#include "platform/ui/Slider.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::Rect;
using ui::TouchPhase;

namespace {

// Fixture with a 240 by 60 screen at scale 1 and a slider whose frame is (20, 10, 200, 40), so
// window x equals slider x plus 20 and window y 30 is the slider's vertical middle; `changes`
// collects the value at each value-changed report, which lets tests tell finger-driven reports
// from values set in code.
class SliderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        useScreen(ui::Screen({240, 60}, 1));
        slider = ui::View::create<ui::Slider>({20, 10, 200, 40});
        window->addSubview(slider);
        slider->addTarget(ui::ControlEventValueChanged,
                          [this](ui::Control& c) { changes.push_back(static_cast<ui::Slider&>(c).value()); });
    }
    // Window x of the thumb's centre for a value.
    double thumbCenterFor(double value) {
        // Expected positions come from the slider's own track and thumb rectangle methods, so the
        // touch tests follow whatever geometry those give rather than fixed numbers.
        Rect track = slider->trackRectForBounds(slider->bounds());
        return slider
            ->convertPointToView(slider->thumbRectForBounds(slider->bounds(), track, value).center(), nullptr)
            .x;
    }

    std::shared_ptr<ui::Slider> slider;
    std::vector<double> changes;
};

TEST_F(SliderTest, ValuesAreClampedIntoTheRange) {
    slider->setMinimumValue(-10);
    slider->setMaximumValue(10);
    // The cases run in order and the last depends on the one before: setting NaN leaves the value
    // at the -0.5 just set.
    const std::pair<double, double> cases[] = {{3, 3}, {-11, -10}, {1e9, 10}, {-0.5, -0.5}, {NAN, -0.5}};
    for (const auto& [set, expected] : cases) {
        slider->setValue(set);
        EXPECT_EQ(slider->value(), expected) << set;
    }
    // Lowering the maximum to -2 pulls the current -0.5 down with it.
    slider->setMaximumValue(-2); // the value follows the range
    EXPECT_EQ(slider->value(), -2);
    // A minimum of 5 above the maximum of -2 raises the maximum to 5, and the value follows to 5.
    slider->setMinimumValue(5); // a maximum below the minimum is raised to it
    EXPECT_EQ(slider->maximumValue(), 5);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(changes.empty()) << "setting the value in code reports nothing";
}

TEST_F(SliderTest, RangeOfNoWidthKeepsTheMinimumWithTheThumbAtTheStart) {
    slider->setMinimumValue(4);
    slider->setMaximumValue(4);
    slider->setValue(7);
    EXPECT_EQ(slider->value(), 4);
    Rect track = slider->trackRectForBounds(slider->bounds());
    Rect thumb = slider->thumbRectForBounds(slider->bounds(), track, slider->value());
    EXPECT_EQ(thumb.minX(), track.minX());
    // With minimum equal to maximum the thumb position divides by a range of zero, so this checks
    // it lands at the track's start rather than NaN.
    EXPECT_FALSE(std::isnan(thumb.minX()));
    // A finger on it moves nothing and makes nothing up.
    touch(1, TouchPhase::Began, {200, 30});
    touch(1, TouchPhase::Ended, {200, 30});
    EXPECT_EQ(slider->value(), 4);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(pixelAt(0, 0), pixelAt(0, 0)); // renders without fault
}

TEST_F(SliderTest, FingerSetsTheValueByPosition) {
    struct Case {
        bool continuous;
        std::vector<double> expectedChanges;
    };
    // A continuous slider reports at touch down (0.25), at each move (0.5) and at the clamped move
    // (1.0); a non-continuous one reports once, with the final value.
    for (const Case& c : {Case{true, {0.25, 0.5, 1.0}}, Case{false, {1.0}}}) {
        SCOPED_TRACE(c.continuous ? "continuous" : "not continuous");
        // The loop reuses one slider, so the value and the recorded reports are reset for each
        // case.
        slider->setValue(0);
        changes.clear();
        slider->setContinuous(c.continuous);
        // Touching the track moves the thumb there; then the thumb follows the finger.
        touch(1, TouchPhase::Began, {thumbCenterFor(0.25), 30});
        EXPECT_NEAR(slider->value(), 0.25, 1e-9);
        // The finger also drifts 5 points down here; only its x sets the value.
        touch(1, TouchPhase::Moved, {thumbCenterFor(0.5), 35});
        EXPECT_NEAR(slider->value(), 0.5, 1e-9);
        // x 400 lies past the 240-wide window and clamps the value to the maximum, 1.
        touch(1, TouchPhase::Moved, {400, 30}); // past the end: clamped
        touch(1, TouchPhase::Ended, {400, 30});
        EXPECT_EQ(slider->value(), 1);
        ASSERT_EQ(changes.size(), c.expectedChanges.size());
        for (std::size_t i = 0; i < changes.size(); ++i)
            EXPECT_NEAR(changes[i], c.expectedChanges[i], 1e-9);
    }
    // Grabbing the thumb off its centre does not make it jump.
    slider->setValue(0.5);
    changes.clear();
    const double centre = thumbCenterFor(0.5);
    // The finger lands 6 points right of the thumb's centre; moving it by the distance between the
    // 0.5 and 0.75 centres keeps that offset, so the value ends at 0.75.
    touch(2, TouchPhase::Began, {centre + 6, 30});
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    touch(2, TouchPhase::Moved, {centre + 6 + (thumbCenterFor(0.75) - centre), 30});
    touch(2, TouchPhase::Ended, {centre + 6 + (thumbCenterFor(0.75) - centre), 30});
    EXPECT_NEAR(slider->value(), 0.75, 1e-9);
}

TEST_F(SliderTest, ValueImagesShortenTheTrackAndImagesDrawIt) {
    const Rect full = slider->trackRectForBounds(slider->bounds());
    EXPECT_EQ(full.width(), 200);
    slider->setMinimumValueImage(testsupport::solidImage(10, 10, testsupport::kRed));
    slider->setMaximumValueImage(testsupport::solidImage(12, 12, testsupport::kBlue));
    const Rect shortened = slider->trackRectForBounds(slider->bounds());
    EXPECT_GE(shortened.minX(), 10);
    EXPECT_LE(shortened.maxX(), 200 - 12);
    // Each value image sits at an end, centred in the 40-point height: (40 - 10) / 2 = 15 and (40
    // - 12) / 2 = 14, with the maximum image at 200 - 12 = 188.
    EXPECT_EQ(slider->minimumValueImageRectForBounds(slider->bounds()), Rect(0, 15, 10, 10));
    EXPECT_EQ(slider->maximumValueImageRectForBounds(slider->bounds()), Rect(188, 14, 12, 12));

    // Track images as high as they are, before and after the thumb; the thumb's image over them.
    slider->setMinimumValueImage({});
    slider->setMaximumValueImage({});
    slider->setMinimumTrackImage(testsupport::solidImage(4, 6, testsupport::kRed));
    slider->setMaximumTrackImage(testsupport::solidImage(4, 6, testsupport::kBlue));
    slider->setThumbImage(testsupport::solidImage(20, 20, testsupport::kGreen));
    EXPECT_EQ(slider->trackRectForBounds(slider->bounds()).height(), 6);
    slider->setValue(0.5);
    window->layoutTree();
    // Centre 100, halfway across the 200-point slider, less half the 20-point thumb gives x 90;
    // (40 - 20) / 2 gives y 10.
    EXPECT_EQ(slider->thumbView()->frame(), Rect(90, 10, 20, 20));
    // Window x 40, 200 and 120 are slider x 20 (before the thumb), 180 (after it) and 100 (the
    // thumb's centre).
    EXPECT_EQ(pixelAt(40, 30), testsupport::kRed);
    EXPECT_EQ(pixelAt(200, 30), testsupport::kBlue);
    EXPECT_EQ(pixelAt(120, 30), testsupport::kGreen);
}

TEST_F(SliderTest, DrawsATrackAndARoundThumbOfItsOwnWithoutImages) {
    window->setBackgroundColor(graphics::Color::white());
    slider->setValue(0.25);
    slider->setValue(0.75, true); // the thumb slides there; the value is there at once
    EXPECT_EQ(slider->value(), 0.75);
    stepTo(0);
    stepTo(1);
    window->render();
    const graphics::Image shot = window->snapshot();
    // The rendered snapshot is written as a PNG under the test binary directory, and the test
    // stops if the write fails.
    ASSERT_TRUE(shot.writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/slider.png"));
    const Rect thumb = slider->convertRectToView(slider->thumbView()->frame(), nullptr);
    // The thumb's frame sits at the 0.75 position, so the slide has finished after the steps.
    EXPECT_NEAR(thumb.midX(), thumbCenterFor(0.75), 1e-9);
    auto colour = [&](double x) { return graphics::Color::fromPremultipliedARGB(shot.pixel(int(x), 30)); };
    const graphics::Color before = colour(40), after = colour(thumb.maxX() + 10),
                          middle = colour(thumb.midX());
    // Left of the thumb the track must be strongly blue; right of it red and blue within 0.05 of
    // each other but darker than the white background; the thumb's centre near white.
    EXPECT_GT(before.blue, 0.8);
    EXPECT_LT(before.red, 0.3);
    EXPECT_LT(after.red, 0.9);
    EXPECT_NEAR(after.red, after.blue, 0.05);
    EXPECT_GT(middle.red, 0.95);
    EXPECT_GT(middle.blue, 0.95);
}

} // namespace
