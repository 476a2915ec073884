/*
 * Runs one timer row, made of a CTimer model, an LED read-out and a start/stop button. The model
 * is loaded from the last session when keeping sessions is enabled; otherwise it is new, with the
 * preset default duration. As the timer's delegate, the row shows each elapsed or remaining value.
 * When the timer finishes, the row rings the alarm and stacks a banner over itself; as the
 * banners' owner, it removes each one as it goes. Touches on a row whose timer is not running edit
 * the duration. Saving the session also schedules a notification for a running timer.
 */
#include "tools/time/TimerCell.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Touch.h"
#include "common/ButtonExtensions.h"
#include "common/LocalNotificationManager.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/TypedSettings.h"
#include "tools/time/LEDView.h"
#include "tools/time/TimerDurationEditing.h"

using foundation::Value;
using graphics::Point;
using graphics::Rect;

namespace {

double wallNow() {
    return foundation::RunLoop::main().sharedClock()->wallTime();
}

} // namespace

std::shared_ptr<TimerCell> TimerCell::create(const Rect& frame, int tag) {
    auto cell = std::make_shared<TimerCell>();
    cell->initWithFrameAndTag(frame, tag);
    return cell;
}

// The timer is detached from this row before it is released, so it cannot call back into a row
// being destroyed.
TimerCell::~TimerCell() {
    if (mTimer) {
        mTimer->setDelegate({});
        mTimer->preRelease();
    }
}

std::shared_ptr<TimerCell> TimerCell::self() {
    return std::static_pointer_cast<TimerCell>(shared_from_this());
}

double TimerCell::defaultDuration() const {
    const foundation::Dictionary* settings = timerSettings(index());
    // A row without settings uses the first preset too.
    int preset = settings ? (*settings)[kSettingTimerDefaultDuration].intValue() : 0;
    // The index comes from the settings file; one outside the presets is the first preset.
    if (preset < 0 || preset >= TimerDurationListView::getStringIntervalCount())
        preset = 0;
    return TimerDurationListView::getIntervalFromIndex(preset);
}

std::shared_ptr<CTimer> TimerCell::makeModel() const {
    std::shared_ptr<CTimer> model;
    // The saved session is looked up by the row's tag. A missing session, or keeping sessions
    // turned off, gives a new timer with the default duration.
    if (settingValue(BoolSetting{kSettingTimerRetainEnable}))
        model = CTimer::loadLastSessionWithID(tag());
    if (!model) {
        model = CTimer::create();
        model->setTimeInterval(defaultDuration());
    }
    return model;
}

void TimerCell::attachModel() {
    // The read-out is set from the model before the delegate is attached, so a loaded session
    // shows its time at once. A model that reports running is resumed.
    updateLED();
    if (mTimer->isRunning())
        mTimer->resume();
    mTimer->setDelegate(std::static_pointer_cast<CTimerDelegate>(self()));
}

void TimerCell::initWithFrameAndTag(const Rect& frame, int tag) {
    BaseView::initWithFrame(frame);
    setTag(tag);
    setBackgroundColor(std::nullopt);
    // The model comes before the subviews, which read it for the button image. The subviews come
    // before attachModel, which writes to the LED view.
    mTimer = makeModel();
    initSubviews();
    attachModel();
    updateStartStopButtonState();
}

void TimerCell::initSubviews() {
    mFrameContentSizes = CS_Extensions::getNinePatchContentSizes(
        CS_Extensions::imageWithName("timer_cell_background_ninepatch.png"));
    const auto [l, t, r, b] = mFrameContentSizes;
    const double W = bounds().width(), H = bounds().height();

    mLEDDigitViews = ui::View::create<TimerLEDView>();
    mLEDDigitViews->setTime(0);
    const graphics::Size fit = mLEDDigitViews->getFitSize();
    // Centred across the content area between the left and right margins, and vertically across
    // the whole row, in whole points. W 320, l 10, r 60 and a fit width of 200 give x 10 + 125 −
    // 100 = 35.
    mLEDDigitViews->setFrame({std::trunc(l + (W - r - l) / 2 - fit.width / 2),
                              std::trunc((H - fit.height) / 2), fit.width, fit.height});
    // Touches on the digits are the row's: they edit the duration.
    mLEDDigitViews->setUserInteractionEnabled(false);
    addSubview(mLEDDigitViews);

    mStartStopButton = ui::View::create<ui::Button>();
    // The button's handler holds the row weakly, so the button does not keep it alive.
    std::weak_ptr<TimerCell> weak = self();
    mStartStopButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto cell = weak.lock())
            cell->onStartStop();
    });
    addSubview(mStartStopButton);
    updateStartStopButtonState();
}

// Gives the right edges of units 0 to 2 in row coordinates; unitAtX uses them to pick the unit a
// touch edits.
std::array<int, 3> TimerCell::separatorCentres() const {
    std::array<int, 3> centres{};
    for (int u = 0; u < 3; ++u)
        centres[u] = int(mLEDDigitViews->frame().minX() + mLEDDigitViews->getRightOfUnit(u));
    return centres;
}

void TimerCell::drawRect(graphics::Context& context, const Rect&) {
    const auto [l, t, r, b] = mFrameContentSizes;
    const double W = bounds().width(), H = bounds().height();
    // The dotted tile fills the row inset by half of each frame margin, and the nine-patch frame
    // is drawn over it.
    const double hl = std::floor(l / 2), ht = std::floor(t / 2), hr = std::floor(r / 2),
                 hb = std::floor(b / 2);
    CS_Extensions::drawWithPatternBitmap(context, CS_Extensions::imageWithName("tile_dot.png"),
                                         {hl, ht, W - hl - hr, H - ht - hb});
    CS_Extensions::drawWith9PatchBitmapInRect(
        context, CS_Extensions::imageWithName("timer_cell_background_ninepatch.png"), bounds());
    const foundation::Dictionary* settings = timerSettings(index());
    if (!settings || !settings->contains(kSettingTimerName))
        return;
    const std::string name = (*settings)[kSettingTimerName].stringValue();
    const double x = std::trunc(mLEDDigitViews->frame().minX() + mLEDDigitViews->getRightOfUnit(2));
    // The name goes in the space above the digits, starting at the right of unit 2. With the
    // digits at y 40 and a top margin of 20, m is 30, the font 24 and the text box 30 high from y
    // 16. With no space above the digits, no name is drawn.
    const double m = std::trunc(mLEDDigitViews->frame().minY()) - t / 2;
    if (m <= 0)
        return;
    context.setFillColor(graphics::Color::rgb255(84, 143, 239, 0.7));
    graphics::drawText(context, name, graphics::Font::systemFont(std::trunc(0.8 * m)),
                       Rect{x, t / 2 + 0.2 * m, std::trunc(W - r) - x, m},
                       graphics::LineBreakMode::TruncateTail, graphics::TextAlignment::Center);
}

void TimerCell::setShownSeconds(double seconds) {
    // A duration from a saved session is outside input: the read-out has digits for 0 to 99:59:59.99.
    constexpr double kLongestShown = 100 * 3600 - 0.01;
    // A value that is not finite shows 0; others are held to 0…359999.99, so 400000 shows
    // 359999.99 and -5 shows 0.
    mShownSeconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongestShown) : 0;
    seconds = mShownSeconds;
    mLEDDigitViews->setTime(seconds);
}

void TimerCell::updateLED() {
    // Counting down shows what is left of the interval; counting up shows what has passed.
    if (mTimer->isCountdownMode())
        setShownSeconds(mTimer->timeInterval() - mTimer->lastElapsedSeconds());
    else
        setShownSeconds(mTimer->lastElapsedSeconds());
}

void TimerCell::updateStartStopButtonState() {
    if (!mStartStopButton || !mTimer)
        return;
    // bundle-images: timer_button_pause.png timer_button_countdown.png timer_button_countup.png
    const char* name = mTimer->isRunning()         ? "timer_button_pause.png"
                       : mTimer->isCountdownMode() ? "timer_button_countdown.png"
                                                   : "timer_button_countup.png";
    const graphics::Image image = CS_Extensions::imageWithName(name);
    Extensions::setBackgroundImage(*mStartStopButton, image);
    const graphics::Size size = image.size();
    // The button sits in the top right corner, as wide as its image and half as high.
    mStartStopButton->setFrame({bounds().width() - size.width, 0, size.width, size.height / 2});
}

void TimerCell::reloadTimerSession() {
    // The old model is detached, stopped and released before a new one is built the same way as at
    // setup.
    if (mTimer) {
        mTimer->setDelegate({});
        if (mTimer->isRunning())
            mTimer->stop();
        mTimer->preRelease();
    }
    mTimer = makeModel();
    attachModel();
    updateStartStopButtonState();
}

// --- controls ----------------------------------------------------------------------------------------

void TimerCell::onStartStop() {
    // The beep sounds even when a zero duration leaves nothing to start.
    if (interfaceSoundsWanted())
        playBeepSound(1);
    if (mTimer->timeInterval() <= 0)
        return;
    // A running timer pauses and drops its pending notification; a paused one resumes; otherwise
    // the timer starts afresh.
    if (mTimer->isRunning()) {
        mTimer->pause();
        cancelAlarm();
    } else if (mTimer->isPaused()) {
        mTimer->resume();
    } else {
        mTimer->start();
    }
    updateStartStopButtonState();
}

void TimerCell::reset() {
    mTimer->reset();
    cancelAlarm();
    // Reset brings back the default preset, not the last duration edited.
    mTimer->setTimeInterval(defaultDuration());
    setShownSeconds(mTimer->timeInterval());
    updateStartStopButtonState();
}

void TimerCell::switchTimerMode() {
    mTimer->setCountdownMode(!mTimer->isCountdownMode());
    updateLED();
    updateStartStopButtonState();
}

void TimerCell::timerElapsedSeconds(CTimer&, double seconds) {
    setShownSeconds(seconds);
}

void TimerCell::timerRemainedSeconds(CTimer&, double seconds) {
    setShownSeconds(seconds);
}

void TimerCell::timerDone(CTimer&) {
    setShownSeconds(mTimer->timeInterval());
    updateStartStopButtonState();
    if (!hasValidIndex())
        return;
    // The row on screen is the alarm now: a notification still pending would ring a second time.
    cancelAlarm();
    // A repeating timer restarts before the button is updated, so the button shows it running; the
    // banner comes last.
    const foundation::Dictionary* settings = timerSettings(index());
    if (settings && (*settings)[kSettingTimerRepeat].boolValue())
        mTimer->start();
    startTimerAlarmSound(index(),
                         settings ? (*settings)[kSettingTimerAlarmSound].stringValue() : std::string(),
                         settings && (*settings)[kSettingTimerAlarmSoundRepeat].boolValue(), 0);
    updateStartStopButtonState();
    showAlertWithIndex(index());
}

void TimerCell::showAlertWithIndex(int i) {
    auto container = superview();
    if (!container)
        return;
    // The banner spans the container's width over this row and is kept in mAlertViews, so each
    // finish of a repeating timer adds one more.
    auto alert = TimerAlertView::create(i, frame(), container->bounds().width(),
                                        std::static_pointer_cast<TimerAlertViewOwner>(self()));
    mAlertViews.push_back(alert);
    container->addSubview(alert);
    alert->show();
}

void TimerCell::alertDidDismiss(TimerAlertView& alert) {
    // The banner that went, which need not be the latest: a repeating timer stacks them.
    for (auto it = mAlertViews.begin(); it != mAlertViews.end(); ++it)
        if (it->get() == &alert) {
            auto gone = *it;
            mAlertViews.erase(it);
            gone->removeFromSuperview();
            return;
        }
}

// Stops updates and the alarm sound, but not the timer itself. resumeTimer reattaches the row and
// drops the notification it no longer needs.
void TimerCell::stopTimer() {
    mTimer->setDelegate({});
    stopTimerAlarmSound(index());
}

void TimerCell::resumeTimer() {
    cancelAlarm();
    mTimer->setDelegate(std::static_pointer_cast<CTimerDelegate>(self()));
}

void TimerCell::saveSession() {
    mTimer->saveLastSessionWithID(tag());
    // Only a running timer gets a notification; a stopped or paused one has nothing to ring for.
    if (mTimer->isRunning() && hasValidIndex())
        scheduleAlarm();
}

void TimerCell::scheduleAlarm() {
    auto manager = LocalNotificationManager::sharedInstance();
    // One alarm per running timer, however often the session is saved.
    manager->removeNotificationWithID(index());
    const double remaining = mTimer->remainedSeconds();
    // Past its end the timer is done; it finishes on screen, with no alarm set in the past.
    if (remaining <= 0)
        return;
    const foundation::Dictionary* settings = timerSettings(index());
    std::string text = settings ? (*settings)[kSettingTimerMessage].stringValue() : std::string();
    if (text.empty())
        text = foundation::localizedString("Timer done!");
    // Without a sound of its own, or with one whose file has gone, the alarm has the usual sound.
    std::optional<std::string> sound;
    const std::string file = settings ? (*settings)[kSettingTimerAlarmSound].stringValue() : std::string();
    // Only a plain file name found among the bundled alarm sounds is used: "bell.caf" becomes
    // "/timer_alarm/bell.caf", while a name with a slash gives the usual sound.
    if (!file.empty() && file.find('/') == std::string::npos &&
        foundation::fileExists(foundation::Paths::bundleResource("timer_alarm/" + file)))
        sound = "/timer_alarm/" + file;
    // The alarm date is wall time now plus what remains: at 1000 with 90 seconds left, the
    // notification is for 1090. The row's index rides along as notificationID.
    manager->scheduleNotificationOn(foundation::Date{wallNow() + remaining}, text,
                                    foundation::localizedString("More") + "...", sound, std::nullopt,
                                    {{"notificationID", Value(index())}});
}

void TimerCell::cancelAlarm() {
    if (hasValidIndex())
        LocalNotificationManager::sharedInstance()->removeNotificationWithID(index());
}

// --- the preset list -------------------------------------------------------------------------------------

void TimerCell::openDurationListView() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    auto container = superview();
    // The list covers the row's screen, two levels up, and gets the row's rect in that screen's
    // coordinates; if either level is missing, nothing opens.
    auto screen = container ? container->superview() : nullptr;
    if (!screen)
        return;
    mDurationListView =
        TimerDurationListView::create(screen->bounds(), index(), convertRectToView(bounds(), screen.get()));
    mDurationListView->setDelegate(std::static_pointer_cast<TimerDurationListViewDelegate>(self()));
    screen->addSubview(mDurationListView);
}

void TimerCell::timerDurationListView(TimerDurationListView&,
                                      const std::optional<foundation::Dictionary>& value) {
    // A dismissed list gives no value and only closes. A chosen value applies only when its
    // timerID plus kTimerCellTagBase is this row's tag, and the timer is reset before the new
    // duration is set.
    if (value && (*value)["timerID"].intValue() + kTimerCellTagBase == tag()) {
        mTimer->reset();
        cancelAlarm();
        mTimer->setTimeInterval((*value)["timeInterval"].doubleValue());
        setShownSeconds(mTimer->timeInterval());
        updateStartStopButtonState();
    }
    closeDurationListView();
}

void TimerCell::closeDurationListView() {
    if (!mDurationListView)
        return;
    // The local copy keeps the list alive through its removal after the member is cleared.
    auto list = mDurationListView;
    mDurationListView.reset();
    list->removeFromSuperview();
}

// --- duration editing by touch -----------------------------------------------------------------------------

double TimerCell::addValueToUnit(int n, int unit, double originInterval) {
    return TimerDurationEditing::changeUnit(originInterval, unit, n);
}

double TimerCell::subValueToUnit(int n, int unit, double originInterval) {
    return TimerDurationEditing::changeUnit(originInterval, unit, -n);
}

// These forms work from the model's current duration, the three-argument ones from a given
// duration; subtraction is passed on as a negative change.
double TimerCell::addValueToUnit(int n, int unit) {
    return addValueToUnit(n, unit, mTimer->timeInterval());
}

double TimerCell::subValueToUnit(int n, int unit) {
    return subValueToUnit(n, unit, mTimer->timeInterval());
}

void TimerCell::onClick() {
    // Taps in the upper half of the row add one to the edited unit, and taps in the lower half
    // take one away: in a row 80 high, a tap at y 30 adds.
    const double duration =
        mPointDown.y < bounds().height() / 2 ? addValueToUnit(1, mEditUnit) : subValueToUnit(1, mEditUnit);
    mTimer->setTimeInterval(duration);
    setShownSeconds(duration);
}

void TimerCell::touchBegan(const ui::Touch& touch) {
    // A running timer's row ignores touches; otherwise the unit to edit is chosen from where the
    // touch went down.
    if (mTimer->isRunning())
        return;
    mIsMoved = 0;
    if (touch.view.lock().get() != this)
        return;
    mPointDown = touch.locationInView(this);
    mOriginInterval = mTimer->timeInterval();
    mEditUnit = TimerDurationEditing::unitAtX(mPointDown.x, separatorCentres());
}

void TimerCell::touchMoved(const ui::Touch& touch) {
    // A unit of -1 means the touch began on no unit, and the drag changes nothing.
    if (mTimer->isRunning() || mEditUnit == -1)
        return;
    mIsMoved = 1;
    if (touch.view.lock().get() != this)
        return;
    const Point p = touch.locationInView(this);
    // Only vertical drags change the duration. The duration is worked out afresh from the interval
    // at touch-down and the whole offset, so repeated moves do not add up.
    if (TimerDurationEditing::isVerticalDrag(mPointDown, p)) {
        mLEDDigitViews->startAnimate(mEditUnit);
        onMovePoint(p);
    }
}

void TimerCell::onMovePoint(Point point) {
    const double duration =
        TimerDurationEditing::durationForDrag(mOriginInterval, mEditUnit, mPointDown, point);
    // Resetting first keeps any elapsed time from carrying over into the new duration.
    mTimer->reset();
    cancelAlarm();
    mTimer->setTimeInterval(duration);
    setShownSeconds(duration);
    updateStartStopButtonState();
}

void TimerCell::touchEnded(const ui::Touch& touch) {
    if (mTimer->isRunning())
        return;
    mLEDDigitViews->stopAnimation(mEditUnit);
    if (touch.view.lock().get() != this)
        return;
    const Point p = touch.locationInView(this);
    // After a drag, only a reset swipe does anything more. A release without movement opens the
    // preset list unless it is already open.
    if (mIsMoved) {
        if (TimerDurationEditing::isResetSwipe(mPointDown, p, bounds().width()))
            reset();
        return;
    }
    if (!mDurationListView)
        openDurationListView();
}
