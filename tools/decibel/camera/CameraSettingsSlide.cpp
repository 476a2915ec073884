/*
 * Opens and closes the settings panel by moving the screen's x. Opening creates the panel under
 * the screen, adds a tap recognizer that closes it, and slides the screen to minus the panel
 * width. Closing removes the tap and slides back to 0, and only the stop of that closing animation
 * removes the panel. Pans set the frame directly and settle through panEnded. Each step first
 * locks the weakly held screen and does nothing once it is gone.
 */
#include "tools/decibel/camera/CameraSettingsSlide.h"

#include "common/BaseView.h"
#include "common/Dimens.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "tools/decibel/camera/SonoshotSettingsView.h"

#include <algorithm>

using graphics::Rect;

namespace {

constexpr double kSlideDuration = 0.35;
constexpr const char* kCloseSettingsAnimation = "closeSettings";

} // namespace

void CameraSettingsSlide::attach(const std::shared_ptr<BaseView>& screen) {
    mScreen = screen;
}

double CameraSettingsSlide::panelWidth() {
    return dimensInt("SONOSHOT_SETTINGS_VIEW_WIDTH");
}

void CameraSettingsSlide::onSettings() {
    auto screen = mScreen.lock();
    if (!screen)
        return;
    // A second press while the panel is open closes it instead of building another panel.
    if (mSettingsView) {
        closeSettings(kSlideDuration);
        return;
    }
    // The slide is the screen's own member: while the screen lives, so does it.
    std::weak_ptr<BaseView> weakScreen = screen;
    mTapGesture = ui::TapGestureRecognizer::create([weakScreen, this](ui::GestureRecognizer&) {
        if (weakScreen.lock() && mSettingsView)
            closeSettings(kSlideDuration);
    });
    screen->addGestureRecognizer(mTapGesture);
    const double w = panelWidth();
    const double W = screen->bounds().width(), H = screen->bounds().height();
    mSettingsView = ui::View::create<SonoshotSettingsView>(Rect(W - w, 0, w, H));
    mSettingsView->setController(settingsPanelController(*screen));
    // With no superview the panel is created but placed nowhere, while the screen still slides.
    if (auto parent = screen->superview())
        parent->insertSubviewBelowSubview(mSettingsView, screen.get());
    slideTo(-w, kSlideDuration, false);
}

std::shared_ptr<ui::ViewController> CameraSettingsSlide::settingsPanelController(BaseView& screen) const {
    // The panel presents its sheets from the application's root controller: the outermost one that
    // holds the screen.
    std::shared_ptr<ui::ViewController> controller = screen.getController();
    // Walks every ancestor and keeps the last controller found, so the outermost one wins; with
    // none, the screen's own controller is used.
    for (auto view = screen.superview(); view; view = view->superview())
        if (auto outer = view->viewController())
            controller = outer;
    return controller;
}

void CameraSettingsSlide::closeSettings(double duration) {
    auto screen = mScreen.lock();
    if (!screen)
        return;
    if (mTapGesture) {
        screen->removeGestureRecognizer(mTapGesture.get());
        mTapGesture.reset();
    }
    slideTo(0, duration, true);
}

void CameraSettingsSlide::slideTo(double x, double duration, bool closing) {
    auto screen = mScreen.lock();
    if (!screen)
        return;
    std::weak_ptr<BaseView> weakScreen = screen;
    // Only closing slides are named and given a stop handler; the handler reports whether the
    // stopped animation carries that name, and transitionDidStop removes the panel only then.
    ui::Animation::begin(closing ? kCloseSettingsAnimation : "");
    ui::Animation::setDuration(duration);
    ui::Animation::setBeginsFromCurrentState(true);
    if (closing)
        ui::Animation::setDidStopHandler([weakScreen, this](const std::string& name, bool) {
            if (weakScreen.lock())
                transitionDidStop(name == kCloseSettingsAnimation);
        });
    const Rect f = screen->frame();
    screen->setFrame(Rect(x, f.y(), f.width(), f.height()));
    ui::Animation::commit();
}

void CameraSettingsSlide::transitionDidStop(bool closed) {
    if (!closed)
        return;
    if (mSettingsView) {
        mSettingsView->removeFromSuperview();
        mSettingsView.reset();
    }
}

void CameraSettingsSlide::panMoved(double translation) {
    auto screen = mScreen.lock();
    if (!screen)
        return;
    const double w = panelWidth();
    const Rect f = screen->frame();
    // A rightward translation moves the screen from -w toward 0, capped at 0; a leftward one keeps
    // it at -w. With w = 200: +50 gives -150, +300 gives 0, -40 gives -200.
    const double x = translation > 0 ? std::min(translation - w, 0.0) : -w;
    screen->setFrame(Rect(x, f.y(), f.width(), f.height()));
}

// A flick closes in 0.1 s; a drag past half the width, e.g. 120 of 200, closes in 0.15 s;
// otherwise the screen returns to -w in 0.15 s and the panel stays.
void CameraSettingsSlide::panEnded(double translation, bool flicked) {
    const double w = panelWidth();
    if (flicked)
        closeSettings(0.1);
    else if (translation > w / 2)
        closeSettings(0.15);
    else
        slideTo(-w, 0.15, false);
}
