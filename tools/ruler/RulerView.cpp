/*
 * The ruler screen: a paged strip of RulerImageView pages with a hand and its line over it, two
 * read-outs, and buttons to swap units, flip, reset and lock. The measured length comes from
 * mCurrentPage and the hand's x via ruler::lengthAt; both are stored in settings, so the ruler
 * reopens where it was left. settings() caches the ruler's settings until the watch reports a
 * change. A drag turns the finger into lengths in the snapping unit, and markCrossed decides when
 * to tick and, with snapping, where the hand lands. A typed length goes through endEditingValue,
 * which picks the page and hand x for it.
 */
#include "tools/ruler/RulerView.h"

#include <cmath>

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/KeypadEntry.h"
#include "common/LineView.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "common/TooltipView.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextGlow.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tools/ruler/RulerHandView.h"
#include "tools/ruler/RulerImageView.h"
#include "tools/ruler/RulerModel.h"
#include "tools/ruler/RulerNotifications.h"

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Page p is tagged 1000 + p; pageView finds pages by this tag.
constexpr int kPageTag = 1000;
const graphics::Color kLedColor = graphics::Color::rgb255(109, 160, 226);
const graphics::TextGlow kLedGlow{kLedColor, 5, 0.8};

// layout-keys: RULER_LED_SCREEN_LEFT_MARGIN RULER_LED_VALUE_FONT_SIZE RULER_LED_UNIT_FONT_SIZE
// bundle-images: button_swap.png button_rotate.png button_reset.png button_lock.png button_unlock.png
const char* const kFunctionPictures[3] = {"button_swap.png", "button_rotate.png", "button_reset.png"};

// Whether a weak link names the view: it does when both share the view's owner (a link to a view that
// is gone never names one that lives).
template <class V> bool sameView(const std::weak_ptr<ui::View>& link, const std::shared_ptr<V>& view) {
    // owner_before false both ways means the link and the pointer share one owner. No lock is
    // taken, so no use count changes.
    return view && !link.owner_before(view) && !view.owner_before(link);
}

} // namespace

const RulerView::Settings& RulerView::settings() const {
    // The cached copy is returned until mSettingsWatch reports a change; the settings are then
    // read again once.
    if (mSettingsWatch.unchanged())
        return mSettings;
    Settings s;
    s.primaryUnit = settingValue(kRulerPrimaryUnit);
    s.secondaryUnit = settingValue(kRulerSecondaryUnit);
    s.snapUnit = settingValue(kRulerUnitToSnap);
    // Snapping applies only when the snap unit is one of the two shown units. Otherwise the step
    // is that unit's tick step, so a drag still ticks but the hand follows the finger.
    s.snapping =
        settingValue(kRulerSnapEnable) && (s.snapUnit == s.primaryUnit || s.snapUnit == s.secondaryUnit);
    s.step = s.snapping
                 ? ruler::snapStep(s.snapUnit, settingValue(kRulerSnapRows[ruler::validUnit(s.snapUnit)]))
                 : ruler::tickStep(s.snapUnit);
    s.flipped = settingValue(kRulerHFlipped);
    s.locked = settingValue(kRulerLock);
    s.help = helpWanted();
    mSettings = s;
    mSettingsWatch.seen();
    return mSettings;
}

void RulerView::storeHandX(double x) {
    // The hand's x is written on each drag step, through the watch's writeKeeping.
    mSettingsWatch.writeKeeping([x] { setSettingValue(kRulerHandX, x); });
}

void RulerView::initInfo() {
    // initSubviews reads the density and page from here, so these must be set before it runs.
    mPointsPerInch = UIDeviceHardware::getDeviceDPI();
    mByPassScrollDidStop = false;
    mCurrentPage = settingValue(kRulerPage);
}

double RulerView::pageWidth() const {
    // A page is exactly one view width wide, so all page and length arithmetic follows the
    // screen's width.
    return bounds().width();
}

double RulerView::measuredLength() const {
    return ruler::lengthAt(mCurrentPage, mCurrentPoint.x, pageWidth(), settings().flipped);
}

void RulerView::initSubviews() {
    const double W = bounds().width();
    const double H = bounds().height();
    const int V = dimensInt("GENERAL_BUTTON_VMARGIN");
    const int Sp = dimensInt("GENERAL_BUTTON_SPACE");

    mLayoutView = ui::View::create(bounds());
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    // The hand starts at its stored x, centred vertically.
    mCurrentPoint = {settingValue(kRulerHandX), H / 2};

    void (RulerView::*actions[3])() = {&RulerView::onVSwitch, &RulerView::onHSwitch, &RulerView::onReset};
    // Buttons are laid from the right edge, each frame half its picture's height. With W 480,
    // spacing 10 and 40-point pictures, the x values are 330, 380 and 430.
    for (int i = 0; i < 3; ++i) {
        const graphics::Size picture = CS_Extensions::imageWithName(kFunctionPictures[i]).size();
        mFunctionButton[i] = makeStripButton(kFunctionPictures[i], actions[i]);
        mFunctionButton[i]->setFrame(Rect(W - (3 - i) * (Sp + picture.width), H - picture.height / 2 - V,
                                          picture.width, picture.height / 2));
        mFunctionButton[i]->setTag(2000 + i);
        mLayoutView->addSubview(mFunctionButton[i]);
    }
    makeInfoButton()->setFrame(stripButtonFrame(1, "button_info.png"));
    mLayoutView->addSubview(mInfoButton);
    const bool locked = settingValue(kRulerLock);
    // The tag records the lock state (1 locked, 0 open); onToogleLock reads it to decide the next
    // state.
    mLockButton = makeStripButton(locked ? "button_lock.png" : "button_unlock.png", &RulerView::onToogleLock);
    mLockButton->setFrame(stripButtonFrame(2, "button_lock.png"));
    mLockButton->setTag(locked ? 1 : 0);
    mLayoutView->addSubview(mLockButton);

    mHandView = RulerHandView::createWithArtwork(CS_Extensions::imageWithName("ruler_hand.png"));
    mHandView->setUserInteractionEnabled(true);
    mLineView = ui::View::create<LineView>(Rect(0, 0, 3, H));
    mLineView->setLineColor(graphics::Color::rgb255(236, 92, 64));
    mLineView->setHidden(!settingValue(kRulerShowHandLine));
    mLineView->setUserInteractionEnabled(false);
    // The line goes in before the hand, so the hand is drawn over it.
    mLayoutView->addSubview(mLineView);
    mLayoutView->addSubview(mHandView);
    placeHand(mCurrentPoint.x, false);

    // The two read-outs: the primary at the top left, centred on the button row, the secondary
    // mirrored at the bottom left.
    const double infoHeight = mInfoButton->frame().height();
    const double ledWidth = dimensInt("RULER_LED_SCREEN_WIDTH");
    const double ledHeight = dimensInt("RULER_LED_SCREEN_HEIGHT");
    // Centres each read-out on the info button's row; the bottom one mirrors this distance from
    // the bottom edge.
    const double y0 = V + (infoHeight - ledHeight) / 2;
    const double left = dimensInt("RULER_LED_SCREEN_LEFT_MARGIN");
    const graphics::Font valueFont(gDigitFontName, dimensInt("RULER_LED_VALUE_FONT_SIZE"));
    const graphics::Font unitFont(gDigitFontName, dimensInt("RULER_LED_UNIT_FONT_SIZE"));
    // A one-letter sample gives the label heights for each font.
    const graphics::Size x = graphics::measureText("X", valueFont);
    const graphics::Size ux = graphics::measureText("X", unitFont);
    for (int r = 0; r < 2; ++r) {
        auto led = ui::View::create<LedScreenView>(
            Rect(left, r == 0 ? y0 : H - ledHeight - y0, ledWidth, ledHeight));
        const double c = led->getContentSizes()[1];
        // The value is centred vertically within the screen's content margin c; the unit label
        // sits 2 points lower.
        const double y = (ledHeight - 2 * c - x.height) / 2 + c;
        for (int k = 0; k < 2; ++k) {
            auto label = ui::View::create<ui::Label>(
                Rect(0, k == 0 ? y : y + 2, k == 0 ? x.width : ux.width, k == 0 ? x.height : ux.height));
            label->setFont(k == 0 ? valueFont : unitFont);
            label->setTextColor(kLedColor);
            label->setBackgroundColor(std::nullopt);
            label->setGlow(kLedGlow);
            label->setUserInteractionEnabled(true);
            if (k == 0) {
                // The value is right-aligned against its unit and shrinks to fit, no smaller than
                // 10.
                label->setTextAlignment(graphics::TextAlignment::Right);
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumFontSize(10);
            }
            led->addSubview(label);
            // Column 0 holds the value label and column 1 the unit label.
            mLabelArray[r][k] = label;
        }
        mLedFrameView[r] = led;
        mLayoutView->addSubview(led);
    }
    // Needs both label pairs to exist and the hand placed, since it reads the hand's x.
    setTextLabels();

    // The strip fills the band between the top and bottom button rows. With info height 40 and V 8
    // it starts at 56, so a 320-point screen leaves it 208 tall.
    mRulerTop = int(infoHeight + 2 * V);
    mRulerHeight = int(H - 2 * mRulerTop);
    mScrollView = ui::View::create<ui::ScrollView>(Rect(0, mRulerTop, W, mRulerHeight));
    mScrollView->setPagingEnabled(true);
    mScrollView->setBounces(false);
    // An aliasing pointer: the delegate shares this view's ownership without a separate
    // allocation.
    mScrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), this));
    preparePagesWithIndex(mCurrentPage);
    // The bypass makes the scroll callback caused by this offset skip its page logic, so the
    // stored page is not recomputed or written back.
    mByPassScrollDidStop = true;
    mScrollView->setContentOffset({mCurrentPage * W, 0});
    mByPassScrollDidStop = false;
    // The whole strip turns half a turn; preparePagesWithIndex turns each page as well.
    if (settings().flipped)
        mScrollView->setTransform(graphics::AffineTransform::rotation(kPi));
    mScrollView->setScrollEnabled(!locked);
    // Stacking order from the bottom: strip, line, then hand on top.
    mLayoutView->insertSubviewBelowSubview(mScrollView, mLineView.get());
    mLayoutView->bringSubviewToFront(mHandView.get());
    // The plate around the strip and the buttons stay still: they are kept as pictures, and the hand,
    // its line, the read-outs and the strip are drawn as they change. Each page of the strip keeps its
    // own picture, so the hand passing over it copies the page instead of drawing its scales again.
    // The hand and its line keep their own pictures, which a drag moves by whole pixels instead of
    // filtering the hand's artwork and dashing the line again. A read-out keeps its screen and unit as
    // pictures; only the changing value, with its glow, is drawn.
    keepStillPartsAsPictures({mScrollView, mLabelArray[0][0], mLabelArray[1][0]},
                             {mHandView, mLineView, mLedFrameView[0], mLedFrameView[1]});
}

void RulerView::relayoutSubviews() {
    const double H = bounds().height();
    const double W = bounds().width();
    if (mLayoutView) {
        mLayoutView->setFrame(bounds());
        // The hand is re-placed from its stored x at the new height.
        mCurrentPoint = {settingValue(kRulerHandX), H / 2};
        placeHand(mCurrentPoint.x, false);
        const int V = dimensInt("GENERAL_BUTTON_VMARGIN");
        // Buttons keep their x and only move down to the new bottom edge.
        for (auto& button : mFunctionButton)
            button->setFrame(Rect(button->frame().x(), H - button->frame().height() - V,
                                  button->frame().width(), button->frame().height()));
        const double infoHeight = mInfoButton->frame().height();
        const double ledHeight = mLedFrameView[1]->frame().height();
        mLedFrameView[1]->setFrame(Rect(mLedFrameView[1]->frame().x(),
                                        H - ledHeight - (V + (infoHeight - ledHeight) / 2),
                                        mLedFrameView[1]->frame().width(), ledHeight));
        mRulerTop = int(infoHeight + 2 * V);
        mRulerHeight = int(H - 2 * mRulerTop);
        // The strip keeps its pages and its turn; only its size follows the screen.
        const graphics::AffineTransform turn = mScrollView->transform();
        mScrollView->setTransform(graphics::AffineTransform::identity());
        mScrollView->setFrame(Rect(0, mRulerTop, W, mRulerHeight));
        mScrollView->setTransform(turn);
        mScrollView->setContentSize({mScrollView->contentSize().width, double(mRulerHeight)});
        // Only the current page and its neighbours exist, so only those are resized.
        for (int p = mCurrentPage - 1; p <= mCurrentPage + 1; ++p)
            if (auto page = pageView(p)) {
                const graphics::AffineTransform pageTurn = page->transform();
                page->setTransform(graphics::AffineTransform::identity());
                page->setFrame(Rect(p * W, 0, W, mRulerHeight));
                page->setTransform(pageTurn);
                page->setNeedsDisplay();
            }
    }
    KeypadToolView::relayoutSubviews();
}

// --- paging ---------------------------------------------------------------------------------------------

std::shared_ptr<RulerImageView> RulerView::pageView(int page) const {
    // Negative pages and a missing strip yield null. Otherwise the strip's subviews are searched
    // linearly by tag.
    if (!mScrollView || page < 0)
        return nullptr;
    for (const auto& sub : mScrollView->subviews())
        if (sub->tag() == kPageTag + page)
            if (auto view = std::dynamic_pointer_cast<RulerImageView>(sub))
                return view;
    return nullptr;
}

// Keeps pages n−1 to n+1, builds any that are missing, and removes n−2 and n+2. For n 5 this keeps
// 4, 5 and 6 and drops 3 and 7; for n 0 it keeps 0 and 1.
void RulerView::preparePagesWithIndex(int n) {
    if (n < 0 || !mScrollView)
        return;
    const double W = pageWidth();
    for (int d = -2; d <= 2; ++d) {
        const int p = n + d;
        if (p < 0)
            continue;
        auto existing = pageView(p);
        if (d == -2 || d == 2) {
            if (existing)
                existing->removeFromSuperview();
            continue;
        }
        if (existing)
            continue;
        auto page = std::make_shared<RulerImageView>();
        page->initWithFrame(Rect(p * W, 0, W, mRulerHeight), mPointsPerInch, W);
        page->setTag(kPageTag + p);
        page->setRulerPage(p);
        // Each page is kept as a picture, so the hand passing over it copies it instead of
        // redrawing its scales.
        page->setShouldRasterize(true);
        if (settings().flipped)
            page->setTransform(graphics::AffineTransform::rotation(kPi));
        mScrollView->addSubview(page);
    }
    // One page more than the next, so the strip can always be scrolled on; never left of page 0.
    mScrollView->setContentSize({(n + 2) * W, double(mRulerHeight)});
}

void RulerView::clearPagesWithIndex(int n) {
    // Callers rebuild with preparePagesWithIndex afterwards; a zero content size leaves nothing to
    // scroll until then.
    for (int p = n - 1; p <= n + 1; ++p)
        if (auto page = pageView(p))
            page->removeFromSuperview();
    if (mScrollView)
        mScrollView->setContentSize({0, 0});
}

void RulerView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!mByPassScrollDidStop) {
        // Falls back to the view width while the strip has no frame yet.
        const double w = scrollView.frame().width() > 0 ? scrollView.bounds().width() : pageWidth();
        // Rounds the offset to the nearest page. With w 320, offset 500 gives page 2 and offset
        // 400 gives page 1; the result is never negative.
        const int p = std::max(0, int((scrollView.contentOffset().x - w / 2) / w + 1));
        if (p != mCurrentPage) {
            mCurrentPage = p;
            setSettingValue(kRulerPage, p);
            preparePagesWithIndex(p);
            setTextLabels();
        }
    }
    // The flag is cleared after every callback, so a bypass covers only the next one.
    mByPassScrollDidStop = false;
}

// --- read-outs ------------------------------------------------------------------------------------------

std::string RulerView::readoutText(int unit) const {
    return ruler::readoutText(unit, measuredLength(), mPointsPerInch);
}

void RulerView::setTextLabels() {
    const Settings& kept = settings();
    const int units[2] = {kept.primaryUnit, kept.secondaryUnit};
    // The same length feeds both read-outs, each converted to its own unit.
    const double length = ruler::lengthAt(mCurrentPage, mCurrentPoint.x, pageWidth(), kept.flipped);
    std::array<std::string, 2> values;
    for (int r = 0; r < 2; ++r) {
        if (!mLabelArray[r][0])
            continue;
        values[r] = ruler::readoutText(units[r], length, mPointsPerInch);
        mLabelArray[r][1]->setText(ruler::unitSymbol(units[r]));
    }
    // layoutReadouts places the labels and marks only the parts that change for repainting.
    layoutReadouts(&values);
}

void RulerView::layoutLabels() {
    layoutReadouts(nullptr);
}

void RulerView::layoutReadouts(const std::array<std::string, 2>* values) {
    for (int r = 0; r < 2; ++r) {
        if (!mLedFrameView[r])
            continue;
        // The unit's right edge is 2 points inside the screen's right content margin.
        const double right = mLedFrameView[r]->bounds().width() - mLedFrameView[r]->getContentSizes()[2] - 2;
        auto& unit = mLabelArray[r][1];
        auto& value = mLabelArray[r][0];
        // The unit is part of its read-out's picture: it is measured and placed again only when its
        // text or the screen's width changes, not on every step of a drag.
        // Its glow reaches past its bounds, which alone its new text marks: the glow is repainted too.
        const bool unitLaid = unit->text() != mLaidUnits[r] || right != mLaidUnitRight[r];
        if (unitLaid) {
            const Rect unitBefore = unit->frame();
            const graphics::Size unitSize = unit->sizeThatFits({500, unit->bounds().height()});
            const Rect unitFrame(right - unitSize.width, unit->frame().y(), unitSize.width, unitSize.height);
            if (unitFrame != unit->frame())
                unit->setFrame(unitFrame);
            // Skipped until the read-out's unit is laid the first time, since there is no earlier
            // glow to clear.
            if (!mLaidUnits[r].empty())
                repaintGlow(*mLedFrameView[r], unitBefore, unitFrame, 2 * kLedGlow.radius);
            mLaidUnits[r] = unit->text();
            mLaidUnitRight[r] = right;
        }
        // The value is set in place at once: a value that keeps its text keeps its frame.
        const Rect before = value->frame();
        // A new value beside the one laid last is set, placed and marked where the label's pictures of
        // them light (the glow's full reach around the frames when it does not know them) in one step.
        if (values && value->text() == mLaidValues[r]) {
            const std::string& text = (*values)[r];
            // Same text and an unmoved unit means there is nothing to set or mark.
            if (text == value->text() && !unitLaid)
                continue;
            const double left = unit->frame().x() - 2;
            // New values are right-aligned 2 points left of the unit.
            const auto place = [left, y = before.y()](graphics::Size size) {
                return Rect(left - size.width, y, size.width, size.height);
            };
            // The screen in window coordinates, or empty outside a window, bounds what
            // setTextMarkingLit marks.
            const Rect screen =
                window() ? mLedFrameView[r]->convertRectToView(mLedFrameView[r]->bounds(), nullptr) : Rect();
            if (!value->setTextMarkingLit(text, place, screen))
                repaintGlow(*mLedFrameView[r], before, value->frame(), 2 * kLedGlow.radius, value.get());
            mLaidValues[r] = text;
            continue;
        }
        // Without new values (layoutLabels), the current text is only measured and placed again.
        if (values)
            value->setText((*values)[r]);
        const graphics::Size valueSize = value->sizeThatFits(value->bounds().size);
        value->setFrame(
            Rect(unit->frame().x() - 2 - valueSize.width, before.y(), valueSize.width, valueSize.height));
        if (value->text() != mLaidValues[r] || value->frame() != before) {
            mLaidValues[r] = value->text();
            // Where the value's kept pictures light, the one shown and the one to show, when the label
            // knows them (a drag's values after its first sweep): the glow's full reach around the
            // frames otherwise.
            Rect now, next;
            if (window() && value->keptTextReach(now, next)) {
                const Rect screen = mLedFrameView[r]->convertRectToView(mLedFrameView[r]->bounds(), nullptr);
                // Only the part of the kept pictures inside the read-out's screen is marked.
                if (const Rect lit = now.unionWith(next).intersection(screen); !lit.isEmpty())
                    ui::LayerContext::current().markDirty(lit, value.get());
            } else {
                repaintGlow(*mLedFrameView[r], before, value->frame(), 2 * kLedGlow.radius, value.get());
            }
        }
    }
}

void RulerView::updateSettingsChanged() {
    // Repaints the three live pages for new units or flip state.
    for (int p = mCurrentPage - 1; p <= mCurrentPage + 1; ++p)
        if (auto page = pageView(p))
            page->setNeedsDisplay();
    // While a length is being typed the read-outs are left as they are.
    if (!isEditing())
        setTextLabels();
}

// --- buttons --------------------------------------------------------------------------------------------

void RulerView::onVSwitch() {
    playTick(1);
    const int primary = settingValue(kRulerPrimaryUnit);
    setSettingValue(kRulerPrimaryUnit, settingValue(kRulerSecondaryUnit));
    setSettingValue(kRulerSecondaryUnit, primary);
    setTextLabels();
    // Every page repaints both scales, since the two units have traded edges.
    foundation::NotificationCenter::defaultCenter().post(kNotifyRefreshRuler);
}

void RulerView::onHSwitch() {
    playTick(1);
    const bool nowFlipped = !settings().flipped;
    setSettingValue(kRulerHFlipped, nowFlipped);
    const double W = pageWidth();
    // Mirroring x keeps the measured length. With W 320 the hand at 100 on page 0 measures 100;
    // flipped it stands at 220, and 320 − 220 is still 100.
    mCurrentPoint.x = W - mCurrentPoint.x;
    setSettingValue(kRulerHandX, mCurrentPoint.x);
    placeHand(mCurrentPoint.x, false);
    setTextLabels();
    mScrollView->setTransform(graphics::AffineTransform::rotation(nowFlipped ? kPi : 0));
    mByPassScrollDidStop = true;
    // Pages are rebuilt so each takes the new turn.
    clearPagesWithIndex(mCurrentPage);
    preparePagesWithIndex(mCurrentPage);
    // Set again because any scroll callback fired while the pages were rebuilt clears the flag.
    mByPassScrollDidStop = true;
    mScrollView->setContentOffset({mCurrentPage * W, 0});
    mByPassScrollDidStop = false;
    relayoutHelp();
}

void RulerView::onReset() {
    playTick(1);
    // On page 0 there is nothing to reset, though the tick still plays. The hand keeps its x in
    // either case.
    if (mCurrentPage == 0)
        return;
    clearPagesWithIndex(mCurrentPage);
    mCurrentPage = 0;
    preparePagesWithIndex(0);
    setSettingValue(kRulerPage, 0);
    setTextLabels();
    // The strip keeps its offset when its content goes: it is taken back to the first page here.
    mByPassScrollDidStop = true;
    mScrollView->setContentOffset({0, 0});
    mByPassScrollDidStop = false;
}

void RulerView::setLockImage(bool locked) {
    Extensions::setBackgroundImage(
        *mLockButton, CS_Extensions::imageWithName(locked ? "button_lock.png" : "button_unlock.png"));
}

void RulerView::onToogleLock() {
    if (interfaceSoundsWanted())
        playLockSound(1);
    // Tag 0 means the ruler is open now, so this tap locks it.
    const bool locked = mLockButton->tag() == 0;
    setLockImage(locked);
    mLockButton->setTag(locked ? 1 : 0);
    setSettingValue(kRulerLock, locked);
    mScrollView->setScrollEnabled(!locked);
}

// --- the hand -------------------------------------------------------------------------------------------

std::shared_ptr<ui::ImageView> RulerView::handView() const {
    return mHandView;
}

Rect RulerView::handInLayout() const {
    // Adds the cut margins back, so the hand's tap area is its artwork's whole box.
    return inLayout(*mHandView).insetBy(-mHandView->cutAcross(), -mHandView->cutAlong());
}

void RulerView::placeHand(double x, bool animated) {
    // Set at once even when animated, so lengths and read-outs use the target position.
    mCurrentPoint.x = x;
    auto move = [this, x] {
        mHandView->setCenter({x, mCurrentPoint.y});
        mLineView->setCenter({x, bounds().height() / 2});
    };
    if (animated)
        ui::Animation::animate(0.5, move, {}, ui::AnimationCurve::EaseInOut, true);
    else
        move();
}

void RulerView::touchBegan(const ui::Touch& touch) {
    // Cleared so touchEnded can tell a tap from a drag.
    mIsMoved = 0;
    (void)touch;
}

void RulerView::touchMoved(const ui::Touch& touch) {
    const Settings& kept = settings();
    if (kept.locked)
        return;
    // Set before the hand check, so a drag anywhere, not only on the hand, suppresses the tap
    // actions in touchEnded.
    mIsMoved = 1;
    // (Who a touch or the window names is asked by owner, not by locking: a step of the drag touches
    // neither view's count.)
    if (!sameView(touch.view, mHandView))
        return;
    // While the hand is dragged, the strip beneath it stays as it is: the window keeps a copy of it
    // without the hand and its line, and a step of the drag lays them over that copy.
    // (Named again when what is named is not this hand: a ruler that went mid-drag left its own.)
    if (auto* window = this->window();
        window && (window->backdropMovers().empty() || !sameView(window->backdropMovers().back(), mHandView)))
        window->keepBackdropBeneath({mLineView, mHandView});
    const Point p = touch.locationInView(mLayoutView.get());
    const double W = pageWidth();
    const bool flip = kept.flipped;
    const int S = kept.snapUnit;
    const bool snapping = kept.snapping;
    // mLastPoint is where the last mark was reported (or where a typed length put the hand), so
    // each mark ticks once. For cm at 163 ppi with a 0.1 step, moving from 100 to 107 on page 0
    // goes from 1.558 to 1.668 cm and reports mark 1.6.
    const double newLength =
        ruler::lengthInUnit(S, ruler::lengthAt(mCurrentPage, p.x, W, flip), mPointsPerInch);
    const double oldLength =
        ruler::lengthInUnit(S, ruler::lengthAt(mCurrentPage, mLastPoint, W, flip), mPointsPerInch);
    const auto mark = ruler::markCrossed(newLength, oldLength, kept.step);
    if (mark) {
        mLastPoint = p.x;
        playTick(0.1f);
        if (snapping) {
            // With snapping, the hand lands on the mark, held to the current page, not under the
            // finger.
            const double q = ruler::pointsForLength(S, *mark, mPointsPerInch);
            placeHand(ruler::handXForMark(q, mCurrentPage, W, flip), false);
            storeHandX(mCurrentPoint.x);
            setTextLabels();
        }
    }
    // Without snapping the hand follows the finger on every step; with snapping it moves only when
    // a mark is crossed.
    if (!snapping) {
        placeHand(p.x, false);
        storeHandX(p.x);
        setTextLabels();
    }
    // The help's setting is the one kept with the drag's others, not looked up again at each step.
    relayoutHelp(kept.help);
}

void RulerView::releaseBackdrop() {
    // Released only when this ruler's hand is the last mover the window registered.
    if (auto* window = this->window();
        window && !window->backdropMovers().empty() && sameView(window->backdropMovers().back(), mHandView))
        window->keepBackdropBeneath({});
}

void RulerView::touchCancelled(const ui::Touch& touch) {
    releaseBackdrop();
    KeypadToolView::touchCancelled(touch);
}

void RulerView::touchEnded(const ui::Touch& touch) {
    releaseBackdrop();
    // A drag ends here; only a tap goes on to the tap actions below.
    if (mIsMoved)
        return;
    const Point p = touch.locationInView(mLayoutView.get());
    // Tap order: the hand toggles its line, then a read-out opens for editing, then a unit symbol
    // cycles its unit, taps inside the numpad are ignored, and any other tap closes the numpad.
    if (handInLayout().contains(p)) {
        mLineView->setHidden(!mLineView->isHidden());
        setSettingValue(kRulerShowHandLine, !mLineView->isHidden());
        playTick(1);
        return;
    }
    if (editReadoutAt(p))
        return;
    for (int r = 0; r < 2; ++r) {
        const Rect u = inLayout(*mLabelArray[r][1]);
        // The unit's tap area is widened: a label at (200, 30, 20, 12) answers within (200, 18,
        // 40, 24).
        if (Rect(u.x(), u.y() - u.height(), 2 * u.width(), 2 * u.height()).contains(p)) {
            const IntSetting& key = r == 0 ? kRulerPrimaryUnit : kRulerSecondaryUnit;
            setSettingValue(key, ruler::nextUnit(settingValue(key)));
            updateSettingsChanged();
            if (interfaceSoundsWanted())
                playClickSound(1);
            return;
        }
    }
    if (auto began = touch.view.lock();
        mNumpadView && began &&
        (began.get() == mNumpadView.get() || began->isDescendantOfView(mNumpadView.get())))
        return;
    if (hideNumpadView())
        endEditing();
}

// --- typed lengths --------------------------------------------------------------------------------------

std::shared_ptr<NumpadView> RulerView::makeNumpadView() {
    // The numpad covers the strip's band.
    auto numpad = NumpadView::create(2, Rect(0, mRulerTop, pageWidth(), mRulerHeight), 0, 0);
    numpad->setTransitionDirection(1);
    return numpad;
}

int RulerView::editedUnit() const {
    return mEditPrimary ? settings().primaryUnit : settings().secondaryUnit;
}

bool RulerView::appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) const {
    return ruler::appendKey(text, firstInput, key, unit);
}

void RulerView::endEditingValue() {
    const std::optional<std::string> typed = mEntry.finish();
    // A nullopt from finish means nothing was typed, so the ruler stays where it is.
    if (!typed)
        return;
    const double q = ruler::typedLengthPoints(*typed, editedUnit(), mPointsPerInch);
    const double W = pageWidth();
    // The old page's neighbours are cleared while mCurrentPage still names it.
    clearPagesWithIndex(mCurrentPage);
    // For example, 5 cm typed at 163 ppi on a 320-point page is 320.87 points, which gives page 1
    // at x 0.87.
    const ruler::Placement place = ruler::placementForLength(q, W, settings().flipped);
    mCurrentPage = place.page;
    preparePagesWithIndex(mCurrentPage);
    mByPassScrollDidStop = true;
    mScrollView->setContentOffset({mCurrentPage * W, 0});
    mByPassScrollDidStop = false;
    mCurrentPoint.x = place.x;
    setTextLabels();
    setSettingValue(kRulerPage, mCurrentPage);
    setSettingValue(kRulerHandX, place.x);
    // The next drag counts marks from the typed position.
    mLastPoint = place.x;
    placeHand(place.x, true);
}

// --- help -----------------------------------------------------------------------------------------------

std::vector<HelpBubble> RulerView::helpBubbles() {
    // Before initSubviews there is nothing to point at.
    if (!mLayoutView)
        return {};
    const Rect hand = handInLayout();
    // Bubbles for the hand point from its far side, toward the screen's wider half.
    const bool leftHalf = hand.midX() < bounds().width() / 2;
    const Rect lock = inLayout(*mLockButton);
    const Rect info = inLayout(*mInfoButton);
    const Rect top = inLayout(*mLedFrameView[0]);
    const Rect bottom = inLayout(*mLedFrameView[1]);
    const Rect swap = inLayout(*mFunctionButton[0]);
    const Rect rotate = inLayout(*mFunctionButton[1]);
    const Rect reset = inLayout(*mFunctionButton[2]);
    auto t = [](const char* text) { return foundation::localizedString(text); };
    return {
        HelpBubble::pointingAt(9981,
                               t("Tap to show/hide the dashed line. Drag to change the position length"),
                               leftHalf ? AnchorLeft : AnchorRight, 0.5f,
                               leftHalf ? Point{hand.maxX(), hand.midY()} : Point{hand.minX(), hand.midY()}),
        HelpBubble::explaining(9982, t("Tap to lock or unlock the tool"), AnchorRight, 0.5f, lock),
        HelpBubble::explaining(9983, t("Tap for info & settings"), AnchorTop, 0.75f, info),
        HelpBubble::explaining(9984, t("Tap to show keyboard for manual input"), AnchorTop, 0.5f, top),
        HelpBubble::explaining(9985, t("Tap to show keyboard for manual input"), AnchorBottom, 0.5f, bottom),
        HelpBubble::explaining(9986, t("Tap to swap between 2 units"), AnchorRight, 0.5f, swap),
        HelpBubble::explaining(9987, t("Tap to rotate and change the direction"), AnchorBottom, 1.0f, rotate),
        HelpBubble::explaining(9988, t("Tap to reset the ruler from start"), AnchorBottom,
                               gIsIpad ? 0.5f : 0.6f, reset),
    };
}
