/*
 * Draws the barometer's dial: the face image, then three arcs, numbers with major and minor ticks,
 * and the unit's name. Everything drawn comes from the unit the setting selects at draw time.
 * initWithFrame keeps the given origin but takes its size from the face image. Tick and number
 * angles come from BarometerUnits::faceAngle.
 */
#include "tools/barometer/BarometerFaceView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "tools/barometer/BarometerUnits.h"

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Zero degrees points along +x and 90 degrees along +y.
Point onCircle(Point centre, double radius, double degrees) {
    return {centre.x + radius * std::cos(degrees * kDegree), centre.y + radius * std::sin(degrees * kDegree)};
}

} // namespace

void BarometerFaceView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
    const graphics::Size face = CS_Extensions::imageWithName("barometer_face.png").size();
    // The frame's own width and height are replaced by the image's.
    setFrame(Rect(frame.x(), frame.y(), face.width, face.height));
}

void BarometerFaceView::drawRect(graphics::Context& context, const Rect&) {
    // The image goes down first so the markings lie on top of it.
    context.drawImage(CS_Extensions::imageWithName("barometer_face.png"), Point{0, 0});
    drawFace(context);
}

void BarometerFaceView::drawFace(graphics::Context& c) const {
    const BarometerUnit& unit = BarometerUnits::unit(settingValue(kBarometerUnit));
    const graphics::Color ink(109 / 255.0, 160 / 255.0, 226 / 255.0, 1);
    // Lines are twice as thick on an iPad.
    c.setLineWidth(gIsIpad ? 2 : 1);
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    const double width = bounds().width();
    const Point centre{width * 0.5, bounds().height() * 0.5};
    // The inner arc is at 40% of the width; the middle and outer arcs lie further out by two
    // spacings from the dimensions.
    const double r1 = width * 0.4;
    const double r2 = r1 + dimensFloat("BAROMETER_SPACE_BTW_R1_R2");
    const double r3 = r2 + dimensFloat("BAROMETER_SPACE_BTW_R2_R3");
    for (double r : {r1, r2, r3}) {
        c.beginPath();
        c.addArc(centre, r, 150 * kDegree, 390 * kDegree, true);
        c.strokePath();
    }

    const graphics::Font valueFont("EurostileLT", dimensFloat("BAROMETER_FACE_VALUE_FONT_SIZE"));
    const int m = unit.divisions;
    // m divisions give m + 1 numbers. With first 950 and step 10, i = 3 prints 980 through the
    // unit's format.
    for (int i = 0; i <= m; ++i) {
        // The number along the arc, its top towards the rim, centred on its tick.
        const double theta = BarometerUnits::faceAngle(i, m);
        char text[32];
        std::snprintf(text, sizeof text, unit.labelFormat, double(unit.first + float(i) * unit.step));
        const graphics::Size size = graphics::measureText(text, valueFont);
        c.saveState();
        c.translate(centre.x, centre.y);
        // Rotating by theta + 90 carries the point (0, -(r1 - 2)) to the circle at theta. The
        // text's top edge sits 2 points inside the inner arc, its top facing outward.
        c.rotate((theta + 90) * kDegree);
        graphics::drawText(c, text, valueFont, Point{-size.width / 2, -(r1 - 2)});
        c.restoreState();
    }
    // The ticks, stroked together: a major one from the inner arc to the outer on each number, ten
    // minor ones from the middle arc out between them (the first on the major one).
    c.beginPath();
    for (int i = 0; i <= m; ++i) {
        const double theta = BarometerUnits::faceAngle(i, m);
        c.moveTo(onCircle(centre, r1, theta));
        c.lineTo(onCircle(centre, r3, theta));
        // No minor ticks follow the last number.
        if (i < m)
            for (int j = 0; j < 10; ++j) {
                // With m = 8, numbers are 30 degrees apart and minor ticks every 3 degrees.
                const double minor = theta + j * (240.0 / m) / 10;
                c.moveTo(onCircle(centre, r2, minor));
                c.lineTo(onCircle(centre, r3, minor));
            }
    }
    // One stroke draws every tick at the current line width.
    c.strokePath();

    const graphics::Font unitFont("EurostileLT", dimensFloat("BAROMETER_FACE_UNIT_FONT_SIZE"));
    const graphics::Size name = graphics::measureText(unit.name, unitFont);
    // sin 150° is 0.5, so the name sits level with the inner arc's ends, half its radius below the
    // centre, and centred horizontally.
    graphics::drawText(
        c, unit.name, unitFont,
        Rect(centre.x - name.width * 0.5, centre.y + r1 * std::sin(150 * kDegree), name.width, name.height),
        graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Center);
}
