#pragma once
// Text on the Morse panel's LED screens, broken at the screen's width, its first characters bright
// and the rest dim while a transmission runs (what has been sent so far), all bright otherwise.

#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

class MorseReadoutView : public ui::View {
public:
    void setText(const std::string& text);
    const std::string& text() const { return mText; }
    void setFont(const graphics::Font& font);
    const graphics::Font& font() const { return mFont; }
    // -1: all bright; else the number of characters shown bright.
    void setLitCount(int count);
    int litCount() const { return mLit; }
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    static graphics::Color bright();
    static graphics::Color dim();

private:
    std::string mText;
    graphics::Font mFont{"MyLed-Digital", 14};
    int mLit = -1;
};
