#pragma once
// The caret's blinking on the run loop's clock, for a view that edits text: half a second shown, half
// hidden, and shown again at once after every edit so that the user sees where typing goes.

#include <memory>

namespace foundation {
class Timer;
}

namespace ui {
class View;
}

namespace ui::detail {

class CaretBlinker {
public:
    CaretBlinker() = default;
    ~CaretBlinker();
    CaretBlinker(const CaretBlinker&) = delete;
    CaretBlinker& operator=(const CaretBlinker&) = delete;

    // Shows the caret and blinks it, redrawing the view (which owns this blinker) at each change.
    void start(const std::weak_ptr<View>& view);
    void stop();
    // Shows the caret and blinks from now, when blinking.
    void restart();
    bool isOn() const { return mOn; }

private:
    std::shared_ptr<foundation::Timer> mTimer;
    std::weak_ptr<View> mView;
    bool mOn = false;
};

} // namespace ui::detail
