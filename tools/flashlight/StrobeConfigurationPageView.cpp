/*
 * Tiles the head picture, then for each of strobe_strip::kSlots slots draws a tick at the slot's
 * centre on the bottom edge, with that slot's label above it; the "SOS" label gets its own colour.
 */
#include "tools/flashlight/StrobeConfigurationPageView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"

void StrobeConfigurationPageView::drawRect(graphics::Context& c, const graphics::Rect&) {
    const auto b = bounds();
    c.drawTiledImage(CS_Extensions::imageWithName("flashlight_head.png"), b);
    const double line = gIsIpad ? 2 : 1;
    const graphics::Color grey(100 / 255.0, 100 / 255.0, 100 / 255.0);
    const graphics::Color sos(119 / 255.0, 57 / 255.0, 61 / 255.0);
    const double tick = dimensFloat("FLASHLIGHT_STROBE_LINE_HEIGHT");
    const graphics::Font font("EurostileLT", dimensFloat("FLASHLIGHT_STROBE_LABELS_FONT_SIZE"));
    c.setLineWidth(line);
    c.setStrokeColor(grey);
    for (int k = 0; k < strobe_strip::kSlots; ++k) {
        // The centre of slot k, with the width cut into kSlots equal parts.
        const double x = (k + 0.5) * b.width() / strobe_strip::kSlots;
        // Raised by the line width so that the foot of the tick is not cut off at the bottom edge.
        const double bottom = b.height() - line;
        c.strokeLine({x, bottom}, {x, bottom - tick});
        const char* label = strobe_strip::kStrobeLabels[std::size_t(k)];
        const auto size = graphics::measureText(label, font);
        c.setFillColor(std::string(label) == "SOS" ? sos : grey);
        // The label is centred on the tick and sits on top of it.
        graphics::drawText(c, label, font, graphics::Point{x - size.width / 2, bottom - tick - size.height});
    }
}
