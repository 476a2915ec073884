#include "UiTestSupport.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/Pixels.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;
using ui::TouchPhase;

namespace {

class ControlsTest : public uitest::UiTest {};

TEST_F(ControlsTest, ButtonSendsEventsAndShowsItsStateImages) {
    auto button = ui::View::create<ui::Button>({10, 10, 10, 10});
    window->addSubview(button);
    std::vector<std::string> events;
    button->addTarget(ui::ControlEventTouchDown, [&](ui::Control&) { events.push_back("down"); });
    button->addTarget(ui::ControlEventTouchUpInside, [&](ui::Control& c) {
        events.push_back(c.isHighlighted() ? "up inside (lit)" : "up inside");
    });
    button->addTarget(ui::ControlEventTouchUpOutside, [&](ui::Control&) { events.push_back("up outside"); });
    button->setBackgroundImage(testsupport::solidImage(2, 2, testsupport::kRed));
    button->setBackgroundImage(testsupport::solidImage(2, 2, testsupport::kBlue),
                               ui::ControlStateHighlighted);

    EXPECT_EQ(pixelAt(15, 15), testsupport::kRed);
    touch(1, TouchPhase::Began, {15, 15});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(pixelAt(15, 15), testsupport::kBlue);
    touch(1, TouchPhase::Moved, {30, 28}); // within the leeway around the button
    touch(1, TouchPhase::Ended, {30, 28});
    EXPECT_EQ(pixelAt(15, 15), testsupport::kRed);
    button->setEnabled(false);
    touch(2, TouchPhase::Began, {15, 15});
    touch(2, TouchPhase::Ended, {15, 15});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateDisabled).image.pixel(0, 0), testsupport::kRed);
}

TEST_F(ControlsTest, ButtonCentresImageAndTitleWithinInsets) {
    auto button = ui::View::create<ui::Button>({0, 0, 100, 40});
    button->setImage(testsupport::solidImage(20, 10, testsupport::kRed));
    button->setContentEdgeInsets({0, 20, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(50, 15, 20, 10));
    EXPECT_EQ(button->sizeThatFits({}), (Size{40, 10}));
}

TEST_F(ControlsTest, LabelSizesToItsTextAndShrinksToFit) {
    auto label = ui::View::create<ui::Label>({0, 0, 10, 10});
    label->setFont(graphics::Font::systemFont(20));
    label->setText("Measure");
    label->sizeToFit();
    Size natural = label->bounds().size;
    EXPECT_GT(natural.width, 40);
    EXPECT_NEAR(natural.height, std::ceil(graphics::Font::systemFont(20).lineHeight()), 1);
    label->setFrame({0, 0, natural.width / 2, natural.height});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(8);
    double fitted = label->fittedFont().pointSize();
    EXPECT_LT(fitted, 12);
    EXPECT_GE(fitted, 8);
    EXPECT_LE(graphics::measureText("Measure", label->fittedFont()).width, natural.width / 2 + 1e-9);

    label->setNumberOfLines(0);
    label->setText("one two three four five six");
    Size wrapped = label->sizeThatFits({60, 0});
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, 2 * graphics::Font::systemFont(20).lineHeight());
}

// A wrapping label keeps its sizes between measurements, and a text that fits on one line takes that
// line's size without being wrapped: asked in turn at widths on both sides of where the text breaks
// (the width it is sized to fit and the one it is drawn in), it answers what wrapping answers.
TEST_F(ControlsTest, WrappingLabelSizesAsWrappedTextAtEveryWidth) {
    const graphics::Font font = graphics::Font::systemFont(20);
    auto label = ui::View::create<ui::Label>({0, 0, 10, 10});
    label->setFont(font);
    label->setNumberOfLines(0);
    for (const char* text : {"47.3", "one two", "tab\there", "caf\xc3\xa9 au lait"}) {
        SCOPED_TRACE(text);
        label->setText(text);
        const double line = graphics::measureText(text, font).width;
        for (int round = 0; round < 2; ++round)
            for (const double width :
                 {500.0, line + 1, line, line - 1.0 / 2048, line - 1.0 / 512, line / 2}) {
                const Size wrapped =
                    graphics::measureWrappedText(text, font, width, graphics::LineBreakMode::WordWrap);
                EXPECT_EQ(label->sizeThatFits({width, 0}),
                          (Size{std::ceil(wrapped.width), std::ceil(wrapped.height)}))
                    << "width " << width;
            }
    }
}

TEST_F(ControlsTest, StretchableImageKeepsItsCaps) {
    // 3 x 1 pixels: red cap, green middle, blue cap; stretched to 20 wide, the caps stay one pixel.
    auto image = testsupport::imageFromPixels({{testsupport::kRed, testsupport::kGreen, testsupport::kBlue}});
    auto view = ui::ImageView::createWithImage(ui::ResizableImage::stretchable(image, 1, 0));
    EXPECT_EQ(view->image().capInsets, (graphics::EdgeInsets{0, 1, 0, 1}));
    view->setFrame({0, 0, 20, 4});
    window->addSubview(view);
    EXPECT_EQ(pixelAt(0, 2), testsupport::kRed);
    EXPECT_EQ(pixelAt(10, 2), testsupport::kGreen);
    EXPECT_EQ(pixelAt(18, 2), testsupport::kGreen);
    EXPECT_EQ(pixelAt(19, 2), testsupport::kBlue);
}

TEST_F(ControlsTest, StretchableImageAtItsOwnSizeHasNoSeamOffThePixelGrid) {
    // An opaque 8 x 8 picture at scale 2 with its caps at half its width, drawn at its own size half a
    // pixel off the grid: every pixel it fully covers stays opaque, the middle column too.
    auto image = testsupport::solidImage(8, 8, testsupport::kRed, 2);
    graphics::Context context = graphics::Context::bitmap({8, 4}, 1);
    ui::ResizableImage::stretchable(image, 2, 0).draw(context, Rect(0.5, 0, 4, 4));
    const graphics::Image drawn = context.makeImage();
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(drawn.pixel(x, 2) >> 24, 0xffu) << "x " << x;
}

TEST_F(ControlsTest, StretchedOrShrunkImagesHaveNoSeamsBetweenTheirPieces) {
    // An opaque 4 x 6 picture with caps of 2 and 3 points, stretched or shrunk below its caps (an edit
    // box on a lower row) where the pieces meet inside a pixel: every pixel it covers whole stays
    // opaque, so nothing beneath shows through as a line.
    struct Case {
        double scale;
        Rect rect;
    } cases[] = {{2, {0.3, 0.3, 3.1, 4.4}}, {1.9, {0.3, 0.3, 10.2, 10.2}}, {2.85, {0.1, 0.2, 3.3, 2.9}}};
    auto image = testsupport::solidImage(4, 6, testsupport::kRed);
    for (const Case& c : cases) {
        graphics::Context context = graphics::Context::bitmap({12, 12}, c.scale);
        ui::ResizableImage::stretchable(image, 2, 3).draw(context, c.rect);
        const graphics::Image drawn = context.makeImage();
        const int x0 = int(std::ceil(c.rect.minX() * c.scale)), x1 = int(std::floor(c.rect.maxX() * c.scale));
        const int y0 = int(std::ceil(c.rect.minY() * c.scale)), y1 = int(std::floor(c.rect.maxY() * c.scale));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                EXPECT_EQ(drawn.pixel(x, y) >> 24, 0xffu) << "scale " << c.scale << " at " << x << "," << y;
    }
}

TEST_F(ControlsTest, ScrollViewPagesByDrag) {
    auto scroll = ui::View::create<ui::ScrollView>({0, 0, 40, 30});
    scroll->setContentSize({120, 30});
    scroll->setPagingEnabled(true);
    window->addSubview(scroll);
    auto drag = [&](double fromX, double toX, double seconds) {
        touch(1, TouchPhase::Began, {fromX, 10});
        for (int i = 1; i <= 4; ++i) {
            now += seconds / 4;
            touch(1, TouchPhase::Moved, {fromX + (toX - fromX) * i / 4, 10});
        }
        touch(1, TouchPhase::Ended, {toX, 10});
        stepTo(now);
        stepTo(now + 1);
    };
    drag(30, 5, 1); // slow, more than half a page: next page
    EXPECT_EQ(scroll->contentOffset(), (Point{40, 0}));
    drag(30, 10, 0.05); // less than half a page but a flick: next page again
    EXPECT_EQ(scroll->contentOffset(), (Point{80, 0}));
    drag(20, 5, 1); // slow and short: stays; and never beyond the content
    EXPECT_EQ(scroll->contentOffset(), (Point{80, 0}));
    drag(5, 35, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{40, 0}));
}

TEST_F(ControlsTest, PageControlSizesAndTurnsPagesOnTap) {
    auto pages = ui::View::create<ui::PageControl>({0, 0, 40, 30});
    pages->setNumberOfPages(3);
    EXPECT_EQ(pages->subviews().size(), 3u);
    EXPECT_EQ(pages->sizeForNumberOfPages(3), (Size{39, 37}));
    window->addSubview(pages);
    int changes = 0;
    pages->addTarget(ui::ControlEventValueChanged, [&](ui::Control&) { ++changes; });
    touch(1, TouchPhase::Began, {35, 15});
    touch(1, TouchPhase::Ended, {35, 15});
    EXPECT_EQ(pages->currentPage(), 1);
    touch(1, TouchPhase::Began, {2, 15});
    touch(1, TouchPhase::Ended, {2, 15});
    touch(1, TouchPhase::Began, {2, 15});
    touch(1, TouchPhase::Ended, {2, 15}); // already the first page: no change
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(changes, 2);
}

} // namespace
