/*
 * The menu screen holds an LED screen showing a tool's code and name, a wheel of tools, a shutter
 * over the wheel and a flashlight button. It opens and closes as a chain of named animations, and
 * each animation's end reaches animationStopped. Opening: show fades in, the pieces slide in, a
 * pause follows, the shutter opens, and its end has the current tool hidden. Closing: onOK closes
 * the shutter, then after a pause the pieces slide away, the menu fades out, the application
 * resumes and the view removes itself. Pauses share one timer, so at most one is pending.
 */
#include "menu/MenuView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "common/ToolCatalog.h"
#include "common/ToolHost.h"
#include "common/ToolIndex.h"
#include "common/UIDeviceHardware.h"
#include "common/Utilities.h"

#include <cmath>
#include <cstdio>
#include <numbers>

using graphics::Point;
using graphics::Rect;

namespace {

// Seconds: kStepDuration for each fade, slide and rotation, and the other two for the pauses
// before the shutter opens and after it closes.
constexpr double kStepDuration = 0.3;
constexpr double kPauseBeforeIris = 0.2;
constexpr double kPauseAfterIris = 0.05;

// The LED labels' colour and the light around them.
const graphics::Color kLedTextColor = graphics::Color::rgb255(109, 160, 226);

std::shared_ptr<ui::Label> makeLedLabel(const Rect& rect, const graphics::Font& font,
                                        graphics::TextAlignment alignment) {
    auto label = ui::View::create<ui::Label>(rect);
    label->setFont(font);
    label->setBackgroundColor(graphics::Color::clear());
    label->setTextColor(kLedTextColor);
    label->setTextAlignment(alignment);
    label->setGlow(graphics::TextGlow{kLedTextColor, 5, 0.8});
    return label;
}

} // namespace

// The menu is owned by a shared_ptr before initialisation, because initWithFrameAndBounds calls
// shared_from_this.
std::shared_ptr<MenuView> MenuView::create(const Rect& frame, const Rect& rect) {
    auto menu = std::make_shared<MenuView>();
    menu->initWithFrameAndBounds(frame, rect);
    return menu;
}

MenuView::~MenuView() {
    if (mPauseTimer)
        mPauseTimer->invalidate();
}

std::string MenuView::toolName(int index) {
    // The flashlight has no place on the wheel, but the labels can be asked for it.
    return ToolCatalog::localizedTitle(index);
}

// The observer captures the menu weakly so the notification centre never keeps it alive. The last
// three calls lay the menu out upright and leave it transparent with its pieces moved off, all
// without animation. No named end arrives from them, so show starts the chain from there.
void MenuView::initWithFrameAndBounds(const Rect& frame, const Rect&) {
    BaseView::initWithFrame(frame);
    std::weak_ptr<MenuView> weak = std::static_pointer_cast<MenuView>(shared_from_this());
    mCloseUnitPickerObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->updateSettingsChanged();
        });
    setTile(true);
    setBackgroundFile("menu_tile_background.png");
    setBackgroundColor(graphics::Color::clear());
    setClipsToBounds(true);
    initSubviews();
    rotateViewToOrientation(1, false);
    setAlphaBackground(true, false);
    setPositionSubviews(true, false);
}

void MenuView::initSubviews() {
    const Rect b = bounds();
    // The LED screen: the bezel image less its one-pixel marker border, grown to hold two lines.
    const graphics::Image hole = CS_Extensions::loadImageWithName("led_screen_hole_small_ninepatch.png");
    // Example: a 20 by 16 bezel at scale 2 gives a marker of 1 and an LED screen of 104.5 by
    // 33.75. When hole tests false, the marker is 0.
    const double marker = hole ? 2 / hole.scale() : 0;
    const double ledWidth = (hole.size().width - marker) * 5.5;
    const double ledHeight = (hole.size().height - marker) * 2.25;
    mLedFrameView = ui::View::create<LedScreenView>({(b.width() - ledWidth) / 2, 0, ledWidth, ledHeight});
    mLedFrameView->setUserInteractionEnabled(false);
    addSubview(mLedFrameView);

    mCodeFont = graphics::Font(gDigitFontName, dimensFloat("MENU_LED_TOOL_CODE_FONT_SIZE"));
    mNameFont = graphics::Font(gDigitFontName, dimensFloat("MENU_LED_TOOL_NAME_FONT_SIZE"));
    // Insets come as left, top, right, bottom. The code line sits on the top content edge shifted
    // 5 left, and the name line on the bottom content edge; both span the full content width.
    const auto insets = mLedFrameView->getContentSizes();
    const double left = insets[0], top = insets[1], right = insets[2], bottom = insets[3];
    const double w0 = ledWidth - left - right;
    const double codeHeight = graphics::measureText("0", mCodeFont).height;
    const double nameHeight = graphics::measureText("A", mNameFont).height;
    mCodeRect = {left - 5, top, w0, codeHeight};
    mNameRect = {left, ledHeight - nameHeight - bottom, w0, nameHeight};
    mCodeLabel = makeLedLabel(mCodeRect, mCodeFont, graphics::TextAlignment::Right);
    mNameLabel = makeLedLabel(mNameRect, mNameFont, graphics::TextAlignment::Left);
    mLedFrameView->addSubview(mCodeLabel);
    mLedFrameView->addSubview(mNameLabel);

    const graphics::Size frameSize = CS_Extensions::loadImageWithName("menu_background.png").size();
    const Rect wheelFrame{0, gScreenHeight - frameSize.height, frameSize.width, frameSize.height};
    mMenuWheel = MenuWheel::create(wheelFrame, {0, 0, frameSize.width, frameSize.height});
    addSubview(mMenuWheel);
    // The shutter shares the wheel's frame and is added after it, so it covers the wheel.
    mShutterView = ui::View::create<ShutterView>(wheelFrame);
    addSubview(mShutterView);

    const graphics::Image flash = CS_Extensions::loadImageWithName("button_flashlight.png");
    const graphics::Size fs = flash.size();
    mFlashlightButton = ui::View::create<ui::Button>(
        {b.midX() - fs.width / 2, wheelFrame.minY() - fs.height / 2, fs.width, fs.height / 2});
    Extensions::setBackgroundImage(*mFlashlightButton, flash);
    mFlashlightButton->setBackgroundColor(graphics::Color::clear());
    std::weak_ptr<MenuView> weak = std::static_pointer_cast<MenuView>(shared_from_this());
    mFlashlightButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->onFlashlight();
    });
    mFlashlightButton->setCenter({b.midX(), (wheelFrame.minY() + mLedFrameView->frame().maxY()) / 2});
    addSubview(mFlashlightButton);

    updateLabels(mMenuWheel->getCurrentItem());
    // The LED screen was added first, so without this the wheel, shutter or button could cover it.
    bringSubviewToFront(mLedFrameView.get());
}

// --- showing and hiding --------------------------------------------------------------------------

void MenuView::show() {
    mMenuWheel->setAnimating(true);
    setAlphaBackground(false, true);
}

// The menu is its own delegate, so the end of every step comes back into animationStopped.
void MenuView::beginStep(const std::string& identifier, double duration) {
    beginAnimation(identifier, duration, std::static_pointer_cast<MenuView>(shared_from_this()));
}

// Without animation the change is immediate and no named end follows, so the chain does not
// advance.
void MenuView::setAlphaBackground(bool transparent, bool animated) {
    if (animated)
        beginStep(transparent ? "menuDidTransparent" : "menuDidOpaque", kStepDuration);
    setAlpha(transparent ? 0 : 1);
    if (animated)
        ui::Animation::commit();
}

void MenuView::setPositionSubviews(bool away, bool animated) {
    if (animated) {
        if (interfaceSoundsWanted())
            playSlideSound();
        beginStep(away ? "menuDidTransitionClose" : "menuDidTransitionOpen", kStepDuration);
    }
    // Away shifts the shutter and wheel by minus the screen height, and the LED screen and
    // flashlight by plus it; otherwise all four return to identity.
    const double h = gScreenHeight;
    const auto up =
        away ? graphics::AffineTransform::translation(0, -h) : graphics::AffineTransform::identity();
    const auto down =
        away ? graphics::AffineTransform::translation(0, h) : graphics::AffineTransform::identity();
    mShutterView->setTransform(up);
    mMenuWheel->setTransform(up);
    mLedFrameView->setTransform(down);
    mFlashlightButton->setTransform(down);
    if (animated)
        ui::Animation::commit();
}

// Starting a pause cancels any pending one, so only the latest step runs. The callback holds the
// menu strongly until it fires. It clears mPauseTimer before running the step, so a step that
// schedules another pause cancels nothing live.
void MenuView::after(double seconds, void (MenuView::*step)()) {
    if (mPauseTimer)
        mPauseTimer->invalidate();
    auto self = std::static_pointer_cast<MenuView>(shared_from_this());
    mPauseTimer = foundation::RunLoop::main().callAfter(seconds, [self, step] {
        self->mPauseTimer.reset();
        ((*self).*step)();
    });
}

void MenuView::openIris() {
    mShutterView->openShutter();
}

void MenuView::slideAway() {
    setPositionSubviews(true, true);
}

// The finished flag is ignored, so an interrupted step still advances the chain. Names not listed
// here, such as menuDidRotate, lead to nothing.
void MenuView::animationStopped(const std::string& identifier, bool) {
    if (identifier == "menuDidOpaque") {
        setPositionSubviews(false, true);
    } else if (identifier == "menuDidTransitionOpen") {
        after(kPauseBeforeIris, &MenuView::openIris);
    } else if (identifier == "shutterDidOpen") {
        mShutterView->hideIrises();
        mShutterView->showFakeRim();
        mMenuWheel->setAnimating(false);
        if (gAppDelegate)
            foundation::RunLoop::main().post([] {
                if (gAppDelegate)
                    gAppDelegate->hideCurrentTool();
            });
    } else if (identifier == "shutterDidClose") {
        after(kPauseAfterIris, &MenuView::slideAway);
    } else if (identifier == "menuDidTransitionClose") {
        setAlphaBackground(true, true);
    } else if (identifier == "menuDidTransparent") {
        if (gAppDelegate)
            foundation::RunLoop::main().post([] {
                if (gAppDelegate)
                    gAppDelegate->resume();
            });
        mMenuWheel->setAnimating(false);
        removeFromSuperview();
    }
}

// --- choosing ------------------------------------------------------------------------------------

void MenuView::onFlashlight() {
    mMenuWheel->onFlashlight();
}

void MenuView::onOK(std::optional<int> tool) {
    // With no tool chosen nothing is precreated, but the shutter still closes and the chain runs
    // to its end.
    if (tool && gAppDelegate) {
        const int index = *tool;
        foundation::RunLoop::main().post([index] {
            if (gAppDelegate)
                gAppDelegate->precreateTool(index);
        });
    }
    // This reverses what shutterDidOpen does, so the shutter closes with its irises shown.
    mShutterView->showIrises();
    mShutterView->hideFakeRim();
    mShutterView->closeShutter();
}

// --- labels --------------------------------------------------------------------------------------

void MenuView::updateLabelsWithObject(std::optional<int> item) {
    if (item)
        updateLabels(*item);
}

void MenuView::fitLabel(ui::Label& label, const graphics::Font& font, const Rect& rect) {
    // Each text is fitted from the configured size: a long name shrinks its own label, never the
    // names shown after it.
    label.setFont(font);
    Utilities::sizeLabelInRectResizeLabel(label, rect, false);
}

void MenuView::updateLabels(int index) {
    // Valid indices run from 0 to ToolFlashlight inclusive; any other index leaves the labels as
    // they are. The code is one-based with at least two digits: index 0 shows 01, index 11 shows
    // 12.
    if (index < 0 || index > ToolFlashlight)
        return;
    char code[16];
    std::snprintf(code, sizeof code, "%.2d", index + 1);
    mCodeLabel->setText(code);
    mNameLabel->setText(toolName(index));
    // With the LED font the labels keep their fonts; otherwise each text is fitted to its own
    // rectangle.
    if (!gUseLedFont) {
        fitLabel(*mCodeLabel, mCodeFont, mCodeRect);
        fitLabel(*mNameLabel, mNameFont, mNameRect);
    }
}

// --- layout --------------------------------------------------------------------------------------

void MenuView::rotateViewToOrientation(int orientation, bool animated) {
    // Only 1, shown upright, and 2, turned by pi, are accepted; any other value changes nothing.
    if (orientation != 1 && orientation != 2)
        return;
    if (animated)
        beginStep("menuDidRotate", kStepDuration);
    setBounds({0, 0, double(gScreenWidth), double(gScreenHeight)});
    setTransform(graphics::AffineTransform::rotation(orientation == 2 ? std::numbers::pi : 0));
    mViewOrientation = orientation;
    const double cx = std::round(gScreenWidth / 2.0);
    // On an iPad the shutter and wheel sit 20 above the bottom edge instead of on it.
    const double m = gIsIpad ? 20 : 0;
    const double midX = bounds().midX();

    // layout-keys: MENU_LED_SCREEN_TOP_MARGIN
    int top = dimensInt("MENU_LED_SCREEN_TOP_MARGIN");
    // Halved with integer division: a margin of 41 becomes 20.
    if (UIDeviceHardware::isSmallScreen() || UIDeviceHardware::isIpad())
        top /= 2;
    const Rect led = mLedFrameView->bounds();
    mLedFrameView->setCenter({midX, top + led.height() / 2});

    const double wheelTop = mMenuWheel->center().y - mMenuWheel->bounds().height() / 2;
    // The button is centred halfway between the wheel's top plus its rim offset and the LED
    // screen's bottom edge.
    mFlashlightButton->setCenter({midX, (wheelTop + mMenuWheel->rimOffset() + top + led.height()) / 2});

    const double shutterHeight = mShutterView->bounds().height();
    const Point shutterCentre{cx, bounds().height() - m - shutterHeight / 2};
    mShutterView->setCenter(shutterCentre);
    mMenuWheel->setCenter(shutterCentre);
    setNeedsDisplay();
    if (animated)
        ui::Animation::commit();
}

void MenuView::drawRect(graphics::Context& context, const Rect&) {
    // The whole bounds are drawn, whatever rectangle was asked for.
    BaseView::drawRect(context, bounds());
}
