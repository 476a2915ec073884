#include "tools/protractor/ProtractorView.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/KeypadEntry.h"
#include "common/LineView.h"
#include "common/NotificationNames.h"
#include "common/PositionAndSizeExtention.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/UIBorderView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextGlow.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tools/protractor/ProtractorModel.h"
#include "tools/protractor/ProtractorScale.h"

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kPi = kProtractorPi;
const graphics::Color kLedColor = graphics::Color::rgb255(109, 160, 226);
const graphics::TextGlow kLedGlow{kLedColor, 5, 0.8};

// layout-keys: PROTRACTOR_LED_SCREEN_LEFT_MARGIN PROTRACTOR_LED_SCREEN_TOP_MARGIN
// bundle-images: button_lock.png button_unlock.png button_swap.png

const IntSetting& unitKey(int row) {
    return row == 0 ? kProtractorPrimaryUnit : kProtractorSecondaryUnit;
}

// How far along the line through p in direction d (a unit vector) it runs inside the rectangle: the
// largest t with p + t d inside, or nothing when the line misses it.
std::optional<double> farthestInside(Point p, Point d, const Rect& r) {
    double t0 = -1e18, t1 = 1e18;
    for (const auto& [from, step, low, high] :
         {std::array<double, 4>{p.x, d.x, r.minX(), r.maxX()}, std::array<double, 4>{p.y, d.y, r.minY(), r.maxY()}}) {
        if (step == 0) {
            if (from < low || from > high)
                return std::nullopt;
            continue;
        }
        const double a = (low - from) / step, b = (high - from) / step;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    if (t0 > t1)
        return std::nullopt;
    return t1;
}

} // namespace

void ProtractorView::initInfo() {
    mLastAngle = mCurrentAngle = mShownAngle = settingValue(kProtractorAngle);
    mIsLocked = false;
}

void ProtractorView::initSubviews() {
    const double W = bounds().width();
    const double H = bounds().height();
    mLayoutView = ui::View::create(bounds());
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    mProtractorView =
        ui::ImageView::createWithImage(ui::ResizableImage(protractor::createProtractorWithOutsideUnit(
            settingValue(kProtractorPrimaryUnit), settingValue(kProtractorSecondaryUnit), {W, H},
            ui::Screen::main().scale())));
    mProtractorView->setFrame(Rect(0, 0, W, H));
    mLayoutView->addSubview(mProtractorView);

    // The hand reaches from the centre to the outer scale; its picture stretches along its shaft.
    const protractor::ScaleGeometry geometry = protractor::scaleGeometry({W, H});
    const graphics::Image hand = CS_Extensions::imageWithName("protractor_hand.png");
    const double handWidth = hand.size().width;
    const double handLength = geometry.outerRadius + hand.size().width / 2;
    mHandView = ui::ImageView::createWithImage(ui::ResizableImage(hand, {24, 0, 34, 0}));
    mHandCircleRadius = handWidth / 2;
    mHandCenterRadius = std::floor(geometry.outerRadius * 0.72);
    mHandView->setFrame(Rect(W / 2 - handWidth / 2, H - handLength + handWidth / 2, handWidth, handLength));
    mHandView->setAnchorPoint({0.5, (handLength - handWidth / 2) / handLength});
    mHandView->setCenter({W / 2, H});
    mLayoutView->addSubview(mHandView);

    // The line shows only beyond the body, which hides the rest of it: it starts at the body's edge
    // and lies over the scale, turning about the centre, so that a repaint as it turns copies the scale's
    // picture instead of blending it over the line.
    const double L = std::sqrt((W / 2) * (W / 2) + H * H);
    const double bodyEdge = geometry.bodyRadius;
    mLineView = ui::View::create<LineView>(Rect(W / 2 - 1.5, H - L, 3, L - bodyEdge));
    mLineView->setLineColor(graphics::Color::rgb255(236, 92, 64));
    mLineView->setAnchorPoint({0.5, L / (L - bodyEdge)});
    mLineView->setCenter({W / 2, H});
    mLineView->setUserInteractionEnabled(false);
    mLineView->setHidden(!settingValue(kProtractorShowHandLine));
    mLayoutView->insertSubviewBelowSubview(mLineView, mHandView.get());
    turnHand(mCurrentAngle, false);

    mLedFrameView = ui::View::create<LedScreenView>(
        Rect(dimensInt("PROTRACTOR_LED_SCREEN_LEFT_MARGIN"), dimensInt("PROTRACTOR_LED_SCREEN_TOP_MARGIN"),
             dimensInt("PROTRACTOR_LED_SCREEN_WIDTH"), dimensInt("PROTRACTOR_LED_SCREEN_HEIGHT")));
    mLedFrameView->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mLedFrameView);
    const graphics::Font valueFont(gDigitFontName, dimensInt("PROTRACTOR_LED_VALUE_FONT_SIZE"));
    const graphics::Font unitFont(gDigitFontName, dimensInt("PROTRACTOR_LED_UNIT_FONT_SIZE"));
    const graphics::Size v = graphics::measureText("X", valueFont);
    const graphics::Size u = graphics::measureText("X", unitFont);
    const double Hl = mLedFrameView->bounds().height();
    const double t = mLedFrameView->getContentSizes()[1];
    const double g = (Hl - 2 * t - 2 * v.height) / 3;
    for (int r = 0; r < 2; ++r) {
        auto unit = ui::View::create<ui::Label>(Rect(0, g + t + 2 + r * (v.height + g), u.width, u.height));
        auto value = ui::View::create<ui::Label>(Rect(0, g + t + r * (v.height + g), v.width, v.height));
        unit->setFont(unitFont);
        value->setFont(valueFont);
        for (const auto& label : {unit, value}) {
            label->setBackgroundColor(std::nullopt);
            label->setNumberOfLines(0);
            label->setTextColor(kLedColor);
            label->setGlow(kLedGlow);
            mLedFrameView->addSubview(label);
        }
        mLabelArray[r] = {unit, value};
    }
    updateFontSize();
    updateToLabelsRad(mCurrentAngle);

    makeInfoButton()->setFrame(stripButtonFrame(1, "button_info.png"));
    mLockButton =
        makeStripButton(mIsLocked ? "button_lock.png" : "button_unlock.png", &ProtractorView::onToogleLock);
    mLockButton->setFrame(stripButtonFrame(2, "button_lock.png"));
    mSwitchButton = makeStripButton("button_swap.png", &ProtractorView::onSwitch);
    const graphics::Size swap = CS_Extensions::imageWithName("button_swap.png").size();
    // Beside the hand's pivot on the baseline, out of the way of the scale's zero and end.
    mSwitchButton->setFrame(Rect((W - swap.width) / 2, H - swap.height / 2, swap.width, swap.height / 2));
    for (const auto& button : {mInfoButton, mLockButton, mSwitchButton})
        mLayoutView->addSubview(button);
    // The scale, its plate, the read-outs' screen with its units and the buttons stay still while the
    // hand turns: they are kept as pictures, and only the hand, its line and the values are drawn as
    // they change.
    keepStillPartsAsPictures({mHandView, mLineView, mLabelArray[0][1], mLabelArray[1][1]});
}

void ProtractorView::relayoutSubviews() {
    if (mLayoutView) {
        const double H = bounds().height();
        mLayoutView->setFrame(bounds());
        PositionAndSizeExtention::setY(*mProtractorView, H - mProtractorView->frame().height());
        turnHand(mShownAngle, false);
        PositionAndSizeExtention::setY(*mSwitchButton, H - mSwitchButton->frame().height());
    }
    KeypadToolView::relayoutSubviews();
}

// --- the angle --------------------------------------------------------------------------------------------

double ProtractorView::calculateAngleFromPoint(Point point) const {
    const Rect b = mLayoutView ? mLayoutView->bounds() : bounds();
    return protractor::angleFromPoint(point, b.width(), b.height());
}

double ProtractorView::downAngle() {
    const graphics::Size size = (mLayoutView ? mLayoutView->bounds() : bounds()).size;
    if (size != mDownAngleFor) {
        mDownAngle = calculateAngleFromPoint(mDownPoint);
        mDownAngleFor = size;
    }
    return mDownAngle;
}

void ProtractorView::turnHand(double angle, bool animated) {
    mShownAngle = angle;
    const graphics::AffineTransform turn = graphics::AffineTransform::rotation(angle - kPi / 2);
    if (animated) {
        ui::Animation::animate(
            0.5,
            [this, turn] {
                mHandView->setTransform(turn);
                mLineView->setTransform(turn);
            },
            {}, ui::AnimationCurve::EaseInOut, true);
        return;
    }
    turnHandMarkingBands(turn);
}

void ProtractorView::turnHandMarkingBands(const graphics::AffineTransform& turn) {
    using graphics::AffineTransform;
    const AffineTransform before = mHandView->transform();
    const bool lineShown = !mLineView->isHidden();
    const Rect hand = mHandView->bounds(), line = mLineView->bounds();
    // Each view marks its own parts where an animation draws it elsewhere than its model, or where the
    // two do not share the turn and the pivot that the bands below assume.
    if (!window() || mHandView->presentationTransform() != before || mLineView->transform() != before ||
        mLineView->presentationTransform() != before || mLineView->center() != mHandView->center() ||
        line.width() > hand.width() || std::abs(before.determinant() - 1) > 1e-9 ||
        std::abs(turn.determinant() - 1) > 1e-9) {
        mHandView->setTransformMarkingParts(turn);
        mLineView->setTransformMarkingParts(turn);
        return;
    }
    if (turn == before)
        return;
    // Turned aslant, the hand and its line cover a small part of the box around them: a drag repaints
    // a few boxes along them, each holding a stretch of them where they were and where they are. The
    // line lies along the hand's middle, so past the hand alone its thin stretch needs marking, and only
    // as far as it reaches inside the screen.
    const Point o = mLayoutView->convertPointToView({0, 0}, nullptr);
    const Point ex = mLayoutView->convertPointToView({1, 0}, nullptr);
    const Point ey = mLayoutView->convertPointToView({0, 1}, nullptr);
    const AffineTransform toWindow{ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
    const Rect screen = mLayoutView->bounds();
    const Rect clip = toWindow.applyToRect(screen);
    const Point pivot = mHandView->center();
    // A view's bounds to the window, turned: about its anchor point, which both put on the pivot.
    auto placed = [&](const ui::View& view, const AffineTransform& t) {
        const Point a = view.anchorPoint();
        return AffineTransform::translation(-a.x * view.bounds().width(), -a.y * view.bounds().height())
            .concat(t)
            .concat(AffineTransform::translation(pivot.x, pivot.y))
            .concat(toWindow);
    };
    // Every mark is the hand's turn (its line turns with it), so that a frame in which the hand alone
    // turned is known as such.
    const ui::View* by = mHandView.get();
    auto mark = [&](const ui::View& view, const Rect& stretch, int pieces) {
        const AffineTransform from = placed(view, before), to = placed(view, turn);
        const double step = stretch.height() / pieces;
        for (int i = 0; i < pieces; ++i) {
            const Rect piece(stretch.x(), stretch.y() + i * step, stretch.width(), step);
            // Grown by a point for the smoothed edges, as each view's own parts are.
            const Rect was = from.applyToRect(piece).insetBy(-1, -1).intersection(clip);
            const Rect is = to.applyToRect(piece).insetBy(-1, -1).intersection(clip);
            auto area = [](const Rect& r) { return r.isEmpty() ? 0.0 : r.width() * r.height(); };
            const Rect both = was.isEmpty() ? is : is.isEmpty() ? was : was.unionWith(is);
            if (area(both) <= area(was) + area(is)) {
                if (!both.isEmpty())
                    ui::LayerContext::current().markDirty(both, by);
                continue;
            }
            ui::LayerContext::current().markDirty(was, by);
            ui::LayerContext::current().markDirty(is, by);
        }
    };
    // Distances from the pivot outwards along the hand (negative behind it), in the line's bounds
    // coordinates: y = lineAnchor - distance.
    const double handAnchor = mHandView->anchorPoint().y * hand.height();
    const double lineAnchor = mLineView->anchorPoint().y * line.height();
    if (lineShown) {
        // How far the line reaches inside the screen, before and after the turn: the farthest point
        // of the band it lights (its width and a point either side) inside the screen's bounds, at an
        // edge of the band or at a corner of the screen within it.
        const double half = line.width() / 2 + 1;
        double reach = 0;
        for (const AffineTransform& t : {before, turn}) {
            const graphics::Size outwards = t.applyToSize({0, -1}), sideways = t.applyToSize({1, 0});
            const Point out{outwards.width, outwards.height}, across{sideways.width, sideways.height};
            for (const double side : {-half, half})
                if (const auto far =
                        farthestInside({pivot.x + side * across.x, pivot.y + side * across.y}, out, screen))
                    reach = std::max(reach, *far);
            for (const Point corner : {Point{screen.minX(), screen.minY()}, Point{screen.maxX(), screen.minY()},
                                       Point{screen.minX(), screen.maxY()}, Point{screen.maxX(), screen.maxY()}}) {
                const Point r{corner.x - pivot.x, corner.y - pivot.y};
                if (std::abs(r.x * across.x + r.y * across.y) <= half)
                    reach = std::max(reach, r.x * out.x + r.y * out.y);
            }
        }
        // Beyond the hand's tip, and behind its foot.
        const double top = std::max(0.0, lineAnchor - reach - 1);
        const double tip = std::min(line.height(), lineAnchor - handAnchor);
        if (tip > top)
            mark(*mLineView, Rect(0, top, line.width(), tip - top), 2);
        const double foot = std::max(0.0, lineAnchor + hand.height() - handAnchor);
        if (foot < line.height())
            mark(*mLineView, Rect(0, foot, line.width(), line.height() - foot), 1);
    }
    // The hand's picture is clear beside its shaft: only what it holds is marked, the long stretches
    // in a few pieces.
    // The parts are the image view's own, kept while its picture, size and density stay.
    static const std::vector<Rect> kNone;
    const std::vector<Rect>& drawn =
        mHandView->backgroundColor() ? kNone : mHandView->drawnPartsOfBounds(window()->screen().scale());
    const Rect whole[] = {hand};
    for (const Rect& part : drawn.empty() ? std::span<const Rect>(whole) : std::span<const Rect>(drawn))
        mark(*mHandView, part, std::clamp(int(std::ceil(4 * part.height() / hand.height())), 1, 4));
    mHandView->setTransformUnmarked(turn);
    mLineView->setTransformUnmarked(turn);
}

void ProtractorView::touchBegan(const ui::Touch& touch) {
    if (touch.view.lock() == mLayoutView)
        onTouchDown(touch.locationInView(mLayoutView.get()));
}

void ProtractorView::touchMoved(const ui::Touch& touch) {
    if (touch.view.lock() == mLayoutView)
        onTouchMove(touch.locationInView(mLayoutView.get()));
}

void ProtractorView::touchEnded(const ui::Touch& touch) {
    if (touch.view.lock() == mLayoutView)
        onTouchUp(touch.locationInView(mLayoutView.get()));
}

void ProtractorView::onTouchDown(Point point) {
    mIsMoved = 0;
    if (mIsLocked)
        return;
    mDownPoint = point;
    mDownAngleFor = {-1, -1};
}

const ProtractorView::DragSettings& ProtractorView::dragSettings() const {
    if (mSettingsWatch.unchanged())
        return mDragSettings;
    DragSettings s;
    for (int r = 0; r < 2; ++r)
        s.units[r] = settingValue(unitKey(r));
    s.snapUnit = settingValue(kProtractorUnitToSnap);
    s.snapping = settingValue(kProtractorSnapEnable) && (s.snapUnit == s.units[0] || s.snapUnit == s.units[1]);
    s.step = s.snapping ? protractor::snapStep(
                              s.snapUnit, settingValue(kProtractorSnapKeys[protractor::unitRow(s.snapUnit)]))
                        : protractor::tickStep(s.snapUnit);
    s.sounds = interfaceSoundsWanted();
    s.help = helpWanted();
    mDragSettings = s;
    mSettingsWatch.seen();
    return mDragSettings;
}

void ProtractorView::storeAngle(double angle) {
    mSettingsWatch.writeKeeping([angle] { setSettingValue(kProtractorAngle, angle); });
}

void ProtractorView::onTouchMove(Point point) {
    mIsMoved = 1;
    if (mIsLocked)
        return;
    mCurrentPoint = point;
    const double D = protractor::clampAngle(mCurrentAngle + calculateAngleFromPoint(point) - downAngle());
    const DragSettings& settings = dragSettings();
    const int u = settings.snapUnit;
    const bool snapping = settings.snapping;
    const auto line = protractor::stepCrossed(protractor::toUnit(u, D), protractor::toUnit(u, mLastAngle),
                                              settings.step);
    std::optional<double> shown;
    if (line) {
        mLastAngle = D;
        if (settings.sounds)
            playTickSound(0.1f);
        shown = snapping ? protractor::clampAngle(protractor::fromUnit(u, *line)) : D;
    } else if (!snapping) {
        shown = D;
    }
    if (shown) {
        // The hand first: the frame's first marks are then its own, and the renderer paints its parts
        // as those of a live image, without a walk through the tree, whatever the read-outs mark.
        turnHand(*shown, false);
        showDraggedAngle(*shown);
        storeAngle(*shown);
    }
    relayoutHelp(settings.help);
}

void ProtractorView::onTouchUp(Point point) {
    if (mIsMoved) {
        if (mIsLocked)
            return;
        mCurrentAngle =
            protractor::clampAngle(mCurrentAngle + calculateAngleFromPoint(mCurrentPoint) - downAngle());
        return;
    }
    if (mHandView->frame().contains(point)) {
        mLineView->setHidden(!mLineView->isHidden());
        setSettingValue(kProtractorShowHandLine, !mLineView->isHidden());
        playTick(1);
        return;
    }
    if (editReadoutAt(point))
        return;
    const Rect primary = inLayout(*mLabelArray[0][0]);
    if (Rect(primary.x() - primary.width(), primary.y() - primary.height(), 2 * primary.width(),
             2 * primary.height())
            .contains(point)) {
        cycleUnit(0);
        return;
    }
    const Rect secondary = inLayout(*mLabelArray[1][0]);
    if (Rect(secondary.x() - secondary.width(), secondary.y(), 2 * secondary.width(), 2 * secondary.height())
            .contains(point)) {
        cycleUnit(1);
        return;
    }
    if (mNumpadView && hideNumpadView())
        endEditing();
}

void ProtractorView::cycleUnit(int row) {
    setSettingValue(unitKey(row), protractor::nextUnit(settingValue(unitKey(row))));
    updateSettingsChanged();
    if (interfaceSoundsWanted())
        playClickSound(1);
}

void ProtractorView::onToogleLock() {
    if (interfaceSoundsWanted())
        playLockSound(1);
    Extensions::setBackgroundImage(
        *mLockButton, CS_Extensions::imageWithName(mIsLocked ? "button_unlock.png" : "button_lock.png"));
    mIsLocked = !mIsLocked;
}

void ProtractorView::onSwitch() {
    playTick(1);
    const int primary = settingValue(kProtractorPrimaryUnit);
    setSettingValue(kProtractorPrimaryUnit, settingValue(kProtractorSecondaryUnit));
    setSettingValue(kProtractorSecondaryUnit, primary);
    updateSettingsChanged();
}

void ProtractorView::updateSettingsChanged() {
    if (!mProtractorView)
        return;
    const Rect b = bounds();
    mProtractorView->setImage(ui::ResizableImage(protractor::createProtractorWithOutsideUnit(
        settingValue(kProtractorPrimaryUnit), settingValue(kProtractorSecondaryUnit), b.size,
        ui::Screen::main().scale())));
    mLastAngle = mCurrentAngle = settingValue(kProtractorAngle);
    updateFontSize();
    if (!isEditing())
        updateToLabelsRad(mCurrentAngle);
}

void ProtractorView::updateToLabelsRad(double angle) {
    for (int r = 0; r < 2; ++r) {
        const int unit = dragSettings().units[r];
        mLabelArray[r][0]->setText(protractor::unitText(unit));
        mLabelArray[r][1]->setText(protractor::valueText(unit, angle));
        mShownUnits[r] = unit;
    }
    layoutLabels();
}

void ProtractorView::showDraggedAngle(double angle) {
    const DragSettings& settings = dragSettings();
    for (int r = 0; r < 2; ++r)
        if (settings.units[r] != mShownUnits[r] || mLabelArray[r][0]->text() != mLaidTexts[r][0]) {
            updateToLabelsRad(angle);
            return;
        }
    // Each unit keeps the text, and so the frame, it was laid out with: each value is laid beside it
    // as layoutLabels lays it, and repainted about its value alone.
    for (int r = 0; r < 2; ++r) {
        ui::Label& value = *mLabelArray[r][1];
        std::string text = protractor::valueText(settings.units[r], angle);
        if (text == mLaidTexts[r][1] && text == value.text())
            continue;
        // Marked as a whole by the screen below: its values alone changed there, and their glows meet.
        value.setTextUnmarked(text);
        const Rect before = value.frame();
        value.setFrameUnmarked(valueFrameBeside(*mLabelArray[r][0], value));
        mLaidTexts[r][1] = std::move(text);
        repaintGlow(*mLedFrameView, before, value.frame(), 2 * kLedGlow.radius, mLedFrameView.get());
    }
}

Rect ProtractorView::valueFrameBeside(const ui::Label& unit, const ui::Label& value) const {
    const graphics::Size v = value.sizeThatFits({500, value.bounds().height()});
    return Rect(unit.frame().x() - (gIsIpad ? 5 : 3) - v.width, value.frame().y(), v.width, v.height);
}

void ProtractorView::updateFontSize() {
    for (int r = 0; r < 2; ++r) {
        const bool small = protractor::validUnit(settingValue(unitKey(r))) != 0;
        // layout-keys: PROTRACTOR_LED_UNIT_SMALL_FONT_SIZE PROTRACTOR_LED_UNIT_FONT_SIZE
        const int size =
            dimensInt(small ? "PROTRACTOR_LED_UNIT_SMALL_FONT_SIZE" : "PROTRACTOR_LED_UNIT_FONT_SIZE");
        mLabelArray[r][0]->setFont(graphics::Font(gDigitFontName, size));
    }
    layoutLabels();
}

void ProtractorView::layoutLabels() {
    const double right = mLedFrameView->bounds().width() - mLedFrameView->getContentSizes()[3] - 2;
    // The glow lights beyond a label's bounds, which are all that a new text or frame repaints: a row
    // that changed is repainted as far as the glow of its old texts and of its new ones reaches. A row
    // whose unit stays as it was (a drag changes the values only) is repainted about its value alone:
    // the unit is part of the still picture, and its glow with it.
    const double reach = 2 * kLedGlow.radius;
    for (int r = 0; r < 2; ++r) {
        auto& unit = mLabelArray[r][0];
        auto& value = mLabelArray[r][1];
        const Rect unitBefore = unit->frame(), valueBefore = value->frame();
        // Each label is sized to its text within a wide line and set in place at once: a label that
        // keeps its text keeps its frame, and nothing is repainted for it.
        const graphics::Size u = unit->sizeThatFits({500, unit->bounds().height()});
        unit->setFrame(Rect(right - u.width, unit->frame().y(), u.width, u.height));
        value->setFrame(valueFrameBeside(*unit, *value));
        const std::array<std::string, 2> texts{unit->text(), value->text()};
        const bool unitKept = texts[0] == mLaidTexts[r][0] && unitBefore == unit->frame();
        if (unitKept && texts[1] == mLaidTexts[r][1] && valueBefore == value->frame())
            continue;
        mLaidTexts[r] = texts;
        // A change in the pictures (a unit) has marked them already.
        if (unitKept)
            repaintGlow(*mLedFrameView, valueBefore, value->frame(), reach);
        else
            repaintGlow(*mLedFrameView, unitBefore.unionWith(valueBefore),
                        unit->frame().unionWith(value->frame()), reach);
    }
}

// --- typed angles ---------------------------------------------------------------------------------------

std::shared_ptr<NumpadView> ProtractorView::makeNumpadView() {
    const double height = protractor::scaleGeometry(bounds().size).bodyRadius + 8;
    auto numpad = NumpadView::create(1, int(bounds().width()), int(height), 0, 0);
    numpad->setTransitionDirection(0);
    return numpad;
}

int ProtractorView::editedUnit() const {
    return settingValue(unitKey(mEditPrimary ? 0 : 1));
}

bool ProtractorView::appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) const {
    return protractor::appendKey(text, firstInput, key, unit);
}

void ProtractorView::showReadouts() {
    updateToLabelsRad(mShownAngle);
}

void ProtractorView::endEditingValue() {
    const std::optional<std::string> typed = mEntry.finish();
    if (!typed)
        return;
    const double v = protractor::typedAngle(*typed, editedUnit());
    mCurrentAngle = v;
    setSettingValue(kProtractorAngle, v);
    updateToLabelsRad(v);
    turnHand(v, true);
}

// --- help -----------------------------------------------------------------------------------------------

std::vector<HelpBubble> ProtractorView::helpBubbles() {
    if (!mLayoutView)
        return {};
    const double a = mShownAngle;
    const double W = bounds().width(), H = bounds().height();
    const Point k{std::floor(W / 2 - mHandCenterRadius * std::cos(a)),
                  std::floor(H - mHandCenterRadius * std::sin(a))};
    const double r = mHandCircleRadius;
    const double degrees = a * 180 / kPi;
    int handAnchor = AnchorBottom;
    Point handPoint{k.x, k.y - r};
    if (degrees >= 30 && degrees < 90) {
        handAnchor = AnchorLeft;
        handPoint = {k.x + r, k.y};
    } else if (degrees >= 90 && degrees < 150) {
        handAnchor = AnchorRight;
        handPoint = {k.x - r, k.y};
    }
    const Rect swap = inLayout(*mSwitchButton);
    // The swap bubble changes sides only past 50 and 130 degrees, so it does not flap near the top.
    int swapAnchor = degrees <= 90 ? AnchorLeft : AnchorRight;
    if (auto old = std::dynamic_pointer_cast<UIBorderView>(mLayoutView->viewWithTag(9982))) {
        swapAnchor = old->getAnchorType();
        if (degrees <= 50)
            swapAnchor = AnchorLeft;
        else if (degrees >= 130)
            swapAnchor = AnchorRight;
    }
    const Rect lock = inLayout(*mLockButton);
    const Rect info = inLayout(*mInfoButton);
    const Rect led = inLayout(*mLedFrameView);
    auto t = [](const char* text) { return foundation::localizedString(text); };
    return {
        HelpBubble::pointingAt(9981, t("Tap to show/hide the dashed line. Drag to change the angle"),
                               handAnchor, 0.5f, handPoint),
        HelpBubble::explaining(9982, t("Tap to swap between 2 units"), swapAnchor, 0.5f, swap),
        HelpBubble::explaining(9983, t("Tap to lock or unlock the tool"), AnchorRight, 0.5f, lock),
        HelpBubble::explaining(9984, t("Tap for info & settings"), AnchorTop, 0.75f, info),
        HelpBubble::explaining(9985, t("Tap to show keyboard for manual input"), AnchorTop, 0.5f, led),
    };
}
