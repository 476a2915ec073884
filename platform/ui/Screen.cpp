/*
 * Gives a screen's pixel size from its point bounds and scale; the main screen is whichever the
 * current layer context holds.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/LayerContext.h"

#include <cmath>

namespace ui {

// Subtracting 1e-9 before rounding up keeps a product a hair above a whole number, such as
// 640.0000000001, at 640 pixels.
int Screen::pixelWidth() const {
    return static_cast<int>(std::ceil(mBounds.width() * mScale - 1e-9));
}
int Screen::pixelHeight() const {
    return static_cast<int>(std::ceil(mBounds.height() * mScale - 1e-9));
}

const Screen& Screen::main() {
    return LayerContext::current().screen();
}
void Screen::setMain(const Screen& screen) {
    LayerContext::current().setScreen(screen);
}

} // namespace ui
