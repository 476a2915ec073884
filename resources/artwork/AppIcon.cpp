// The application's icon: a needle gauge on a dark tile, in the meter's own colours. The desktop wants
// it as square pictures of fixed pixel sizes, so it is drawn once per size into icons/metrova_<n>.png
// in the bundle; the window shows one of them, and the install puts each into the hicolor theme under
// the application's component identifier. Small sizes keep only the shapes that still read: the ticks
// go, and at the smallest sizes the band and the needle grow thicker.
#include "resources/generator/BundleStep.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/Context.h"

#include <cmath>
#include <iostream>
#include <string>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;

namespace {

// The sizes that desktops look up in the hicolor theme.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The drawing's own units: the 512-pixel picture.
constexpr double kIconSide = 512;
// The scale runs over 220 degrees, as the meter's gauge does, and the needle stands at two thirds.
constexpr double kSweep = 220 * M_PI / 180;
constexpr double kNeedleAt = 0.66;

double angleAt(double fraction) {
    return -kSweep / 2 + kSweep * fraction;
}

Point onDial(Point pivot, double radius, double angle) {
    return {pivot.x + radius * std::sin(angle), pivot.y - radius * std::cos(angle)};
}

void drawBand(Context& c, Point pivot, double radius, double from, double to, const Color& colour,
              double width) {
    c.beginPath();
    c.addArc(pivot, radius, angleAt(from) - M_PI / 2, angleAt(to) - M_PI / 2, true);
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokePath();
}

void drawIcon(Context& c, int pixels) {
    const bool small = pixels <= 24;
    const bool ticked = pixels >= 48;
    const double bold = small ? 1.7 : pixels <= 32 ? 1.35 : 1;

    // The tile, inside the margin that icon themes leave round their pictures.
    const Rect tile{32, 32, kIconSide - 64, kIconSide - 64};
    c.saveState();
    c.beginPath();
    c.addRoundedRect(tile, 96);
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex("39414a")}, {1, Color::fromHex("15181c")}}, {0, tile.minY()},
                         {0, tile.maxY()});
    c.drawRadialGradient({{0, Color(0.35, 0.9, 0.7, 0.18)}, {1, Color(0.35, 0.9, 0.7, 0.0)}}, {256, 300}, 0,
                         {256, 300}, 210);
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(tile.insetBy(3, 3), 93);
    c.setLineWidth(6);
    c.setStrokeColor(Color::white(0.14));
    c.strokePath();

    const Point pivot{256, 318};
    const double radius = 168;
    const double band = 26 * bold;
    c.setLineCap(graphics::LineCap::Butt);
    drawBand(c, pivot, radius, 0, 0.64, Color::fromHex("3ecf7a"), band);
    drawBand(c, pivot, radius, 0.64, 0.82, Color::fromHex("e8c547"), band);
    drawBand(c, pivot, radius, 0.82, 1, Color::fromHex("ff5a4a"), band);

    if (ticked) {
        c.setLineCap(graphics::LineCap::Round);
        const int ticks = pixels >= 128 ? 22 : 11;
        for (int i = 0; i <= ticks; ++i) {
            const bool major = i % (ticks / 11) == 0;
            const double a = angleAt(double(i) / ticks);
            c.setStrokeColor(Color::fromHex("9cf5c8").withAlpha(major ? 1 : 0.6));
            c.setLineWidth(major ? 9 : 5);
            c.strokeLine(onDial(pivot, major ? 118 : 128, a), onDial(pivot, 142, a));
        }
    }

    // The needle: a slim tapered pointer from behind the hub to the band, with a soft shadow.
    const double a = angleAt(kNeedleAt);
    const double foot = 16 * bold;
    auto needle = [&](Point offset) {
        const Point tip = onDial(pivot, radius + 4, a), tail = onDial(pivot, -22, a);
        const Point side{std::cos(a) * foot, std::sin(a) * foot};
        c.beginPath();
        c.moveTo({tail.x + side.x + offset.x, tail.y + side.y + offset.y});
        c.lineTo({tip.x + offset.x, tip.y + offset.y});
        c.lineTo({tail.x - side.x + offset.x, tail.y - side.y + offset.y});
        c.closePath();
        c.fillPath();
    };
    c.setFillColor(Color::black(0.45));
    needle({6, 8});
    c.setFillColor(Color::fromHex("f4f6f8"));
    needle({0, 0});

    // The hub over the needle's foot.
    const double hub = 36 * (small ? 1.3 : 1);
    const Rect disc{pivot.x - hub, pivot.y - hub, 2 * hub, 2 * hub};
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(disc);
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex("c9ced4")}, {1, Color::fromHex("5b6470")}}, {0, disc.minY()},
                         {0, disc.maxY()});
    c.restoreState();
    c.setFillColor(Color::fromHex("ff5a4a"));
    c.fillEllipseInRect(disc.insetBy(hub * 0.55, hub * 0.55));
}

bool renderIcons(const bundle::Paths& paths) {
    const std::string folder = paths.bundle + "/icons";
    if (!foundation::createFolder(folder)) {
        std::cerr << "bundle: cannot make the folder " << folder << "\n";
        return false;
    }
    for (int pixels : kSizes) {
        Context c = Context::bitmap({double(pixels), double(pixels)}, 1);
        c.scaleBy(pixels / kIconSide, pixels / kIconSide);
        drawIcon(c, pixels);
        const std::string file = folder + "/metrova_" + std::to_string(pixels) + ".png";
        if (!c.makeImage().writePNG(file)) {
            std::cerr << "bundle: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

bundle::StepRegistration sApplicationIcons("application icon", 25, renderIcons);

} // namespace
