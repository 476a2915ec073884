#pragma once
// A fresh view layer for each test: its own layer context (screen 40 x 30 points at scale 1 unless a
// test says otherwise) and a window over it, driven by hand with a virtual time.

#include <gtest/gtest.h>

#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "tests/support/FreshRepaint.h"

#include <memory>

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { useScreen(ui::Screen({40, 30}, 1)); }
    void TearDown() override { ui::LayerContext::setCurrent(nullptr); }

    void useScreen(const ui::Screen& screen) {
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        window = ui::Window::create(screen);
        window->makeKeyAndVisible();
    }
    // One animation step at the given time, then layout.
    void stepTo(double t) {
        now = t;
        ui::LayerContext::current().advanceAnimations(t);
        window->layoutTree();
    }
    void touch(int id, ui::TouchPhase phase, graphics::Point p) {
        window->dispatchTouch({id, phase, p, now});
    }
    uint32_t pixelAt(int x, int y) {
        window->render();
        return testsupport::shownPixel(*window, x, y);
    }

    std::shared_ptr<ui::Window> window;
    double now = 0;
};

} // namespace uitest
