/*
 * Drives the tool menu's dial: it stacks rim, face (WheelView), counter-turning gear, pivot and OK
 * button on the wheel rectangle's centre, and starts the face at the last used tool from the
 * settings. A drag adds each change of finger angle to the face angle at once, updating highlight,
 * labels and icon preloads on the way, and snaps to the nearest rest angle on release. A tap on
 * the ring queues three phases per item step, and each end in animationStopped plays the next.
 * mAnimating blocks touches while phases run, and blocks touches and further hand-overs once OK or
 * the flashlight posts onOK to the superview listener.
 */
#include "menu/MenuWheel.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "common/AccelerometerCore.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/ToolIndex.h"
#include "menu/WheelView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr const char* kRotatePhase = "rotatePhaseStopped";
constexpr double kSnapDuration = 0.15;

// The whole number of slices in a face angle that is already a rest angle (or close to one).
long restIndex(float angle) {
    // Example: an angle of 2.1 gives 2.1 / 1.047, about 2.005, so 2.
    return std::lround(double(angle) / (kPi / 3));
}

// A value wrapped into 0..m-1 from a snapped face angle, in double precision; a result of m from
// rounding counts as 0.
int restModulo(float angle, int m) {
    // A non-finite angle counts as item or slot 0.
    if (!std::isfinite(angle))
        return 0;
    const double q = double(MenuWheel::snappedAngle(angle)) / (kPi / 3);
    double r = std::fmod(q, double(m));
    // fmod keeps the sign of q, so a negative remainder is moved up: a face angle of -kSlice gives
    // q = -1 and r = m - 1, the last value.
    if (r < 0)
        r += m;
    // Rounding can give m itself, such as 13.9999 with m = 14, which the modulo turns into 0.
    return int(std::lround(r)) % m;
}

std::shared_ptr<ui::ImageView> centredImage(const std::string& name, Point centre) {
    auto view = ui::ImageView::createWithImage(CS_Extensions::loadImageWithName(name));
    view->setCenter(centre);
    return view;
}

} // namespace

std::string TvPhaseInfo::description() const {
    static const char* const kNames[] = {"kPhaseNormal", "kPhasePreload", "kPhaseChangeItem"};
    // Any type outside the three enum values prints as unknown instead of indexing past the table.
    const char* name = type >= 0 && type <= 2 ? kNames[type] : "unknown";
    char text[256];
    std::snprintf(text, sizeof text,
                  "\n{\ntype=%s\nangle=%f\npiece=%d\nitem=%d\nduration=%f\ndirection=%d\n}\n", name,
                  double(angle) * 180 / kPi, piece, item, double(duration), direction);
    return text;
}

std::shared_ptr<MenuWheel> MenuWheel::create(const Rect& frame, const Rect& wheelRect) {
    auto wheel = std::make_shared<MenuWheel>();
    wheel->initWithFrameAndBounds(frame, wheelRect);
    return wheel;
}

void MenuWheel::initWithFrameAndBounds(const Rect& frame, const Rect& wheelRect) {
    BaseView::initWithFrame(frame);
    mWheelRect = wheelRect;
    setBackgroundColor(graphics::Color::clear());
    setClipsToBounds(true);
    // initInfo must run first: it sets the origin from mWheelRect, and initSubviews centres every
    // layer on centre().
    initInfo();
    initSubviews();
}

void MenuWheel::initInfo() {
    mAllAngle = mDownAngle = mMoveAngle = 0;
    mLastPreloadAngle = 0;
    mLastPreloadIndex = 0;
    mOriginX = float(mWheelRect.midX());
    mOriginY = float(mWheelRect.midY());
    mSlicesCount = -kSlice;
    mIsMoved = 0;
}

void MenuWheel::initSubviews() {
    const Point c = centre();
    // bundle-images: menu_wheel_rim.png menu_wheel_gear.png menu_wheel_pivot.png
    mWheelRim = centredImage("menu_wheel_rim.png", c);
    addSubview(mWheelRim);

    // The outer touch radius comes from the face background image's half width; touchBegan rejects
    // taps beyond it.
    mOuterRadius = float(CS_Extensions::loadImageWithName("menu_wheel_background.png").size().width / 2);
    mWheel = ui::View::create<WheelView>(Rect{});
    mWheel->setCenter(c);
    addSubview(mWheel);

    int stored = 0;
    if (gSettings)
        stored = (*gSettings)[kGeneralLastUsedTool].intValue();
    // A stored value outside 0..ToolFlashlight, or no settings store, starts at item 0. The gear
    // does not exist yet at this call, so applyRotation below turns it to match.
    rotateMenuToItem(stored >= 0 && stored <= ToolFlashlight ? stored : 0, false);

    mWheelView = centredImage("menu_wheel_gear.png", c);
    // Touches inside this radius, 15 points within the gear's edge, are not taken as taps on an
    // item.
    mInnerRadius = float(mWheelView->bounds().width() / 2 - 15);
    addSubview(mWheelView);
    applyRotation();

    mPivotView = centredImage("menu_wheel_pivot.png", c);
    addSubview(mPivotView);

    const graphics::Image ok = CS_Extensions::loadImageWithName("menu_ok_button.png");
    mOKButton = ui::View::create<ui::Button>(Rect{0, 0, ok.size().width, ok.size().height / 2});
    Extensions::setBackgroundImage(*mOKButton, ok);
    mOKButton->setCenter(c);
    // The action holds the wheel weakly: the wheel owns the button, so a strong capture would form
    // a cycle of owners.
    mOKButton->addTarget(ui::ControlEventTouchUpInside,
                         [weak = std::weak_ptr<MenuWheel>(
                              std::static_pointer_cast<MenuWheel>(shared_from_this()))](ui::Control& sender) {
                             if (auto self = weak.lock())
                                 self->onOKButton(sender);
                         });
    addSubview(mOKButton);
}

float MenuWheel::rimOffset() const {
    // Half the width left beside the rim on each side; a rim width of 0 is used before the rim
    // exists.
    return float((frame().width() - (mWheelRim ? mWheelRim->frame().width() : 0)) / 2);
}

// The face is set at once whatever the second argument; item k rests at k * kSlice, so item 3 sits
// at pi. Items outside 0..ToolFlashlight are ignored.
void MenuWheel::rotateMenuToItem(int item, bool) {
    if (item < 0 || item > ToolFlashlight)
        return;
    mCurrentItem = item;
    mAllAngle = float(item) * kSlice;
    if (mWheel)
        mWheel->setSelectionWithItem(item, getSlotIndexFromAngle(mAllAngle));
    applyRotation();
}

void MenuWheel::onOKButton(ui::Control&) {
    onOK();
}

void MenuWheel::onOK() {
    handOver(mCurrentItem);
}

void MenuWheel::onFlashlight() {
    handOver(ToolFlashlight);
}

void MenuWheel::handOver(int tool) {
    // Only the first hand-over counts: mAnimating is set here and only setAnimating clears it, so
    // later OK presses, flashlight presses and touches are dropped.
    if (mAnimating)
        return;
    mAnimating = true;
    playSound(true);
    if (!listener())
        return;
    auto self = std::static_pointer_cast<MenuWheel>(shared_from_this());
    // The listener is called on a later turn of the run loop, after the current touch handling has
    // returned; the captured pointer keeps the wheel alive until then, and the superview is looked
    // up again at that time.
    foundation::RunLoop::main().post([self, tool] {
        if (auto menu = self->listener())
            menu->onOK(tool);
    });
}

std::shared_ptr<MenuWheelListener> MenuWheel::listener() const {
    // The listener is the superview, and only when it implements MenuWheelListener.
    return std::dynamic_pointer_cast<MenuWheelListener>(superview());
}

void MenuWheel::playSound(bool ok) {
    if (!interfaceSoundsWanted())
        return;
    if (ok)
        playOkSound(1);
    else
        playClickSound(1);
}

// --- geometry --------------------------------------------------------------------------------------

float MenuWheel::getAngleFromPoint(Point p) const {
    // Screen y grows downwards, so dy is flipped to make up positive.
    const double dx = p.x - mOriginX, dy = mOriginY - p.y;
    // The two-argument arc tangent has no blind quadrant and no division: clockwise from straight up.
    double a = std::atan2(dx, dy);
    if (a < 0)
        a += kTwoPi;
    // An angle just short of a full turn stays short of it in single precision: it belongs to a
    // finger left of the top, as the count of passes across the top sees it.
    const float f = float(a);
    if (f >= float(kTwoPi))
        return std::nextafter(float(kTwoPi), 0.0f);
    // Returns positive zero for a negative zero.
    return f == 0 ? 0.0f : f;
}

bool MenuWheel::isNearCentre(Point p) const {
    return std::hypot(p.x - mOriginX, p.y - mOriginY) < kDeadZoneRadius;
}

int MenuWheel::getPieceIndexFromAngle(float fingerAngle) {
    const float u =
        AccelerometerCore::rotate360Angle(AccelerometerCore::reverseAngle(fingerAngle), float(-kPi / 6));
    // The adjusted angle is cut into sixty-degree pieces, and the clamp keeps a value at or past
    // either end within 0..5.
    const int piece = int(std::floor(double(u) / (kPi / 3)));
    return piece < 0 ? 0 : piece > 5 ? 5 : piece;
}

int MenuWheel::getPieceIndexFromPoint(Point p) const {
    return getPieceIndexFromAngle(getAngleFromPoint(p));
}

float MenuWheel::snappedAngle(float faceAngle) {
    // The signed slice step, as the control keeps it; rounding is symmetric, so the sign does not
    // change the result.
    const float step = -kSlice;
    // Example: 1.2 / -1.047 is about -1.15, which rounds to -1, giving kSlice, about 1.047.
    return step * std::round(faceAngle / step);
}

int MenuWheel::getItemIndexFromAngle(float faceAngle) {
    // Item k rests at face angle k * kSlice, so the slice count modulo WheelView::kItemCount is
    // the item at the top.
    return restModulo(faceAngle, WheelView::kItemCount);
}

int MenuWheel::getSlotIndexFromAngle(float faceAngle) {
    return restModulo(faceAngle, WheelView::kSlotCount);
}

int MenuWheel::getPreloadIndexWithAngle(float faceAngle) {
    if (!std::isfinite(faceAngle))
        return 0;
    // Preload zones are half slices, pi/6 wide, twelve to a turn; the clamp holds the result to
    // 0..11.
    const float w = AccelerometerCore::rotate360Angle(faceAngle, float(-kPi / 12));
    const int z = int(std::floor(double(w) / (kPi / 6)));
    return z < 0 ? 0 : z > 11 ? 11 : z;
}

int MenuWheel::updateMenuItemIndexWithPieceIndex(int piece, int currentItem) {
    // Pieces 4 and 5 lie behind the top, so 8 more is added: from item 0, piece 4 gives 12, two
    // back among fourteen items, matching stepsOfPiece's -2.
    return wrapIndex(currentItem + piece + (piece >= 4 ? 8 : 0), WheelView::kItemCount);
}

int MenuWheel::stepsOfPiece(int piece) {
    // Pieces 1 and 2 turn forward by that many items, 4 and 5 back by two and one; 0 and 3 do not
    // turn.
    if (piece == 1 || piece == 2)
        return piece;
    if (piece == 4 || piece == 5)
        return piece - 6;
    return 0;
}

int MenuWheel::getMoveType(Point current, Point previous) {
    // Counts passes over the top: a finger above the centre crossing its vertical line rightwards
    // adds one turn, leftwards takes one away.
    const float t = getAngleFromPoint(current) - mDownAngle;
    if (current.y < mOriginY) {
        if (previous.x < mOriginX && mOriginX <= current.x)
            ++mRotatedCircle;
        else if (current.x < mOriginX && mOriginX <= previous.x)
            --mRotatedCircle;
    }
    // A jump of more than pi from mDownAngle means the finger angle wrapped past 0 or 2 pi; the
    // caller only tests for non-zero. Example: down at 6.2, a move to 0.1 past the top makes
    // mRotatedCircle 1 and t = -6.1, so the caller adds 2 pi, giving 6.38; later moves keep adding
    // 2 pi until the finger crosses back.
    if (std::fabs(t) <= float(kPi))
        return 0;
    return t < 0 ? 1 : -1;
}

// --- touches -------------------------------------------------------------------------------------

void MenuWheel::touchBegan(const ui::Touch& touch) {
    mRotatedCircle = 0;
    mIsMoved = 0;
    mValidClick = true;
    mHasDownAngle = false;
    // Touches during an animation, or aimed at a subview such as the OK button, take no part in
    // turning.
    if (mAnimating || touch.view.lock().get() != this)
        return;
    const Point p = touch.locationInView(this);
    // A touch in the dead zone gets its reference angle on its first move out of it.
    if (!isNearCentre(p)) {
        mDownAngle = getAngleFromPoint(p);
        mLastPoint = p;
        mHasDownAngle = true;
    }
    // Moves compare against the face angle at touch start to tell the direction of turn.
    mLastPreloadAngle = mAllAngle;
    const double r = std::hypot(p.x - mOriginX, p.y - mOriginY);
    // A valid tap must land on the ring between the two radii and not on piece 3.
    if (r < mInnerRadius || r > mOuterRadius || getPieceIndexFromPoint(p) == 3)
        mValidClick = false;
}

void MenuWheel::touchMoved(const ui::Touch& touch) {
    // Set before the checks below: any move, even one ignored in the dead zone, makes the release
    // a snap instead of a tap.
    mIsMoved = 1;
    if (mAnimating || touch.view.lock().get() != this)
        return;
    const Point p = touch.locationInView(this);
    if (isNearCentre(p))
        return;
    // The first move out of the dead zone only sets the reference; the face does not turn on it.
    if (!mHasDownAngle) {
        mDownAngle = getAngleFromPoint(p);
        mLastPoint = p;
        mHasDownAngle = true;
        return;
    }
    mMoveAngle = getAngleFromPoint(p);
    if (getMoveType(p, mLastPoint) != 0)
        mMoveAngle += float(kTwoPi) * float(mRotatedCircle);
    mLastPoint = p;
    // The face turns by the change in finger angle since the last move, including any whole turns
    // added above.
    const float next = mAllAngle + (mMoveAngle - mDownAngle);
    // A non-finite result leaves the face and the reference as they were.
    if (!std::isfinite(next) || !std::isfinite(mMoveAngle))
        return;
    // The rest index before the move lets a jump of more than one slice be seen below.
    const long restBefore = restIndex(mAllAngle);
    mAllAngle = next;
    mDownAngle = mMoveAngle;
    applyRotation();

    const int item = getItemIndexFromAngle(mAllAngle);
    const int piece = getSlotIndexFromAngle(mAllAngle);
    const int direction = mAllAngle < mLastPreloadAngle ? -1 : 1;
    // Crossing into another item's rest range moves the highlight, clicks and updates the menu's
    // labels.
    if (item != mCurrentItem) {
        mWheel->changeHighlightIconWithCurrentItem(item, piece, direction);
        mCurrentItem = item;
        playSound(false);
        if (auto menu = listener())
            menu->updateLabelsWithObject(item);
    }
    const int z = getPreloadIndexWithAngle(mAllAngle);
    if (z != mLastPreloadIndex) {
        // Zone steps are counted the short way round the twelve: from zone 11 to 0 is one step,
        // not eleven.
        const int zoneSteps =
            std::min(wrapIndex(z - mLastPreloadIndex, 12), wrapIndex(mLastPreloadIndex - z, 12));
        if (zoneSteps > 1 || std::labs(restIndex(mAllAngle) - restBefore) > 1) {
            // The finger outran the zones in which the slots are reloaded one by one: show the
            // neighbours afresh, so that every icon in view is the item that a tap on it selects.
            mWheel->setSelectionWithItem(item, piece);
            mWheel->preloadIconWithCurrentItem(item, piece, direction);
        } else if (z % 2 == 1) {
            mWheel->preloadIconWithCurrentItem(mCurrentItem, piece, direction);
        }
        mLastPreloadIndex = z;
        mLastPreloadAngle = mAllAngle;
    }
}

void MenuWheel::touchEnded(const ui::Touch& touch) {
    // A release turns nothing when it is an off-ring tap that never moved, comes during an
    // animation or targets another view.
    if ((!mValidClick && !mIsMoved) || mAnimating || touch.view.lock().get() != this) {
        endTouch();
        return;
    }
    if (mIsMoved) {
        snapAfterDrag();
    } else {
        // Pieces 0 and 3 give no steps, so nothing is queued and doAnimationPhases returns at
        // once.
        const int steps = stepsOfPiece(getPieceIndexFromPoint(touch.locationInView(this)));
        parseRotatePhaseWithAngle(mAllAngle, steps);
        doAnimationPhases();
    }
    endTouch();
}

void MenuWheel::touchCancelled(const ui::Touch& touch) {
    // A finger taken away by the system (the window lost the focus) leaves the face where a lifted
    // finger would: at rest on an item, never between two.
    if (mIsMoved && !mAnimating && touch.view.lock().get() == this)
        snapAfterDrag();
    endTouch();
}

void MenuWheel::endTouch() {
    mHasDownAngle = false;
    mIsMoved = 0;
}

void MenuWheel::snapAfterDrag() {
    // The face angle jumps to the rest angle at once; only the drawn face eases there over
    // kSnapDuration, starting from where it is shown.
    mAllAngle = snappedAngle(mAllAngle);
    ui::Animation::begin();
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(kSnapDuration);
    setRotations(mAllAngle);
    ui::Animation::commit();
    mCurrentItem = getItemIndexFromAngle(mAllAngle);
}

void MenuWheel::setRotations(float angle) {
    mWheel->setTransform(graphics::AffineTransform::rotation(angle));
    // The gear turns the opposite way to the face.
    if (mWheelView)
        mWheelView->setTransform(graphics::AffineTransform::rotation(-angle));
}

void MenuWheel::applyRotation() {
    if (!mWheel)
        return;
    // Without animation, a drag's turn shows at once even inside an open animation block.
    ui::Animation::performWithoutAnimation([this] { setRotations(mAllAngle); });
}

// --- the turn of a tap ---------------------------------------------------------------------------

void MenuWheel::parseRotatePhaseWithAngle(float a, int s) {
    if (s == 0)
        return;
    const int d = s > 0 ? 1 : -1;
    // A slice is four of these quarter steps of pi/12, signed by the direction.
    const float q = float(kPi / 12) * float(d);
    for (int j = 0; j < std::abs(s); ++j) {
        const float base = a + float(j * d) * kSlice;
        auto phase = [&](int type, float end, float at, float duration) {
            TvPhaseInfo info;
            info.type = type;
            info.angle = end;
            info.item = getItemIndexFromAngle(at);
            info.piece = getSlotIndexFromAngle(at);
            info.duration = duration;
            info.direction = d;
            mPhaseArray.push_back(info);
        };
        // Each item step is three phases, 0.15 s in all: preload after one quarter, move the
        // highlight after two using the item at three quarters, which snaps to the next item, and
        // rest after four. Example: angle 0 and steps -1 end phases at -pi/12, -pi/6 and -pi/3,
        // and the change names item 13.
        phase(TvPhaseInfo::kPhasePreload, base + q, base + q, 0.0375f);
        phase(TvPhaseInfo::kPhaseChangeItem, base + 2 * q, base + 3 * q, 0.0375f);
        phase(TvPhaseInfo::kPhaseNormal, base + 4 * q, base + 4 * q, 0.075f);
    }
}

void MenuWheel::doAnimationPhases() {
    // An empty queue leaves mAnimating as it was.
    if (mPhaseArray.empty())
        return;
    mAnimating = true;
    // The phase stays queued until its animation stops; animationStopped pops it.
    const TvPhaseInfo& phase = mPhaseArray.front();
    // The wheel is its own stop delegate, so the end arrives in animationStopped under
    // kRotatePhase.
    beginAnimation(kRotatePhase, phase.duration, std::static_pointer_cast<MenuWheel>(shared_from_this()));
    ui::Animation::setCurve(ui::AnimationCurve::Linear);
    setRotations(phase.angle);
    ui::Animation::commit();
}

void MenuWheel::animationStopped(const std::string& identifier, bool) {
    // Stops under other identifiers are ignored.
    if (identifier != kRotatePhase)
        return;
    if (mPhaseArray.empty()) {
        mAnimating = false;
        return;
    }
    // Copied before the pop, which would leave a reference dangling.
    const TvPhaseInfo phase = mPhaseArray.front();
    mPhaseArray.pop_front();
    // The face angle catches up only as each phase ends; touches are blocked meanwhile by
    // mAnimating.
    mAllAngle = phase.angle;
    if (phase.type == TvPhaseInfo::kPhasePreload) {
        mWheel->preloadIconWithCurrentItem(phase.item, phase.piece, phase.direction);
        // Preload bookkeeping follows the tap, so a later drag measures its zones from here.
        mLastPreloadIndex = getPreloadIndexWithAngle(phase.angle);
        mLastPreloadAngle = phase.angle;
    } else if (phase.type == TvPhaseInfo::kPhaseChangeItem) {
        mWheel->changeHighlightIconWithCurrentItem(phase.item, phase.piece, phase.direction);
        mCurrentItem = phase.item;
        playSound(false);
        if (auto menu = listener())
            menu->updateLabelsWithObject(phase.item);
    }
    // The next phase starts from this callback, so phases run strictly one after another.
    if (!mPhaseArray.empty())
        doAnimationPhases();
    else
        mAnimating = false;
}
