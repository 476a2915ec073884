/*
 * Implements the base tool screen. initWithFrame subscribes showHelp and hideHelp to the help
 * notifications through weakCall. Pause, resume and the user's start and stop all pass through
 * mRunGuard, which decides whether the subclass's stopRunning or startRunning is called. Help is
 * rebuilt each time from the subclass's helpBubbles table, added to helpContainer and handed to
 * TooltipView to arrange. The settings flip and tool switches are posted to the main run loop and
 * reach the shell through gAppDelegate.
 */
#include "common/ToolView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SoundEffects.h"
#include "common/ToolHost.h"
#include "common/TooltipView.h"
#include "common/TypedSettings.h"
#include "common/WeakCall.h"

using graphics::Rect;

void ToolView::initWithFrame(const Rect& frame) {
    BaseView::initWithFrame(frame);
    setTile(true);
    setBackgroundColor(std::nullopt);
    setTag(ViewTagToolView);
    auto& center = foundation::NotificationCenter::defaultCenter();
    // shared_from_this needs the screen to be owned by a shared_ptr already, so initWithFrame runs
    // only after make_shared, as ToolViewController does.
    auto self = std::static_pointer_cast<ToolView>(shared_from_this());
    mShowHelpObserver = center.addObserver(kNotifyShowHelp, weakCall(self, &ToolView::showHelp));
    mHideHelpObserver = center.addObserver(kNotifyHideHelp, weakCall(self, &ToolView::hideHelp));
}

// --- help bubbles -----------------------------------------------------------------------------------

HelpBubble HelpBubble::pointingAt(int tag, std::string text, int anchor, float position, graphics::Point at) {
    return {tag, std::move(text), anchor, position, at, std::nullopt};
}

HelpBubble HelpBubble::explaining(int tag, std::string text, int anchor, float position,
                                  const Rect& control) {
    // For AnchorTop and a control at (10, 20) sized 40 by 30, the arrow tip is (30, 50), the
    // middle of its bottom edge.
    return {tag, std::move(text), anchor, position, edgePoint(control, anchor), control};
}

graphics::Point HelpBubble::edgePoint(const Rect& rect, int anchor) {
    switch (anchor) {
    case AnchorLeft:
        return {rect.maxX(), rect.midY()};
    case AnchorTop:
        return {rect.midX(), rect.maxY()};
    case AnchorRight:
        return {rect.minX(), rect.midY()};
    case AnchorBottom:
        return {rect.midX(), rect.minY()};
    default:
        return {rect.midX(), rect.midY()};
    }
}

// --- pause and resume --------------------------------------------------------------------------------

void ToolView::pause() {
    // The guard is told whether the tool runs now; stopRunning is called only when it answers
    // true.
    if (mRunGuard.pause(isRunning()))
        stopRunning();
}

void ToolView::resume() {
    if (mRunGuard.resume())
        startRunning();
}

void ToolView::userStart() {
    // The guard learns of the user's choice before the tool starts, and likewise before it stops.
    mRunGuard.userStarted();
    startRunning();
}

void ToolView::userStop() {
    mRunGuard.userStopped();
    stopRunning();
}

// --- settings and other tools ------------------------------------------------------------------------

void ToolView::onInfo() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // The controller is fetched now and captured in the task, which checks both it and
    // gAppDelegate, since either may be null when the task runs.
    auto controller = getController();
    // The flip starts after the current event.
    foundation::RunLoop::main().post([controller] {
        if (gAppDelegate && controller)
            gAppDelegate->switchToSettingsFromTool(controller);
    });
}

void ToolView::switchToTool(int index) {
    if (interfaceSoundsWanted())
        playClickSound(1);
    // After the current event: the switch releases this screen, whose button is still being pressed.
    foundation::RunLoop::main().post([index] {
        if (gAppDelegate)
            gAppDelegate->switchToTool(index);
    });
}

// --- help --------------------------------------------------------------------------------------------

bool ToolView::helpWanted() {
    return settingValue(BoolSetting{kGeneralShowHelp});
}

ui::View* ToolView::helpContainer() {
    return mLayoutView ? mLayoutView.get() : this;
}

Rect ToolView::frameForHelp(const ui::View& view) {
    return view.convertRectToView(view.bounds(), helpContainer());
}

void ToolView::addHelpBubble(const HelpBubble& bubble) {
    auto tip = TooltipView::create(bubble.text, bubble.anchor, bubble.position, bubble.at);
    tip->setTag(bubble.tag);
    helpContainer()->addSubview(tip);
}

void ToolView::arrangeHelp(const std::vector<HelpBubble>& bubbles) {
    std::vector<TooltipView::HelpTarget> targets;
    for (const HelpBubble& bubble : bubbles)
        if (bubble.explains)
            targets.push_back({bubble.tag, *bubble.explains});
    // Bubbles that explain no control stand where their table puts them.
    if (!targets.empty())
        TooltipView::arrangeHelpBubbles(*helpContainer(), targets);
}

void ToolView::showHelp() {
    // Clearing first keeps a second showHelp from leaving two bubbles under one tag.
    hideHelp();
    const std::vector<HelpBubble> bubbles = helpBubbles();
    for (const HelpBubble& bubble : bubbles)
        addHelpBubble(bubble);
    arrangeHelp(bubbles);
}

void ToolView::hideHelp() {
    TooltipView::removeHelpBubbles(helpContainer());
}

void ToolView::refreshHelpBubble(int tag) {
    ui::View* container = helpContainer();
    // viewWithTag may return the container itself when its own tag matches; the container is never
    // removed.
    if (auto old = container->viewWithTag(tag); old && old.get() != container)
        old->removeFromSuperview();
    const std::vector<HelpBubble> bubbles = helpBubbles();
    for (const HelpBubble& bubble : bubbles)
        if (bubble.tag == tag)
            addHelpBubble(bubble);
    // The whole table is arranged again, since the replaced bubble's new size can clash with the
    // others.
    arrangeHelp(bubbles);
}

void ToolView::relayoutSubviews() {
    // Layout is forced before the help is shown, so that helpBubbles reads current frames.
    setNeedsLayout();
    layoutIfNeeded();
    if (helpWanted())
        showHelp();
}

// --- the button strip --------------------------------------------------------------------------------

Rect ToolView::stripButtonFrame(int slot, const graphics::Size& picture) const {
    const int space = dimensInt("GENERAL_BUTTON_SPACE");
    const int margin = dimensInt("GENERAL_BUTTON_VMARGIN");
    // With bounds 320 wide, a 40 by 80 picture and a space of 8, slot 1 gives x = 320 − 48 = 272
    // and a frame of 40 by 40, leaving the space as a gap at the right edge.
    return Rect(bounds().width() - slot * (picture.width + space), margin, picture.width, picture.height / 2);
}

Rect ToolView::stripButtonFrame(int slot, const std::string& picture) const {
    return stripButtonFrame(slot, CS_Extensions::imageWithName(picture).size());
}

double ToolView::contentTop() const {
    const double info = CS_Extensions::imageWithName("button_info.png").size().height / 2;
    // Two margins plus the shown half of the info picture: margin 6 and an 80-high picture give
    // 52.
    return 2 * dimensInt("GENERAL_BUTTON_VMARGIN") + info;
}

std::shared_ptr<ui::Button> ToolView::makeStripButton(const std::string& picture,
                                                      std::function<void()> action) {
    auto button = ui::View::create<ui::Button>();
    Extensions::setBackgroundImage(*button, CS_Extensions::imageWithName(picture));
    button->addTarget(ui::ControlEventTouchUpInside,
                      [action = std::move(action)](ui::Control&) { action(); });
    return button;
}

const std::shared_ptr<ui::Button>& ToolView::makeInfoButton() {
    // The member pointer goes through the template, so the button holds only a weak pointer to the
    // screen.
    mInfoButton = makeStripButton("button_info.png", &ToolView::onInfo);
    mInfoButton->setTag(ViewTagSettingAnchor);
    return mInfoButton;
}

std::shared_ptr<ui::View> ToolView::alertHost() {
    std::shared_ptr<ui::View> host = shared_from_this();
    // The walk stops at the ancestor whose parent has no superview, so host is the top view's
    // direct child; a screen without a superview returns itself.
    while (auto parent = host->superview()) {
        if (!parent->superview())
            break;
        host = parent;
    }
    return host;
}
