/*
 * Builds a read-out label in the given font, colour and alignment, with no background, a shadow of
 * that colour at 0.8 alpha, and touches turned off.
 */
#include "common/LedLabel.h"

#include "platform/ui/Label.h"

std::shared_ptr<ui::Label> makeLedLabel(const graphics::Font& font, const graphics::Color& colour,
                                        graphics::TextAlignment alignment) {
    auto label = ui::View::create<ui::Label>();
    label->setFont(font);
    label->setBackgroundColor(std::nullopt);
    label->setTextColor(colour);
    label->setShadowColor(colour.withAlpha(0.8));
    // A zero offset centres the shadow on the text, so it spreads evenly around each glyph.
    label->setShadowOffset({0, 0});
    label->setTextAlignment(alignment);
    label->setUserInteractionEnabled(false);
    return label;
}
