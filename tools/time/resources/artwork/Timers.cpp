// Artwork of the timers tool: the framed slot each timer row sits in, its start, pause and mode
// buttons, the strip's reset and switch-to-stopwatch buttons, the done banner's frame, and the clear
// button of the timer name field.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

namespace {

// The slot of a timer row: a dark rim around a transparent window through which the row's LED dots
// show. Shading stays within the caps so the stretched sides are uniform.
void drawRowSlot(Context& c, Size s) {
    const Rect r = bounds(s);
    const double radius = 10, rim = 5;
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.addRoundedRect(r.insetBy(rim, rim), radius - rim);
    c.clip(graphics::FillRule::EvenOdd);
    c.drawLinearGradient(
        {{0, Color::fromHex("5c636b")}, {0.5, Color::fromHex("353a40")}, {1, Color::fromHex("23272b")}},
        {0, 0}, {0, radius}, graphics::GradientExtend::Both);
    c.restoreState();
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), radius - 0.5);
    c.setStrokeColor(Color::black(0.85));
    c.strokePath();
    c.beginPath();
    c.addRoundedRect(r.insetBy(rim - 0.5, rim - 0.5), radius - rim + 0.5);
    c.setStrokeColor(Color::black(0.7));
    c.strokePath();
}

artwork::Registration sTimerCellBackground({"timer_cell_background_ninepatch",
                                            {60, 78},
                                            drawRowSlot,
                                            artwork::NinePatch{{14, 14, 14, 14}, {10, 10, 10, 10}}});

using Glyph = void (*)(Context&, Rect, Color);

// A round button on the row, lit blue when up and darker while pressed.
void drawDisc(Context& c, Rect r, bool pressed) {
    const Rect disc = r.insetBy(4, 4);
    c.drawRadialGradient({{0, Color::fromHex(pressed ? "1d3a5c" : "2f6fb0")},
                          {1, Color::fromHex(pressed ? "0d1b2b" : "173a5e")}},
                         {disc.midX(), disc.minY() + disc.height() * 0.35}, 0, {disc.midX(), disc.midY()},
                         disc.width() / 2);
}

void twoStates(Context& c, Size s, Glyph glyph) {
    const double h = s.height / 2;
    // The disc is drawn clipped to itself, so the gradient does not spill into the corners; the ring
    // and the glyph, which says what the button does, go over it.
    for (int pressed = 0; pressed < 2; ++pressed) {
        const Rect half(0, h * pressed, s.width, h);
        c.saveState();
        c.beginPath();
        c.addEllipseInRect(half.insetBy(4, 4));
        c.clip();
        drawDisc(c, half, pressed != 0);
        c.restoreState();
        c.setLineWidth(1.5);
        c.setStrokeColor(Color::fromHex(pressed ? "3a5878" : "8fc3ff"));
        c.strokeEllipseInRect(half.insetBy(4.75, 4.75));
        glyph(c, half.insetBy(4, 4), Color::white(pressed ? 0.55 : 0.95));
    }
}

void triangle(Context& c, Rect d, Color ink, double dx) {
    const double g = d.width() * 0.2;
    const Point m{d.midX() + dx, d.midY()};
    c.setFillColor(ink);
    c.beginPath();
    c.moveTo({m.x - g * 0.7, m.y - g});
    c.lineTo({m.x + g * 0.9, m.y});
    c.lineTo({m.x - g * 0.7, m.y + g});
    c.closePath();
    c.fillPath();
}

// A small arrow beside the play triangle: down for counting down, up for counting up.
void sideArrow(Context& c, Rect d, Color ink, bool up) {
    const double x = d.midX() - d.width() * 0.26, top = d.midY() - d.height() * 0.17,
                 bottom = d.midY() + d.height() * 0.17;
    c.setStrokeColor(ink);
    c.setLineWidth(1.6);
    c.strokeLine({x, top}, {x, bottom});
    const double tipY = up ? top : bottom, back = up ? 3 : -3;
    c.strokeLine({x, tipY}, {x - 2.5, tipY + back});
    c.strokeLine({x, tipY}, {x + 2.5, tipY + back});
}

artwork::Registration sTimerButtonCountdown({"timer_button_countdown", {40, 80}, [](Context& c, Size s) {
                                                 twoStates(c, s, [](Context& c, Rect d, Color ink) {
                                                     triangle(c, d, ink, 3);
                                                     sideArrow(c, d, ink, false);
                                                 });
                                             }});
artwork::Registration sTimerButtonCountup({"timer_button_countup", {40, 80}, [](Context& c, Size s) {
                                               twoStates(c, s, [](Context& c, Rect d, Color ink) {
                                                   triangle(c, d, ink, 3);
                                                   sideArrow(c, d, ink, true);
                                               });
                                           }});
artwork::Registration sTimerButtonPause({"timer_button_pause", {40, 80}, [](Context& c, Size s) {
                                             twoStates(c, s, [](Context& c, Rect d, Color ink) {
                                                 const double w = d.width() * 0.12, h = d.height() * 0.4;
                                                 c.setFillColor(ink);
                                                 c.fillRect({d.midX() - w * 1.5, d.midY() - h / 2, w, h});
                                                 c.fillRect({d.midX() + w * 0.5, d.midY() - h / 2, w, h});
                                             });
                                         }});

// The strip's buttons: white line icons like the info button's.
void drawStripButton(Context& c, Size s, void (*icon)(Context&, Rect)) {
    const double h = s.height / 2;
    for (int pressed = 0; pressed < 2; ++pressed) {
        c.setStrokeColor(Color::white(pressed ? 0.5 : 0.85));
        c.setFillColor(Color::white(pressed ? 0.5 : 0.85));
        c.setLineWidth(1.8);
        icon(c, Rect(0, h * pressed, s.width, h));
    }
}

// Reset: an arrow going round three quarters of a circle.
void resetIcon(Context& c, Rect r) {
    const Point m{r.midX(), r.midY()};
    const double radius = 10;
    c.beginPath();
    c.addArc(m, radius, -std::numbers::pi / 2, std::numbers::pi, false);
    c.strokePath();
    const Point tip{m.x, m.y - radius};
    c.beginPath();
    c.moveTo({tip.x + 5, tip.y});
    c.lineTo({tip.x - 1, tip.y - 4.5});
    c.lineTo({tip.x - 1, tip.y + 4.5});
    c.closePath();
    c.fillPath();
}
artwork::Registration sTimerReset({"button_timer_reset", {36, 72}, [](Context& c, Size s) {
                                       drawStripButton(c, s, resetIcon);
                                   }});

// The stopwatch: a dial with its crown and one hand.
void stopwatchIcon(Context& c, Rect r) {
    const Rect dial(r.midX() - 10, r.midY() - 8, 20, 20);
    c.strokeEllipseInRect(dial);
    c.fillRect({r.midX() - 2.5, dial.minY() - 5, 5, 3});
    c.strokeLine({r.midX(), dial.minY() - 2}, {r.midX(), dial.minY()});
    c.strokeLine({dial.midX(), dial.midY()}, {dial.midX() + 4, dial.midY() - 5});
}
artwork::Registration sSwitchToStopwatch({"button_switch_to_stopwatch", {36, 72}, [](Context& c, Size s) {
                                              drawStripButton(c, s, stopwatchIcon);
                                          }});

// The done banner: an amber-rimmed dark panel with a lit bar inside its left edge, which the even
// rows' banners mirror, so that neighbouring banners read as different. The panel is opaque: the
// digits counting beneath must not show through the message.
void drawBanner(Context& c, Size s) {
    const Rect panel = bounds(s).insetBy(1, 1);
    c.beginPath();
    c.addRoundedRect(panel, 9);
    c.setFillColor(Color::fromHex("15181c"));
    c.fillPath();
    c.setLineWidth(2);
    c.beginPath();
    c.addRoundedRect(panel.insetBy(1, 1), 8);
    c.setStrokeColor(Color::fromHex("ffcc66"));
    c.strokePath();
    c.beginPath();
    c.addRoundedRect(Rect(6, 8, 4, s.height - 16), 2);
    c.setFillColor(Color::fromHex("ffcc66").withAlpha(0.8));
    c.fillPath();
}
artwork::Registration sTimerAlertFrame({"timer_alert_frame_ninepatch",
                                        {60, 44},
                                        drawBanner,
                                        artwork::NinePatch{{16, 14, 12, 14}, {14, 8, 12, 8}}});

// The clear button of a text field: a grey disc with a cross.
artwork::Registration
    sClear({"settings_button_clear", {22, 22}, [](Context& c, Size s) {
                const Rect disc = bounds(s).insetBy(3, 3);
                c.setFillColor(Color::white(0.55));
                c.fillEllipseInRect(disc);
                c.setStrokeColor(Color::fromHex("2a2e33"));
                c.setLineWidth(1.6);
                const double k = disc.width() * 0.22;
                c.strokeLine({disc.midX() - k, disc.midY() - k}, {disc.midX() + k, disc.midY() + k});
                c.strokeLine({disc.midX() + k, disc.midY() - k}, {disc.midX() - k, disc.midY() + k});
            }});

} // namespace
