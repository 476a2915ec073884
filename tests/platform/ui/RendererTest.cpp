#include "UiTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::Color;
using ui::View;

namespace {

class RendererTest : public uitest::UiTest {};

TEST_F(RendererTest, DrawsBackgroundsInOrderWithClipAlphaAndTransforms) {
    auto back = View::create({0, 0, 20, 20});
    back->setBackgroundColor(Color(1, 0, 0));
    back->setClipsToBounds(true);
    auto front = View::create({10, 10, 20, 20}); // half outside its clipping parent
    front->setBackgroundColor(Color(0, 0, 1));
    back->addSubview(front);
    window->addSubview(back);
    auto faded = View::create({30, 0, 10, 10});
    faded->setBackgroundColor(Color(1, 1, 1));
    faded->setAlpha(0.5);
    window->addSubview(faded);
    auto turned = View::create({25, 20, 10, 4});
    turned->setBackgroundColor(Color(0, 1, 0));
    turned->setTransform(graphics::AffineTransform::rotation(M_PI / 2)); // now 4 wide and 10 tall
    window->addSubview(turned);

    EXPECT_EQ(pixelAt(5, 5), 0xffff0000u);
    EXPECT_EQ(pixelAt(15, 15), 0xff0000ffu);
    EXPECT_EQ(pixelAt(22, 12), 0xff000000u); // the clipped-off part of `front`
    EXPECT_EQ(pixelAt(25, 15), 0xff000000u);
    EXPECT_TRUE(testsupport::near(pixelAt(35, 5), 0xff808080u));
    EXPECT_EQ(pixelAt(30, 25), 0xff00ff00u); // the turned bar spans x 28 to 32, y 17 to 27
    EXPECT_EQ(pixelAt(33, 21), 0xff000000u);
    EXPECT_EQ(pixelAt(26, 21), 0xff000000u);
}

TEST_F(RendererTest, CallsDrawRectInBoundsCoordinatesAtScreenScale) {
    useScreen(ui::Screen({10, 10}, 2));
    struct Dot : View {
        graphics::Rect seen;
        void drawRect(graphics::Context& c, const graphics::Rect& rect) override {
            seen = rect;
            c.setFillColor(Color(0, 1, 0));
            c.fillRect({bounds().x(), bounds().y(), 1, 1});
        }
    };
    auto dot = View::create<Dot>({4, 4, 4, 4});
    dot->setBounds({10, 10, 4, 4});
    window->addSubview(dot);
    window->render();
    auto image = window->snapshot();
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(dot->seen, graphics::Rect(10, 10, 4, 4));
    EXPECT_EQ(image.pixel(8, 8), 0xff00ff00u);
    EXPECT_EQ(image.pixel(9, 9), 0xff00ff00u);
    EXPECT_EQ(image.pixel(10, 10), 0xff000000u);
}

TEST_F(RendererTest, RendersOnlyWhenSomethingChanged) {
    auto v = View::create({0, 0, 5, 5});
    window->addSubview(v);
    foundation::RunLoop loop(std::make_shared<foundation::VirtualClock>());
    EXPECT_TRUE(window->runFrame(loop));
    EXPECT_FALSE(window->runFrame(loop));
    v->setBackgroundColor(Color(1, 1, 1));
    EXPECT_TRUE(window->runFrame(loop));
    EXPECT_EQ(window->frameCount(), 2);
}

} // namespace
