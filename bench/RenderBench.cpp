// Rendering a full phone screen of typical views at scale 2: a tiled tool background, LED-screen
// frames, a gauge with a turned needle, read-outs and buttons.
#include <benchmark/benchmark.h>

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "common/BaseView.h"
#include "common/CS_Extensions.h"
#include "common/NinePatchImageView.h"

#include <cmath>

namespace {

// Builds a 375 x 667 point window at scale 2 around a tiled tool view, lays it out and returns it,
// leaving the layer context it made current for the caller to clear.
std::shared_ptr<ui::Window> buildScreen() {
    // Artwork is loaded in the density of the current device; a device left behind by another
    // benchmark (the 6 Plus class at scale 3) would have every image resampled on each frame.
    device::DeviceProfile::setCurrent("iphone6");
    ui::Screen screen({375, 667}, 2);
    ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
    auto window = ui::Window::create(screen);
    window->makeKeyAndVisible();
    auto tool = ui::View::create<BaseView>(screen.bounds());
    tool->setTile(true);
    window->addSubview(tool);

    auto gaugeFrame = ui::View::create<NinePatchImageView>({10, 20, 355, 300});
    gaugeFrame->setImageName("led_screen_hole_ninepatch.png");
    tool->addSubview(gaugeFrame);
    auto face = graphics::Context::bitmap({300, 260}, 2);
    face.setStrokeColor(graphics::Color::fromHex("9fe8a0"));
    face.setLineWidth(2);
    // Twenty-three ticks, i from 0 to 22, fan evenly over 1.94 radians centred on the angle -pi/2:
    // i = 0 gives -0.97 - pi/2, i = 11 gives exactly -pi/2, and neighbours sit 1.94 / 22, about
    // 0.088 rad, apart.
    for (int i = 0; i <= 22; ++i) {
        double a = -0.97 + i * (1.94 / 22) - M_PI / 2;
        // Each tick runs from radius 110 to 130 about (150, 240); the middle tick, at -pi/2, goes
        // from (150, 130) to (150, 110).
        face.strokeLine({150 + 110 * std::cos(a), 240 + 110 * std::sin(a)},
                        {150 + 130 * std::cos(a), 240 + 130 * std::sin(a)});
    }
    auto gauge = ui::ImageView::createWithImage(face.makeImage());
    gauge->setFrame({37, 40, 300, 260});
    tool->addSubview(gauge);
    auto needleImage = graphics::Context::bitmap({6, 200}, 2);
    needleImage.setFillColor(graphics::Color::fromHex("ff5030"));
    // Only a 2-point bar at x 2 to 4 is filled, so the 6-point-wide image keeps empty margins on
    // either side of the line.
    needleImage.fillRect({2, 0, 2, 200});
    auto needle = ui::ImageView::createWithImage(needleImage.makeImage());
    // With the anchor at the bottom middle, the centre set next puts the needle's foot at (187,
    // 300), and the 0.4 rad rotation turns it about that foot.
    needle->setAnchorPoint({0.5, 1});
    needle->setCenter({187, 300});
    needle->setTransform(graphics::AffineTransform::rotation(0.4));
    tool->addSubview(needle);

    for (int i = 0; i < 3; ++i) {
        // Frames at x 10, 130 and 250, each 115 wide, leave 5-point gaps and end at 365.
        auto frame = ui::View::create<NinePatchImageView>({10.0 + i * 120, 340, 115, 70});
        frame->setImageName("led_screen_hole_small_ninepatch.png");
        tool->addSubview(frame);
        // In the frame's own points, the label is inset 8 on each side: 8 + 99 + 8 = 115 and 8 +
        // 54 + 8 = 70.
        auto value = ui::View::create<ui::Label>({8, 8, 99, 54});
        value->setFont(graphics::Font("MyLed-Digital", 40));
        value->setTextColor(graphics::Color::fromHex("9fe8a0"));
        value->setTextAlignment(graphics::TextAlignment::Right);
        value->setText("87.4");
        frame->addSubview(value);
    }
    auto reference = ui::View::create<ui::Label>({20, 430, 335, 40});
    reference->setFont(graphics::Font::systemFont(17));
    reference->setTextColor(graphics::Color::white());
    reference->setTextAlignment(graphics::TextAlignment::Center);
    reference->setText("Busy street traffic");
    tool->addSubview(reference);
    auto graph = ui::View::create({10, 480, 355, 110});
    graph->setBackgroundColor(graphics::Color::black(0.6));
    tool->addSubview(graph);
    for (int i = 0; i < 4; ++i) {
        // Buttons at x 10, 100, 190 and 280, 80 wide each, leave 10-point gaps and end at 360.
        auto button = ui::View::create<ui::Button>({10.0 + i * 90, 605, 80, 44});
        button->setBackgroundImage(
            ui::ResizableImage::stretchable(CS_Extensions::loadImageWithName("button_general.png"), 29, 0));
        button->setTitle(i == 0 ? "Start" : "Info");
        tool->addSubview(button);
    }
    // Layout happens once here, so the timed loop only renders.
    window->layoutTree();
    return window;
}

void BM_RenderFullScreenScale2(benchmark::State& state) {
    auto window = buildScreen();
    window->render(); // loads and measures once, as the first frame on screen does
    // Nothing changes between iterations, so each one renders the same settled window again.
    for (auto _ : state)
        window->render();
    // Clears the context buildScreen made current, so it does not outlive this window.
    ui::LayerContext::setCurrent(nullptr);
}
BENCHMARK(BM_RenderFullScreenScale2)->Unit(benchmark::kMillisecond);

} // namespace
