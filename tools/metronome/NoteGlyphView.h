#pragma once
// The note of a subdivision, drawn: a quarter note (1 tick a beat), two beamed eighths (2), a beamed
// triplet (3) or four beamed sixteenths (4), in the view's colour, centred in its bounds.

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

class NoteGlyphView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void setSubdivision(int subdivision);
    int subdivision() const { return mSubdivision; }
    void setColor(const graphics::Color& color);
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    int mSubdivision = 1;
    graphics::Color mColor = graphics::Color::white();
};
