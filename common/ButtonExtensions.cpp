/*
 * Builds two-state button backgrounds from one image, either by cutting it in halves or by
 * flipping it. Each state image is made horizontally stretchable with a left cap of half its
 * width.
 */
#include "common/ButtonExtensions.h"

#include "platform/ui/Button.h"
#include "common/CS_Extensions.h"

#include <cmath>

namespace Extensions {

namespace {
// Stretchable with a left cap of half the width (whole points) and no top cap.
ui::ResizableImage stretchableHalfCap(const graphics::Image& image) {
    // Rounded to whole points: a 31-point-wide image gets a left cap of 16.
    return ui::ResizableImage::stretchable(image, std::round(image.size().width / 2), 0);
}
} // namespace

void setBackgroundImage(ui::Button& button, const graphics::Image& image) {
    graphics::Size s = image.size();
    // The halves are measured in points; the pressed half starts exactly where the normal half
    // ends.
    graphics::Image normal = CS_Extensions::imageInRect(image, {0, 0, s.width, s.height / 2});
    graphics::Image pressed = CS_Extensions::imageInRect(image, {0, s.height / 2, s.width, s.height / 2});
    button.setBackgroundImage(stretchableHalfCap(normal), ui::ControlStateNormal);
    button.setBackgroundImage(stretchableHalfCap(pressed), ui::ControlStateHighlighted);
}

void setBackgroundAutoFlipBitmap(ui::Button& button, const graphics::Image& image) {
    button.setBackgroundImage(stretchableHalfCap(image), ui::ControlStateNormal);
    // The pressed state is the same image turned upside down.
    button.setBackgroundImage(stretchableHalfCap(CS_Extensions::imageByVFlipping(image)),
                              ui::ControlStateHighlighted);
}

} // namespace Extensions
