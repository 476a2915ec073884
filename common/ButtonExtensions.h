#pragma once
// Two-state image buttons from one image: the top half is the normal background and the bottom half
// the pressed one, or the image and its upside-down copy.

#include "platform/graphics/Image.h"

namespace ui {
class Button;
}

namespace Extensions {

void setBackgroundImage(ui::Button& button, const graphics::Image& image);
void setBackgroundAutoFlipBitmap(ui::Button& button, const graphics::Image& image);

} // namespace Extensions
