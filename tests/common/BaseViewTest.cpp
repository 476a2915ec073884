#include "tests/platform/ui/UiTestSupport.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "common/BaseView.h"
#include "common/CS_Extensions.h"
#include "common/NinePatchImageView.h"
#include "tests/support/Pixels.h"

using graphics::Rect;

namespace {

class BaseViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        useScreen(ui::Screen({40, 30}, 2)); // the bundle's images are made for scale 2
    }
};

// A tool view whose image stage needs a field that its own initialiser sets.
struct StagedToolView : BaseView {
    std::vector<std::string> stages;
    std::string imageName; // set by initWithFrame, after the base has run initImages
    void initWithFrame(const Rect& frame) override {
        BaseView::initWithFrame(frame);
        imageName = "tile_base.png";
        setTag(ViewTagToolView);
        initInfo();
        initImages();
        initSubviews();
    }
    void initImages() override { stages.push_back("images(" + imageName + ")"); }
    void initInfo() override { stages.push_back("info"); }
    void initSubviews() override { stages.push_back("subviews"); }
};

TEST_F(BaseViewTest, BaseInitialiserRunsOnlyTheImageStageBeforeSubclassFields) {
    auto v = ui::View::create<StagedToolView>({0, 0, 40, 30});
    EXPECT_EQ(v->stages, (std::vector<std::string>{"images()", "info", "images(tile_base.png)", "subviews"}));
    EXPECT_EQ(v->tag(), ViewTagToolView);
    EXPECT_FALSE(v->getTile());
    EXPECT_EQ(v->getBackgroundFile(), "");
}

TEST_F(BaseViewTest, DrawsTheBackgroundItsFieldsName) {
    auto v = ui::View::create<BaseView>({0, 0, 40, 30});
    v->setBackgroundColor(graphics::Color(0, 0, 1));
    window->addSubview(v);
    graphics::Image tile = CS_Extensions::loadImageWithName("tile_canvas");
    ASSERT_TRUE(tile);
    // Tiled: the pattern repeats from the view's origin.
    v->setTile(true);
    int w = tile.pixelWidth();
    EXPECT_EQ(pixelAt(3, 5), tile.pixel(3, 5));
    EXPECT_EQ(pixelAt(w + 3, 5), tile.pixel(3, 5));
    // A name that does not resolve draws nothing: the view's own colour shows.
    v->setBackgroundFile("no_such_image.png");
    EXPECT_EQ(pixelAt(3, 5), testsupport::kBlue);
    // Neither set: "background", once at the top left.
    v->setTile(false);
    v->setBackgroundFile("");
    graphics::Image background = CS_Extensions::loadImageWithName("background");
    ASSERT_TRUE(background);
    EXPECT_EQ(pixelAt(10, 50), background.pixel(10, 50));
}

TEST_F(BaseViewTest, SettingAnchorAndInfoPointsComeFromTheirTaggedViews) {
    auto v = ui::View::create<BaseView>({0, 0, 40, 30});
    EXPECT_EQ(v->getIpadSettingAnchorPoint(), (graphics::Point{0, 0}));
    EXPECT_EQ(v->getInfoCenterPoint(), (graphics::Point{0, 0}));
    // The view itself carrying a tag is not its own anchor.
    v->setTag(ViewTagInfoButton);
    EXPECT_EQ(v->getInfoCenterPoint(), (graphics::Point{0, 0}));
    auto anchor = ui::View::create<ui::Button>({30, 2, 8, 6});
    anchor->setTag(ViewTagSettingAnchor);
    v->addSubview(anchor);
    auto info = ui::View::create<ui::Button>({4, 10, 10, 6});
    info->setTag(ViewTagInfoButton);
    v->addSubview(info);
    EXPECT_EQ(v->getIpadSettingAnchorPoint(), (graphics::Point{34, 8}));
    EXPECT_EQ(v->getInfoCenterPoint(), (graphics::Point{9, 13}));
}

TEST_F(BaseViewTest, NinePatchViewKeepsItsSizesAndDrawsOverItsBounds) {
    auto frame = ui::View::create<NinePatchImageView>({0, 0, 40, 30});
    window->addSubview(frame);
    frame->setImageName("no_such_ninepatch.png");
    EXPECT_FALSE(frame->getCapSizes());
    EXPECT_FALSE(frame->getContentSizes());
    EXPECT_EQ(pixelAt(40, 30), testsupport::kBlack); // nothing drawn

    frame->setImageName("led_screen_hole_ninepatch.png");
    ASSERT_TRUE(frame->getCapSizes());
    EXPECT_EQ(*frame->getCapSizes(), (CS_Extensions::SizeList{12, 12, 12, 12}));
    EXPECT_EQ(*frame->getContentSizes(), (CS_Extensions::SizeList{10, 10, 10, 10}));
    // The frame's rim comes from the image's, its middle is the open hole, its outer corner is
    // transparent (rounded).
    graphics::Image source = CS_Extensions::imageByTrim1PixelBorder(
        CS_Extensions::loadImageWithName("led_screen_hole_ninepatch.png"));
    EXPECT_EQ(pixelAt(3, 30), source.pixel(3, source.pixelHeight() / 2));
    EXPECT_EQ(pixelAt(3, 30) >> 24, 0xffu);
    EXPECT_EQ(pixelAt(40, 30), testsupport::kBlack);
    EXPECT_EQ(pixelAt(0, 0), testsupport::kBlack);
    // A new size is followed at the next layout.
    frame->setFrame({0, 0, 20, 30});
    window->layoutTree();
    EXPECT_EQ(pixelAt(60, 30), testsupport::kBlack);
}

} // namespace
