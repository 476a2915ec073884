#include "platform/ui/detail/CaretBlinker.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/TextDrawing.h"

namespace ui::detail {

CaretBlinker::~CaretBlinker() {
    stop();
}

void CaretBlinker::start(const std::weak_ptr<View>& view) {
    stop();
    mView = view;
    mOn = true;
    // The blinker lives inside its view: while the view lives, so does this.
    mTimer = foundation::Timer::scheduled(kCaretBlinkInterval, true, [this, view] {
        if (auto v = view.lock()) {
            mOn = !mOn;
            v->setNeedsDisplay();
        }
    });
}

void CaretBlinker::stop() {
    if (mTimer)
        mTimer->invalidate();
    mTimer.reset();
    mOn = false;
}

void CaretBlinker::restart() {
    if (mTimer)
        start(mView);
}

} // namespace ui::detail
