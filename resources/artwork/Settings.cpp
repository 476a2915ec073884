// Artwork of the settings screen: a dark screen on which rows are rounded dark-grey panels with white
// text, the navigation bar's buttons, and the controls the rows carry (switch, slider, arrow, check).
//
// Row strips are cut by the application in thirds, top to bottom (the top third carries the top
// corners, the middle one is stretched, the bottom third carries the bottom corners) and, by the
// drawn list cells, in thirds left to right as well: keep every rounded corner and every light or
// shade that is not uniform inside its outer third.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using graphics::Color;
using graphics::Context;
using graphics::GradientExtend;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

using artwork::kPi;

namespace {

// The page backdrop under the rows, and the fills of a row at rest and touched.
const Color kBackdrop = Color::fromHex("17181b");
const Color kRowFill = Color::fromHex("31343a");
const Color kRowSelectedFill = Color::fromHex("34547c");
const Color kRowOutline = Color::fromHex("111215");
// The light of the section titles, reused where the screen marks a choice.
const Color kAccent = Color::fromHex("99c0ff");

// A row panel filling the rectangle: a flat fill (the middle third is stretched, so no gradient), a
// dark outline, a faint light along the top edge inside the outline and a fainter one below the
// panel's bottom edge, so the panel sits a little proud of the page.
void drawRowPanel(Context& c, const Rect& r, Color fill, double radius) {
    const Rect panel{r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1.5};
    c.beginPath();
    c.addRoundedRect(panel, radius);
    c.setFillColor(fill);
    c.fillPath();
    c.saveState();
    c.clipToRect({r.x(), r.y(), r.width(), radius});
    c.beginPath();
    c.addRoundedRect(panel.insetBy(1, 1), radius - 1);
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(0.09));
    c.strokePath();
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(panel, radius);
    c.setLineWidth(1);
    c.setStrokeColor(kRowOutline);
    c.strokePath();
    c.saveState();
    c.clipToRect({r.x(), r.maxY() - 1, r.width(), 1});
    c.beginPath();
    c.addRoundedRect(panel.offsetBy(0, 1), radius);
    c.setStrokeColor(Color::white(0.06));
    c.strokePath();
    c.restoreState();
}

// Two panels stacked: the row as it rests, then as it is touched. Each half is one row high (the
// pages take half the strip's height as their row height).
artwork::Registration sListItem({"settings_list_item", {60, 88}, [](Context& c, Size s) {
                                     const double half = s.height / 2;
                                     drawRowPanel(c, {0, 0, s.width, half}, kRowFill, 8);
                                     drawRowPanel(c, {0, half, s.width, half}, kRowSelectedFill, 8);
                                 }});

// The line between rows of the drawn lists: a dark groove over a faint light.
artwork::Registration sListItemSeparator({"settings_list_item_separator", {60, 1}, [](Context& c, Size s) {
                                              c.setFillColor(Color::black(0.55));
                                              c.fillRect({0, 0, s.width, 0.5});
                                              c.setFillColor(Color::white(0.07));
                                              c.fillRect({0, 0.5, s.width, 0.5});
                                          }});

// A sunken white field for numbers and names typed on a settings page.
artwork::Registration sEditBox({"settings_editbox", {300, 66}, [](Context& c, Size s) {
                                    const Rect r = bounds(s).insetBy(0.5, 0.5);
                                    c.beginPath();
                                    c.addRoundedRect(r, 8);
                                    c.setFillColor(Color::fromHex("f4f5f7"));
                                    c.fillPath();
                                    c.beginPath();
                                    c.addRoundedRect(r, 8);
                                    c.setLineWidth(1);
                                    c.setStrokeColor(kRowOutline);
                                    c.strokePath();
                                    c.setStrokeColor(Color::black(0.15));
                                    c.setLineWidth(2);
                                    c.strokeLine({8, 2.5}, {s.width - 8, 2.5});
                                }});

// The backdrop of the settings pages, used as a pattern: a fine dark weave, light threads over and
// under in turn. It tiles seamlessly.
artwork::Registration sSettingsBackground(
    {"settings_background", {8, 8}, [](Context& c, Size s) {
         c.setFillColor(kBackdrop);
         c.fillRect(bounds(s));
         for (int q = 0; q < 4; ++q) {
             const double x = 4.0 * (q % 2), y = 4.0 * (q / 2);
             const bool across = (q == 0 || q == 3);
             for (int k = 0; k < 2; ++k) {
                 const Rect thread = across ? Rect{x, y + 2.0 * k, 4, 2} : Rect{x + 2.0 * k, y, 2, 4};
                 c.saveState();
                 c.clipToRect(thread);
                 const Point from = thread.origin;
                 const Point to = across ? Point{from.x, thread.maxY()} : Point{thread.maxX(), from.y};
                 c.drawLinearGradient({{0, Color::white(0.035)}, {1, Color::black(0.3)}}, from, to);
                 c.restoreState();
             }
         }
     }});

// A navigation bar button: its outline path (given an inset) filled with a gradient lit from the
// top, a light along the top inside a dark rim. Its title is drawn over it by the button.
void drawBarButton(Context& c, Size s, const std::function<void(Context&, double)>& addPath,
                   const std::vector<graphics::GradientStop>& fill) {
    c.setLineJoin(graphics::LineJoin::Round);
    addPath(c, 0.5);
    c.saveState();
    c.clip();
    c.drawLinearGradient(fill, {0, 0}, {0, s.height});
    c.restoreState();
    c.saveState();
    c.clipToRect({0, 0, s.width, s.height / 2});
    addPath(c, 1.5);
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(0.18));
    c.strokePath();
    c.restoreState();
    addPath(c, 0.5);
    c.setLineWidth(1);
    c.setStrokeColor(Color::black(0.85));
    c.strokePath();
}

// Done: the one blue button of the bar.
artwork::Registration sButtonDone({"settings_button_done", {56, 30}, [](Context& c, Size s) {
                                       auto path = [s](Context& k, double inset) {
                                           k.beginPath();
                                           k.addRoundedRect(bounds(s).insetBy(inset, inset), 6 - inset + 0.5);
                                       };
                                       drawBarButton(c, s, path,
                                                     {{0, Color::fromHex("5b8fd6")},
                                                      {0.5, Color::fromHex("3b72c0")},
                                                      {1, Color::fromHex("2a5aa0")}});
                                   }});

// Back: a grey button whose left end is an arrow point. It is stretched from its middle column, so
// the top and bottom edges there run straight across.
artwork::Registration sButtonBack({"settings_button_back", {52, 30}, [](Context& c, Size s) {
                                       const double tip = 11, radius = 6;
                                       auto path = [s, tip, radius](Context& k, double inset) {
                                           const double l = inset, t = inset, r = s.width - inset,
                                                        b = s.height - inset, mid = s.height / 2;
                                           const double slope = tip / mid;
                                           k.beginPath();
                                           k.moveTo({l + 0.6, mid});
                                           k.lineTo({l + tip + inset * (slope - 1), t});
                                           k.lineTo({r - radius, t});
                                           k.addArc({r - radius, t + radius}, radius, -kPi / 2, 0, true);
                                           k.lineTo({r, b - radius});
                                           k.addArc({r - radius, b - radius}, radius, 0, kPi / 2, true);
                                           k.lineTo({l + tip + inset * (slope - 1), b});
                                           k.closePath();
                                       };
                                       drawBarButton(c, s, path,
                                                     {{0, Color::fromHex("6a6e75")},
                                                      {0.5, Color::fromHex("50535a")},
                                                      {1, Color::fromHex("3c3e43")}});
                                   }});

// The disclosure chevron at the right of rows that open something.
artwork::Registration sListItemArrow({"settings_list_item_arrow", {10, 15}, [](Context& c, Size s) {
                                          c.setLineCap(graphics::LineCap::Round);
                                          c.setLineJoin(graphics::LineJoin::Round);
                                          c.setLineWidth(2.6);
                                          for (const auto& [dy, colour] :
                                               {std::pair{1.0, Color::black(0.6)},
                                                std::pair{0.0, Color::fromHex("9aa1ac")}}) {
                                              c.beginPath();
                                              c.moveTo({2, 2 + dy});
                                              c.lineTo({s.width - 2.5, s.height / 2 - 0.5 + dy});
                                              c.lineTo({2, s.height - 3 + dy});
                                              c.setStrokeColor(colour);
                                              c.strokePath();
                                          }
                                      }});

// The tick beside the chosen option.
artwork::Registration sCheckMark(
    {"settings_check_mark", {18, 15}, [](Context& c, Size) {
         c.setLineCap(graphics::LineCap::Round);
         c.setLineJoin(graphics::LineJoin::Round);
         c.setLineWidth(2.8);
         for (const auto& [dy, colour] : {std::pair{1.0, Color::black(0.6)}, std::pair{0.0, kAccent}}) {
             c.beginPath();
             c.moveTo({2.5, 7.5 + dy});
             c.lineTo({6.8, 11.5 + dy});
             c.lineTo({15.5, 2.5 + dy});
             c.setStrokeColor(colour);
             c.strokePath();
         }
     }});

// The switch: a pill (the mask, which is also the switch's size) over which a strip slides: the ON
// half, the knob, the OFF half. On, the strip's left end shows; off, its right end.
constexpr double kSwitchWidth = 76, kSwitchHeight = 28;

artwork::Registration
    sSwitchMask({"settings_switch_mask", {kSwitchWidth, kSwitchHeight}, [](Context& c, Size s) {
                     c.beginPath();
                     c.addRoundedRect(bounds(s), s.height / 2);
                     c.setFillColor(Color::white());
                     c.fillPath();
                 }});

artwork::Registration sSwitch(
    {"settings_switch", {2 * kSwitchWidth - kSwitchHeight, kSwitchHeight}, [](Context& c, Size s) {
         const double knob = s.height, knobX = kSwitchWidth - knob, h = s.height;
         const double split = knobX + knob / 2;
         // The two halves of the track, each shaded the same all along (they slide sideways).
         auto track = [&](const Rect& r, Color top, Color bottom) {
             c.saveState();
             c.clipToRect(r);
             c.drawLinearGradient({{0, top}, {1, bottom}}, {0, 0}, {0, h});
             c.restoreState();
         };
         track({0, 0, split, h}, Color::fromHex("2c64b8"), Color::fromHex("4d8ee6"));
         track({split, 0, s.width - split, h}, Color::fromHex("1a1b1e"), Color::fromHex("3a3d43"));
         // A shade under the top edge and a light along the bottom, as if the track were sunk.
         c.setFillColor(Color::black(0.35));
         c.fillRect({0, 0, s.width, 1});
         c.setFillColor(Color::black(0.15));
         c.fillRect({0, 1, s.width, 1.5});
         c.setFillColor(Color::white(0.12));
         c.fillRect({0, h - 1, s.width, 1});
         // ON: an upright bar; OFF: a ring (they need no translating).
         const double onCenter = knobX / 2, offCenter = split + knob / 2 + (s.width - split - knob / 2) / 2;
         c.setFillColor(Color::white(0.95));
         c.beginPath();
         c.addRoundedRect({onCenter - 1.25, h / 2 - 6, 2.5, 12}, 1.25);
         c.fillPath();
         c.setStrokeColor(Color::fromHex("8b9098"));
         c.setLineWidth(2.2);
         c.strokeEllipseInRect({offCenter - 5.5, h / 2 - 5.5, 11, 11});
         // The knob, with a soft shadow on the track around it.
         const Rect k{knobX + 0.5, 0.5, knob - 1, knob - 1};
         c.saveState();
         c.clipToRect({knobX - 4, 0, knob + 8, h});
         c.drawRadialGradient({{0, Color::black(0.45)}, {1, Color::black(0)}}, {k.midX(), k.midY() + 1},
                              knob / 2 - 1, {k.midX(), k.midY() + 1}, knob / 2 + 3);
         c.restoreState();
         c.saveState();
         c.beginPath();
         c.addEllipseInRect(k);
         c.clip();
         c.drawLinearGradient({{0, Color::fromHex("fdfdfd")}, {1, Color::fromHex("c6c9ce")}}, {0, 0}, {0, h});
         c.restoreState();
         c.setLineWidth(1);
         c.setStrokeColor(Color::black(0.45));
         c.strokeEllipseInRect(k);
         c.setStrokeColor(Color::white(0.8));
         c.strokeEllipseInRect(k.insetBy(1, 1));
     }});

// The slider strip: nine equal columns. 0 the minimum end, 1-2 the filled track, 3-5 the thumb, 6-7
// the empty track, 8 the maximum end. The track is a rounded groove across the middle.
constexpr double kSliderColumn = 10, kSliderHeight = 30, kTrackHeight = 8;

void drawSliderTrack(Context& c, double from, double to, bool filled, bool roundLeft, bool roundRight) {
    const double y = (kSliderHeight - kTrackHeight) / 2, r = kTrackHeight / 2;
    const Rect body{from, y, to - from, kTrackHeight};
    c.saveState();
    c.clipToRect(body);
    // Rounded only at the track's real ends: elsewhere the rounding lies outside the clip.
    const double left = roundLeft ? from : from - 2 * r, right = roundRight ? to : to + 2 * r;
    c.beginPath();
    c.addRoundedRect({left, y, right - left, kTrackHeight}, r);
    c.clip();
    if (filled)
        c.drawLinearGradient({{0, Color::fromHex("2a5fae")}, {1, Color::fromHex("5b9cf0")}}, {0, y},
                             {0, y + kTrackHeight});
    else
        c.drawLinearGradient({{0, Color::fromHex("101114")}, {1, Color::fromHex("3b3e44")}}, {0, y},
                             {0, y + kTrackHeight});
    c.setFillColor(Color::black(0.4));
    c.fillRect({body.x(), y, body.width(), 1});
    c.restoreState();
}

artwork::Registration sSlider({"settings_slider", {9 * kSliderColumn, kSliderHeight}, [](Context& c, Size) {
                                   const double col = kSliderColumn;
                                   drawSliderTrack(c, 2, col, true, true, false);
                                   drawSliderTrack(c, col, 3 * col, true, false, false);
                                   drawSliderTrack(c, 6 * col, 8 * col, false, false, false);
                                   drawSliderTrack(c, 8 * col, 9 * col - 2, false, false, true);
                                   // The thumb: a round knob with a soft shadow under it.
                                   const double cx = 4.5 * col, cy = kSliderHeight / 2, r = 12.5;
                                   c.drawRadialGradient({{0, Color::black(0.5)}, {1, Color::black(0)}},
                                                        {cx, cy + 1.5}, r - 2, {cx, cy + 1.5}, r + 2.5);
                                   const Rect k{cx - r, cy - r, 2 * r, 2 * r};
                                   c.saveState();
                                   c.beginPath();
                                   c.addEllipseInRect(k);
                                   c.clip();
                                   c.drawLinearGradient(
                                       {{0, Color::fromHex("fdfdfd")}, {1, Color::fromHex("c3c7cd")}},
                                       {0, k.y()}, {0, k.maxY()});
                                   c.restoreState();
                                   c.setLineWidth(1);
                                   c.setStrokeColor(Color::black(0.5));
                                   c.strokeEllipseInRect(k.insetBy(0.5, 0.5));
                                   c.setStrokeColor(Color::white(0.85));
                                   c.strokeEllipseInRect(k.insetBy(1.5, 1.5));
                               }});

// The small speaker at either end of the sensitivity slider: quiet with one wave, loud with three. Each
// keeps a margin on its outer side, so that it stays clear of the rounded ends of the row it sits in.
void drawSpeaker(Context& c, Size s, double x, int waves) {
    const Color ink = Color::fromHex("b9bfc8");
    const double cy = s.height / 2;
    c.beginPath();
    c.moveTo({x, cy - 3.5});
    c.lineTo({x + 3.5, cy - 3.5});
    c.lineTo({x + 8, cy - 7.5});
    c.lineTo({x + 8, cy + 7.5});
    c.lineTo({x + 3.5, cy + 3.5});
    c.lineTo({x, cy + 3.5});
    c.closePath();
    c.setFillColor(ink);
    c.fillPath();
    c.setLineWidth(1.6);
    c.setLineCap(graphics::LineCap::Round);
    c.setStrokeColor(ink);
    for (int i = 0; i < waves; ++i) {
        c.beginPath();
        c.addArc({x + 7, cy}, 4 + 3.6 * i, -0.85, 0.85, true);
        c.strokePath();
    }
}

artwork::Registration sSliderMin({"settings_slider_min_sensitivity", {26, 22}, [](Context& c, Size s) {
                                      drawSpeaker(c, s, 8, 1);
                                  }});
artwork::Registration sSliderMax({"settings_slider_max_sensitivity", {28, 22}, [](Context& c, Size s) {
                                      drawSpeaker(c, s, 2, 3);
                                  }});

} // namespace
