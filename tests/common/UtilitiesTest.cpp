// Label fitting: the font shrinks one point at a time until the text fits the width.

#include <gtest/gtest.h>

#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "common/Utilities.h"

namespace {

using graphics::Font;
using graphics::Rect;

// Each test gets a fresh current `LayerContext`, and it is cleared afterwards, so labels and text
// measurement have a context and nothing leaks between tests.
class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>()); }
    void TearDown() override { ui::LayerContext::setCurrent(nullptr); }

    std::shared_ptr<ui::Label> label(double fontSize, const Rect& frame = Rect(10, 20, 300, 40)) {
        auto l = ui::View::create<ui::Label>(frame);
        l->setFont(Font::systemFont(fontSize));
        l->setText(kText);
        return l;
    }
    // The target rectangles are built from these widths, so a rectangle exactly as wide as the
    // text at a given size lets that size count as fitting.
    double widthAt(double size) const { return graphics::measureText(kText, Font::systemFont(size)).width; }

    static constexpr const char* kText = "Calibration offset";
};

// The label starts at 17.6 points and ends at exactly 14, so the size is stepped in whole points
// down to the first one that fits. The name stays the system font. The label keeps its origin and
// takes the text's width.
TEST_F(UtilitiesTest, ShrinksToTheFirstSizeThatFitsAndTakesTheTextsSize) {
    // If the text were not wider at 17 than at 14, the chosen size would not prove that any
    // shrinking took place.
    ASSERT_GT(widthAt(17), widthAt(14));
    auto l = label(17.6);
    Utilities::sizeLabelInRect(*l, Rect(0, 0, widthAt(14), 10));
    EXPECT_EQ(l->font().pointSize(), 14);
    EXPECT_EQ(l->font().name(), Font::kSystemName);
    EXPECT_EQ(l->frame().origin, (graphics::Point{10, 20}));
    EXPECT_DOUBLE_EQ(l->frame().width(), widthAt(14));
    // Only the width counts: the rectangle's height of 10 did not stop it.
    EXPECT_GT(l->frame().height(), 10);
}

TEST_F(UtilitiesTest, WithoutResizeTheFrameStays) {
    auto l = label(17);
    // Passing `false` changes only the font. The frame stays at (10, 20, 300, 40).
    Utilities::sizeLabelInRectResizeLabel(*l, Rect(0, 0, widthAt(12), 10), false);
    EXPECT_EQ(l->font().pointSize(), 12);
    EXPECT_EQ(l->frame(), Rect(10, 20, 300, 40));
}

// A 5-wide rectangle fits no size, and the search stops at 6 points. In that case the frame is
// left alone, even by the resizing form.
TEST_F(UtilitiesTest, NothingFitsStopsAtSixUnresized) {
    auto l = label(17);
    Utilities::sizeLabelInRect(*l, Rect(0, 0, 5, 10));
    EXPECT_EQ(l->font().pointSize(), 6);
    EXPECT_EQ(l->frame(), Rect(10, 20, 300, 40));
}

TEST_F(UtilitiesTest, OwnBoundsAndMultiLineMeasure) {
    // `sizeLabel` fits the label into its own bounds. Half a point wider than the text at 16 gives
    // 16.
    auto l = label(20, Rect(0, 0, widthAt(16) + 0.5, 30));
    Utilities::sizeLabel(*l);
    EXPECT_EQ(l->font().pointSize(), 16);

    Font font = Font::systemFont(15);
    // For several lines, the width is the widest line and the height is the line count times one
    // line's height. An empty string measures 0 by 0.
    graphics::Size one = Utilities::text("Peak", font);
    graphics::Size two = Utilities::text("Peak\nMaximum level", font);
    EXPECT_DOUBLE_EQ(two.width, graphics::measureText("Maximum level", font).width);
    EXPECT_DOUBLE_EQ(two.height, 2 * one.height);
    EXPECT_EQ(Utilities::text("", font), (graphics::Size{0, 0}));
}

} // namespace
