#pragma once
// Text on the Morse panel's screens, wrapped at word boundaries and at its line breaks as a text view
// wraps it, its first bytes bright and the rest dim while a transmission runs (what has been sent so
// far), all bright otherwise. Over the message it stands where the message's own text view draws, so
// that the text does not move when a transmission starts.

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

class MorseReadoutView : public ui::View {
public:
    void setText(const std::string& text);
    const std::string& text() const { return mText; }
    void setFont(const graphics::Font& font);
    const graphics::Font& font() const { return mFont; }
    // The space between the bounds and the text (a text view's insets, for the message).
    void setTextInsets(double x, double y);
    // Draws Morse code as lamps of an LED screen, a round one for a dot and a bar for a dash, the codes
    // of a word kept together on a line: the LED face's own full stop has no width and would pile the
    // dots of a letter into one.
    void setDrawsCodeAsLamps(bool lamps);
    // -1: all bright; else the number of bytes of the text shown bright.
    void setLitCount(int count);
    int litCount() const { return mLit; }
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    static graphics::Color bright();
    static graphics::Color dim();

private:
    std::string mText;
    graphics::Font mFont{"MyLed-Digital", 14};
    void drawLamps(graphics::Context& context);

    double mInsetX = 0, mInsetY = 0;
    bool mLamps = false;
    int mLit = -1;
};
