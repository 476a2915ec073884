#pragma once
// One finger on the screen. Front ends report fingers in window points with an id that stays the same
// from began to ended or cancelled; the window turns them into Touch objects for the views.

#include "platform/graphics/Geometry.h"

#include <memory>

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What a front end hands to Window::sendTouch: a mouse is finger 0.
struct TouchInput {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    graphics::Point location; // window points
    double timestamp = 0;     // seconds on the run loop's clock
};

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    graphics::Point location;         // window points
    graphics::Point previousLocation; // window points, at the previous delivery
    graphics::Point startLocation;    // window points, where the finger came down
    double timestamp = 0;
    double startTimestamp = 0;
    // The view the touch began in; it keeps receiving the touch wherever the finger goes.
    std::weak_ptr<View> view;

    // The location in a view's own coordinates (window coordinates for no view).
    graphics::Point locationInView(const View* view) const;
    graphics::Point previousLocationInView(const View* view) const;
};

} // namespace ui
