#pragma once
// The strobe strip's arithmetic: eleven slots (strobe rates 4 to 8, "SOS", "MORSE", steady "0", rates
// 1 to 3) repeated without end, nine of them across the screen, and the light mode each slot stands
// for: -2 SOS, -1 Morse, 0 steady light, 1 to 8 strobe flips a second.

#include <array>

namespace strobe_strip {

inline constexpr int kSlots = 11;
inline constexpr int kSOS = -2;
inline constexpr int kMorse = -1;
inline constexpr int kSteady = 0;

inline constexpr std::array<const char*, kSlots> kStrobeLabels = {"4", "5",     "6", "7", "8", "SOS",
                                                                  "MORSE", "0", "1", "2", "3"};

// A mode value held to -2..8 (a value from outside, the settings or a test, never indexes past a table).
int validMode(int value);
int slotOfValue(int value);
int valueOfSlot(int slot);

struct Geometry {
    // The screen's width and the width of one tile of the strip's picture.
    double screenWidth = 320;
    double tileWidth = 1;

    double slotWidth() const { return screenWidth / 9; }
    // A whole number of tiles close to eleven slots.
    double pageWidth() const;
    double pageSlotWidth() const { return pageWidth() / kSlots; }
    // The centre of a value's slot from the page's left edge.
    double positionOfStrobe(int value) const;
    // The value of the slot at x on a page (x past the page is taken on the next page).
    int nearestStrobeWithPosition(double x) const;
    // The centre of that slot, on the next page when x is past the page.
    double nearestPositionWithPosition(double x) const;
    // The strip's x for a head at x, kept so the screen never sees past either page.
    double wrapped(double x) const;
    // The strip's x that puts the value's slot under the middle of the screen.
    double stripXForStrobe(int value) const { return wrapped(screenWidth / 2 - positionOfStrobe(value)); }
    // The value under the middle of the screen with the strip at x.
    int strobeUnderMiddle(double stripX) const { return nearestStrobeWithPosition(screenWidth / 2 - stripX); }
};

} // namespace strobe_strip
