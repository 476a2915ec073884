#pragma once
// The section title of the settings pages: a label whose text sits at the top, middle or bottom of its
// bounds, with a margin below it (bottom alignment) and a margin on the left (left-aligned text).
// Right-aligned and centred text is placed against the right edge.

#include "platform/ui/Label.h"

class UILabel_VerticalAlignmentSupported : public ui::Label {
public:
    enum VerticalAlignment {
        VerticalAlignmentTop = 0,
        VerticalAlignmentMiddle = 1,
        VerticalAlignmentBottom = 2
    };

    int verticalAlignment() const { return mVerticalAlignment; }
    void setVerticalAlignment(int alignment);
    int bottomMargin() const { return mBottomMargin; }
    void setBottomMargin(int margin);
    int leftMargin() const { return mLeftMargin; }
    void setLeftMargin(int margin);

    using ui::Label::textRectForBounds;
    // Where the text is drawn within bounds; numberOfLines as the label's own (0: as many as fit).
    graphics::Rect textRectForBounds(const graphics::Rect& bounds, int numberOfLines) const;
    void drawTextInRect(graphics::Context& context, const graphics::Rect& rect);
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    int mVerticalAlignment = 0;
    int mBottomMargin = 0;
    int mLeftMargin = 0;
};
