#pragma once
// A read-out label on an LED screen: lit text in its colour with a glow of the same colour around it,
// on a clear background, taking no touches.

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

namespace ui {
class Label;
}

// The lit blue of every LED read-out.
inline const graphics::Color kLedInk(109 / 255.0, 160 / 255.0, 226 / 255.0);

std::shared_ptr<ui::Label> makeLedLabel(const graphics::Font& font, const graphics::Color& colour,
                                        graphics::TextAlignment alignment = graphics::TextAlignment::Left);
