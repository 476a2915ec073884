/*
 * Draws the shared still. The base image is copied into a bitmap context at its own scale, then a
 * half-black band is filled across the top. The band holds the stamp's numbers in one of three
 * layouts, and its height is built from the margin and the measured text heights. A half-white
 * credit line is drawn last in the bottom-right corner. Every size is c times the matching entry
 * in SonoshotTypeSizes.
 */
#include "tools/decibel/camera/SonoshotComposer.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "common/compare_additional.h"
#include "tools/decibel/DecibelStrings.h"

using compare_additional::_drawAtPoint;
using compare_additional::_sizeWithFont;
using graphics::Color;
using graphics::Context;
using graphics::Font;
using graphics::Point;


// Page 0 gives Detailed and page 1 gives RightAligned. Every other page, negatives included, gives
// Compact.
SonoshotStyle sonoshotStyleForPage(int page) {
    if (page == 0)
        return SonoshotStyle::Detailed;
    if (page == 1)
        return SonoshotStyle::RightAligned;
    return SonoshotStyle::Compact;
}

double sonoshotTextScale(double stillWidth, double windowWidth, bool tablet, double screenScale) {
    if (stillWidth > 0 && windowWidth > 0)
        return stillWidth / windowWidth;
    return tablet ? 1 : screenScale;
}

namespace {

// The height of a text above its baseline: its measured height plus the font's (negative) descender.
double heightAboveBaseline(const std::string& text, const Font& font) {
    // A height of 40 with a descender of -8 gives 32.
    return _sizeWithFont(text, font).height + font.descender();
}

struct Fonts {
    Font number, unit, rows, time, date, credit;
};

// The band, then white for every text and the rule drawn on it.
void fillBand(Context& context, double width, double height) {
    context.setFillColor(Color::black(0.5));
    context.fillRect({0, 0, width, height});
    context.setFillColor(Color::white());
    context.setStrokeColor(Color::white());
}

} // namespace

graphics::Image composeSonoshot(const graphics::Image& base, const SonoshotStamp& stamp, SonoshotStyle style,
                                const SonoshotTypeSizes& sizes, double c) {
    if (base.isNull())
        return {};
    const graphics::Size size = base.size();
    const double wb = size.width;
    const double hb = size.height;
    // Drawn at the still's own density, so the photo keeps every pixel the camera gave it.
    Context context = Context::bitmap(size, base.scale());
    if (!context.isValid())
        return {};
    context.drawImage(base, graphics::Rect{0, 0, wb, hb});

    const Fonts fonts{Font("OstrichSans-Bold", c * sizes.bigValue),    Font("OstrichSans-Medium", c * sizes.unit),
                      Font("OstrichSans-Medium", c * sizes.smallValue), Font("iCielSimplifica", c * sizes.time),
                      Font("iCielSimplifica", c * sizes.date),          Font("OstrichSans-Black", c * sizes.copyright)};
    const double m = c * sizes.margin;
    const std::string number = std::to_string(stamp.current);
    const double nw = _sizeWithFont(number, fonts.number).width;
    // g, the number's height above its baseline, fixes the band height in every style.
    const double g = heightAboveBaseline(number, fonts.number);
    const double uw = _sizeWithFont("dB", fonts.unit).width;

    switch (style) {
    case SonoshotStyle::Detailed: {
        const double sr = heightAboveBaseline("8", fonts.rows);
        const double st = heightAboveBaseline("8", fonts.time);
        const double sd = heightAboveBaseline("8", fonts.date);
        // From the top down: margin, number, margin, 2-point rule, margin, time, margin, date,
        // margin. With m = 10, g = 60 and st = sd = 12, the band is 134 high.
        fillBand(context, wb, 5 * m + g + st + sd);
        _drawAtPoint(number, context, {m, m}, fonts.number);
        _drawAtPoint("dB", context, {m + nw, m}, fonts.unit);
        context.fillRect({m, 2 * m + g, wb - 2 * m, 2});
        // The rows keep clear of the widest number of the stamp's range.
        const double w = _sizeWithFont(stamp.current < 100 ? "88" : "888", fonts.number).width;
        const std::string rows[] = {"AVG: " + std::to_string(stamp.average), "PEAK: " + std::to_string(stamp.peak),
                                    "MAX: " + std::to_string(stamp.max)};
        for (int j = 0; j < 3; ++j)
            _drawAtPoint(rows[j], context, {2 * m + uw + w, m + j * (sr + (g - 3 * sr) / 2)}, fonts.rows);
        _drawAtPoint(stamp.timeString, context, {m, 3 * m + g}, fonts.time);
        _drawAtPoint(stamp.dateString, context, {m, 4 * m + g + st}, fonts.date);
        break;
    }
    case SonoshotStyle::RightAligned: {
        const double tw = _sizeWithFont(stamp.timeString, fonts.time).width;
        const double t = heightAboveBaseline(stamp.timeString, fonts.time);
        const double dw = _sizeWithFont(stamp.dateString, fonts.date).width;
        const double dd = heightAboveBaseline(stamp.dateString, fonts.date);
        // Each text is right-aligned at x = wb - m - its width; the time and date sit one margin
        // below the number and below each other.
        fillBand(context, wb, 4 * m + g + t + dd);
        _drawAtPoint(number, context, {wb - m - uw - nw, m}, fonts.number);
        _drawAtPoint("dB", context, {wb - m - uw, m}, fonts.unit);
        _drawAtPoint(stamp.timeString, context, {wb - m - tw, 2 * m + g}, fonts.time);
        _drawAtPoint(stamp.dateString, context, {wb - m - dw, 3 * m + g + t}, fonts.date);
        break;
    }
    case SonoshotStyle::Compact: {
        // Just the number's line and a margin above and below it.
        fillBand(context, wb, g + 2 * m);
        _drawAtPoint(number, context, {m, m}, fonts.number);
        _drawAtPoint("dB", context, {m + nw, m}, fonts.unit);
        if (!stamp.placeName.empty()) {
            const double st = heightAboveBaseline("8", fonts.time);
            const double pw = _sizeWithFont(stamp.placeName, fonts.time).width;
            // The place name is right-aligned. Its top is set so that its digit height ends where
            // the number's does, at m + g.
            _drawAtPoint(stamp.placeName, context, {wb - m - pw, m + g - st}, fonts.time);
        }
        break;
    }
    }

    // Drawn in every style, with no margin from the corner.
    const std::string credit = DecibelStrings::fill("created with %@", {"Sonoshot"});
    const graphics::Size creditSize = _sizeWithFont(credit, fonts.credit);
    context.setFillColor(Color::white(0.5));
    _drawAtPoint(credit, context, Point{wb - creditSize.width, hb - creditSize.height}, fonts.credit);
    // The pixels stay those of the base's scale; only the reported scale becomes 1.
    return context.makeImage().withScale(1);
}
