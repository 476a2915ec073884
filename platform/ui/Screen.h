#pragma once
// The display the window fills: its bounds in points (origin 0, 0) and its scale in pixels per point.
// The front end sets the main screen (from the device profile) before building any window; tests set
// their own through a fresh LayerContext.

#include "platform/graphics/Geometry.h"

namespace ui {

class Screen {
public:
    Screen() = default;
    Screen(graphics::Size size, double scale) : mBounds(0, 0, size.width, size.height), mScale(scale) {}

    const graphics::Rect& bounds() const { return mBounds; }
    double scale() const { return mScale; }
    // The pixel size of a full-screen surface.
    int pixelWidth() const;
    int pixelHeight() const;

    // The screen of the current layer context.
    static const Screen& main();
    static void setMain(const Screen& screen);

private:
    graphics::Rect mBounds{0, 0, 320, 480};
    double mScale = 2;
};

} // namespace ui
