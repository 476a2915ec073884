/*
 * Runs the settings screen: a navigation bar over a stack of pages, with a stack of titles kept
 * beside them. Notifications open pages, unit pickers and the timer page, and each goes through
 * pushPage, which adds a navigation item and title only after the view stack has taken the page;
 * onBack pops all three together, so bar, titles and pages stay at the same depth. onDone sets
 * mClosing, saves, and posts the switch back to the tool, after which no push or pop happens.
 * Observers hold the controller weakly and are dropped in the destructor.
 */
#include "settings/SettingsViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "settings/MailPresentingPage.h"
#include "settings/PickerType.h"
#include "settings/PickerView.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsView.h"
#include "settings/UINavigationBar_CustomBackground.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/ToolHost.h"
#include "common/UIViewStackManager.h"

using foundation::Notification;

namespace {

// Page-stack directions: 0 placed at once, 2 in from the right, 5 where 2 ends without sliding.
constexpr int kPlaceAtOnce = 0;
constexpr int kSlideFromRight = 2;
constexpr int kPlaceWithoutSliding = 5;

// Replaces the first "%d" of the localized format with the 1-based number, so index 0 gives "Timer
// 1"; a format without "%d" is returned as it is.
std::string formatTimerTitle(int index) {
    std::string format = foundation::localizedString("Timer %d");
    const auto at = format.find("%d");
    if (at == std::string::npos)
        return format;
    return format.replace(at, 2, std::to_string(index + 1));
}

} // namespace

void SettingsViewController::init() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // shared_from_this needs the controller to be owned by a shared_ptr already, so init must run
    // after it is created that way.
    std::weak_ptr<SettingsViewController> weak =
        std::static_pointer_cast<SettingsViewController>(shared_from_this());
    // Wraps a member handler in a lambda holding only a weak pointer, so observers do not keep the
    // controller alive and a notification after its end does nothing.
    auto bind = [weak](void (SettingsViewController::*method)(const Notification&)) {
        return [weak, method](const Notification& n) {
            if (auto self = weak.lock())
                (self.get()->*method)(n);
        };
    };
    mObservers.push_back(
        center.addObserver(kNotifyOpenSettings, bind(&SettingsViewController::openSettings)));
    mObservers.push_back(
        center.addObserver(kNotifyOpenUnitPicker, bind(&SettingsViewController::openUnitPicker)));
    // Closing a picker is handled as a back step, popping whatever page is on top.
    mObservers.push_back(center.addObserver(kNotifyCloseUnitPicker, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->onBack();
    }));
    mObservers.push_back(center.addObserver(kNotifyOpenTimerCellSettings,
                                            bind(&SettingsViewController::openTimerCellSetting)));
    // Emptied here; loadView pushes the root title first.
    mTitleStack.clear();
    // Until the shell names its own controller, mail is presented from this one.
    mRootViewController = weak;
}

SettingsViewController::~SettingsViewController() {
    // Posted before the observers are released, so the rest of the program learns that settings
    // may have changed.
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
    mObservers.clear();
}

std::shared_ptr<ui::ViewController> SettingsViewController::rootViewController() const {
    // Null once the controller it names is gone.
    return mRootViewController.lock();
}

void SettingsViewController::setRootViewController(const std::shared_ptr<ui::ViewController>& controller) {
    mRootViewController = controller;
}

graphics::Size SettingsViewController::getSettingsViewSize() {
    const graphics::Rect screen = ui::Screen::main().bounds();
    // The pages get the screen height minus the navigation bar.
    return {screen.width(), screen.height() - dimensInt("NAVIGATION_BAR_HEIGHT")};
}

std::shared_ptr<ui::Button> SettingsViewController::makeDoneButton() {
    const graphics::Image image = CS_Extensions::imageWithName("settings_button_done.png");
    // The button takes the size of its artwork.
    auto done = ui::View::create<ui::Button>({{0, 0}, image.size()});
    done->setBackgroundImage(ui::ResizableImage(image));
    done->setTitle(foundation::localizedString("Done"));
    done->titleLabel()->setFont(graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
    std::weak_ptr<SettingsViewController> weak =
        std::static_pointer_cast<SettingsViewController>(shared_from_this());
    done->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->onDone();
    });
    return done;
}

std::shared_ptr<ui::View> SettingsViewController::makeTitleView(const std::string& title) {
    auto label = ui::View::create<ui::Label>();
    label->setBackgroundColor(graphics::Color::clear());
    label->setTextColor(graphics::Color::white());
    label->setFont(graphics::Font::boldSystemFont(dimensInt("NAVIGATION_BAR_TITLE_FONT_SIZE")));
    label->setText(title);
    label->sizeToFit();
    return label;
}

void SettingsViewController::loadView() {
    const graphics::Size size = getSettingsViewSize();
    const double barHeight = dimensInt("NAVIGATION_BAR_HEIGHT");
    // The root view holds the bar at the top and the page stack below it at barHeight, so its
    // height is the pages' height plus the bar's.
    auto view = ui::View::create({0, 0, size.width, size.height + barHeight});
    view->setBackgroundColor(graphics::Color::clear());
    setView(view);

    mNavigationBar = ui::View::create<UINavigationBar_CustomBackground>({0, 0, size.width, barHeight});
    view->addSubview(mNavigationBar);
    const std::string settingsTitle = foundation::localizedString("Settings");
    auto root = ui::NavigationItem::create();
    root->setRightBarButtonView(makeDoneButton());
    root->setTitleView(makeTitleView(settingsTitle));
    root->setHidesBackButton(true);
    // The root title is the first entry, so the first page pushed later shows "Settings" on its
    // back button.
    mTitleStack.push_back(settingsTitle);
    mNavigationBar->pushNavigationItem(root, false);
    mNavigationBar->layoutIfNeeded();

    mViewStack = ui::View::create<UIViewStackManager>({0, barHeight, size.width, size.height});
    view->addSubview(mViewStack);

    // The first page shown is the one made for "DecibelSettingsView"; if none is made, the stack
    // stays empty.
    mSettingsView = createSettingsPage("DecibelSettingsView", {0, 0, size.width, size.height});
    // Placed at once with no navigation item, since the root item stands for it; onBack needs two
    // pages, so this one is never popped.
    if (mSettingsView)
        mViewStack->pushView(mSettingsView, kPlaceAtOnce, 0);
}

void SettingsViewController::pushNavigationItem(const std::string& title) {
    auto item = ui::NavigationItem::create();
    item->setRightBarButtonView(makeDoneButton());
    item->setTitleView(makeTitleView(title));

    const graphics::Image image = CS_Extensions::imageWithName("settings_button_back.png");
    const graphics::Font font = graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE"));
    const double margin = dimensInt("NAVIGATION_BAR_BACK_BUTTON_TITLE_MARGIN");
    // The back button shows the title of the page being covered, padded with spaces, or only
    // spaces when no title is stacked.
    const std::string backTitle = "  " + (mTitleStack.empty() ? std::string() : mTitleStack.back()) + " ";
    // Whole points, rounded up: a title a fraction of a point wider than its button would be cut.
    const double width =
        std::max(std::ceil(margin + graphics::measureText(backTitle, font).width), image.size().width);
    auto back = ui::View::create<ui::Button>({0, 0, width, image.size().height});
    back->setBackgroundImage(ui::ResizableImage::stretchable(image, std::round(image.size().width / 2), 0));
    back->setTitle(backTitle);
    back->titleLabel()->setFont(font);
    back->setContentEdgeInsets({0, margin, 0, 0});
    std::weak_ptr<SettingsViewController> weak =
        std::static_pointer_cast<SettingsViewController>(shared_from_this());
    back->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->onBack();
    });
    item->setLeftBarButtonView(back);

    // The new title is stacked only after the back title above was read from the previous top.
    mTitleStack.push_back(title);
    mNavigationBar->pushNavigationItem(item, true);
}

bool SettingsViewController::canPush() const {
    // Pages are made only when the stack can take them: a request that comes while a page slides
    // makes none, so nothing is left behind observing.
    return mViewStack && !mViewStack->transitioning() && !mClosing;
}

bool SettingsViewController::pushPage(const std::shared_ptr<ui::View>& page, int direction, float duration,
                                      const std::string& title) {
    if (!page || !mViewStack || mClosing)
        return false;
    // Only a page the stack accepted gets a navigation item, keeping bar and stack at the same
    // depth.
    if (!mViewStack->pushView(page, direction, duration))
        return false; // the page goes with the caller's last reference, its observers with it
    pushNavigationItem(title);
    return true;
}

void SettingsViewController::openSettings(const Notification& notification) {
    const foundation::Dictionary& request = notification.object.dictionaryValue();
    const foundation::Value* className = request.find("class");
    // The request must name its page class as a string, or nothing opens.
    if (!className || className->kind() != foundation::Value::Kind::String)
        return;
    const std::string name = className->stringValue();
    // Checked before the page is made, so no page is made for a request the stack cannot take.
    if (!canPush())
        return;
    const graphics::Size size = getSettingsViewSize();
    auto page = createSettingsPage(name, {0, 0, size.width, size.height});
    if (!page)
        return;
    // Only the About page is given the mail controller, and only if it presents mail; the
    // controller may be null once it is gone.
    if (name == "AboutView")
        if (auto mail = std::dynamic_pointer_cast<MailPresentingPage>(page))
            mail->setMailController(rootViewController());
    const foundation::Value* title = request.find("title");
    // A request without a title still gets its item, so that bar and stack stay in step.
    const std::string shown = title ? title->stringValue() : SettingsView::titleForClass(name);
    // Any "noAnimation" entry, whatever its value, places the page without sliding.
    pushPage(page, request.contains("noAnimation") ? kPlaceWithoutSliding : kSlideFromRight, 0.35f, shown);
}

void SettingsViewController::openUnitPicker(const Notification& notification) {
    // Unlike openSettings, the object's kind is checked before it is read as a dictionary.
    if (notification.object.kind() != foundation::Value::Kind::Dictionary || !canPush())
        return;
    const foundation::Dictionary& request = notification.object.dictionaryValue();
    const graphics::Size size = getSettingsViewSize();
    auto picker = PickerView::create({0, 0, size.width, size.height}, request["pickerType"].intValue());
    const foundation::Value* title = request.find("title");
    // A missing title still pushes an item, with an empty title.
    pushPage(picker, kSlideFromRight, 0.3f, title ? title->stringValue() : std::string());
}

void SettingsViewController::openTimerCellSetting(const Notification& notification) {
    if (!notification.object.isNumber())
        return;
    // The bound is the smaller of the two counts: with 4 timers and 8 timer settings, only 0 to 3
    // open a page.
    const int index = notification.object.intValue();
    // The index comes with the request: one outside the timers opens nothing.
    if (index < 0 || index >= std::min(gTimerCount, kTimerSettingsCount) || !canPush())
        return;
    // Stored before the page is made, so the selection is in place when the page is built.
    gSelectedTimerIndex = index;
    const graphics::Size size = getSettingsViewSize();
    auto page = createSettingsPage("TimerCellSettingsView", {0, 0, size.width, size.height});
    if (!page)
        return;
    pushPage(page, kSlideFromRight, 0.3f, formatTimerTitle(index));
}

void SettingsViewController::onBack() {
    // A closing screen, a missing stack or the root page alone means there is nothing to pop.
    if (mClosing || !mViewStack || mViewStack->count() < 2)
        return;
    // The preview is stopped before the pop because stopPreviewSound looks at the head view, which
    // is still the picker at this point.
    stopPreviewSound();
    if (interfaceSoundsWanted())
        playClickSound(1);
    // When the stack refuses the pop, the bar and title stack are left as they are.
    if (!mViewStack->popView())
        return;
    mNavigationBar->popNavigationItemAnimated(true);
    if (!mTitleStack.empty())
        mTitleStack.pop_back();
}

void SettingsViewController::onDone() {
    // The flip back is already on its way: a second tap changes nothing.
    if (mClosing)
        return;
    // Set first, so every push, pop and later Done is refused while the screen flips back.
    mClosing = true;
    // Settings are saved before the switch to the tool is requested.
    saveSettings();
    stopPreviewSound();
    if (interfaceSoundsWanted())
        playClickSound(1);
    // Posted to the main run loop, so the switch happens after this tap's handling returns;
    // gAppDelegate is checked only when it runs.
    foundation::RunLoop::main().post([] {
        if (gAppDelegate)
            gAppDelegate->switchFromSettingsToTool();
    });
}

void SettingsViewController::stopPreviewSound() {
    if (!mViewStack)
        return;
    // Only the page on top is looked at; a picker lower in the stack is not checked.
    auto picker = std::dynamic_pointer_cast<PickerView>(mViewStack->headView());
    if (!picker)
        return;
    const int type = picker->pickerType();
    // Only these three picker types play a sound preview.
    if (type == PickerSeismometerAlarmSound || type == PickerTimerAlarmSound ||
        type == PickerTeslameterAlertSound)
        stopSoundPreview();
}
