/*
 * Maps light modes to the eleven repeating strip slots and back, and turns strip positions into
 * slots and slot centres. Every position is reduced modulo a page width that is rounded to whole
 * picture tiles.
 */
#include "tools/flashlight/StrobeStrip.h"

#include <algorithm>
#include <cmath>

namespace strobe_strip {

int validMode(int value) {
    return std::clamp(value, kSOS, 8);
}

int slotOfValue(int value) {
    value = validMode(value);
    // Slots 0 to 4 carry rates 4 to 8, and slots 5 to 10 carry -2 to 3: -2 lands on slot 5 and 8
    // on slot 4.
    return value < 4 ? value + 7 : value - 4;
}

int valueOfSlot(int slot) {
    // Negative slots are normalised first, so -1 becomes 10, which maps to rate 3.
    slot = ((slot % kSlots) + kSlots) % kSlots;
    return slot < 5 ? slot + 4 : slot - 7;
}

double Geometry::pageWidth() const {
    const double t = tileWidth > 0 ? tileWidth : 1;
    // With a 320-wide screen and 8-wide tiles, eleven slots span 391.1, which rounds to 49 tiles,
    // or 392.
    return std::max(1.0, t * std::round(kSlots * slotWidth() / t));
}

double Geometry::positionOfStrobe(int value) const {
    return (slotOfValue(value) + 0.5) * pageSlotWidth();
}

int Geometry::nearestStrobeWithPosition(double x) const {
    const double page = pageWidth();
    if (!std::isfinite(x))
        return kSteady;
    x = std::fmod(x, page);
    if (x < 0)
        x += page;
    return valueOfSlot(int(std::floor(x / pageSlotWidth())));
}

double Geometry::nearestPositionWithPosition(double x) const {
    const double page = pageWidth();
    double base = 0;
    if (std::isfinite(x))
        base = std::floor(x / page) * page;
    return positionOfStrobe(nearestStrobeWithPosition(x)) + base;
}

double Geometry::wrapped(double x) const {
    const double page = pageWidth();
    if (!std::isfinite(x))
        return 0;
    const double lowest = -(2 * page - screenWidth);
    if (x > 0)
        x -= std::ceil(x / page) * page;
    if (x < lowest)
        x += std::ceil((lowest - x) / page) * page;
    return x;
}

} // namespace strobe_strip
