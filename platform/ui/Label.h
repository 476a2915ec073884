#pragma once
// A view that shows a text: one or more lines in a font and colour, aligned left, centred or right,
// centred vertically in the bounds, truncated or wrapped as the line-break mode says, optionally
// shrunk (down to a minimum size) until one line fits the width.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextGlow.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo_matrix cairo_matrix_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Label : public View {
public:
    Label();
    ~Label() override;
    void initWithFrame(const graphics::Rect& frame) override;

    const std::string& text() const { return mText; }
    void setText(const std::string& text);
    // Shows a new text in the frame that `frameFor` gives for the room it needs (sizeThatFits of the
    // bounds' size), and marks for repainting, within `within` (window points), only where the text
    // shown lights and where the new one will (keptTextReach): a read-out's value beside a dragged hand,
    // whose glow lights a few digits' worth of its screen. False where either is not known: the label
    // then marks its bounds, as setText does, and the caller marks what its glow may reach around the
    // frame before and the frame now. The bounds are not marked otherwise.
    bool setTextMarkingLit(const std::string& text, const std::function<graphics::Rect(graphics::Size)>& frameFor,
                           const graphics::Rect& within);
    // Shows a new text without marking anything for repainting: for a caller that marks what the change
    // lights itself (changedTextArea).
    void setTextUnmarked(const std::string& text);
    // Where the text stands as drawn: the text, the font it is drawn in, the rectangle it takes within
    // the bounds, and whether it is a plain line that fits them. Taken before a change, for
    // changedTextArea after it.
    struct TextPlace {
        std::string text;
        graphics::Font font;
        graphics::Rect rect;
        bool plainLine = false;
    };
    TextPlace textPlace() const;
    // Where showing the text as it now stands in place of `before` changes what the label draws, in its
    // bounds coordinates, its bounds and look unchanged since: for plain left-aligned lines in one font
    // and rectangle, from the first glyph that differs on, with the glow's and the shadow's reach and
    // room for glyphs that reach past their advance (the glyphs before it stand where they stood, and
    // their light beyond that reach is the same); otherwise everything that either text may light.
    graphics::Rect changedTextArea(const TextPlace& before) const;
    const graphics::Font& font() const { return mFont; }
    void setFont(const graphics::Font& font);
    const graphics::Color& textColor() const { return mTextColor; }
    void setTextColor(const graphics::Color& color);
    graphics::TextAlignment textAlignment() const { return mAlignment; }
    void setTextAlignment(graphics::TextAlignment alignment);
    // 0 means as many as fit.
    int numberOfLines() const { return mNumberOfLines; }
    void setNumberOfLines(int lines);
    graphics::LineBreakMode lineBreakMode() const { return mLineBreakMode; }
    void setLineBreakMode(graphics::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return mAdjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return mMinimumFontSize; }
    void setMinimumFontSize(double size);
    // The colour of the text while highlighted (the row under a finger); none keeps the text colour.
    const std::optional<graphics::Color>& highlightedTextColor() const { return mHighlightedTextColor; }
    void setHighlightedTextColor(std::optional<graphics::Color> color);
    bool isHighlighted() const { return mHighlighted; }
    void setHighlighted(bool highlighted);

    // A hard shadow drawn under the text at an offset (letters cut into metal); none by default.
    const std::optional<graphics::Color>& shadowColor() const { return mShadowColor; }
    void setShadowColor(std::optional<graphics::Color> color);
    graphics::Size shadowOffset() const { return mShadowOffset; }
    void setShadowOffset(graphics::Size offset);
    // A light around the text, drawn under it and reaching beyond the bounds; none by default.
    const std::optional<graphics::TextGlow>& glow() const { return mGlow; }
    void setGlow(std::optional<graphics::TextGlow> glow);
    // Drawn live over kept pictures, the label keeps a picture of each text it shows, as a glowing one
    // always does: for a label that shows a few texts again and again (a caption that names a range).
    bool keepsTextPictures() const { return mKeepsTextPictures; }
    void setKeepsTextPictures(bool keeps) { mKeepsTextPictures = keeps; }
    // Whether it keeps its texts as pictures now: glowing or asked to, and drawn live over kept pictures.
    bool keepsTexts() const { return (mGlow || mKeepsTextPictures) && drawsLiveInRasterizedAncestor(); }

    // The font that the text is drawn in: the label's font, shrunk when it adjusts to the width.
    graphics::Font fittedFont() const;
    // The rectangle the text takes within the bounds.
    graphics::Rect textRectForBounds(const graphics::Rect& bounds) const;

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // How many pictures of its texts a glowing label (or one that keeps them) drawn live keeps (see
    // drawRect), and their bytes.
    std::size_t keptTextCount() const;
    std::size_t keptTextBytes() const;
    // The picture that a glowing label (or one that keeps them) drawn live shows of its text under the
    // device matrix (in a context whose own matrix is the density's alone), drawn first when it has
    // none, and the device pixel its corner goes on; none for no text. False where the label draws as
    // usual instead.
    bool keptTextAt(const cairo_matrix_t& device, double scale, cairo_surface_t*& picture, int& x, int& y);
    // Where a label drawn live from its kept pictures lights the window, in window points: `now`, the
    // picture the window's last frame showed of it; `next`, the kept picture of its text as it now
    // stands, where its place (moved since by whole pixels) puts it, grown by a pixel. For a caller that
    // marks what a new text changes, not a box around the bounds wide enough for any glow. False when
    // either is not known: no picture of the text kept yet, the label turned or animated, drawn
    // otherwise since, or its look changed.
    bool keptTextReach(graphics::Rect& now, graphics::Rect& next) const;

protected:
    // Told when the room the text needs may have changed (its text, font, lines or line breaks), so
    // that a label its container sizes to its text can ask for a new layout.
    virtual void textSizeChanged() {}

private:
    struct KeptTexts;
    graphics::Size measure(const graphics::Font& font, double width) const;
    // The text's size on one line in the font.
    graphics::Size lineSize(const graphics::Font& font) const;
    // Everything a text taking `textRect`, drawn in `font`, may light (bounds coordinates): the rectangle
    // with the glow's reach, the shadow's offset and room for glyphs that reach past their advance, and
    // the bounds.
    graphics::Rect litArea(const graphics::Rect& textRect, const graphics::Font& font) const;
    // Draws the glow, the shadow and the text as they stand.
    void drawText(graphics::Context& context) const;
    // Shows the text from a kept picture, drawing the picture first when there is none; false where
    // the label draws as usual.
    bool drawKeptText(graphics::Context& context);
    // The kept picture of the text under the device matrix m, for a context whose transform is t, and
    // the device pixel its corner goes on.
    bool keptText(const cairo_matrix_t& m, const graphics::AffineTransform& t, double scale,
                  cairo_surface_t*& picture, int& x, int& y);
    void changed();
    // Tells the view how far its glow and shadow reach past the bounds.
    void noteOverhang();
    // keptTextReach, and with `changed`, where the label stands as the window's last frame showed it:
    // set to where its new picture differs from the one shown (empty where nowhere).
    bool keptTextPlaces(graphics::Rect& now, graphics::Rect& next,
                        std::optional<graphics::Rect>* changed) const;
    // Drops what was measured of the text as it stood.
    void forgetMeasures();
    // A new text may light other pixels: where the label is drawn has changed, and for a label drawn live
    // in its rasterizing ancestor's pictures only where it is drawn (as when it moves).
    void noteTextPlaced();
    // Where the bounds' origin stands in the superview.
    graphics::Point boundsOrigin() const;

    std::string mText;
    graphics::Font mFont = graphics::Font::systemFont(17);
    graphics::Color mTextColor = graphics::Color::black();
    graphics::TextAlignment mAlignment = graphics::TextAlignment::Left;
    int mNumberOfLines = 1;
    graphics::LineBreakMode mLineBreakMode = graphics::LineBreakMode::TruncateTail;
    bool mAdjustsFontSize = false;
    double mMinimumFontSize = 0;
    std::optional<graphics::Color> mHighlightedTextColor;
    bool mHighlighted = false;
    std::optional<graphics::TextGlow> mGlow;
    bool mKeepsTextPictures = false;
    std::optional<graphics::Color> mShadowColor;
    graphics::Size mShadowOffset{0, -1};
    // Measuring is the costly part of drawing text: the last answers are kept until something changes.
    mutable double mFittedForWidth = -1;
    mutable graphics::Font mFitted;
    // The size of the text on one line, and its sizes wrapped to the widths last measured in (newest
    // first), in what font; none since the text changed.
    struct Measured {
        double width = 0;
        graphics::Size size;
    };
    mutable std::optional<graphics::Size> mMeasuredLine;
    mutable int mMeasuredCount = 0;
    mutable graphics::Font mMeasuredFont;
    mutable Measured mMeasuredSizes[2];
    std::unique_ptr<KeptTexts> mKeptTexts;
};

} // namespace ui
