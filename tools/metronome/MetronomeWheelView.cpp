/*
 * Draws a fixed tempo scale on the view itself and turns a subview that carries the wheel image.
 * touchBegan decides whether a touch lies in the grip ring and records its angle. touchMoved adds
 * up the angle changes, snaps them through snapAndStore (which writes the tempo and the angle
 * settings and ticks on each new tempo) and posts a tempo change. animationWheel runs when the
 * tap-finished notification arrives and turns the wheel to the stored tempo's angle, in one or two
 * linear phases as tempo_wheel::turnBetween decides. mAllDegrees holds the unsnapped drag angle,
 * and mWheelDegrees holds the snapped angle the wheel rests at.
 */
#include "tools/metronome/MetronomeWheelView.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIDeviceHardware.h"
#include "common/WeakCall.h"
#include "tools/metronome/MetronomeNotifications.h"
#include "tools/metronome/MetronomeSettings.h"
#include "tools/metronome/TempoWheel.h"

using graphics::Color;
using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees) {
    return degrees * kPi / 180;
}

// Draws text letter by letter along a circle about the origin, upright to the radius.
void drawArcText(graphics::Context& c, const std::string& text, double begin, double end, double radius,
                 bool clockwise, const graphics::Font& font) {
    // Each letter takes the angle its width subtends as a chord: 2·atan((w/2)/r). For w = 10 and r
    // = 100 that is 2·atan(0.05) ≈ 0.0999 rad, and sum is the total over all letters.
    double sum = 0;
    std::vector<double> widths;
    for (char ch : text) {
        const double w = graphics::measureText(std::string(1, ch), font).width;
        widths.push_back(w);
        sum += 2 * std::atan((w / 2) / radius);
    }
    // The start is chosen so the run is centred between begin and end. With begin = 1, end = 2 and
    // sum = 0.4, clockwise gives s = (3 - 0.4) / 2 = 1.3, and the letters end at 1.7.
    double s = (begin + end + (clockwise ? -sum : sum)) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const double a = 2 * std::atan((widths[i] / 2) / radius);
        // Each letter stands at the middle of its own arc.
        const double mid = clockwise ? s + a / 2 : s - a / 2;
        c.saveState();
        c.translate(radius * std::cos(mid), radius * std::sin(mid));
        // A quarter turn from the radius lays the letter along the tangent; its sign follows the
        // direction of the run.
        c.rotate(clockwise ? mid + kPi / 2 : mid - kPi / 2);
        const auto size = graphics::measureText(std::string(1, text[i]), font);
        // The origin is now the letter's middle, so the letter is offset by half its measured
        // size.
        graphics::drawText(c, std::string(1, text[i]), font, Point{-size.width / 2, -size.height / 2});
        c.restoreState();
        s += clockwise ? a : -a;
    }
}

} // namespace

double MetronomeWheelView::gripInner() {
    // Both grip radii are in points, and both are larger on iPad.
    return gIsIpad ? 75 : 40;
}

double MetronomeWheelView::gripOuter() {
    return gIsIpad ? 222 : 112;
}

void MetronomeWheelView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    // The wheel image is drawn at 0.8 on small screens and at 0.85 on iPad.
    mScale = UIDeviceHardware::isSmallScreen() ? 0.8 : gIsIpad ? 0.85 : 1.0;
    // The observer holds only a weak pointer, so it does not keep the view alive; the token is
    // kept in mTapObserver.
    std::weak_ptr<MetronomeWheelView> weak = std::static_pointer_cast<MetronomeWheelView>(shared_from_this());
    mTapObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyMetronomeTapFinished, [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->animationWheel();
        });
    // Both angles start at the stored angle, so the first drag continues from where the wheel was
    // left.
    mWheelDegrees = mAllDegrees = tempo_wheel::normalizedDegrees(settingValue(kMetronomeWheelAngle));
    // Seeding mPreBPM with the current tempo means the first drag ticks only when the tempo really
    // changes.
    mPreBPM = metronomeBPM();
    mSubView = ui::View::create();
    mSubView->setBackgroundColor(std::nullopt);
    addSubview(mSubView);
    mCircleView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("metronome_tempo_wheel.png"));
    mCircleView->setUserInteractionEnabled(false);
    mSubView->addSubview(mCircleView);
    mSubView->setUserInteractionEnabled(true);
    // The scale's lettering and the wheel are kept as a picture, drawn again only when the wheel turns:
    // the flash that the metronome blends over the whole screen on its beats then costs no lettering.
    setShouldRasterize(true);
    layoutSubviews();
    // layoutSubviews has already reapplied this rotation; setting it again leaves the wheel at the
    // stored angle either way.
    mSubView->setTransform(graphics::AffineTransform::rotation(radians(mWheelDegrees)));
}

void MetronomeWheelView::layoutSubviews() {
    const Rect b = bounds();
    // The rotation is taken off while the frame is set and put back afterwards, so the frame is
    // applied to the unrotated subview.
    mSubView->setTransform(graphics::AffineTransform::identity());
    mSubView->setFrame(b);
    const auto size = mCircleView->image().size();
    const double w = size.width * mScale, h = size.height * mScale;
    mCircleView->setFrame({(b.size.width - w) / 2, (b.size.height - h) / 2, w, h});
    mSubView->setTransform(graphics::AffineTransform::rotation(radians(mWheelDegrees)));
}

// Both settings are written on every call, even when unchanged. The tick and the mPreBPM update
// happen only when the snapped tempo differs, so a drag that stays within one tempo step is
// silent.
double MetronomeWheelView::snapAndStore(double degrees, bool playSound) {
    const auto snapped = tempo_wheel::snap(degrees);
    setMetronomeBPM(snapped.bpm);
    setSettingValue(kMetronomeWheelAngle, snapped.degrees);
    if (mPreBPM != snapped.bpm) {
        if (playSound && interfaceSoundsWanted())
            playTickSound(0.1f);
        mPreBPM = snapped.bpm;
    }
    return snapped.degrees;
}

void MetronomeWheelView::rotateTo(double degrees) {
    mSubView->setTransform(graphics::AffineTransform::rotation(radians(degrees)));
}

void MetronomeWheelView::touchBegan(const ui::Touch& touch) {
    const Point p = touch.locationInView(this);
    const Point c{bounds().size.width / 2, bounds().size.height / 2};
    const double r = std::hypot(p.x - c.x, p.y - c.y);
    // Only a touch at a distance from the centre between gripInner and gripOuter can turn the
    // wheel. On a phone, r = 80 grips the wheel and r = 30, at the hub, does not. A touch outside
    // the ring leaves mCanTouch false, and touchMoved then ignores the whole drag.
    mCanTouch = r >= gripInner() && r <= gripOuter();
    mDownAngle = tempo_wheel::angleFromPoint(p.x, p.y, c.x, c.y);
    // The unsnapped total restarts at the resting angle, so a leftover fraction of a step from the
    // last drag does not carry over.
    mAllDegrees = mWheelDegrees;
}

void MetronomeWheelView::touchMoved(const ui::Touch& touch) {
    if (!mCanTouch)
        return;
    const Point p = touch.locationInView(this);
    const Point c{bounds().size.width / 2, bounds().size.height / 2};
    const double now = tempo_wheel::angleFromPoint(p.x, p.y, c.x, c.y);
    // The shorter way round from the last point: a drag across straight up keeps turning on.
    double d = now - mDownAngle;
    // Angles here are in radians. From 3.1 to -3.1 the raw difference is -6.2; adding 2π makes it
    // about 0.083, a small turn instead of nearly a full one.
    if (d > kPi)
        d -= 2 * kPi;
    else if (d < -kPi)
        d += 2 * kPi;
    mDownAngle = now;
    // The step, converted to degrees, is applied to the unsnapped total; the wheel itself only
    // ever shows the snapped angle.
    mAllDegrees = tempo_wheel::dragged(mAllDegrees, d * 180 / kPi);
    // The tempo is read before and after the snap, so the tempo-changed notification is posted
    // only when the tempo actually changes.
    const int before = metronomeBPM();
    mWheelDegrees = snapAndStore(mAllDegrees, true);
    // A 0.2 s animation turns the wheel to each new snapped angle, so it moves in steps rather
    // than following the finger exactly.
    ui::Animation::animate(0.2, [this] { rotateTo(mWheelDegrees); });
    if (metronomeBPM() != before)
        foundation::NotificationCenter::defaultCenter().post(kNotifyMetronomeTempoChanged);
}

void MetronomeWheelView::animationWheel() {
    const double from = mWheelDegrees;
    const double to = tempo_wheel::angleFromBPM(metronomeBPM());
    // turnBetween is given radians and returns the phase count and the phase durations used below.
    const auto turn = tempo_wheel::turnBetween(radians(from), radians(to));
    // The resting angle is stored before the animation starts, so wheelDegrees already reports the
    // end angle during the turn; passing false means a programmatic turn does not tick.
    mAllDegrees = mWheelDegrees = snapAndStore(to, false);
    const double target = mWheelDegrees;
    std::weak_ptr<MetronomeWheelView> weak = std::static_pointer_cast<MetronomeWheelView>(shared_from_this());
    // The second phase may run after the view is gone, so it captures only a weak pointer and does
    // nothing if the view has been released.
    auto second = [weak, target, turn](bool) {
        if (auto self = weak.lock())
            ui::Animation::animate(turn.secondDuration, [self, target] { self->rotateTo(target); }, {},
                                   ui::AnimationCurve::Linear);
    };
    if (turn.twoPhases) {
        // The two-phase turn goes to 0 first and only then, in the completion, on to the target.
        ui::Animation::animate(turn.firstDuration, [this] { rotateTo(0); }, second, ui::AnimationCurve::Linear);
    } else {
        ui::Animation::animate(turn.firstDuration, [this, target] { rotateTo(target); }, {},
                               ui::AnimationCurve::Linear);
    }
}

void MetronomeWheelView::drawRect(graphics::Context& c, const Rect&) {
    const double k = mScale;
    const Point centre{bounds().size.width / 2, bounds().size.height / 2};
    const Rect wheel = mCircleView->frame();
    const double lineWidth = dimensFloat("METRONOME_WHEEL_LINE_WIDTH") * k;
    const double ringGap = dimensFloat("METRONOME_HAND_AND_WHITE_CIRCLE_SPACE") * k;
    c.setStrokeColor(Color(0.9, 0.9, 0.9, 0.9));
    c.setLineWidth(lineWidth);
    // The grey ring lies ringGap outside the wheel image, and rw is the ring's radius, used for
    // the ticks below.
    const Rect ring{wheel.origin.x - ringGap, wheel.origin.y - ringGap, wheel.size.width + 2 * ringGap,
                    wheel.size.height + 2 * ringGap};
    c.strokeEllipseInRect(ring);
    const double rw = ring.size.width / 2;

    const Color blue(0.5216, 0.6471, 0.8, 1);
    const double rb = wheel.size.height / 2 - dimensFloat("METRONOME_HAND_AND_BLUE_CIRCLE_SPACE") * k;
    c.setStrokeColor(blue);
    for (const auto& name : tempo_wheel::tempoNames()) {
        c.beginPath();
        // There is one blue arc per tempo name, inset 1° at each end, so neighbouring arcs leave a
        // gap where they meet.
        c.addArc(centre, rb, radians(name.begin + 1), radians(name.end - 1), true);
        c.strokePath();
    }

    const double lf = dimensFloat("METRONOME_WHEEL_VALUE_LINE_LENGTH") * k;
    const double ns = dimensFloat("METRONOME_WHEEL_VALUE_LINE_AND_VALUE_NAME_SPACE") * k;
    const graphics::Font valueFont("EurostileLT", dimensFloat("METRONOME_WHEEL_TEMPO_VALUE_FONT_SIZE") * k);
    const auto& values = tempo_wheel::dialValues();
    c.setLineWidth(2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // There is a tick every 9° from angle 0, so the i = 10 tick is at 90°; each tick runs
        // outward from the ring for length lf.
        const double a = radians(9.0 * double(i));
        c.setStrokeColor(Color(0.9, 0.9, 0.9, 0.9));
        c.strokeLine({centre.x - rw * std::cos(a), centre.y - rw * std::sin(a)},
                     {centre.x - (rw + lf) * std::cos(a), centre.y - (rw + lf) * std::sin(a)});
        // An empty entry in values gets a tick but no label.
        if (values[i].empty())
            continue;
        c.setFillColor(Color(1, 1, 0.9, 0.9));
        const auto size = graphics::measureText(values[i], valueFont);
        // Labels sit a gap ns beyond the tick ends and are pushed out by half their own size, then
        // centred on that point, so long values do not overlap the ticks.
        const double rt = rw + lf + ns;
        graphics::drawText(c, values[i], valueFont,
                           Point{centre.x - std::cos(a) * (rt + size.width / 2) - size.width / 2,
                                 centre.y + std::sin(a) * (rt + size.height / 2) - size.height / 2});
    }

    const graphics::Font nameFont("Arial Rounded MT Bold", dimensFloat("METRONOME_TEMPO_NAME_FONT_SIZE") * k);
    // The line height is measured on capitals and used for the radii below, together with the
    // descender.
    const double h = graphics::measureText("ABCDEF", nameFont).height;
    // The descender, as the font's share of a line below the baseline.
    const double d = -0.2 * h;
    c.setFillColor(blue);
    c.saveState();
    // The origin is moved to the wheel's centre, because drawArcText places letters on a circle
    // about the origin.
    c.translate(centre.x, centre.y);
    struct Placed {
        const char* text;
        double begin, end, radius;
        bool clockwise;
    };
    // Radii of the letters' middles: neighbouring names stand on opposite sides of their arc, so
    // they never run into one another where their arcs meet.
    const Placed names[] = {
        {"PRESTO", 432, 405, rb + h / 2 + d, false},     {"PRESTISSIMO", 441, 396, rb - h / 2 + d, false},
        {"LARGO", 189, 99, rb + h / 2 + d, false},       {"ANDANTE", 234, 306, rb - d + h / 2, true},
        {"MODERATO", 306, 333, rb - d + h / 2, true},    {"ALLEGRO", 333, 405, rb - h / 2 - d, true},
        {"LARGHETTO", 189, 207, rb - h / 2 - d, true},   {"ADAGIO", 207, 234, rb - d + h / 2, true},
    };
    for (const auto& n : names)
        drawArcText(c, n.text, radians(n.begin), radians(n.end), n.radius, n.clockwise, nameFont);
    c.restoreState();
}
