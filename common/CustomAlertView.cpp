/*
 * Builds and runs the drawn message box. create makes the controller under a shared_ptr before
 * calling initWithMessage, because initSubviews and every later step call shared_from_this.
 * initWithMessage picks the host, adds a dimmed, hidden view over it, builds the frame, label and
 * buttons, then sizes them in layoutSubviews. show registers the box in a shared list that keeps
 * it alive, pops the frame in and fades the view in. A button press runs dismiss, whose fade-out
 * ends in alertDidFadeOut, which tells the delegate once, removes the view and takes the box off
 * the list.
 */
#include "common/CustomAlertView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "common/AlertAnimations.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/ToolHost.h"
#include "common/UIBorderView.h"
#include "platform/foundation/SharedInstance.h"

#include <algorithm>
#include <cmath>

namespace {

// animationStopped matches this name to tell the fade-out apart from other animations.
constexpr const char* kDismissedAnimation = "dismissed";

// The view of the main window's root controller, which the box covers.
std::shared_ptr<ui::View> mainRootView() {
    // Null when there is no app delegate, window or root controller; the box then has no host, and
    // initSubviews adds its view to nothing.
    if (!gAppDelegate)
        return nullptr;
    auto window = gAppDelegate->getMainWindow();
    if (!window || !window->rootViewController())
        return nullptr;
    return window->rootViewController()->view();
}

// The boxes on screen, kept alive until they have faded out. Held as a shared instance rather than
// by each box itself, so that a box still up when the program or a test ends is released with
// everything else instead of holding itself forever.
struct ShownAlerts {
    std::vector<std::shared_ptr<CustomAlertView>> boxes;
};
foundation::SharedInstance<ShownAlerts> gShownAlerts{[] { return std::make_shared<ShownAlerts>(); }};

} // namespace

std::shared_ptr<CustomAlertView> CustomAlertView::create(const std::string& message,
                                                         const std::vector<std::string>& buttonTitles,
                                                         const std::shared_ptr<ui::View>& host) {
    auto alert = std::make_shared<CustomAlertView>();
    alert->initWithMessage(message, buttonTitles, host);
    return alert;
}

void CustomAlertView::initWithMessage(const std::string& message,
                                      const std::vector<std::string>& buttonTitles,
                                      const std::shared_ptr<ui::View>& host) {
    ui::ViewController::init();
    // An explicit host wins over the root view; only a weak reference is kept, so the box does not
    // keep its host alive.
    mHost = host ? host : mainRootView();
    auto view = ui::View::create();
    view->setBackgroundColor(graphics::Color::black(0.4));
    view->setHidden(true);
    setView(view);
    initSubviews(buttonTitles);
    mMessageLabel->setText(message);
    layoutSubviews();
}

void CustomAlertView::initSubviews(const std::vector<std::string>& buttonTitles) {
    auto view = this->view();
    if (auto host = mHost.lock()) {
        host->addSubview(view);
        view->setFrame(host->bounds());
    }
    // The height of 1 is a placeholder; layoutSubviews sets the real height once the message and
    // buttons are measured.
    mAlertView = UIBorderView::create({0, 0, double(dimensInt("GENERAL_PICKER_WIDTH")), 1}, AnchorNone, 0);
    mAlertView->setUserInteractionEnabled(true);
    view->addSubview(mAlertView);

    mMessageLabel = ui::View::create<ui::Label>();
    mMessageLabel->setBackgroundColor(graphics::Color::clear());
    mMessageLabel->setFont(graphics::Font::boldSystemFont(dimensInt("ALERT_VIEW_MESSAGE_FONT_SIZE")));
    mMessageLabel->setTextColor(graphics::Color::white());
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setLineBreakMode(graphics::LineBreakMode::WordWrap);
    mMessageLabel->setTextAlignment(graphics::TextAlignment::Center);
    mAlertView->addSubview(mMessageLabel);

    const graphics::Image image = CS_Extensions::imageWithName("button_general.png");
    const ui::ResizableImage background =
        ui::ResizableImage::stretchable(image, int(image.size().width / 2), int(image.size().height / 2));
    // Buttons span the frame's width less one corner cap on each side, truncated to whole points,
    // and are 2 points shorter than the background image.
    const double width = int(mAlertView->bounds().width() - 2 * mAlertView->getCornerCapSize());
    const double height = int(background.size().height - 2);
    const graphics::Font font = graphics::Font::boldSystemFont(dimensInt("ALERT_VIEW_BUTTON_FONT_SIZE"));
    // Weak, so a button's action does not keep the box alive; a press on a released box does
    // nothing.
    std::weak_ptr<CustomAlertView> weakSelf = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    for (size_t i = 0; i < buttonTitles.size(); ++i) {
        auto button = ui::View::create<ui::Button>({0, 0, width, height});
        // layoutSubviews finds the buttons again by this tag, and dismiss turns it back into an
        // index.
        button->setTag(kAlertButtonTagBase + int(i));
        button->setBackgroundImage(background);
        button->setTitle(buttonTitles[i]);
        button->setBackgroundColor(graphics::Color::clear());
        button->setTitleColor(graphics::Color::white());
        button->titleLabel()->setFont(font);
        button->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control& sender) {
            if (auto self = weakSelf.lock())
                self->dismiss(sender);
        });
        mAlertView->addSubview(button);
    }
}

void CustomAlertView::layoutSubviews() {
    const double T = dimensInt("ALERT_VIEW_TOP_MARGIN");
    const double M = dimensInt("ALERT_VIEW_MESSAGE_AND_BUTTON_SPACE");
    const double B = dimensInt("ALERT_VIEW_BUTTON_AND_BUTTON_SPACE");
    const double fw = mAlertView->bounds().width();

    // The label first gets the usable width and a tall height so that sizeThatFits measures the
    // wrapped message; it is then shrunk to that size and centred.
    mMessageLabel->setFrame({0, T, fw - 2 * M, 999});
    const graphics::Size fit = mMessageLabel->sizeThatFits({fw - 2 * M, 999});
    mMessageLabel->setFrame({std::round((fw - fit.width) / 2), T, fit.width, fit.height});
    const double y0 = int(M + mMessageLabel->frame().maxY());

    int n = 0;
    double buttonHeight = 0;
    // The first missing tag ends the loop, which leaves n as the button count and buttonHeight as
    // the height of the last button.
    for (; auto button = mAlertView->viewWithTag(kAlertButtonTagBase + n); ++n) {
        graphics::Rect f = button->frame();
        buttonHeight = f.height();
        f.origin = {std::round((fw - f.width()) / 2), y0 + n * (B + buttonHeight)};
        button->setFrame(f);
    }
    // Top margin, message, gap M, n buttons with B between them, bottom margin M. With T 20, M 10,
    // B 8, a message 40 high and two buttons 44 high: 20 + 20 + 40 + 104 − 8 = 176.
    double height = T + 2 * M + fit.height + n * (B + buttonHeight) - B;
    if (gIsIpad)
        height += 5;
    const graphics::Rect area = view()->bounds();
    mAlertView->setFrame(
        {std::round((area.width() - fw) / 2), std::round((area.height() - height) / 2), fw, height});
}

void CustomAlertView::show() {
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    auto& shown = gShownAlerts.get()->boxes;
    // A box that is shown twice is listed once, so the single removal in alertDidFadeOut takes it
    // off the list.
    if (std::find(shown.begin(), shown.end(), self) == shown.end())
        shown.push_back(self);
    auto view = this->view();
    view->setHidden(false);
    std::weak_ptr<CustomAlertView> weakSelf = self;
    // The pop-in animates the frame and the fade-in animates the dimming view; the handler for the
    // pop-in's end reaches the box only through a weak reference.
    AlertAnimations::doPopInAnimationWithDelegate(*mAlertView, [weakSelf](bool finished) {
        if (auto self = weakSelf.lock())
            self->animationDidStop(finished);
    });
    AlertAnimations::doFadeInAnimation(*view);
}

void CustomAlertView::dismiss(ui::Control& button) {
    // A second press while the box fades out would restart the fade and report the box's end twice.
    if (mDismissing)
        return;
    mDismissing = true;
    // Tag 1002 gives index 2.
    mClickedIndex = button.tag() - kAlertButtonTagBase;
    auto view = this->view();
    view->setUserInteractionEnabled(false);
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    ui::Animation::begin(kDismissedAnimation);
    ui::Animation::setBeginsFromCurrentState(true);
    // The handler holds a strong reference, so the box lives until its fade reports its end.
    ui::Animation::setDidStopHandler(
        [self](const std::string& name, bool finished) { self->animationStopped(name, finished); });
    view->setAlpha(0);
    ui::Animation::commit();
}

void CustomAlertView::animationStopped(const std::string& animationId, bool) {
    // The finished flag is ignored, so a fade that stops early still ends the box.
    if (animationId == kDismissedAnimation)
        alertDidFadeOut();
}

void CustomAlertView::alertDidFadeOut() {
    // Keep this box alive to the end of the call even when the delegate drops its own reference.
    auto keep = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    // Only the first end counts, so the delegate hears about the box once.
    if (mFadedOut)
        return;
    mFadedOut = true;
    // The delegate is told before the view leaves its host; when the delegate is already released,
    // it is skipped and the view is still removed.
    if (auto delegate = mDelegate.lock())
        delegate->alertView(*this, mClickedIndex);
    view()->removeFromSuperview();
    // When peek yields no list, there is nothing to leave.
    if (auto shown = gShownAlerts.peek())
        std::erase(shown->boxes, keep);
}

void CustomAlertView::animationDidStop(bool) {}
