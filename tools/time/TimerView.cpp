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
#include "settings/SettingsSwitchRow.h"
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
#include "common/UIBorderView.h"
#include "common/Utilities.h"
#include "tools/time/LEDView.h"
#include "tools/time/TimerCell.h"

using foundation::localizedString;
using graphics::Point;
using graphics::Rect;

namespace {

constexpr int kHelpTagFirst = 9981;
constexpr int kHelpTagLast = 9990;

} // namespace

TimerView::~TimerView() = default;

std::shared_ptr<TimerView> TimerView::self() {
    return std::static_pointer_cast<TimerView>(shared_from_this());
}

std::string TimerView::modeTitle(bool countdown) {
    return localizedString(countdown ? "Count Down" : "Count Up");
}

std::shared_ptr<TimerCell> TimerView::row(int i) const {
    return i >= 0 && i < mRowCount ? mTimerCell[i] : nullptr;
}

void TimerView::forEachRow(const std::function<void(TimerCell&)>& action) {
    for (int i = 0; i < mRowCount; ++i)
        if (mTimerCell[i])
            action(*mTimerCell[i]);
}

void TimerView::initWithFrame(const Rect& frame) {
    BaseView::initWithFrame(frame);
    setTile(true);
    setBackgroundColor(std::nullopt);
    setTag(ViewTagToolView);
    // Alarms left from the last time the application went away are stale: the rows take over.
    LocalNotificationManager::sharedInstance()->removeAllNotifications();
    std::weak_ptr<TimerView> weak = self();
    auto on = [weak](void (TimerView::*operation)()) {
        return [weak, operation](const foundation::Notification&) {
            if (auto view = weak.lock())
                ((*view).*operation)();
        };
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    mObservers.push_back(center.addObserver(kNotifyShowHelp, on(&TimerView::showHelp)));
    mObservers.push_back(center.addObserver(kNotifyHideHelp, on(&TimerView::hideHelp)));
    mObservers.push_back(center.addObserver(kNotifyCloseUnitPicker, on(&TimerView::updateSettingsChanged)));
    mObservers.push_back(
        center.addObserver(kNotifyUpdateSettingsChanged, on(&TimerView::updateSettingsChanged)));
    initInfo();
    initSubviews();
    mViewOrientation = 1;
    rotateViewToOrientation(1, false);
}

void TimerView::initSubviews() {
    buildControlStrip();
    buildRows();
    if (settingsFlag(kGeneralShowHelp))
        showHelp();
}

void TimerView::buildControlStrip() {
    std::weak_ptr<TimerView> weak = self();
    auto action = [weak](void (TimerView::*operation)()) {
        return [weak, operation](ui::Control&) {
            if (auto view = weak.lock())
                ((*view).*operation)();
        };
    };
    const double s = dimensInt("GENERAL_BUTTON_SPACE"), v = dimensInt("GENERAL_BUTTON_VMARGIN");
    // The screen spans the main screen's width (the width of the screen it is made for).
    const double W = bounds().width();
    auto makeButton = [&](const char* image, double x, void (TimerView::*operation)()) {
        const graphics::Image picture = CS_Extensions::imageWithName(image);
        auto button = ui::View::create<ui::Button>();
        Extensions::setBackgroundImage(*button, picture);
        button->setBackgroundColor(std::nullopt);
        const double w = picture.size().width;
        button->setFrame({x < 0 ? W + x * (s + w) : x, v, w, picture.size().height / 2});
        button->addTarget(ui::ControlEventTouchUpInside, action(operation));
        addSubview(button);
        return button;
    };
    // Negative x: that many button slots in from the right edge.
    mSwitchToolButton = makeButton("button_switch_to_stopwatch.png", -1, &TimerView::onSwitchToStopwatch);
    mInfoButton = makeButton("button_info.png", -2, &TimerView::onInfo);
    mInfoButton->setTag(ViewTagSettingAnchor);
    mResetButton = makeButton("button_timer_reset.png", -3, &TimerView::onResetAllTimers);

    const graphics::Image hole = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png");
    const double scale = ui::Screen::main().scale();
    const graphics::Size size{5 * (hole.size().width - 2), hole.size().height - 2 / scale};
    const graphics::Image backdrop = CS_Extensions::createBitmapFrom9PatchBitmap(hole, size);
    mSwitchModeTitleButton = ui::View::create<ui::Button>();
    mSwitchModeTitleButton->setBackgroundImage(backdrop, ui::ControlStateNormal);
    mSwitchModeTitleButton->setBackgroundImage(backdrop, ui::ControlStateHighlighted);
    mSwitchModeTitleButton->setBackgroundColor(std::nullopt);
    mSwitchModeTitleButton->setFrame({double(dimensInt("TIMER_LED_SCREEN_LEFT_MARGIN")),
                                      v + (mInfoButton->frame().height() - size.height) / 2, size.width,
                                      size.height});
    mSwitchModeTitleButton->titleLabel()->setFont(
        graphics::Font(gDigitFontName, dimensInt("STOPWATCH_MODE_TITLE_FONT_SIZE")));
    mSwitchModeTitleButton->setTitleColor(graphics::Color::rgb255(109, 160, 226));
    mSwitchModeTitleButton->setTitle(modeTitle(settingsFlag(kSettingTimerModeCountdown)));
    if (!gUseLedFont)
        Utilities::sizeLabelInRectResizeLabel(*mSwitchModeTitleButton->titleLabel(),
                                              mSwitchModeTitleButton->bounds(), false);
    mSwitchModeTitleButton->addTarget(ui::ControlEventTouchUpInside, action(&TimerView::onSwitchTimerMode));
    addSubview(mSwitchModeTitleButton);

    // The dots of an LED panel behind the title, with the glass's sheen on their upper half.
    const CS_Extensions::SizeList content = CS_Extensions::getNinePatchContentSizes(hole);
    const Rect frame = mSwitchModeTitleButton->frame().insetBy(content[0] / 2, content[1] / 2);
    auto dots = ui::View::create(frame);
    dots->setBackgroundColor(graphics::Color::pattern(CS_Extensions::imageWithName("tile_dot.png")));
    auto sheen = ui::View::create({0, 0, frame.width(), frame.height() / 2});
    sheen->setBackgroundColor(graphics::Color::gray(128 / 255.0, 0.1));
    sheen->setUserInteractionEnabled(false);
    dots->addSubview(sheen);
    dots->setUserInteractionEnabled(false);
    addSubview(dots);
    sendSubviewToBack(dots.get());
}

void TimerView::buildRows() {
    const double y0 = mInfoButton->frame().height() + 2 * dimensInt("GENERAL_BUTTON_VMARGIN");
    mFrameView = ui::View::create<NinePatchImageView>({0, y0, bounds().width(), bounds().height() - y0});
    mFrameView->setImageName("tile_base.png");
    addSubview(mFrameView);

    const CS_Extensions::SizeList content = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const auto [l, t, r, b] = content;
    const double scale = ui::Screen::main().scale();
    const double h =
        CS_Extensions::imageWithName("timer_cell_background_ninepatch.png").size().height - 2 / scale;
    mRowCount = std::clamp(gTimerCount, 0, kMaxTimerRows);
    const int n = mRowCount;
    const double gap = n > 0 ? (mFrameView->bounds().height() - t - b - n * h) / n : 0;
    for (int i = 0; i < n; ++i) {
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
    if (settingsFlag(kGeneralSoundEnable))
        playClickSound(1);
    const bool countdown = !settingsFlag(kSettingTimerModeCountdown);
    if (gSettings)
        gSettings->set(kSettingTimerModeCountdown, foundation::Value(countdown));
    mSwitchModeTitleButton->setTitle(modeTitle(countdown));
    if (!gUseLedFont)
        Utilities::sizeLabelInRectResizeLabel(*mSwitchModeTitleButton->titleLabel(),
                                              mSwitchModeTitleButton->bounds(), false);
    forEachRow([](TimerCell& cell) { cell.switchTimerMode(); });
}

void TimerView::onResetAllTimers() {
    if (settingsFlag(kGeneralSoundEnable))
        playTickSound(1);
    const std::string message = localizedString("This will reset all the timers to their default values.") +
                                "\n\n" + localizedString("Do you want to continue?");
    mResetAlert = CustomAlertView::create(message, {localizedString("OK"), localizedString("Cancel")});
    mResetAlert->setDelegate(std::static_pointer_cast<CustomAlertViewDelegate>(self()));
    mResetAlert->show();
}

void TimerView::alertView(CustomAlertView& alert, int buttonIndex) {
    if (&alert != mResetAlert.get())
        return;
    if (buttonIndex == 0)
        forEachRow([](TimerCell& cell) { cell.reset(); });
    mResetAlert.reset();
}

void TimerView::onInfo() {
    if (settingsFlag(kGeneralSoundEnable))
        playClickSound(1);
    auto controller = getController();
    foundation::RunLoop::main().post([controller] {
        if (gAppDelegate && controller)
            gAppDelegate->switchToSettingsFromTool(controller);
    });
}

void TimerView::onSwitchToStopwatch() {
    if (settingsFlag(kGeneralSoundEnable))
        playClickSound(1);
    // After the current event: the switch releases this screen.
    foundation::RunLoop::main().post([] {
        if (gAppDelegate)
            gAppDelegate->switchToTool(ToolStopwatch);
    });
}

void TimerView::showHelp() {
    hideHelp();
    auto add = [this](int tag, const char* text, float position, Point at) {
        auto tip = TooltipView::create(localizedString(text), AnchorTop, position, at);
        tip->setTag(tag);
        addSubview(tip);
    };
    auto bottomMiddle = [this](const std::shared_ptr<ui::View>& view) {
        const Rect r = view->convertRectToView(view->bounds(), this);
        return Point{r.midX(), r.maxY()};
    };
    add(9981, "Tap for info & settings", gIsIpad ? 0.1f : 0.23f, bottomMiddle(mInfoButton));
    add(9982, "Tap to switch between countdown & countup", 0.5f, bottomMiddle(mSwitchModeTitleButton));
    add(9983, "Tap to reset all timers to default", gIsIpad ? 0.9f : 0.7f, bottomMiddle(mResetButton));
    // Rows that do not exist point at the screen's origin.
    Point start, second, third;
    if (auto cell = row(1)) {
        const Rect button =
            cell->startStopButton()->convertRectToView(cell->startStopButton()->bounds(), this);
        start = {button.midX(), button.midY()};
        const Rect r = cell->convertRectToView(cell->bounds(), this);
        second = {r.midX() - button.width() / 2, r.midY()};
    }
    if (auto cell = row(2)) {
        const Rect r = cell->convertRectToView(cell->bounds(), this);
        third = {r.midX() - cell->startStopButton()->bounds().width() / 2, r.midY()};
    }
    add(9984, "Start/Pause this timer", gIsIpad ? 0.6f : 0.5f, start);
    add(9985, "Drag to change duration numbers", 0.5f, second);
    add(9986, "Tap to open up the preset durations", 0.5f, third);

    // Six bubbles along a narrow screen would cover one another and the controls they explain.
    auto inScreen = [this](const ui::View& view) { return view.convertRectToView(view.bounds(), this); };
    std::vector<TooltipView::HelpTarget> targets = {{9981, inScreen(*mInfoButton)},
                                                    {9982, inScreen(*mSwitchModeTitleButton)},
                                                    {9983, inScreen(*mResetButton)}};
    if (auto cell = row(1)) {
        targets.push_back({9984, inScreen(*cell->startStopButton())});
        targets.push_back({9985, inScreen(*cell->ledView())});
    }
    if (auto cell = row(2))
        targets.push_back({9986, inScreen(*cell->ledView())});
    TooltipView::arrangeHelpBubbles(*this, targets);
}

void TimerView::hideHelp() {
    auto subviews = this->subviews();
    for (auto& view : subviews)
        if (view->tag() >= kHelpTagFirst && view->tag() <= kHelpTagLast &&
            dynamic_cast<TooltipView*>(view.get()))
            view->removeFromSuperview();
}

// --- the shell's operations
// -----------------------------------------------------------------------------------

void TimerView::stopTimer() {
    forEachRow([](TimerCell& cell) { cell.stopTimer(); });
}

void TimerView::pause() {
    stopTimer();
}

void TimerView::resume() {
    forEachRow([](TimerCell& cell) { cell.resumeTimer(); });
}

void TimerView::saveSession() {
    forEachRow([](TimerCell& cell) { cell.saveSession(); });
}
