// Renders the pop-ups and LED screens as a tool would show them, on each device class, and writes the
// pictures to the build folder (popups-<device>-<scene>.png) for a person to look at. The checks are
// the few that a broken frame or a missing image would fail.
#include "tests/common/PopupKitFixture.h"

#include "common/ActionView.h"
#include "common/BaseView.h"
#include "common/CustomAlertView.h"
#include "common/HoleScreenView.h"
#include "common/TooltipView.h"
#include "tools/time/LEDView.h"

using graphics::Point;
using graphics::Rect;

namespace {

// The base SetUp shows an iphone6. This fixture then switches to the parameter's device and lays a
// BaseView with setTile(true) over the whole root, so the pop-ups are pictured over the tool's
// canvas.
class PopupSnapshotTest : public PopupKitTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        // This replaces the window and root made by the base SetUp, so the tool has to be added
        // after it.
        useDevice(GetParam());
        auto tool = ui::View::create<BaseView>(root->bounds());
        tool->setTile(true);
        root->addSubview(tool);
    }
    void write(const std::string& scene) {
        // Half a second of frames lets timers and animations, such as the LED's, move on before
        // the picture is taken.
        advance(0.5);
        window->render();
        const std::string file =
            std::string(METROVA_TEST_BINARY_DIR) + "/popups-" + GetParam() + "-" + scene + ".png";
        // A failed write fails the test and prints the path it tried.
        ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
    }
    // The sum of a pixel's colour channels: the pop-ups' buttons and rims are lighter than the canvas.
    int brightness(Point p) {
        const uint32_t v = pixelAt(p);
        // These are bits 16 to 23, 8 to 15 and 0 to 7, the red, green and blue of ARGB; alpha is
        // left out, so the sum ranges from 0 to 765.
        return int((v >> 16) & 0xff) + int((v >> 8) & 0xff) + int(v & 0xff);
    }
};

TEST_P(PopupSnapshotTest, ScreensReadOutsAndHelp) {
    const Rect area = root->bounds();
    // The scene is laid out in twentieths of the width: on a screen 320 points wide, unit is 16,
    // and the clock spans y 64 to 128.
    const double unit = area.width() / 20;
    auto clock = DotHoleScreenView::createWithTileImage({unit, 4 * unit, area.width() - 2 * unit, 4 * unit},
                                                        "tile_dot.png");
    auto led = ui::View::create<LEDView>();
    led->setTime(3725.99);
    const auto fit = led->getFitSize();
    // Each offset is half the space the fitted size leaves in the screen, which centres the
    // read-out.
    led->setFrame({(clock->bounds().width() - fit.width) / 2, (clock->bounds().height() - fit.height) / 2,
                   fit.width, fit.height});
    clock->addSubview(led);
    root->addSubview(clock);

    auto timer = ui::View::create<LedScreenView>({unit, 9 * unit, area.width() - 2 * unit, 3.5 * unit});
    auto small = ui::View::create<TimerLEDView>();
    small->setTime(95.5);
    const auto smallFit = small->getFitSize();
    small->setFrame({(timer->bounds().width() - smallFit.width) / 2,
                     (timer->bounds().height() - smallFit.height) / 2, smallFit.width, smallFit.height});
    timer->addSubview(small);
    small->startAnimate(1);
    root->addSubview(timer);

    auto graph = ui::View::create<HoleScreenView>({unit, 14 * unit, area.width() - 2 * unit, 8 * unit});
    // The black view is inset by the graph screen's first two content sizes, so it fills only the
    // inside of the screen.
    auto black =
        ui::View::create(graph->bounds().insetBy(graph->getContentSizes()[0], graph->getContentSizes()[1]));
    black->setBackgroundColor(graphics::Color::black());
    graph->addSubviewBelowHoleFrame(black);
    root->addSubview(graph);

    root->addSubview(
        TooltipView::create("Tap to send data via email", AnchorTop, 0.5f, graph->frame().center()));
    root->addSubview(
        TooltipView::create("Tap for info & settings", AnchorTop, 0.75f, {area.width() - 2 * unit, unit}));
    root->addSubview(
        TooltipView::create("Tap to start/stop\nthe tool", AnchorLeft, 0.5f, {2 * unit, 24 * unit}));
    root->addSubview(TooltipView::create("Tap to reset max value", AnchorBottom, 0.5f,
                                         {clock->frame().midX(), clock->frame().maxY() + 3 * unit}));
    write("screens");
    // The lighter point sits a quarter of the content size below the bezel's top edge. The darker
    // point is two points above that edge, on the canvas. The rim must be brighter by more than
    // 100 in summed channels.
    const double rim = clock->getContentSizes()[1] / 4; // inside the outline, on the lit metal
    EXPECT_GT(brightness({clock->frame().midX(), clock->frame().minY() + rim}),
              brightness({clock->frame().midX(), clock->frame().minY() - 2}) + 100)
        << "the bezel's rim";
}

TEST_P(PopupSnapshotTest, ActionMenu) {
    const Rect area = root->bounds();
    // The margin centres a menu of GENERAL_PICKER_WIDTH: with a width of 320 and a picker width of
    // 280, it is 20 on each side.
    const int margin = int(area.width() - dimensInt("GENERAL_PICKER_WIDTH")) / 2;
    auto menu = ActionView::create(area, margin, margin, {area.midX(), area.height() / 4},
                                   ActionView::getStandardActionTitles());
    root->addSubview(menu);
    write("menu");
    const Rect first = menu->borderView()->viewWithTag(1)->frame();
    // This point is 4 points below the top of the first button, converted to window points because
    // pixelAt reads in window coordinates.
    const Point button = menu->borderView()->convertPointToView({first.midX(), first.minY() + 4}, nullptr);
    // The point (5, 5) is a corner of the canvas, outside every pop-up.
    EXPECT_GT(brightness(button), brightness({5, 5}) + 100);
}

TEST_P(PopupSnapshotTest, MessageBox) {
    auto alert = CustomAlertView::create("This will reset max value.\n\nDo you want to continue?",
                                         {"OK", "Cancel"}, root);
    alert->show();
    write("alert");
    auto ok = alert->alertFrame()->viewWithTag(kAlertButtonTagBase);
    EXPECT_GT(brightness(ok->convertPointToView({ok->bounds().midX(), 4}, nullptr)),
              brightness({5, 5}) + 100);
    tap(ok->convertPointToView(ok->bounds().center(), nullptr)); // a shown box lives until it is closed
    advance(0.5);
    // After the fade-out only the BaseView added in SetUp remains.
    EXPECT_EQ(root->subviews().size(), 1u);
}

// Each test runs once per device class and writes one picture for each.
INSTANTIATE_TEST_SUITE_P(DeviceClasses, PopupSnapshotTest,
                         ::testing::Values("iphone", "iphone6plus", "ipad"));

} // namespace
