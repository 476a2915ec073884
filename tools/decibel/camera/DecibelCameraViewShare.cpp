// The composed photo of the camera mode and its sharing. The photo carries what the screen froze:
// the levels, the place-and-time and date texts, and the place name that page 2 showed then, so that a
// place found while the user chooses a destination does not change what was taken.
#include "tools/decibel/camera/DecibelCameraView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "common/Dimens.h"
#include "common/SocialShareView.h"
#include "common/UICustomPageControl.h"
#include "tools/decibel/DecibelStrings.h"
#include "tools/decibel/camera/SonoshotComposer.h"
#include "tools/decibel/camera/SonoshotShareFlow.h"

using DecibelStrings::tr;

namespace {

// Reads each type size of the stamped photo from the dimension table by its own key; the result
// goes to composeSonoshot.
SonoshotTypeSizes typeSizesFromDimens() {
    SonoshotTypeSizes sizes;
    sizes.margin = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    sizes.bigValue = dimensFloat("SONOSHOT_INFO_BIG_VALUE_FONT_SIZE");
    sizes.unit = dimensFloat("SONOSHOT_INFO_UNIT_FONT_SIZE");
    sizes.smallValue = dimensFloat("SONOSHOT_INFO_SMALL_VALUE_FONT_SIZE");
    sizes.time = dimensFloat("SONOSHOT_INFO_TIME_FONT_SIZE");
    sizes.date = dimensFloat("SONOSHOT_INFO_DATE_FONT_SIZE");
    sizes.copyright = dimensFloat("SONOSHOT_INFO_COPYRIGHT_FONT_SIZE");
    return sizes;
}

// The view as its owners hold it, for weak handles and for hosts of overlays and alerts.
std::shared_ptr<DecibelCameraView> retained(DecibelCameraView& view) {
    // The cast assumes the object behind shared_from_this is this view held by a shared_ptr, as
    // the view's owners hold it.
    return std::static_pointer_cast<DecibelCameraView>(view.shared_from_this());
}

// Seconds the share sheet takes to slide up from below the screen.
constexpr double kShareViewSlide = 0.4;
// JPEG quality handed to the photo album when the composed photo is saved.
constexpr double kAlbumJpegQuality = 0.8;
// Seconds the "Share successful!" overlay stays before removeHUD takes it away.
constexpr double kSuccessNoticeTime = 1.5;

} // namespace

// Builds the stamp from the values captureStates froze, not from the live ones, so levels that
// change after the still do not reach the photo.
void DecibelCameraView::composeInStyle(SonoshotStyle style) {
    SonoshotStamp stamp;
    stamp.current = mCapturedCurrentValue;
    stamp.average = mCapturedAverageValue;
    stamp.peak = mCapturedPeakValue;
    stamp.max = mCapturedMaxValue;
    stamp.timeString = mCapturedTimeString;
    stamp.dateString = mCapturedDateString;
    // Page 2's place label stops with the read-outs when the screen freezes.
    if (mTimeLabel[2])
        stamp.placeName = mTimeLabel[2]->text();
    else if (mLocationName)
        stamp.placeName = *mLocationName;
    // The preview view holds the square with any effect applyFilter put on it, so the photo
    // carries the effect; without a preview view the unfiltered square is used.
    const graphics::Image base = mPreviewView ? mPreviewView->image().image : mOriginImage;
    // The band carries what the page showed, as it showed it.
    const double c = sonoshotTextScale(base.size().width, bounds().width(), gIsIpad, ui::Screen::main().scale());
    mImage = composeSonoshot(base, stamp, style, typeSizesFromDimens(), c);
}

// Page 0's style; shareFlow's compose hook picks one of these three by the page control's current
// page.
void DecibelCameraView::renderDecibelInfoToImage() {
    composeInStyle(SonoshotStyle::Detailed);
}

// Page 1's style.
void DecibelCameraView::renderDecibelInfoToImage1() {
    composeInStyle(SonoshotStyle::RightAligned);
}

// Page 2's style, also used for any page number above 1.
void DecibelCameraView::renderDecibelInfoToImage2() {
    composeInStyle(SonoshotStyle::Compact);
}

// Only one sheet at a time: a second call while the sheet exists does nothing.
void DecibelCameraView::openShareView() {
    if (mSocialShareView)
        return;
    graphics::Rect frame = bounds();
    // The sheet starts one screen height down, just off screen (bounds of height 800 put it at y
    // 800), and the animation brings it to y 0.
    frame.origin.y += frame.height();
    mSocialShareView = ui::View::create<SocialShareView>(frame);
    addSubview(mSocialShareView);
    auto sheet = mSocialShareView;
    // The animation holds the sheet itself, not the view.
    ui::Animation::animate(kShareViewSlide, [sheet] {
        graphics::Rect shown = sheet->frame();
        shown.origin.y = 0;
        sheet->setFrame(shown);
    });
}

void DecibelCameraView::closeShareView() {
    // With no sheet open only the reset runs, so calling it twice does nothing more.
    if (mSocialShareView)
        mSocialShareView->removeFromSuperview();
    mSocialShareView.reset();
}

void DecibelCameraView::onShareSelection(const foundation::Notification* notification) {
    if (!notification)
        return;
    // The notification's object, read as a string, names the chosen destination; the flow is
    // created on first use.
    shareFlow()->onShareSelection(notification->object.stringValue());
}

// Created once and kept in mShareFlow; every later call returns the same flow, so its state lasts
// across the share.
std::shared_ptr<SonoshotShareFlow> DecibelCameraView::shareFlow() {
    if (mShareFlow)
        return mShareFlow;
    std::weak_ptr<DecibelCameraView> weakSelf = retained(*this);
    // Every hook finds the screen gone once it is: a reply of a composer or an application that
    // arrives later reaches nothing.
    auto with = [weakSelf](auto action) {
        return [weakSelf, action](auto&&... arguments) {
            if (auto view = weakSelf.lock())
                action(*view, arguments...);
        };
    };
    SonoshotShareFlow::Screen screen;
    screen.compose = [weakSelf] {
        auto view = weakSelf.lock();
        if (!view)
            return graphics::Image();
        // Without a page control the photo is composed in page 0's style.
        const int page = view->mPageCtrl ? view->mPageCtrl->currentPage() : 0;
        if (page == 0)
            view->renderDecibelInfoToImage();
        else if (page == 1)
            view->renderDecibelInfoToImage1();
        else
            view->renderDecibelInfoToImage2();
        return view->mImage;
    };
    screen.placeName = [weakSelf] {
        auto view = weakSelf.lock();
        // An empty name when the screen is gone or no place has been found.
        return view && view->mLocationName ? *view->mLocationName : std::string();
    };
    screen.view = [weakSelf]() -> std::shared_ptr<ui::View> { return weakSelf.lock(); };
    screen.controller = [weakSelf] {
        auto view = weakSelf.lock();
        // A null controller once the screen is gone.
        return view ? view->getController() : nullptr;
    };
    screen.showHUD = with([](DecibelCameraView& view) { view.showHUD(); });
    screen.hideHUD = with([](DecibelCameraView& view) { view.hideHUD(); });
    screen.removeHUD = with([](DecibelCameraView& view) { view.removeHUD(); });
    screen.showWaiting = with([](DecibelCameraView& view, const std::string& text) {
        // Each waiting notice replaces _hud with a new overlay on the view.
        view._hud = ui::ProgressOverlay::showOn(retained(view), true);
        view._hud->setLabelText(text);
    });
    screen.shareFinished = with([](DecibelCameraView& view) { view.onShareFinished(); });
    screen.showAlert = with([](DecibelCameraView& view, int tag, const std::string& title,
                               const std::string& message, const std::vector<std::string>& buttons) {
        view.showShareAlert(tag, title, message, buttons);
    });
    // Returns whatever the application answers for the URL.
    screen.openURL = [](const std::string& url) { return ui::Application::shared().openURL(url); };
    screen.saveToAlbum = [](const graphics::Image& photo, SonoshotShareFlow::AlbumCompletion done) {
        std::string error;
        // Success is whether saveImage returned a value; the wall-clock time of the main run loop
        // goes with the photo and any error text comes back in error.
        const bool saved = media::PhotoAlbum::saveImage(photo, kAlbumJpegQuality,
                                                        foundation::RunLoop::main().clock().wallTime(), error)
                               .has_value();
        // The album answers on the next turn, as a platform album does, after the overlay is up.
        foundation::RunLoop::main().post([done, saved, error] { done(saved, error); });
    };
    // The hooks are moved into the flow, which holds the screen only through them.
    mShareFlow = SonoshotShareFlow::create(std::move(screen));
    return mShareFlow;
}

void DecibelCameraView::showShareAlert(int tag, const std::string& title, const std::string& message,
                                       const std::vector<std::string>& buttons) {
    // A single button is the cancel button; two are plain buttons, the first of them index 0.
    const bool single = buttons.size() == 1;
    // With one button its title is the cancel title and there are no others; with two or more
    // there is no cancel title and all of them are plain buttons.
    auto alert = ui::AlertDialog::create(title, message, retained(*this),
                                         single ? buttons[0] : std::string(),
                                         single ? std::vector<std::string>{} : buttons);
    // The tag goes back to the flow in alertView, which tells the flow which alert was answered.
    alert->setTag(tag);
    alert->show(retained(*this));
}

void DecibelCameraView::onShareFinished() {
    _hud = ui::ProgressOverlay::showOn(retained(*this), true);
    // The custom-view mode with an empty 1×1 view, so the overlay shows the text alone.
    _hud->setMode(ui::ProgressOverlay::Mode::CustomView);
    _hud->setCustomView(ui::View::create({0, 0, 1, 1}));
    _hud->setLabelText(tr("Share successful!"));
    std::weak_ptr<DecibelCameraView> weakSelf = retained(*this);
    // Kept in mDelayedCalls so removeHUD can cancel it; the weak handle lets the timer fire after
    // the view is gone without reaching it.
    mDelayedCalls.push_back(foundation::Timer::scheduled(kSuccessNoticeTime, false, [weakSelf] {
        if (auto view = weakSelf.lock())
            view->removeHUD();
    }));
}

void DecibelCameraView::mailComposeControllerDidFinishWithResult(int result) {
    // The integer result is read as a MailResult and passed on with empty second argument.
    shareFlow()->mailComposeControllerDidFinishWithResult(static_cast<services::MailResult>(result), {});
}

void DecibelCameraView::messageComposeViewControllerDidFinishWithResult(int result) {
    // This desktop has no message composer; a result that says sent is reported all the same.
    if (static_cast<services::MailResult>(result) == services::MailResult::Sent)
        onShareFinished();
}

void DecibelCameraView::documentInteractionControllerWillPresentOpenInMenu() {
    // shareFlow() sets mShareFlow if it was not set, so the next line can use it; nothing is
    // forwarded when the flow has no document controller.
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffWillPresentOpenInMenu(*handOff);
}

void DecibelCameraView::documentInteractionControllerDidDismissOpenInMenu() {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffDidDismissOpenInMenu(*handOff);
}

void DecibelCameraView::documentInteractionControllerWillBeginSendingToApplication(const std::string& application) {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffWillBeginSending(*handOff, application);
}

void DecibelCameraView::documentInteractionControllerDidEndSendingToApplication(const std::string& application) {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffDidEndSending(*handOff, application);
}

void DecibelCameraView::alertView(ui::AlertDialog& alert, int buttonIndex) {
    // The alert's tag names which of the flow's alerts this is; the button index goes along
    // unchanged.
    shareFlow()->alertViewClickedButtonAtIndex(alert.tag(), buttonIndex);
}
