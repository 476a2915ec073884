#pragma once
// A view-layer fixture whose main run loop runs on a virtual clock, for views that time things
// themselves (a throw slowing down, a highlight after a pause): time moves only through advance(),
// one frame at a time, firing the loop's timers and the animations as the window's frame step does.

#include "UiTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace uitest {

class ClockedUiTest : public UiTest {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        UiTest::SetUp();
        clock = std::make_shared<foundation::VirtualClock>();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(clock));
    }
    void TearDown() override {
        foundation::RunLoop::setMain(nullptr);
        UiTest::TearDown();
    }
    // Runs frames until seconds have passed.
    void advance(double seconds) {
        const double end = now + seconds;
        while (now < end - 1e-9) {
            double t = std::min(end, now + kFrame);
            clock->advanceTo(t);
            foundation::RunLoop::main().runOnce(0);
            stepTo(t);
        }
    }
    // A finger moved in even steps from one point to another over the given time, then lifted
    // there (or kept down).
    void drag(int id, graphics::Point from, graphics::Point to, double seconds, bool lift = true,
              int steps = 6) {
        touch(id, ui::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            advance(seconds / steps);
            double f = double(i) / steps;
            touch(id, ui::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        if (lift)
            touch(id, ui::TouchPhase::Ended, to);
    }

    std::shared_ptr<foundation::VirtualClock> clock;
};

} // namespace uitest
