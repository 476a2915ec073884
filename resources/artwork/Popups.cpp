// Artwork of the pop-ups: the frame with its pointing arrows that help bubbles, anchored menus and
// message boxes are drawn from.
#include "resources/generator/Artwork.h"

#include <cmath>
#include <numbers>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Size;

namespace {

// The frame's geometry in points, as its marker rows tell the application: the corner, the end of the
// plain edge piece, the arrow piece, and where content may start.
constexpr double kCorner = 14;    // c0
constexpr double kArrowFrom = 18; // c1
constexpr double kArrowTo = 34;   // c2
constexpr double kArrowEnd = 38;  // c3, the far corner begins here
constexpr double kSide = 52;
constexpr double kBody = 7;     // the bubble's edge; the arrows fill the band outside it
constexpr double kRadius = 6;   // fits inside the corner piece
constexpr double kTip = 1.2;    // the arrow tip, kept clear of the image edge for its outline
constexpr double kContent = 15; // text starts 8 points inside the bubble's edge

// The bubble's outline with an arrow on each edge, each between kArrowFrom and kArrowTo from the
// edge's first corner, clockwise from the top left.
void addBubblePath(Context& c, double w, double h) {
    const double mid = (kArrowFrom + kArrowTo) / 2, pi = std::numbers::pi;
    const double l = kBody, t = kBody, r = w - kBody, b = h - kBody;
    c.beginPath();
    c.moveTo({l + kRadius, t});
    c.lineTo({kArrowFrom, t});
    c.lineTo({mid, kTip});
    c.lineTo({kArrowTo, t});
    c.addArc({r - kRadius, t + kRadius}, kRadius, -pi / 2, 0, true);
    c.lineTo({r, kArrowFrom});
    c.lineTo({w - kTip, mid});
    c.lineTo({r, kArrowTo});
    c.addArc({r - kRadius, b - kRadius}, kRadius, 0, pi / 2, true);
    c.lineTo({kArrowTo, b});
    c.lineTo({mid, h - kTip});
    c.lineTo({kArrowFrom, b});
    c.addArc({l + kRadius, b - kRadius}, kRadius, pi / 2, pi, true);
    c.lineTo({l, kArrowTo});
    c.lineTo({kTip, mid});
    c.lineTo({l, kArrowFrom});
    c.addArc({l + kRadius, t + kRadius}, kRadius, pi, 3 * pi / 2, true);
    c.closePath();
}

// Edges and middle are stretched, so the fill is flat and the light lives in the outline alone. The
// fill is opaque: pop-ups open over bright read-outs, whose digits would show through their text.
void drawBubble(Context& c, Size s) {
    c.setLineJoin(graphics::LineJoin::Round);
    addBubblePath(c, s.width, s.height);
    c.setFillColor(Color::fromHex("171b21"));
    c.fillPath();
    addBubblePath(c, s.width, s.height);
    c.setLineWidth(2);
    c.setStrokeColor(Color::black(0.6));
    c.strokePath();
    addBubblePath(c, s.width, s.height);
    c.setLineWidth(1);
    c.setStrokeColor(Color::fromHex("c9d3de").withAlpha(0.85));
    c.strokePath();
}

// Top row: the plain edge run [c0, c1) and the run [c2, c3) past the arrow; bottom row: from the
// content inset on. Positions are those of the picture's pixels counted from the border's second pixel.
graphics::Image withArrowMarkers(const graphics::Image& picture, double density) {
    auto px = [density](double points) { return int(std::lround(points * density)); };
    artwork::MarkerRuns runs;
    runs.top = {{px(kCorner) + 1, px(kArrowFrom)}, {px(kArrowTo) + 1, px(kArrowEnd)}};
    runs.bottom = {{px(kContent) + 1, px(kSide - kContent)}};
    return artwork::withMarkerRuns(picture, runs);
}

artwork::Registration
    sTooltipBackground({"tooltip_background", {kSide, kSide}, drawBubble, std::nullopt, withArrowMarkers});

} // namespace
