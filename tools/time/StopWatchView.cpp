/*
 * Runs the stopwatch screen around a CStopWatch model. initWithFrame picks the model first and
 * makes this view its delegate before any view is built, so every key, clock and help bubble has a
 * model to read. When the keep-running setting is on, that model is restored from the saved
 * session; otherwise a fresh one is created. Each key press calls the model, then refreshes the
 * key pictures, the clocks and the list, and the model's tick report feeds both LED clocks. The
 * split-mode setting decides which list the table shows and what the lap/split key does;
 * layoutSubviews places everything from the frame pictures' content insets.
 */
#include "tools/time/StopWatchView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Localization.h"
#include "platform/graphics/Text.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SoundEffects.h"
#include "common/ToolIndex.h"
#include "common/TooltipView.h"
#include "common/TypedSettings.h"
#include "common/UIBorderView.h"
#include "common/Utilities.h"
#include "common/WeakCall.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/LEDView.h"
#include "tools/time/StopWatchMail.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// The lap/split bubble's tag; onStartStop refreshes this one bubble, because its text depends on
// whether the stopwatch runs.
constexpr int kLapSplitHelpTag = 9986;
// The lap clock is the big clock's digits at this size.
constexpr double kSmallClockScale = 0.43;
// The list always shows this many rows, so that it looks filled.
constexpr int kMinimumRows = 9;
// Past the end of any list: the footer filler waits here until the list has content.
constexpr double kFooterParkY = 9999;
// The clocks hold 0 up to, not including, 100 hours; a clock set back makes differences negative.
constexpr double kLongestShownTime = 360000 - 0.001;
const graphics::Color kModeTitleColour(109 / 255.0, 160 / 255.0, 226 / 255.0);

// Read again on each isSplitMode call rather than cached, so a change made by onSwitchMode shows
// at once everywhere.
const BoolSetting kSplitMode{kSettingStopWatchSplitMode};

std::string stopWatchText(const char* key) {
    return foundation::localizedString(key);
}

// NaN shows as 0 and a negative time clamps to 0. Anything past the limit holds at just under 100
// hours: 400000 s shows as 359999.999.
double shownTime(double seconds) {
    return std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, kLongestShownTime);
}

// A key's picture: its top half as the key stands, the bottom half pressed, and the top half faded
// into the recess while the key is disabled, so that a key that does nothing now does not look as if
// it would.
constexpr double kDisabledKeyAlpha = 0.35;
// The disabled picture keeps the normal state's cap insets, so the faded copy stretches the same
// way as the normal one.
void setKeyPicture(ui::Button& button, const graphics::Image& picture) {
    Extensions::setBackgroundImage(button, picture);
    const ui::ResizableImage normal = button.backgroundImageForState(ui::ControlStateNormal);
    button.setBackgroundImage(
        ui::ResizableImage(CS_Extensions::imageByApplyingAlpha(normal.image, kDisabledKeyAlpha),
                           normal.capInsets),
        ui::ControlStateDisabled);
}

// The bubbles over the keys at the bottom stand side by side: each breaks its text in two at the
// blank nearest its middle, so that they stay narrow enough not to cover one another.
std::string inTwoLines(std::string text) {
    // The distance to the middle is computed without a signed subtraction, so size_t never wraps.
    // Example: "Start/Pause the stopwatch" has 25 characters and middle 12, with blanks at 11 and
    // 15. Distances 1 and 3 pick 11, giving "Start/Pause\nthe stopwatch". On a tie the earlier
    // blank stays, because the comparison is strict. Text without a blank comes back unchanged.
    const std::size_t middle = text.size() / 2;
    std::size_t best = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' &&
            (best == std::string::npos ||
             (i > middle ? i - middle : middle - i) < (best > middle ? best - middle : middle - best)))
            best = i;
    if (best != std::string::npos)
        text[best] = '\n';
    return text;
}

// The normal half of a two-state picture.
Size buttonSize(const graphics::Image& picture) {
    // The picture stacks the normal state over the pressed one, so a key is half the picture's
    // height.
    return {picture.size().width, picture.size().height / 2};
}

// The glow of the mode title's LED letters: the title drawn faint around its place, under the button
// whose own title draws the crisp letters on top.
class TitleGlowView : public ui::View {
public:
    // Stores what the glow draws and asks for a redraw; nothing shows until this is called.
    void setTitle(std::string title, graphics::Font font, graphics::Color colour) {
        mTitle = std::move(title);
        mFont = std::move(font);
        mColour = colour;
        setNeedsDisplay();
    }
    void drawRect(graphics::Context& context, const Rect&) override {
        if (mTitle.empty())
            return;
        const Size text = graphics::measureText(mTitle, mFont);
        // Centres the text's measured box in the view.
        const Point at{(bounds().width() - text.width) / 2, (bounds().height() - text.height) / 2};
        // A shadow of radius 5 at 0.8 opacity, as rings of copies that fade outwards.
        for (double radius : {4.5, 3.0, 1.5}) {
            // The alpha grows towards the letters: radius 4.5 gives 0.8 × 0.12 × 0.5 / 3 = 0.016,
            // and radius 1.5 gives 0.112.
            context.setFillColor(mColour.withAlpha(0.8 * 0.12 * (5 - radius) / 3));
            // Twelve copies per ring, one every 30 degrees.
            for (int step = 0; step < 12; ++step) {
                const double angle = step * M_PI / 6;
                graphics::drawText(context, mTitle, mFont,
                                   Point{at.x + radius * std::cos(angle), at.y + radius * std::sin(angle)});
            }
        }
    }

private:
    std::string mTitle;
    // A placeholder font until setTitle supplies the title button's font.
    graphics::Font mFont{"", 1};
    graphics::Color mColour;
};

} // namespace

// --- creation ----------------------------------------------------------------------------------------

StopWatchView::~StopWatchView() {
    // The saved file holds the state before the reset that preRelease performs.
    if (mStopWatch) {
        // Clearing the delegate first stops the model from reporting to a view that is being
        // destroyed.
        mStopWatch->setDelegate({});
        mStopWatch->saveLastSession();
        mStopWatch->preRelease();
    }
}

// shared_from_this needs this view to be owned by a shared_ptr already, so neither self nor the
// methods that use it may run before that.
std::shared_ptr<StopWatchView> StopWatchView::self() {
    return std::static_pointer_cast<StopWatchView>(shared_from_this());
}

bool StopWatchView::isSplitMode() {
    return settingValue(kSplitMode);
}

void StopWatchView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // Registers the observer before anything else; the model is still unset here.
    initNotifications();
    // Clears any earlier model, so the one chosen below is the only one.
    initInfo();
    if (settingValue(BoolSetting{kSettingStopWatchRetainEnable})) {
        // A missing or unreadable session gives null, and the model is then created fresh below.
        mStopWatch = CStopWatch::loadLastSession();
        // A model saved while running has no pause to take out: resume only confirms it runs.
        if (mStopWatch && mStopWatch->isRunning())
            mStopWatch->resume();
    }
    if (!mStopWatch)
        mStopWatch = CStopWatch::create();
    // The delegate is set before initSubviews, because updateButtonsState and the help bubbles
    // read the model.
    mStopWatch->setDelegate(std::static_pointer_cast<CStopWatchDelegate>(self()));
    initSubviews();
    // A paused stopwatch shows its times at once, a running one at the next tick, a stopped one zeros.
    mLEDView->setTime(shownTime(mStopWatch->lastElapsedSeconds()));
    mSmallLEDView->setTime(shownTime(mStopWatch->getLastLapSeconds()));
    if (isSplitMode())
        mSmallLEDView->turnOff();
    else
        mSmallLEDView->turnOn();
    // The screen starts upright; later turns come through onOrientationChanged.
    mViewOrientation = 1;
    rotateViewToOrientation(1, false);
    relayoutSubviews();
}

void StopWatchView::initInfo() {
    // Empties the mail texts and drops the model; initWithFrame then chooses a new one.
    mMailSubject.clear();
    mMailBody.clear();
    mStopWatch.reset();
}

void StopWatchView::initNotifications() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // weakCall keeps the notification center from holding the view alive; in this view the handler
    // does nothing.
    mCloseUnitPickerObserver =
        center.addObserver(kNotifyCloseUnitPicker, weakCall(self(), &StopWatchView::updateSettingsChanged));
}

// Builds the screen's views; their frames come from layoutSubviews.
void StopWatchView::initSubviews() {
    // Makes a key with its normal, pressed and faded pictures. The touch handler goes through
    // weakCall, so the key does not keep the view alive.
    auto imageButton = [this](const char* picture, void (StopWatchView::*operation)()) {
        auto button = ui::View::create<ui::Button>();
        setKeyPicture(*button, CS_Extensions::imageWithName(picture));
        button->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), operation));
        return button;
    };

    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    // Clips the screen's content to the view's bounds.
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    mSwitchToolButton = makeStripButton("button_switch_to_timers.png", &StopWatchView::onSwitchToTimer);
    mLayoutView->addSubview(mSwitchToolButton);
    mLayoutView->addSubview(makeInfoButton());

    // The mode title: small LED-look letters in a recess, on the dots of an LED panel.
    mModeTitleDots = ui::View::create();
    mModeTitleDots->setBackgroundColor(
        graphics::Color::pattern(CS_Extensions::imageWithName("tile_dot.png")));
    auto highlight = ui::View::create();
    highlight->setBackgroundColor(graphics::Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 0.1));
    highlight->setUserInteractionEnabled(false);
    // Tag 1 lets layoutSubviews find the highlight and give it the top half of the dots.
    highlight->setTag(1);
    mModeTitleDots->addSubview(highlight);
    mLayoutView->addSubview(mModeTitleDots);
    // Sent to the back, so the title button and its glow draw over the dots.
    mLayoutView->sendSubviewToBack(mModeTitleDots.get());
    mSwitchModeTitleButton = ui::View::create<ui::Button>();
    mSwitchModeTitleButton->titleLabel()->setFont(
        graphics::Font(gDigitFontName, dimensInt("STOPWATCH_MODE_TITLE_FONT_SIZE")));
    mSwitchModeTitleButton->setTitleColor(kModeTitleColour);
    mSwitchModeTitleButton->setAdjustsImageWhenHighlighted(false);
    mSwitchModeTitleButton->addTarget(ui::ControlEventTouchUpInside,
                                      weakCall(self(), &StopWatchView::modeLabelClicked));
    mLayoutView->addSubview(mSwitchModeTitleButton);
    // Over the button, taking no touches: a faint halo around its letters.
    mModeTitleGlow = ui::View::create<TitleGlowView>();
    mModeTitleGlow->setBackgroundColor(std::nullopt);
    mModeTitleGlow->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mModeTitleGlow);

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    mLedFrameView = ui::View::create<DotHoleScreenView>();
    mFrameView->addSubview(mLedFrameView);
    mLEDView = ui::View::create<LEDView>();
    mLedFrameView->addSubview(mLEDView);
    mSmallLEDView = ui::View::create<LEDView>();
    mSmallLEDView->setTime(0);
    mLedFrameView->addSubview(mSmallLEDView);

    // The right recess is the left one turned by 180 degrees.
    const graphics::Image ditch = CS_Extensions::imageWithName("stopwatch_ditch.png");
    mLeftDitchView = ui::ImageView::createWithImage(ditch);
    // Turned on so the keys placed inside the image view can receive touches.
    mLeftDitchView->setUserInteractionEnabled(true);
    mFrameView->addSubview(mLeftDitchView);
    mRightDitchView = ui::ImageView::createWithImage(CS_Extensions::imageRotatedByDegrees(ditch, 180));
    mRightDitchView->setUserInteractionEnabled(true);
    mFrameView->addSubview(mRightDitchView);

    mHoleView = ui::View::create<HoleScreenView>();
    mFrameView->addSubview(mHoleView);
    const graphics::Image caro = CS_Extensions::imageWithName("tile_caro.png");
    // Each row is two pattern tiles high, so the pattern lines up from one row to the next.
    mRowHeight = 2 * caro.size().height;
    mLapSplitTable = ui::View::create<ui::TableView>();
    mLapSplitTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mLapSplitTable->setBackgroundColor(graphics::Color::clear());
    mLapSplitTable->setRowHeight(mRowHeight);
    mLapSplitTable->setAllowsSelection(false);
    // This view answers the table both as data source and as delegate.
    mLapSplitTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    mLapSplitTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    // Placed under the hole's frame, so the bezel overlaps the list's edges.
    mHoleView->addSubviewBelowHoleFrame(mLapSplitTable);
    // Pulling the list past either end shows more of the list's pattern, not the screen behind it.
    mHeaderFiller = ui::View::create();
    mHeaderFiller->setBackgroundColor(graphics::Color::pattern(caro));
    mLapSplitTable->addSubview(mHeaderFiller);
    mFooterFiller = ui::View::create();
    mFooterFiller->setBackgroundColor(graphics::Color::pattern(caro));
    // The tag lets other code find the footer filler inside the table.
    mFooterFiller->setTag(kFooterTag);
    mLapSplitTable->addSubview(mFooterFiller);

    mStartStopButton = imageButton("stopwatch_button_start.png", &StopWatchView::onStartStop);
    // Records the picture now shown, so setButtonImage can skip loading it again.
    mStartStopImage = "stopwatch_button_start";
    mLeftDitchView->addSubview(mStartStopButton);
    mMailButton = imageButton("stopwatch_button_email.png", &StopWatchView::onMail);
    mLeftDitchView->addSubview(mMailButton);
    // The first picture follows the mode; updateButtonsState below turns it into the reset picture
    // when the stopwatch is not running.
    mLapSplitButton = imageButton(isSplitMode() ? "stopwatch_button_split.png" : "stopwatch_button_lap.png",
                                  &StopWatchView::onLapSplitReset);
    mLapSplitImage = isSplitMode() ? "stopwatch_button_split" : "stopwatch_button_lap";
    mRightDitchView->addSubview(mLapSplitButton);
    mSwitchModeButton = imageButton("stopwatch_button_mode_switch.png", &StopWatchView::onSwitchMode);
    mRightDitchView->addSubview(mSwitchModeButton);

    // Sets the key pictures, the mode title and the enabled states from the model.
    updateButtonsState();
    if (helpWanted())
        showHelp();
}

void StopWatchView::layoutSubviews() {
    BaseView::layoutSubviews();
    // layoutSubviews can run before initSubviews has built the views; until then there is nothing
    // to place.
    if (!mFrameView)
        return;
    const double W = bounds().width(), H = bounds().height();
    const int v = dimensInt("GENERAL_BUTTON_VMARGIN");
    mLayoutView->setFrame(bounds());

    mSwitchToolButton->setFrame(stripButtonFrame(1, "button_switch_to_timers.png"));
    mInfoButton->setFrame(stripButtonFrame(2, "button_info.png"));
    const Size info = mInfoButton->frame().size;

    // The title's recess is four info buttons wide and a hair lower than one, centred on it.
    const graphics::Image titleBezel = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png");
    const double screenScale = ui::Screen::main().scale();
    // Example: a 44 × 44 info button on a 2× screen gives a recess 4 × 42 = 168 wide and 44 − 0.5
    // = 43.5 high.
    const Size titleSize{4 * (info.width - 2), info.height - 2 / screenScale};
    const Rect titleFrame(dimensInt("STOPWATCH_LED_SCREEN_LEFT_MARGIN"),
                          v + (info.height - titleSize.height) / 2, titleSize.width, titleSize.height);
    // The nine-patch bitmap is rebuilt only when the recess changes size, not on every layout.
    if (mSwitchModeTitleButton->frame().size != titleFrame.size) {
        const ui::ResizableImage bezel(CS_Extensions::createBitmapFrom9PatchBitmap(titleBezel, titleSize));
        mSwitchModeTitleButton->setBackgroundImage(bezel, ui::ControlStateNormal);
        mSwitchModeTitleButton->setBackgroundImage(bezel, ui::ControlStateHighlighted);
    }
    mSwitchModeTitleButton->setFrame(titleFrame);
    mModeTitleGlow->setFrame(titleFrame);
    const auto titleInsets = CS_Extensions::getNinePatchContentSizes(titleBezel);
    // The dots fill the recess minus half of its nine-patch content margins.
    const Rect dots = titleFrame.insetBy(titleInsets[0] / 2, titleInsets[1] / 2);
    mModeTitleDots->setFrame(dots);
    // The grey highlight covers the top half of the dots.
    mModeTitleDots->viewWithTag(1)->setFrame(Rect(0, 0, dots.width(), dots.height() / 2));

    const double top = contentTop();
    const Rect frame(0, top, W, H - top);
    mFrameView->setFrame(frame);
    // The four content sizes are used as the left, top, right and bottom margins of the frame
    // picture.
    const auto content = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const double c0 = content[0], c1 = content[1], c2 = content[2], c3 = content[3];

    const Rect led(c0, c1, frame.width() - 2 * c0, dimensInt("GENERAL_MAIN_LED_HEIGHT"));
    mLedFrameView->setFrame(led);
    const auto ledInsets = mLedFrameView->getContentSizes();
    const Size fit = mLEDView->getFitSize();
    // Centred across the LED frame and rounded to whole points.
    const Rect big(std::round((led.width() - fit.width) / 2), ledInsets[1], fit.width, fit.height);
    mLEDView->setFrame(big);
    // The lap clock: right-aligned under the big clock's last digits, near the screen's bottom.
    const Size small = mSmallLEDView->getFitSize();
    // Right-aligns the scaled lap clock with the big clock's right edge, pulled in by the scaled
    // overlap width.
    const double left =
        big.maxX() - kSmallClockScale * small.width - kSmallClockScale * mLEDView->getOverlapWidth();
    // Puts the scaled clock's bottom 1.3 bottom insets above the LED frame's bottom.
    const double smallTop = led.height() - 1.3 * ledInsets[3] - kSmallClockScale * small.height;
    // The transform is reset before bounds and centre are set, so a scale left from the previous
    // layout does not distort them.
    mSmallLEDView->setTransform(graphics::AffineTransform());
    // With the anchor at the bottom-right corner, the centre set below places that corner, and the
    // 0.43 scale shrinks the clock towards it.
    mSmallLEDView->setAnchorPoint({1, 1});
    mSmallLEDView->setBounds(Rect(0, 0, small.width, small.height));
    mSmallLEDView->setCenter(
        {left + kSmallClockScale * small.width, smallTop + kSmallClockScale * small.height});
    mSmallLEDView->setTransform(graphics::AffineTransform::scaling(kSmallClockScale, kSmallClockScale));

    const Size ditch = mLeftDitchView->image().image.size();
    // Both recesses sit on the frame's bottom margin.
    const double ditchY = frame.height() - ditch.height - c3;
    mLeftDitchView->setFrame(Rect(c0, ditchY, ditch.width, ditch.height));
    mRightDitchView->setFrame(Rect(frame.width() - ditch.width - c2, ditchY, ditch.width, ditch.height));

    // The list's hole fills the space between the LED frame and the recesses; a screen too short
    // for it gives height 0.
    const Rect hole(led.x(), led.maxY() + c1, led.width(), std::max(0.0, ditchY - led.maxY() - c1 - c0));
    mHoleView->setFrame(hole);
    mLapSplitTable->setFrame(Rect(ledInsets[0], ledInsets[1], std::max(0.0, hole.width() - 2 * ledInsets[0]),
                                  std::max(0.0, hole.height() - 2 * ledInsets[1])));
    const Size list = mLapSplitTable->bounds().size;
    // The header filler sits just above the list's content, at a negative y, and shows when the
    // list is pulled down past its top.
    mHeaderFiller->setFrame(Rect(0, -list.height, list.width, list.height));
    updateFooterViewPosition();

    // Each key's size comes from the picture it shows now, so it is measured after setButtonImage
    // may have changed that picture.
    const Size start = buttonSize(CS_Extensions::imageWithName(mStartStopImage + ".png"));
    mStartStopButton->setFrame(Rect(0, 0, start.width, start.height));
    const Size mail = buttonSize(CS_Extensions::imageWithName("stopwatch_button_email.png"));
    // The e-mail key is right-aligned in its recess, as is the lap/split key below.
    mMailButton->setFrame(Rect(ditch.width - mail.width, 0, mail.width, mail.height));
    const Size lap = buttonSize(CS_Extensions::imageWithName(mLapSplitImage + ".png"));
    mLapSplitButton->setFrame(Rect(ditch.width - lap.width, 0, lap.width, lap.height));
    const Size mode = buttonSize(CS_Extensions::imageWithName("stopwatch_button_mode_switch.png"));
    mSwitchModeButton->setFrame(Rect(0, ditch.height - mode.width, mode.width, mode.height));
}

// --- the tool-view contract ------------------------------------------------------------------------------

void StopWatchView::saveSession() {
    // Writes the running or paused state, so the next screen can restore it when keep-running is
    // on.
    if (mStopWatch)
        mStopWatch->saveLastSession();
}

void StopWatchView::onOrientationChanged(int orientation) {
    // Both portrait orientations turn the screen, with animation.
    if (orientation == 1 || orientation == 2)
        rotateViewToOrientation(orientation, true);
}

void StopWatchView::rotateViewToOrientation(int orientation, bool animated) {
    turnToPortraitOrientation(orientation, animated);
}

// --- controls ----------------------------------------------------------------------------------------------

void StopWatchView::playSound(void (*sound)(float)) {
    // Plays at full volume, and only when interface sounds are wanted.
    if (interfaceSoundsWanted())
        sound(1);
}

void StopWatchView::onSwitchToTimer() {
    switchToTool(ToolTimer);
}

void StopWatchView::onStartStop() {
    playSound(playBeepSound);
    // Running pauses, paused resumes, and stopped starts; only a fresh start enables the lap/split
    // key again after a reset.
    if (mStopWatch->isRunning()) {
        mStopWatch->pause();
    } else if (mStopWatch->isPaused()) {
        mStopWatch->resume();
    } else {
        mStopWatch->start();
        mLapSplitButton->setEnabled(true);
    }
    updateButtonsState();
    // The lap/split bubble's text has changed between "report" and "reset", so it is redrawn.
    if (helpWanted())
        refreshHelpBubble(kLapSplitHelpTag);
}

void StopWatchView::onLapSplitReset() {
    playSound(playBeepSound);
    // While running, the key records a split or a lap by mode. Otherwise it resets the model and
    // zeroes both clocks, and stays disabled until the next start.
    if (mStopWatch->isRunning()) {
        if (isSplitMode())
            mStopWatch->split();
        else
            mStopWatch->lap();
    } else {
        mStopWatch->reset();
        mLEDView->setTime(0);
        mSmallLEDView->setTime(0);
        mLapSplitButton->setEnabled(false);
    }
    // The list is reloaded before the footer moves, because the footer's place comes from the new
    // content height.
    mLapSplitTable->reloadData();
    updateFooterViewPosition();
}

void StopWatchView::onSwitchMode() {
    playSound(playClickSound);
    // Flips the stored mode; the new value then drives the key picture, the title and the list
    // shown.
    setSettingValue(kSplitMode, !isSplitMode());
    updateLapSplitButtonState();
    if (isSplitMode())
        mSmallLEDView->turnOff();
    else
        mSmallLEDView->turnOn();
    mLapSplitTable->reloadData();
    updateFooterViewPosition();
}

void StopWatchView::modeLabelClicked() {
    // The title follows the mode key's enabled state, so the mode cannot be changed through it
    // while the stopwatch runs.
    if (mSwitchModeButton->isEnabled())
        onSwitchMode();
}

// --- the model's reports
// ------------------------------------------------------------------------------------

void StopWatchView::stopWatch(CStopWatch& stopWatch, double elapsedSeconds) {
    // Called by the model on each tick with the total elapsed time.
    mLEDView->setTime(shownTime(elapsedSeconds));
    // Also in split mode, where the lap clock is dark.
    mSmallLEDView->setTime(shownTime(stopWatch.getLapSeconds()));
}

void StopWatchView::setButtonImage(ui::Button& button, const std::string& name, std::string& shownName) {
    // An unchanged name returns early, so the same picture is not loaded and faded again on every
    // state update.
    if (shownName == name)
        return;
    shownName = name;
    setKeyPicture(button, CS_Extensions::imageWithName(name + ".png"));
}

void StopWatchView::updateButtonsState() {
    updateStartStopButtonState();
    updateLapSplitButtonState();
    updateSwitchModeButton();
}

void StopWatchView::updateStartStopButtonState() {
    setButtonImage(*mStartStopButton,
                   mStopWatch->isRunning() ? "stopwatch_button_pause" : "stopwatch_button_start",
                   mStartStopImage);
}

void StopWatchView::updateLapSplitButtonState() {
    const bool split = isSplitMode();
    // A stopped or paused stopwatch shows reset, whatever the mode.
    const char* picture = !mStopWatch->isRunning() ? "stopwatch_button_reset"
                          : split                  ? "stopwatch_button_split"
                                                   : "stopwatch_button_lap";
    setButtonImage(*mLapSplitButton, picture, mLapSplitImage);
    mSwitchModeTitleButton->setTitle(stopWatchText(split ? "Split mode" : "Lap mode"));
    // Without the LED font, the title's size is fitted to the button's bounds.
    if (!gUseLedFont)
        Utilities::sizeLabelInRect(*mSwitchModeTitleButton->titleLabel(), mSwitchModeTitleButton->bounds());
    // The glow draws the same text in the button's current font, so its halo matches the crisp
    // letters.
    std::static_pointer_cast<TitleGlowView>(mModeTitleGlow)
        ->setTitle(stopWatchText(split ? "Split mode" : "Lap mode"),
                   mSwitchModeTitleButton->titleLabel()->font(), kModeTitleColour);
}

void StopWatchView::updateSwitchModeButton() {
    // A paused stopwatch also counts as idle: the mode key and the e-mail key work then.
    const bool idle = !mStopWatch->isRunning();
    mSwitchModeButton->setEnabled(idle);
    mMailButton->setEnabled(idle);
}

void StopWatchView::updateFooterViewPosition() {
    if (!mFooterFiller)
        return;
    const Size list = mLapSplitTable->bounds().size;
    const double end = mLapSplitTable->contentSize().height;
    // An empty list, with content height 0, parks the footer at 9999 until rows appear.
    mFooterFiller->setFrame(Rect(0, end > 0 ? end : kFooterParkY, list.width, list.height));
}

// --- the list ----------------------------------------------------------------------------------------------

int StopWatchView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // At least 9 rows: 3 laps give 9 rows, of which 6 are blank.
    const int n = isSplitMode() ? mStopWatch->getSplitCount() : mStopWatch->getLapCount();
    return std::max(n, kMinimumRows);
}

std::string StopWatchView::rowText(int row) const {
    const bool split = isSplitMode();
    const int n = split ? mStopWatch->getSplitCount() : mStopWatch->getLapCount();
    if (row < 0 || row >= n)
        return {};
    // Newest first: with n = 5, row 0 gives k = 5, which is entry index 4.
    const int k = n - row;
    const double entry = split ? mStopWatch->getSplitAtIndex(k - 1) : mStopWatch->getLapAtIndex(k - 1);
    char number[16];
    // "%.2d" pads to two digits: 3 becomes "03", while 12 stays "12".
    std::snprintf(number, sizeof number, "%.2d", k);
    return stopWatchText(split ? "Split" : "Lap") + " " + number + "  -  " +
           CStopWatch::doubleToString(entry, " : ");
}

std::shared_ptr<ui::TableViewCell> StopWatchView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 ui::IndexPath indexPath) {
    // Every row shares one identifier, so all cells are built the same way and reused.
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellID");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "cellID");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(graphics::Color::clear());
        cell->contentView()->setBackgroundColor(
            graphics::Color::pattern(CS_Extensions::imageWithName("tile_caro.png")));
        auto label = ui::View::create<ui::Label>();
        // The tag lets the reuse path find the label again.
        label->setTag(kRowLabelTag);
        label->setFont(graphics::Font("EurostileLT", gIsIpad ? 28 : 14));
        label->setTextColor(graphics::Color(84 / 255.0, 143 / 255.0, 239 / 255.0, 0.7));
        label->setBackgroundColor(graphics::Color::clear());
        label->setTextAlignment(graphics::TextAlignment::Left);
        cell->contentView()->addSubview(label);
    }
    auto label = std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kRowLabelTag));
    const std::string text = rowText(indexPath.row);
    label->setText(text);
    // Blank rows are measured with "0", so their labels keep a text line's height.
    const double textHeight = graphics::measureText(text.empty() ? "0" : text, label->font()).height;
    label->setFrame(gIsIpad ? Rect(36, 12, 640, textHeight) : Rect(20, 6, 320, textHeight));
    return cell;
}

void StopWatchView::tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell&,
                                             ui::IndexPath indexPath) {
    // When the last row appears, the content height is final, so the footer is moved to it.
    if (indexPath.row == tableView.numberOfRowsInSection(indexPath.section) - 1)
        updateFooterViewPosition();
}

// --- help bubbles ----------------------------------------------------------------------------------------

std::vector<HelpBubble> StopWatchView::helpBubbles() {
    // Before initSubviews there are no keys to point at.
    if (!mLayoutView)
        return {};
    const Rect layout = mLayoutView->bounds();
    // The info bubble's arrow sits at the middle when a menu button exists, and at three quarters
    // otherwise.
    const float infoPosition = mMenuButton ? 0.5f : 0.75f;
    const char* lapText = mStopWatch->isRunning() ? "Tap to report a lap or split" : "Reset back to zero";
    using B = HelpBubble;
    return {
        B::explaining(9981, stopWatchText("Tap for info & settings"), AnchorTop, infoPosition,
                      mInfoButton->frame()),
        B::pointingAt(9982, stopWatchText("Drag to view more results"), AnchorTop, 0.5f, layout.center()),
        B::explaining(9983, inTwoLines(stopWatchText("Start/Pause the stopwatch")), AnchorBottom, 0.5f,
                      frameForHelp(*mStartStopButton)),
        B::explaining(9984, inTwoLines(stopWatchText("Send results to your email")), AnchorBottom, 0.15f,
                      frameForHelp(*mMailButton)),
        // Over its key, as the others are: beside it, between the e-mail key and this one, there is no
        // room for the text without covering the keys or the bubbles over them.
        B::explaining(9985, stopWatchText("Switch between lap & split modes"), AnchorBottom, 0.5f,
                      frameForHelp(*mSwitchModeButton)),
        // The lap/split key's bubble follows what the key does now.
        B::explaining(kLapSplitHelpTag, inTwoLines(stopWatchText(lapText)), AnchorBottom, 0.5f,
                      frameForHelp(*mLapSplitButton)),
    };
}

// --- e-mail ---------------------------------------------------------------------------------------------

void StopWatchView::onMail() {
    playSound(playTickSound);
    formatMail();
    showMailComposer();
}

void StopWatchView::formatMail() {
    mMailSubject = StopWatchMail::subject();
    mMailBody = StopWatchMail::body(*mStopWatch, isSplitMode());
}

void StopWatchView::showMailComposer() {
    // When mail can be sent, the composer opens at once; otherwise an alert offers the device's
    // settings.
    if (services::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    // The box covers the whole window: the child of the window that holds this screen.
    std::shared_ptr<ui::View> host = shared_from_this();
    // Walks up until the parent is the top view, so host ends as that top view's direct child.
    while (auto parent = host->superview()) {
        if (!parent->superview())
            break;
        host = parent;
    }
    // Button 0 is "Settings..." and button 1 is "Close"; alertView depends on this order.
    mConfigMailAccountAlert = CustomAlertView::create(
        localizedFormat("You must setup %@ account on your device to use this feature",
                        {stopWatchText("Mail")}),
        {localizedFormat("%@...", {stopWatchText("Settings")}), stopWatchText("Close")}, host);
    mConfigMailAccountAlert->setDelegate(std::static_pointer_cast<CustomAlertViewDelegate>(self()));
    mConfigMailAccountAlert->show();
}

void StopWatchView::displayComposerSheet() {
    auto composer = services::MailComposer::create();
    // A weak capture keeps the composer's handler from holding the view alive.
    std::weak_ptr<StopWatchView> weakSelf = self();
    composer->setFinishHandler(
        [weakSelf](services::MailComposer& c, services::MailResult result, const std::string& error) {
            if (auto view = weakSelf.lock())
                view->mailComposeControllerDidFinishWithResult(c, result, error);
        });
    composer->setSubject(mMailSubject);
    composer->setMessageBody(mMailBody);
    if (auto controller = getController())
        services::presentMailComposer(*controller, composer, true);
    // The composer holds its own copies from here on.
    mMailSubject.clear();
    mMailBody.clear();
}

void StopWatchView::mailComposeControllerDidFinishWithResult(services::MailComposer&, services::MailResult,
                                                             const std::string&) {
    // Dismisses the composer whatever the result or error.
    if (auto controller = getController())
        controller->dismissViewController(true);
}

void StopWatchView::alertView(CustomAlertView& alert, int buttonIndex) {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // Button 0 of the mail alert opens the mail link, and any button of that alert releases it.
    if (&alert == mConfigMailAccountAlert.get() && buttonIndex == 0)
        ui::Application::shared().openURL("mailto:");
    if (&alert == mConfigMailAccountAlert.get())
        mConfigMailAccountAlert.reset();
}
