/*
 * Paints the protractor's background image. scaleTicks lists each tick's angle, extra length and
 * label for a unit's outer or inner scale; scaleGeometry derives the radii from the screen size
 * and layout dimensions; drawBody paints the half disc and its hub; drawScale strokes the ticks
 * and rotated labels. createProtractorWithOutsideUnit draws these in that order on a bitmap about
 * the middle of the bottom edge. Angles follow the model's convention: at() puts 0 left of the
 * centre and pi right of it, with larger radii further up the screen.
 */
#include "tools/protractor/ProtractorScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Dimens.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "tools/protractor/ProtractorModel.h"

using graphics::Color;
using graphics::Point;
using graphics::Rect;

namespace protractor {

namespace {

constexpr double kPi = kProtractorPi;

// Text longer than the 32-char buffer is truncated by snprintf.
std::string scaleText(const char* pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// i counts 288ths of a turn, 144 being the half circle: 16 reduces to 1/18 and 72 to 1/4.
std::string fraction(int i) {
    int n = i, d = 288;
    reduceFraction(n, d);
    return std::to_string(n) + "/" + std::to_string(d);
}

// Every tenth tick gains 20, every fifth 10, doubled on a tablet.
double decadeExtra(int i, bool tablet) {
    const double e = i % 10 == 0 ? 20 : i % 5 == 0 ? 10 : 0;
    return tablet ? 2 * e : e;
}

// Every fourth tick gains 20 and those halfway between gain 10, doubled on a tablet.
double quarterExtra(int i, bool tablet) {
    const double e = i % 4 == 0 ? 20 : i % 4 == 2 ? 10 : 0;
    return tablet ? 2 * e : e;
}

// Every eighth tick gains 20 and the other fourths 10, doubled on a tablet.
double eighthExtra(int i, bool tablet) {
    const double e = i % 8 == 0 ? 20 : i % 4 == 0 ? 10 : 0;
    return tablet ? 2 * e : e;
}

} // namespace

std::vector<ScaleTick> scaleTicks(int unit, bool outside, bool tablet) {
    std::vector<ScaleTick> ticks;
    auto add = [&](double angle, double extra, std::string label) {
        ticks.push_back({angle, extra, std::move(label)});
    };
    // Outer degrees tick each degree, labelled every 10 but the ends; inner degrees tick every
    // 2.5, labelled every 20. Outer radians tick each 0.02 up to 3.14, labelled every 0.2; inner
    // tick each 0.05, labelled at 0.2, 0.6, 1.0 and on. Outer gradians label 10, 30 and on to 190.
    // Revolutions tick each 1/288 outside, labelled every 1/36, and each 1/144 inside, labelled
    // every 1/18.
    switch (validUnit(unit)) {
    case 0:
        if (outside)
            for (int i = 0; i <= 180; ++i)
                add(i * kPi / 180, decadeExtra(i, tablet),
                    i % 10 == 0 && i != 0 && i != 180 ? std::to_string(i) : "");
        else
            for (int i = 0; i <= 72; ++i)
                add(2.5 * i * kPi / 180, quarterExtra(i, tablet),
                    i % 8 == 0 && i != 0 && i != 72 ? scaleText("%.0f", 2.5 * i) : "");
        break;
    case 1:
        if (outside)
            for (int i = 0; i <= 157; ++i)
                add(0.02 * i, decadeExtra(i, tablet), i % 10 == 0 && i != 0 ? scaleText("%.1f", 0.02 * i) : "");
        else
            for (int i = 0; i <= 62; ++i)
                add(0.05 * i, i % 2 == 0 ? (tablet ? 30 : 20) : 0,
                    i % 8 == 4 ? scaleText("%.1f", 0.05 * i) : "");
        break;
    case 2:
        if (outside)
            for (int i = 0; i <= 200; ++i)
                add(i * kPi / 200, decadeExtra(i, tablet), i % 20 == 10 ? std::to_string(i) : "");
        else
            for (int i = 0; i <= 80; ++i)
                add(2.5 * i * kPi / 200, quarterExtra(i, tablet),
                    i % 8 == 0 && i != 0 && i != 80 ? scaleText("%.0f", 2.5 * i) : "");
        break;
    default:
        for (int i = 0; i <= 144; i += outside ? 1 : 2)
            add(i * kPi / 144, eighthExtra(i, tablet),
                i % (outside ? 8 : 16) == 0 && i != 0 && i != 144 ? fraction(i) : "");
        break;
    }
    return ticks;
}

ScaleGeometry scaleGeometry(graphics::Size screen) {
    ScaleGeometry g;
    g.size = screen;
    // The body fills the bottom half of the screen's width, leaving the corners above it for the
    // read-out and the buttons.
    g.bodyRadius = std::floor(std::min(screen.width / 2 - 6, screen.height - 8));
    g.outerRadius = g.bodyRadius - dimensInt("PROTRACTOR_SPACE_BTW_OUTER_EDGE_AND_LINE");
    g.innerRadius = dimensInt("PROTRACTOR_INNER_EDGE_RADIUS");
    // The base tick doubles on a tablet like each tick's extra.
    g.baseTick = gIsIpad ? 40 : 20;
    return g;
}

namespace {

void drawBody(graphics::Context& c, const ScaleGeometry& g, Point centre) {
    const double r = g.bodyRadius;
    // The clip to the upper half disc is undone by restoreState, so it holds only for the
    // gradient.
    c.saveState();
    c.beginPath();
    c.addArc(centre, r, kPi, 2 * kPi, true);
    c.closePath();
    c.clip();
    c.drawRadialGradient(
        {{0, Color::fromHex("4a5058")}, {0.75, Color::fromHex("3c4148")}, {1, Color::fromHex("30343a")}},
        centre, 0, centre, r, graphics::GradientExtend::Both);
    c.restoreState();
    // The rim, lit along its top.
    c.setLineWidth(1.5);
    c.setStrokeColor(Color::white(0.28));
    c.beginPath();
    c.addArc(centre, r - 1, kPi, 2 * kPi, true);
    c.strokePath();
    c.setStrokeColor(Color::black(0.6));
    c.beginPath();
    c.addArc(centre, r, kPi, 2 * kPi, true);
    c.strokePath();
    // A window of the canvas at the centre, where the hand turns.
    const double hub = g.innerRadius * 0.45;
    c.setFillColor(Color::black(0.35));
    c.beginPath();
    c.addArc(centre, hub, kPi, 2 * kPi, true);
    c.closePath();
    c.fillPath();
    c.setStrokeColor(Color::white(0.18));
    c.setLineWidth(1);
    c.beginPath();
    c.addArc(centre, hub, kPi, 2 * kPi, true);
    c.strokePath();
}

void drawScale(graphics::Context& c, const ScaleGeometry& g, Point centre, int unit, bool outside) {
    const bool tablet = gIsIpad;
    const double b = g.baseTick;
    const auto ticks = scaleTicks(unit, outside, tablet);
    c.saveState();
    c.setLineWidth(tablet ? 2 : 1);
    c.setStrokeColor(Color(122 / 255.0, 122 / 255.0, 122 / 255.0, 1));
    auto at = [&](double a, double radius) {
        return Point{centre.x - radius * std::cos(a), centre.y - radius * std::sin(a)};
    };
    // The scale's line.
    c.beginPath();
    // The inner scale's line is drawn a base tick inside innerRadius, where the inner ticks end.
    c.addArc(centre, outside ? g.outerRadius : g.innerRadius - b, kPi, 2 * kPi, true);
    c.strokePath();
    for (const ScaleTick& t : ticks) {
        // Outer ticks run inward from outerRadius by base plus extra; inner ticks run from
        // innerRadius - b out to innerRadius plus their extra.
        const double from = outside ? g.outerRadius : g.innerRadius + t.extra;
        const double to = outside ? g.outerRadius - b - t.extra : g.innerRadius - b;
        c.strokeLine(at(t.angle, from), at(t.angle, to));
    }
    const bool fractions = validUnit(unit) == 4;
    const graphics::Font font("EurostileLT", fractions ? (tablet ? 16 : 10) : (tablet ? 20 : 13));
    c.setFillColor(Color(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
    for (const ScaleTick& t : ticks) {
        if (t.label.empty())
            continue;
        const graphics::Size size = graphics::measureText(t.label, font);
        const double h = font.capHeight() > 0 ? font.capHeight() : size.height * 0.7;
        // Outside labels stand just inside their tick; inside labels just outside the inner ticks.
        const double gap = tablet ? 6 : 3;
        // Outer labels sit past each tick's inner end; inner labels sit beyond 20 (40 on a
        // tablet), the longest inner extra, so they clear every inner tick.
        const double radius = outside ? g.outerRadius - b - t.extra - gap - h / 2
                                      : g.innerRadius + (tablet ? 40 : 20) + gap + h / 2;
        const Point p = at(t.angle, radius);
        c.saveState();
        c.translate(p.x, p.y);
        // The label turns with its tick: at pi/2 the rotation is 0 and the text stands upright; it
        // is centred on p.
        c.rotate(t.angle - kPi / 2);
        graphics::drawText(c, t.label, font, Point{-size.width / 2, -size.height / 2});
        c.restoreState();
    }
    c.restoreState();
}

} // namespace

graphics::Image createProtractorWithOutsideUnit(int outsideUnit, int insideUnit, graphics::Size screen,
                                                double scale) {
    graphics::Context c = graphics::Context::bitmap(screen, scale);
    // An invalid bitmap context yields an empty image.
    if (!c.isValid())
        return {};
    const ScaleGeometry g = scaleGeometry(screen);
    // Flooring the centre's x puts the centre on a whole pixel.
    const Point centre{std::floor(screen.width / 2), screen.height};
    c.setShouldAntialias(true);
    drawBody(c, g, centre);
    drawScale(c, g, centre, outsideUnit, true);
    drawScale(c, g, centre, insideUnit, false);
    return c.makeImage();
}

} // namespace protractor
