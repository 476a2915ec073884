/*
 * Builds the timers screen and forwards the shell's calls to its rows. initWithFrame clears
 * pending alarms, registers for notifications that redraw every row, then builds the control strip
 * and the rows. The mode button sits on an LED-dot backdrop. The rows are spaced evenly inside a
 * nine-patch frame, as many as gTimerCount allows up to kMaxTimerRows. Every action that affects
 * all timers (mode switch, confirmed reset, stop, resume, save) goes through forEachRow, so only
 * the first mRowCount non-null slots are touched.
 */
#include "tools/time/TimerView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/LocalNotificationManager.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/ToolHost.h"
#include "common/ToolIndex.h"
#include "common/TooltipView.h"
#include "common/TypedSettings.h"
#include "common/UIBorderView.h"
#include "common/Utilities.h"
#include "common/WeakCall.h"
#include "tools/time/LEDView.h"
#include "tools/time/TimerCell.h"

using foundation::localizedString;
using graphics::Point;
using graphics::Rect;

namespace {

// The stored mode: true means every row counts down. It is read for the button title when the
// strip is built and flipped in onSwitchTimerMode.
const BoolSetting kCountdownMode{kSettingTimerModeCountdown};

} // namespace

TimerView::~TimerView() = default;

// Relies on the view already being owned by a shared_ptr, as the controller's make_shared does;
// otherwise shared_from_this throws.
std::shared_ptr<TimerView> TimerView::self() {
    return std::static_pointer_cast<TimerView>(shared_from_this());
}

std::string TimerView::modeTitle(bool countdown) {
    return localizedString(countdown ? "Count Down" : "Count Up");
}

// Returns null for an index outside 0..mRowCount-1. For example, with one row, row(1) is null, and
// helpBubbles relies on that.
std::shared_ptr<TimerCell> TimerView::row(int i) const {
    return i >= 0 && i < mRowCount ? mTimerCell[i] : nullptr;
}

// Visits only the built rows and skips empty slots, so callers never see a null cell.
void TimerView::forEachRow(const std::function<void(TimerCell&)>& action) {
    for (int i = 0; i < mRowCount; ++i)
        if (mTimerCell[i])
            action(*mTimerCell[i]);
}

void TimerView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // Alarms left from the last time the application went away are stale: the rows take over.
    LocalNotificationManager::sharedInstance()->removeAllNotifications();
    // The handlers hold only a weak pointer, so a notification arriving after the view is gone
    // does nothing. The tokens kept in mObservers hold the registrations.
    std::weak_ptr<TimerView> weak = self();
    auto on = [weak](void (TimerView::*operation)()) {
        return [weak, operation](const foundation::Notification&) {
            if (auto view = weak.lock())
                ((*view).*operation)();
        };
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    mObservers.push_back(center.addObserver(kNotifyCloseUnitPicker, on(&TimerView::updateSettingsChanged)));
    mObservers.push_back(
        center.addObserver(kNotifyUpdateSettingsChanged, on(&TimerView::updateSettingsChanged)));
    // The mode button's vertical position is taken from mInfoButton's frame, so the info button
    // must exist before buildControlStrip runs.
    initInfo();
    initSubviews();
    // Orientation 1 is upright. It is set without animation because the screen is not yet shown.
    mViewOrientation = 1;
    rotateViewToOrientation(1, false);
}

void TimerView::initSubviews() {
    buildControlStrip();
    buildRows();
    if (helpWanted())
        showHelp();
}

void TimerView::buildControlStrip() {
    auto place = [this](const std::shared_ptr<ui::Button>& button, const char* picture, int slot) {
        button->setFrame(stripButtonFrame(slot, picture));
        addSubview(button);
    };
    // The top margin of the strip, shared with the mode button's vertical centring below.
    const double v = dimensInt("GENERAL_BUTTON_VMARGIN");
    mSwitchToolButton = makeStripButton("button_switch_to_stopwatch.png", &TimerView::onSwitchToStopwatch);
    place(mSwitchToolButton, "button_switch_to_stopwatch.png", 1);
    place(makeInfoButton(), "button_info.png", 2);
    mResetButton = makeStripButton("button_timer_reset.png", &TimerView::onResetAllTimers);
    place(mResetButton, "button_timer_reset.png", 3);

    const graphics::Image hole = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png");
    const double scale = ui::Screen::main().scale();
    // Five hole widths, less the nine-patch marker border. For example, a hole 30 wide gives 5 ×
    // 28 = 140.
    const graphics::Size size{5 * (hole.size().width - 2), hole.size().height - 2 / scale};
    const graphics::Image backdrop = CS_Extensions::createBitmapFrom9PatchBitmap(hole, size);
    mSwitchModeTitleButton = ui::View::create<ui::Button>();
    mSwitchModeTitleButton->setBackgroundImage(backdrop, ui::ControlStateNormal);
    mSwitchModeTitleButton->setBackgroundImage(backdrop, ui::ControlStateHighlighted);
    mSwitchModeTitleButton->setBackgroundColor(std::nullopt);
    // Centres the button vertically against the info button. For example, an info button 44 high
    // and a title 30 high give y = v + 7.
    mSwitchModeTitleButton->setFrame({double(dimensInt("TIMER_LED_SCREEN_LEFT_MARGIN")),
                                      v + (mInfoButton->frame().height() - size.height) / 2, size.width,
                                      size.height});
    mSwitchModeTitleButton->titleLabel()->setFont(
        graphics::Font(gDigitFontName, dimensInt("STOPWATCH_MODE_TITLE_FONT_SIZE")));
    mSwitchModeTitleButton->setTitleColor(graphics::Color::rgb255(109, 160, 226));
    mSwitchModeTitleButton->setTitle(modeTitle(settingValue(kCountdownMode)));
    // Without the LED font, the title is shrunk to fit the button's bounds; the same step repeats
    // after each mode switch.
    if (!gUseLedFont)
        Utilities::sizeLabelInRectResizeLabel(*mSwitchModeTitleButton->titleLabel(),
                                              mSwitchModeTitleButton->bounds(), false);
    mSwitchModeTitleButton->addTarget(ui::ControlEventTouchUpInside,
                                      weakCall(self(), &TimerView::onSwitchTimerMode));
    addSubview(mSwitchModeTitleButton);

    // The dots of an LED panel behind the title, with the glass's sheen on their upper half.
    const CS_Extensions::SizeList content = CS_Extensions::getNinePatchContentSizes(hole);
    // The dots sit inside the hole's content area, inset by half of the nine-patch's first two
    // content sizes.
    const Rect frame = mSwitchModeTitleButton->frame().insetBy(content[0] / 2, content[1] / 2);
    auto dots = ui::View::create(frame);
    dots->setBackgroundColor(graphics::Color::pattern(CS_Extensions::imageWithName("tile_dot.png")));
    auto sheen = ui::View::create({0, 0, frame.width(), frame.height() / 2});
    sheen->setBackgroundColor(graphics::Color::gray(128 / 255.0, 0.1));
    sheen->setUserInteractionEnabled(false);
    dots->addSubview(sheen);
    dots->setUserInteractionEnabled(false);
    addSubview(dots);
    // Moved to the back so the mode button, added earlier, draws over the dots.
    sendSubviewToBack(dots.get());
}

void TimerView::buildRows() {
    const double y0 = contentTop();
    // The frame fills the view from the content top to the bottom.
    mFrameView = ui::View::create<NinePatchImageView>({0, y0, bounds().width(), bounds().height() - y0});
    mFrameView->setImageName("tile_base.png");
    addSubview(mFrameView);

    const CS_Extensions::SizeList content = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const auto [l, t, r, b] = content;
    const double scale = ui::Screen::main().scale();
    const double h =
        CS_Extensions::imageWithName("timer_cell_background_ninepatch.png").size().height - 2 / scale;
    // Clamped so the row array of kMaxTimerRows is never overrun and a negative count builds no
    // rows.
    mRowCount = std::clamp(gTimerCount, 0, kMaxTimerRows);
    const int n = mRowCount;
    // The space left after the rows is split into equal gaps, with half a gap above the first row
    // and below the last. For example, height 500, t = b = 10, h = 100 and n = 4 give gap 20, so
    // row 0 is at y 20 and row 1 at 140. With n = 0 the gap is 0, which avoids dividing by zero.
    const double gap = n > 0 ? (mFrameView->bounds().height() - t - b - n * h) / n : 0;
    for (int i = 0; i < n; ++i) {
        // Each row spans the width less the left content inset on both sides and gets a tag of
        // kTimerCellTagBase plus its index.
        auto cell = TimerCell::create({l, t + h * i + gap * (i + 0.5), bounds().width() - 2 * l, h},
                                      kTimerCellTagBase + i);
        mFrameView->addSubview(cell);
        mTimerCell[i] = cell;
    }
}

void TimerView::updateSettingsChanged() {
    forEachRow([](TimerCell& cell) { cell.setNeedsDisplay(); });
}

void TimerView::rotateViewToOrientation(int orientation, bool animated) {
    turnToPortraitOrientation(orientation, animated);
}

// --- controls
// -----------------------------------------------------------------------------------------------

void TimerView::onSwitchTimerMode() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // The new mode is stored first, then the title and each row are switched.
    const bool countdown = !settingValue(kCountdownMode);
    setSettingValue(kCountdownMode, countdown);
    mSwitchModeTitleButton->setTitle(modeTitle(countdown));
    if (!gUseLedFont)
        Utilities::sizeLabelInRectResizeLabel(*mSwitchModeTitleButton->titleLabel(),
                                              mSwitchModeTitleButton->bounds(), false);
    forEachRow([](TimerCell& cell) { cell.switchTimerMode(); });
}

void TimerView::onResetAllTimers() {
    if (interfaceSoundsWanted())
        playTickSound(1);
    const std::string message = localizedString("This will reset all the timers to their default values.") +
                                "\n\n" + localizedString("Do you want to continue?");
    // Button index 0 is OK, as alertView expects.
    mResetAlert = CustomAlertView::create(message, {localizedString("OK"), localizedString("Cancel")});
    mResetAlert->setDelegate(std::static_pointer_cast<CustomAlertViewDelegate>(self()));
    mResetAlert->show();
}

void TimerView::alertView(CustomAlertView& alert, int buttonIndex) {
    // Ignores any alert other than the one this view is currently showing.
    if (&alert != mResetAlert.get())
        return;
    // Only OK resets the rows; Cancel just drops the alert.
    if (buttonIndex == 0)
        forEachRow([](TimerCell& cell) { cell.reset(); });
    // Releases the alert, so resetAlert() is null until the next request.
    mResetAlert.reset();
}

void TimerView::onSwitchToStopwatch() {
    switchToTool(ToolStopwatch);
}

std::vector<HelpBubble> TimerView::helpBubbles() {
    auto text = [](const char* key) { return localizedString(key); };
    using B = HelpBubble;
    std::vector<HelpBubble> bubbles = {
        B::explaining(9981, text("Tap for info & settings"), AnchorTop, gIsIpad ? 0.1f : 0.23f,
                      frameForHelp(*mInfoButton)),
        B::explaining(9982, text("Tap to switch between countdown & countup"), AnchorTop, 0.5f,
                      frameForHelp(*mSwitchModeTitleButton)),
        B::explaining(9983, text("Tap to reset all timers to default"), AnchorTop, gIsIpad ? 0.9f : 0.7f,
                      frameForHelp(*mResetButton)),
    };
    // The bubbles over the second and third rows; rows that do not exist point at the screen's origin.
    B start = B::pointingAt(9984, text("Start/Pause this timer"), AnchorTop, gIsIpad ? 0.6f : 0.5f, {});
    B drag = B::pointingAt(9985, text("Drag to change duration numbers"), AnchorTop, 0.5f, {});
    B presets = B::pointingAt(9986, text("Tap to open up the preset durations"), AnchorTop, 0.5f, {});
    // The second row anchors the start and drag bubbles. The drag bubble points left of the row's
    // centre by half the start button's width, over the LED digits.
    if (auto cell = row(1)) {
        const Rect button = frameForHelp(*cell->startStopButton());
        start.at = button.center();
        start.explains = button;
        drag.at = {frameForHelp(*cell).midX() - button.width() / 2, frameForHelp(*cell).midY()};
        drag.explains = frameForHelp(*cell->ledView());
    }
    // The third row anchors the presets bubble the same way. With fewer rows, these bubbles keep
    // their empty frames.
    if (auto cell = row(2)) {
        const Rect r = frameForHelp(*cell);
        presets.at = {r.midX() - cell->startStopButton()->bounds().width() / 2, r.midY()};
        presets.explains = frameForHelp(*cell->ledView());
    }
    bubbles.insert(bubbles.end(), {start, drag, presets});
    return bubbles;
}

// --- the shell's operations
// -----------------------------------------------------------------------------------

void TimerView::stopTimer() {
    // Called when the shell pauses or releases the screen; each row stops listening to its model.
    forEachRow([](TimerCell& cell) { cell.stopTimer(); });
}

// Resumes every row, the counterpart of stopTimer.
void TimerView::startRunning() {
    forEachRow([](TimerCell& cell) { cell.resumeTimer(); });
}

// Each row writes its own session and schedules its alarm.
void TimerView::saveSession() {
    forEachRow([](TimerCell& cell) { cell.saveSession(); });
}
