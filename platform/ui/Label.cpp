#include "platform/ui/Label.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
// How far a label's text may light past the rectangle it takes: the glow's reach, and room for glyphs
// that reach past their advance.
double litPastText(const std::optional<graphics::TextGlow>& glow, const graphics::Font& font) {
    return 2 * std::max(0.0, glow ? glow->radius : 0.0) + font.pointSize() / 4 + 1;
}
} // namespace

// A glowing read-out drawn live over kept pictures (the value beside a dragged hand) shows the same
// few dozen texts again and again as the hand goes to and fro. Each text is kept as a picture of what
// it draws (glow, shadow and glyphs) in device pixels, at the fraction of a pixel the label is placed
// at, and shown by a copy: the glow is not laid down and the glyphs not shaped through a turned matrix
// again. Anything else that changes the drawing (the font, a colour, the text's place, the matrix)
// draws the pictures again.
struct Label::KeptTexts {
    struct Style {
        std::string fontName;
        graphics::Color color, shadow;
        bool shadowed = false;
        graphics::Size shadowOffset;
        bool glows = false;
        graphics::TextGlow glow;
        graphics::LineBreakMode mode{};
        graphics::TextAlignment alignment{};
        int lines = 1;
        // The device matrix without its translation.
        double xx = 0, yx = 0, xy = 0, yy = 0;
    };
    // The colour the label's text is drawn in.
    static const graphics::Color& textColor(const Label& label) {
        return label.mHighlighted && label.mHighlightedTextColor ? *label.mHighlightedTextColor
                                                                 : label.mTextColor;
    }
    // The label's look under the device matrix m, in the font it draws in.
    static Style styleOf(const Label& label, const cairo_matrix_t& m, const graphics::Font& font) {
        Style style;
        style.fontName = font.name();
        style.color = textColor(label);
        style.shadowed = label.mShadowColor.has_value();
        if (label.mShadowColor) {
            style.shadow = *label.mShadowColor;
            style.shadowOffset = label.mShadowOffset;
        }
        style.glows = label.mGlow.has_value();
        if (label.mGlow)
            style.glow = *label.mGlow;
        style.mode = label.mLineBreakMode;
        style.alignment = label.mAlignment;
        style.lines = label.mNumberOfLines;
        style.xx = m.xx;
        style.yx = m.yx;
        style.xy = m.xy;
        style.yy = m.yy;
        return style;
    }
    // Whether the label's look under m, in the font it draws in, is the kept style (styleOf, without
    // making one: asked on every frame that shows a kept picture).
    bool keptStyleOf(const Label& label, const cairo_matrix_t& m, const graphics::Font& font) const {
        const Style& s = style;
        return s.fontName == font.name() && s.color == textColor(label) &&
               s.shadowed == label.mShadowColor.has_value() &&
               (!s.shadowed || (s.shadow == *label.mShadowColor && s.shadowOffset == label.mShadowOffset)) &&
               s.glows == label.mGlow.has_value() &&
               (!s.glows || (s.glow.color == label.mGlow->color && s.glow.radius == label.mGlow->radius &&
                             s.glow.opacity == label.mGlow->opacity)) &&
               s.mode == label.mLineBreakMode && s.alignment == label.mAlignment &&
               s.lines == label.mNumberOfLines && s.xx == m.xx && s.yx == m.yx && s.xy == m.xy &&
               s.yy == m.yy;
    }
    struct Picture {
        cairo_surface_t* surface = nullptr;
        // Its corner in device pixels from the whole pixels of the matrix's translation: a label moved
        // by whole pixels shows the same picture, moved with it.
        int x = 0, y = 0;
        int width = 0, height = 0;
    };
    // The picture a window's frame last showed (keptTextAt), held, and where the label stood then: its
    // bounds' origin in the superview, its bounds, the matrix and the density.
    struct Shown {
        bool valid = false;
        graphics::PixelRect box;
        graphics::Point origin;
        Rect bounds;
        cairo_matrix_t matrix{};
        double scale = 0;
        cairo_surface_t* picture = nullptr;
    };
    // A picture is kept for a text in a place: the label's bounds, the size it is fitted to and its
    // fraction of a device pixel (a label sized to its text moves as the text grows and shrinks), the
    // place compared bit for bit. Each text is looked up once, by the text alone (a read-out's short
    // text stays inside the string: no allocation to look it up on each frame), and holds its pictures
    // by place (as a rule one) and its size on one line, which a read-out measures on each new value.
    struct Place {
        double values[7] = {};
        bool operator==(const Place& o) const { return std::memcmp(values, o.values, sizeof values) == 0; }
    };
    static Place place(const Rect& bounds, double pointSize, double fx, double fy) {
        return {{bounds.x(), bounds.y(), bounds.width(), bounds.height(), pointSize, fx, fy}};
    }
    struct Text {
        // Its size on one line in a font, once measured in it.
        std::optional<graphics::Size> line;
        graphics::Font lineFont;
        std::vector<std::pair<Place, Picture>> pictures;
    };
    // Enough for the texts of a few hundred pixels of travel at a time, a few megabytes at most: past it
    // they are dropped and kept afresh. Texts measured and never drawn are dropped past a count.
    static constexpr std::size_t kMostBytes = std::size_t(3) << 20;
    static constexpr std::size_t kMostTexts = 4096;
    // A read-out whose values are nearly all new (a reading wandering on) would fill its store, and the
    // memory under it, with pictures seldom shown again. While fewer than kLeastFound of the texts it was
    // asked for lately (a running mean over some kFoundSpan) were found kept, only one new text in
    // kSparseEvery is kept; as kept ones are found again (a hand turned back), every new one is again.
    static constexpr double kLeastFound = 1.0 / 8;
    static constexpr double kFoundSpan = 64;
    static constexpr int kSparseEvery = 16;

    ~KeptTexts() {
        clear();
        if (canvas)
            cairo_surface_destroy(canvas);
        if (shown.picture)
            cairo_surface_destroy(shown.picture);
        if (fresh)
            cairo_surface_destroy(fresh);
    }
    void clear() {
        for (auto& [text, kept] : texts)
            for (auto& [where, picture] : kept.pictures)
                cairo_surface_destroy(picture.surface);
        texts.clear();
        bytes = 0;
        count = 0;
        last = nullptr;
    }
    // The text's entry, the one asked for last at once (a new value is measured, looked up to mark
    // where it lights, and shown by the frame that follows); none when there is none and `make` is false.
    Text* textFor(const std::string& text, bool make) {
        if (last && lastText == text)
            return last;
        auto at = texts.find(text);
        if (at == texts.end()) {
            if (!make)
                return nullptr;
            if (texts.size() >= kMostTexts)
                clear();
            at = texts.emplace(text, Text{}).first;
        }
        lastText = text;
        last = &at->second;
        return last;
    }
    const Picture* find(const std::string& text, const Place& where) {
        const Text* kept = textFor(text, false);
        if (!kept)
            return nullptr;
        for (const auto& [at, picture] : kept->pictures)
            if (at == where)
                return &picture;
        return nullptr;
    }
    // A clear surface of the size to draw a text in. A text is drawn there and kept as the part of it
    // that it lights: the glow's reach around it, left clear, would only be blended over to no effect
    // on every frame that shows it, and the memory of new pictures is costly to take. Only what the
    // last text lit is cleared again.
    cairo_surface_t* clearCanvas(int w, int h) {
        if (canvas &&
            (cairo_image_surface_get_width(canvas) != w || cairo_image_surface_get_height(canvas) != h)) {
            cairo_surface_destroy(canvas);
            canvas = nullptr;
        }
        if (!canvas) {
            canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            lit = {};
            return canvas;
        }
        cairo_surface_flush(canvas);
        unsigned char* data = cairo_image_surface_get_data(canvas);
        const int stride = cairo_image_surface_get_stride(canvas);
        for (int y = lit.y; y < lit.y + lit.height; ++y)
            std::memset(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(lit.x) * 4, 0,
                        std::size_t(lit.width) * 4);
        cairo_surface_mark_dirty(canvas);
        lit = {};
        return canvas;
    }
    Style style;
    Shown shown;
    std::unordered_map<std::string, Text> texts;
    std::size_t bytes = 0;
    // How many pictures the texts hold.
    std::size_t count = 0;
    cairo_surface_t* canvas = nullptr;
    // The share of the texts asked for lately that were found kept, and the new ones since the last
    // kept sparsely.
    double foundShare = 1;
    int sparse = 0;
    // The picture of the text last drawn and not kept (the caches off, or a value past those kept), held
    // until the next one.
    cairo_surface_t* fresh = nullptr;
    // The canvas's pixels that the text last drawn there lit; the rest of it is clear.
    graphics::PixelRect lit;
    // The text asked for last (textFor); a map's element stays where it is until it goes.
    std::string lastText;
    Text* last = nullptr;
};

Label::Label() = default;
Label::~Label() = default;

std::size_t Label::keptTextCount() const {
    return mKeptTexts ? mKeptTexts->count : 0;
}

std::size_t Label::keptTextBytes() const {
    return mKeptTexts ? mKeptTexts->bytes : 0;
}

void Label::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
}

void Label::forgetMeasures() {
    mFittedForWidth = -1;
    mMeasuredLine.reset();
    mMeasuredCount = 0;
}

void Label::noteTextPlaced() {
    if (drawsLiveInRasterizedAncestor())
        LayerContext::current().noteLiveMove();
    else
        LayerContext::current().noteShapeChange();
}

void Label::changed() {
    forgetMeasures();
    setNeedsDisplay();
    textSizeChanged();
}

void Label::setText(const std::string& text) {
    if (text == mText)
        return;
    mText = text;
    changed();
}

void Label::setTextUnmarked(const std::string& text) {
    if (text == mText)
        return;
    mText = text;
    forgetMeasures();
    // As setNeedsDisplay, without the mark of the bounds.
    noteTextPlaced();
    invalidateRasterizedAncestors();
    textSizeChanged();
}

Label::TextPlace Label::textPlace() const {
    TextPlace place{mText, fittedFont(), textRectForBounds(bounds()), false};
    // Measuring the rectangle kept the text's size on one line in the font.
    place.plainLine = !mText.empty() && mMeasuredLine &&
                      graphics::wrapsToOneLine(mText, mMeasuredLine->width, place.rect.width());
    return place;
}

namespace {

// The width of a text's first characters, as a line in the font lays them out: kept for the few
// beginnings a read-out's values share.
double leadingWidth(const std::string& text, const graphics::Font& font) {
    thread_local std::unordered_map<std::string, double> widths;
    std::string key = font.name();
    const double points = font.pointSize();
    key.append(1, '\n').append(reinterpret_cast<const char*>(&points), sizeof points).append(text);
    if (auto found = widths.find(key); found != widths.end())
        return found->second;
    constexpr std::size_t kMostWidths = 1024;
    if (widths.size() >= kMostWidths)
        widths.clear();
    return widths.emplace(std::move(key), graphics::measureText(text, font).width).first->second;
}

} // namespace

Rect Label::changedTextArea(const TextPlace& before) const {
    const TextPlace now = textPlace();
    const Rect whole = litArea(before.rect, before.font).unionWith(litArea(now.rect, now.font));
    if (!before.plainLine || !now.plainLine || !(before.font == now.font) || before.rect != now.rect ||
        (mAlignment != graphics::TextAlignment::Left && mAlignment != graphics::TextAlignment::Natural))
        return whole;
    // A plain line is plain ASCII (wrapsToOneLine): a byte is a character.
    std::size_t same = 0;
    while (same < before.text.size() && same < mText.size() && before.text[same] == mText[same])
        ++same;
    if (same == 0)
        return whole;
    const double from = now.rect.x() + leadingWidth(mText.substr(0, same), now.font);
    const Rect rest(from, now.rect.y(), std::max(0.0, now.rect.maxX() - from), now.rect.height());
    return litArea(rest, now.font).intersection(whole);
}

Rect Label::litArea(const Rect& textRect, const graphics::Font& font) const {
    const double reach = litPastText(mGlow, font);
    Rect area = textRect.insetBy(-reach, -reach);
    if (mShadowColor)
        area = area.unionWith(area.offsetBy(mShadowOffset.width, mShadowOffset.height));
    return area.unionWith(bounds());
}

bool Label::setTextMarkingLit(const std::string& text, const std::function<Rect(Size)>& frameFor,
                              const Rect& within) {
    const bool newText = text != mText;
    if (newText) {
        mText = text;
        forgetMeasures();
        // As setNeedsDisplay, without the mark of the bounds.
        noteTextPlaced();
        invalidateRasterizedAncestors();
        textSizeChanged();
    }
    const Rect before = frame();
    if (const Rect placed = frameFor(sizeThatFits(bounds().size)); placed != before)
        setFrame(placed);
    if (!newText && frame() == before)
        return true;
    Rect now, next;
    std::optional<Rect> changed;
    if (window() && keptTextPlaces(now, next, &changed)) {
        if (const Rect lit =
                changed ? changed->intersection(within) : now.unionWith(next).intersection(within);
            !lit.isEmpty())
            LayerContext::current().markDirty(lit, this);
        return true;
    }
    setNeedsDisplay();
    return false;
}
void Label::setFont(const graphics::Font& font) {
    mFont = font;
    noteOverhang();
    changed();
}
void Label::setTextColor(const graphics::Color& color) {
    mTextColor = color;
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<graphics::Color> color) {
    mHighlightedTextColor = color;
    if (mHighlighted)
        setNeedsDisplay();
}
void Label::setHighlighted(bool highlighted) {
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    if (mHighlightedTextColor)
        setNeedsDisplay();
}
void Label::setTextAlignment(graphics::TextAlignment alignment) {
    mAlignment = alignment;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
    mNumberOfLines = std::max(0, lines);
    changed();
}
void Label::setLineBreakMode(graphics::LineBreakMode mode) {
    mLineBreakMode = mode;
    changed();
}
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    mAdjustsFontSize = adjusts;
    changed();
}
void Label::setMinimumFontSize(double size) {
    mMinimumFontSize = size;
    changed();
}

Size Label::measure(const graphics::Font& font, double width) const {
    if (mText.empty())
        return {};
    // Each drawing places the text anew: the same text in the same font and width as last time (a
    // read-out's caption drawn again beside a new value) is not laid out again. A single line is as
    // wide whatever the width it is measured in (drawing and sizing to fit ask with different ones);
    // wrapped text is kept for the last two widths, and a plain text that fits its width on one line
    // takes its one line's size, measured once for every width.
    if (!(mMeasuredFont == font)) {
        mMeasuredLine.reset();
        mMeasuredCount = 0;
        mMeasuredFont = font;
    }
    if (!mMeasuredLine)
        mMeasuredLine = lineSize(font);
    if (mNumberOfLines == 1)
        return *mMeasuredLine;
    for (int i = 0; i < mMeasuredCount; ++i)
        if (mMeasuredSizes[i].width == width)
            return mMeasuredSizes[i].size;
    Size s = graphics::wrapsToOneLine(mText, mMeasuredLine->width, width)
                 ? *mMeasuredLine
                 : graphics::measureWrappedText(mText, font, width, graphics::LineBreakMode::WordWrap);
    if (mNumberOfLines > 0)
        s.height = std::min(s.height, mNumberOfLines * font.lineHeight());
    mMeasuredSizes[1] = mMeasuredSizes[0];
    mMeasuredSizes[0] = {width, s};
    mMeasuredCount = std::min(mMeasuredCount + 1, 2);
    return s;
}

Size Label::lineSize(const graphics::Font& font) const {
    if (!mKeptTexts)
        return graphics::measureText(mText, font);
    // Kept with the text's pictures: a read-out measures each new value, and finds it there once.
    KeptTexts::Text& kept = *mKeptTexts->textFor(mText, true);
    if (!kept.line || !(kept.lineFont == font)) {
        kept.line = graphics::measureText(mText, font);
        kept.lineFont = font;
    }
    return *kept.line;
}

graphics::Font Label::fittedFont() const {
    double width = bounds().width();
    if (!mAdjustsFontSize || mNumberOfLines != 1 || mText.empty())
        return mFont;
    if (mFittedForWidth == width)
        return mFitted;
    graphics::Font f = mFont;
    double least = mMinimumFontSize > 0 ? mMinimumFontSize : mFont.pointSize() / 2;
    // The text at the label's own font first, as sizing it to fit measured it (a read-out's every new
    // value): its line's kept size, not a second look-up of the text's layout.
    if (f.pointSize() > least && measure(mFont, width).width > width) {
        f = f.withSize(std::max(least, f.pointSize() - 0.5));
        while (f.pointSize() > least && graphics::measureText(mText, f).width > width)
            f = f.withSize(std::max(least, f.pointSize() - 0.5));
    }
    mFitted = f;
    mFittedForWidth = width;
    return f;
}

Rect Label::textRectForBounds(const Rect& b) const {
    graphics::Font f = fittedFont();
    Size s = measure(f, b.width());
    double h = std::min(s.height, b.height());
    return {b.x(), b.y() + std::floor((b.height() - h) / 2), b.width(), h};
}

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 && mNumberOfLines != 1 ? size.width : 1e6;
    Size s = measure(mFont, width);
    return {std::ceil(s.width), std::ceil(s.height)};
}

void Label::setGlow(std::optional<graphics::TextGlow> glow) {
    mGlow = glow;
    noteOverhang();
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<graphics::Color> color) {
    mShadowColor = color;
    noteOverhang();
    setNeedsDisplay();
}

void Label::setShadowOffset(graphics::Size offset) {
    mShadowOffset = offset;
    noteOverhang();
    setNeedsDisplay();
}

void Label::noteOverhang() {
    // As far as a kept picture of its text reaches past the bounds (see keptText).
    const double glow = mGlow ? litPastText(mGlow, mFont) : 0;
    const double shadow =
        mShadowColor ? std::max(std::abs(mShadowOffset.width), std::abs(mShadowOffset.height)) : 0;
    setDrawnOverhang(glow + shadow);
}

void Label::drawRect(graphics::Context& context, const Rect&) {
    if (mText.empty())
        return;
    if (mKeptTexts)
        mKeptTexts->shown.valid = false;
    if (!drawKeptText(context))
        drawText(context);
}

void Label::drawText(graphics::Context& context) const {
    graphics::Font f = fittedFont();
    Rect r = textRectForBounds(bounds());
    context.setFillColor(mHighlighted && mHighlightedTextColor ? *mHighlightedTextColor : mTextColor);
    graphics::LineBreakMode mode = mNumberOfLines == 1 ? mLineBreakMode : graphics::LineBreakMode::WordWrap;
    if (mNumberOfLines != 1 && (mLineBreakMode == graphics::LineBreakMode::TruncateTail ||
                                mLineBreakMode == graphics::LineBreakMode::Clip))
        mode = mLineBreakMode;
    // A hair more than the text needs, so that rounding never drops the last line.
    r.size.height += 0.5;
    if (mGlow)
        graphics::drawTextGlow(context, mText, f, r, mode, mAlignment, *mGlow);
    if (mShadowColor) {
        const graphics::Color text = context.fillColor();
        context.setFillColor(*mShadowColor);
        graphics::drawText(context, mText, f, r.offsetBy(mShadowOffset.width, mShadowOffset.height), mode,
                           mAlignment);
        context.setFillColor(text);
    }
    graphics::drawText(context, mText, f, r, mode, mAlignment);
}

bool Label::drawKeptText(graphics::Context& context) {
    if (!keepsTexts()) {
        mKeptTexts.reset();
        return false;
    }
    cairo_t* cr = context.cairo();
    if (!cr || context.alpha() < 1)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* picture = nullptr;
    int x = 0, y = 0;
    if (!keptText(m, context.transform(), context.scale(), picture, x, y))
        return false;
    Renderer::paintPicture(cr, picture, x, y, context.keptClipRects());
    return true;
}

bool Label::keptTextAt(const cairo_matrix_t& device, double scale, cairo_surface_t*& picture, int& x,
                       int& y) {
    picture = nullptr;
    if (!keepsTexts())
        return false;
    if (mText.empty())
        return true;
    // As drawn by a context whose own matrix is the density's alone.
    const graphics::AffineTransform transform =
        graphics::AffineTransform{device.xx, device.yx, device.xy, device.yy, device.x0, device.y0}.concat(
            graphics::AffineTransform::scaling(scale, scale).inverted());
    if (mKeptTexts)
        mKeptTexts->shown.valid = false;
    if (!keptText(device, transform, scale, picture, x, y))
        return false;
    if (picture) {
        KeptTexts::Shown& shown = mKeptTexts->shown;
        // Held past the kept pictures' dropping: the next value's picture is compared with it.
        cairo_surface_reference(picture);
        if (shown.picture)
            cairo_surface_destroy(shown.picture);
        shown = {true,
                 {x, y, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)},
                 boundsOrigin(),
                 bounds(),
                 device,
                 scale,
                 picture};
    }
    return true;
}

graphics::Point Label::boundsOrigin() const {
    const Rect b = bounds();
    return {center().x - anchorPoint().x * b.width() - b.x(),
            center().y - anchorPoint().y * b.height() - b.y()};
}

bool Label::keptTextReach(Rect& now, Rect& next) const {
    return keptTextPlaces(now, next, nullptr);
}

bool Label::keptTextPlaces(Rect& now, Rect& next, std::optional<Rect>* changed) const {
    if (!mKeptTexts || !mKeptTexts->shown.valid || mText.empty() || !transform().isIdentity() ||
        presentationCenter() != center() || presentationBounds() != bounds())
        return false;
    const KeptTexts& kept = *mKeptTexts;
    const KeptTexts::Shown& shown = kept.shown;
    const cairo_matrix_t& m = shown.matrix;
    if (!(shown.scale > 0))
        return false;
    // The move since, in device pixels: whole ones keep the picture's fraction of a pixel.
    const graphics::Point origin = boundsOrigin();
    const double dx = origin.x - shown.origin.x, dy = origin.y - shown.origin.y;
    const double ddx = m.xx * dx + m.xy * dy, ddy = m.yx * dx + m.yy * dy;
    if (!(std::abs(ddx - std::round(ddx)) < 1e-6 && std::abs(ddy - std::round(ddy)) < 1e-6))
        return false;
    const graphics::Font font = fittedFont();
    if (!kept.keptStyleOf(*this, m, font))
        return false;
    const double wholeX = std::floor(m.x0), wholeY = std::floor(m.y0);
    const KeptTexts::Picture* found =
        mKeptTexts->find(mText, KeptTexts::place(bounds(), font.pointSize(), m.x0 - wholeX, m.y0 - wholeY));
    if (!found)
        return false;
    const KeptTexts::Picture& p = *found;
    const double k = shown.scale;
    now = Rect(shown.box.x / k, shown.box.y / k, shown.box.width / k, shown.box.height / k);
    // A pixel more each side: the matrix moved by the label's step may round its fraction otherwise.
    next = Rect((wholeX + std::round(ddx) + p.x - 1) / k, (wholeY + std::round(ddy) + p.y - 1) / k,
                (p.width + 2) / k, (p.height + 2) / k);
    // Where the label stands as it stood, with the same bounds, the new picture goes on pixels known to
    // the pixel: only where the two pictures differ does the window change.
    if (changed && dx == 0 && dy == 0 && bounds() == shown.bounds && shown.picture) {
        const graphics::PixelRect box{int(wholeX) + p.x, int(wholeY) + p.y, p.width, p.height};
        const graphics::PixelRect d =
            graphics::detail::differingPixels(shown.picture, shown.box, p.surface, box);
        *changed = d.width > 0 ? Rect(d.x / k, d.y / k, d.width / k, d.height / k) : Rect();
    }
    return true;
}

bool Label::keptText(const cairo_matrix_t& m, const graphics::AffineTransform& t, double scale,
                     cairo_surface_t*& picture, int& x, int& y) {
    // Drawn afresh (the caches off), a text is drawn into a picture as ever and shown from it, but no
    // picture is looked up or kept: a picture blended over what lies beneath rounds a unit or so apart
    // from the text drawn there itself, and the fresh drawing shows what the kept pictures must show.
    const bool keeping = Renderer::cachesEnabled();
    if (!std::isfinite(m.x0) || !std::isfinite(m.y0) || std::abs(m.x0) > 1e6 || std::abs(m.y0) > 1e6)
        return false;
    const graphics::Font font = fittedFont();
    const double wholeX = std::floor(m.x0), wholeY = std::floor(m.y0);
    const double fx = m.x0 - wholeX, fy = m.y0 - wholeY;
    if (!mKeptTexts)
        mKeptTexts = std::make_unique<KeptTexts>();
    KeptTexts& kept = *mKeptTexts;
    if (keeping && !kept.keptStyleOf(*this, m, font)) {
        kept.clear();
        kept.style = KeptTexts::styleOf(*this, m, font);
    }
    const KeptTexts::Place where = KeptTexts::place(bounds(), font.pointSize(), fx, fy);
    const KeptTexts::Picture* found = keeping ? kept.find(mText, where) : nullptr;
    KeptTexts::Picture fresh;
    if (keeping)
        kept.foundShare += ((found ? 1 : 0) - kept.foundShare) / KeptTexts::kFoundSpan;
    if (!found) {
        bool keep = keeping;
        if (keep && kept.foundShare < KeptTexts::kLeastFound) {
            keep = kept.sparse == 0;
            kept.sparse = (kept.sparse + 1) % KeptTexts::kSparseEvery;
        }
        const Rect area = litArea(textRectForBounds(bounds()), font);
        // The area's box in device pixels, the matrix's whole pixels left out.
        cairo_matrix_t local = m;
        local.x0 = fx;
        local.y0 = fy;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        const Rect& a = area;
        for (auto [u, v] : {std::pair{a.minX(), a.minY()}, std::pair{a.maxX(), a.minY()},
                            std::pair{a.minX(), a.maxY()}, std::pair{a.maxX(), a.maxY()}}) {
            cairo_matrix_transform_point(&local, &u, &v);
            x0 = std::min(x0, u);
            y0 = std::min(y0, v);
            x1 = std::max(x1, u);
            y1 = std::max(y1, v);
        }
        const int px = int(std::floor(x0)), py = int(std::floor(y0));
        const int w = int(std::ceil(x1)) - px, h = int(std::ceil(y1)) - py;
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
            return false;
        cairo_surface_t* canvas = kept.clearCanvas(w, h);
        if (cairo_surface_status(canvas) != CAIRO_STATUS_SUCCESS)
            return false;
        cairo_t* pcr = cairo_create(canvas);
        // The picture's context stands where the label's does, moved by whole pixels: its transform,
        // which the glow's blur follows, and its density are the same.
        graphics::AffineTransform base =
            t.inverted().concat(graphics::AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
        base.tx -= wholeX + px;
        base.ty -= wholeY + py;
        const cairo_matrix_t baseMatrix{base.a, base.b, base.c, base.d, base.tx, base.ty};
        cairo_set_matrix(pcr, &baseMatrix);
        local.x0 -= px;
        local.y0 -= py;
        {
            graphics::Context drawing(pcr, scale);
            cairo_set_matrix(pcr, &local);
            // A picture not kept is of a text seldom shown again: its glow's mask is not kept either.
            std::optional<graphics::GlowMasksUnkept> unkept;
            if (!keep)
                unkept.emplace();
            drawText(drawing);
        }
        cairo_destroy(pcr);
        cairo_surface_flush(canvas);
        graphics::PixelRect held = graphics::detail::heldPixels(canvas);
        kept.lit = held;
        // A text that lights nothing (spaces) keeps one clear pixel.
        if (held.width <= 0 || held.height <= 0)
            held = {0, 0, 1, 1};
        const std::size_t bytes = std::size_t(held.width) * std::size_t(held.height) * 4;
        if (keep && kept.bytes + bytes > KeptTexts::kMostBytes)
            kept.clear();
        cairo_surface_t* surface = graphics::detail::copyOfPixels(canvas, held);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        const KeptTexts::Picture drawn{surface, px + held.x, py + held.y, held.width, held.height};
        if (keep) {
            kept.bytes += bytes;
            auto& pictures = kept.textFor(mText, true)->pictures;
            pictures.emplace_back(where, drawn);
            ++kept.count;
            found = &pictures.back().second;
        } else {
            if (kept.fresh)
                cairo_surface_destroy(kept.fresh);
            kept.fresh = surface;
            fresh = drawn;
            found = &fresh;
        }
    }
    picture = found->surface;
    x = int(wholeX) + found->x;
    y = int(wholeY) + found->y;
    return true;
}

} // namespace ui
