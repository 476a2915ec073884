/*
 * Drives four small controls inside a UiTest window, building their images from rows of pixels so
 * that the colour a control shows tells which slice of an image it used. The cases cover cutting
 * one strip into per-state bands, sizing a page control from its dot images, splitting one image
 * into a normal and a pressed background, and stacking an icon above a title.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ImageView.h"
#include "common/ButtonExtensions.h"
#include "common/TvMultiStateButton.h"
#include "common/UIButtonWithIconAndText.h"
#include "common/UICustomPageControl.h"
#include "tests/support/Pixels.h"

using graphics::Rect;
using graphics::Size;
using namespace testsupport;

namespace {

class SmallControlsTest : public uitest::UiTest {};

// A strip of three bands, 30 pixels each at scale 1, coloured red, green and blue from the top.
graphics::Image threeBandStrip() {
    // Each colour fills 30 rows of 4 pixels, so the strip is 4 by 90 and each band is 4 by 30.
    std::vector<std::vector<uint32_t>> rows;
    for (uint32_t colour : {kRed, kGreen, kBlue})
        for (int i = 0; i < 30; ++i)
            rows.push_back(std::vector<uint32_t>(4, colour));
    return imageFromPixels(rows);
}

TEST_F(SmallControlsTest, MultiStateButtonShowsTheBandOfItsState) {
    auto button = ui::View::create<TvMultiStateButton>({0, 0, 10, 10});
    button->setBackgroundImageAndStateCount(threeBandStrip(), 3);
    auto shown = [&] { return button->currentImage().image; };
    // The middle pixel tells which band is shown without depending on the band's edges.
    auto colourOf = [](const graphics::Image& image) {
        return image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2);
    };
    ASSERT_TRUE(shown());
    // Three states cut the 90-pixel strip into 30-pixel bands, and the shown image is one band.
    EXPECT_EQ(shown().size(), (Size{4, 30}));
    EXPECT_EQ(colourOf(shown()), kRed);
    button->setState(2);
    EXPECT_EQ(colourOf(shown()), kBlue);
    // The highlighted image is the same band as the current state, so pressing does not change the
    // picture.
    EXPECT_EQ(colourOf(button->imageForState(ui::ControlStateHighlighted).image), kBlue);
    button->changeState(); // from the last state back to the first
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(colourOf(shown()), kRed);
    button->setState(5); // kept, not shown
    EXPECT_EQ(button->getState(), 5);
    EXPECT_EQ(colourOf(shown()), kRed);
    button->setBackgroundImageAndStateCount({}, 3); // no image: nothing new shown
    EXPECT_EQ(colourOf(shown()), kRed);
}

TEST_F(SmallControlsTest, CustomPageControlSizesAndDrawsItsDotsFromImages) {
    auto pages = ui::View::create<UICustomPageControl>({5, 6, 1, 1});
    pages->setNumberOfPages(3);
    // Setting the page count resizes the frame to 60 by 20 for three pages, keeping the origin.
    EXPECT_EQ(pages->frame(), Rect(5, 6, 60, 20));
    pages->sizeToFit();
    EXPECT_EQ(pages->frame().height(), 20);
    EXPECT_EQ(pages->frame().origin, (graphics::Point{5, 6}));

    pages->setImageNormal(solidImage(4, 4, kRed));
    pages->setImageCurrent(solidImage(6, 6, kBlue));
    pages->setCurrentPage(1);
    // The dots are the control's subviews in page order, cast to image views.
    auto dot = [&](std::size_t i) { return std::static_pointer_cast<ui::ImageView>(pages->subviews()[i]); };
    EXPECT_EQ(dot(0)->image().image.pixel(0, 0), kRed);
    EXPECT_EQ(dot(1)->image().image.pixel(0, 0), kBlue);
    // Each dot takes the size of its image: 6 by 6 for the current page, 4 by 4 for the others.
    EXPECT_EQ(dot(1)->bounds().size, (Size{6, 6}));
    EXPECT_EQ(dot(2)->bounds().size, (Size{4, 4}));
}

TEST_F(SmallControlsTest, TwoStateBackgroundsComeFromTheHalvesOfOneImage) {
    // 4 x 6 pixels: the top three rows red, the bottom three blue.
    std::vector<std::vector<uint32_t>> rows(3, std::vector<uint32_t>(4, kRed));
    for (int i = 0; i < 3; ++i)
        rows.push_back(std::vector<uint32_t>(4, kBlue));
    auto button = ui::View::create<ui::Button>({0, 0, 20, 10});
    Extensions::setBackgroundImage(*button, imageFromPixels(rows, 1));
    ui::ResizableImage normal = button->backgroundImageForState(ui::ControlStateNormal);
    ui::ResizableImage pressed = button->backgroundImageForState(ui::ControlStateHighlighted);
    // The 6-pixel-high image is split into two 3-pixel halves, the top for normal and the bottom
    // for highlighted.
    EXPECT_EQ(normal.size().height, 3);
    EXPECT_EQ(pressed.size().height, 3);
    // A left cap of 2 on a 4-pixel-wide image and no top cap.
    EXPECT_EQ(normal.capInsets.left, 2);
    EXPECT_EQ(normal.capInsets.top, 0);
    window->addSubview(button);
    EXPECT_EQ(pixelAt(10, 5), kRed);
    // A touch that begins on the button highlights it, which shows the blue lower half.
    touch(1, ui::TouchPhase::Began, {10, 5});
    EXPECT_EQ(pixelAt(10, 5), kBlue);
}

TEST_F(SmallControlsTest, IconAndTextButtonStacksAndCentresBoth) {
    auto button = ui::View::create<UIButtonWithIconAndText>({0, 0, 100, 100});
    button->setImage(solidImage(20, 10, kRed));
    button->setTitle("Go");
    button->setIconAndTextSpace(4);
    Size title = button->titleLabel()->sizeThatFits({});
    // Setting image, title and space resizes the button to fit: as wide as the title and as high
    // as the icon's 10 plus the title plus the space of 4.
    EXPECT_EQ(button->bounds().size, (Size{title.width, 10 + title.height + 4}));
    button->setFrame({0, 0, 100, 100});
    button->layoutIfNeeded();
    // v is the top margin that centres the stacked block in 100 points; the icon's x of 40 is (100
    // - 20) / 2 in the same way.
    double v = (100 - 10 - title.height - 4) / 2;
    EXPECT_EQ(button->imageView()->frame(), Rect(40, v, 20, 10));
    EXPECT_EQ(button->titleLabel()->frame(),
              Rect((100 - title.width) / 2, 100 - title.height - v, title.width, title.height));
}

} // namespace
