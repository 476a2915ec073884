// The composed photo carries what the screen froze: the levels, the place-and-time and date texts,
// and the place name that page 2 showed then, so that a place found while the user chooses a
// destination does not change what was taken.
#include "tools/decibel/camera/CameraShareSheet.h"

#include "common/BaseView.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SocialShareView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "tools/decibel/camera/SonoshotShareFlow.h"

using graphics::Point;

namespace {

// Reads the stamp's margin and font sizes from the dimension table on each call; composeInStyle
// hands them to composeSonoshot along with the text scale.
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

// Seconds the share view takes to slide up from below the screen.
constexpr double kShareViewSlide = 0.4;
// JPEG quality passed to the photo album's saveImage.
constexpr double kAlbumJpegQuality = 0.8;

} // namespace

// Observing needs shared_from_this, which cannot work inside the constructor, so registration
// happens here after make_shared has built the sheet.
std::shared_ptr<CameraShareSheet> CameraShareSheet::create(Screen screen) {
    auto sheet = std::make_shared<CameraShareSheet>(std::move(screen));
    sheet->observe();
    return sheet;
}

void CameraShareSheet::observe() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observers hold the sheet weakly: a notification that arrives after the sheet is
    // destroyed finds nothing to lock and is dropped.
    std::weak_ptr<CameraShareSheet> weakSelf = shared_from_this();
    mShareSelectionObserver =
        center.addObserver(kNotifySocialShareSelection, [weakSelf](const foundation::Notification& n) {
            if (auto sheet = weakSelf.lock())
                sheet->onShareSelection(&n);
        });
    mCloseShareObserver =
        center.addObserver(kNotifyCloseSocialShareView, [weakSelf](const foundation::Notification&) {
            if (auto sheet = weakSelf.lock())
                sheet->closeShareView();
        });
}

// Builds mImage from the screen's photo and stamp; with no screen it returns early and leaves
// mImage as it was.
void CameraShareSheet::composeInStyle(SonoshotStyle style) {
    auto screen = mScreen.view();
    if (!screen)
        return;
    SonoshotStamp stamp = mScreen.stamp();
    // Page 2's place label stops with the read-outs when the screen freezes.
    if (auto shown = mScreen.placeShown())
        stamp.placeName = *shown;
    else if (auto place = mScreen.placeName())
        stamp.placeName = *place;
    const graphics::Image base = mScreen.photo();
    // The band carries what the page showed, as it showed it.
    const double c =
        sonoshotTextScale(base.size().width, screen->bounds().width(), gIsIpad, ui::Screen::main().scale());
    mImage = composeSonoshot(base, stamp, style, typeSizesFromDimens(), c);
}

// The three renderers differ only in style; the compose hook in shareFlow picks one by the current
// page: 0 detailed, 1 right-aligned, anything else compact.
void CameraShareSheet::renderDecibelInfoToImage() {
    composeInStyle(SonoshotStyle::Detailed);
}

void CameraShareSheet::renderDecibelInfoToImage1() {
    composeInStyle(SonoshotStyle::RightAligned);
}

void CameraShareSheet::renderDecibelInfoToImage2() {
    composeInStyle(SonoshotStyle::Compact);
}

// Does nothing when a share view already exists or the screen is gone; otherwise it adds the view
// one screen height down and animates its y to 0 over 0.4 s.
void CameraShareSheet::openShareView() {
    auto screen = mScreen.view();
    if (mSocialShareView || !screen)
        return;
    graphics::Rect frame = screen->bounds();
    frame.origin.y += frame.height();
    mSocialShareView = ui::View::create<SocialShareView>(frame);
    screen->addSubview(mSocialShareView);
    auto sheet = mSocialShareView;
    ui::Animation::animate(kShareViewSlide, [sheet] {
        graphics::Rect shown = sheet->frame();
        shown.origin.y = 0;
        sheet->setFrame(shown);
    });
}

// With no share view this only clears the pointer; afterwards openShareView can add a new one.
void CameraShareSheet::closeShareView() {
    if (mSocialShareView)
        mSocialShareView->removeFromSuperview();
    mSocialShareView.reset();
}

// Subtracting the translation from the current location gives the point where the pan began, and
// that point is hit-tested in the sheet.
bool CameraShareSheet::beganOnShareSheet(ui::PanGestureRecognizer& pan) const {
    if (!mSocialShareView)
        return false;
    auto* sheet = mSocialShareView.get();
    const Point now = pan.locationInView(sheet), moved = pan.translationInView(sheet);
    const auto hit = sheet->hitTest({now.x - moved.x, now.y - moved.y});
    // The sheet's own clear upper part is no target.
    return hit && hit.get() != sheet && hit->isDescendantOfView(sheet);
}

// A null notification is ignored; otherwise the notification object's string goes to the share
// flow, which is created on first use.
void CameraShareSheet::onShareSelection(const foundation::Notification* notification) {
    if (!notification)
        return;
    shareFlow()->onShareSelection(notification->object.stringValue());
}

// Creates the share flow once and caches it; the hooks capture the sheet weakly, so the flow that
// mShareFlow owns holds no strong reference back to the sheet.
std::shared_ptr<SonoshotShareFlow> CameraShareSheet::shareFlow() {
    if (mShareFlow)
        return mShareFlow;
    std::weak_ptr<CameraShareSheet> weakSelf = shared_from_this();
    // Every hook finds the sheet gone once it is, and the screen gone once it is: a reply of a
    // composer or an application that arrives later reaches nothing.
    auto with = [weakSelf](auto action) {
        return [weakSelf, action](auto&&... arguments) {
            if (auto sheet = weakSelf.lock(); sheet && sheet->mScreen.view())
                action(*sheet, arguments...);
        };
    };
    SonoshotShareFlow::Screen screen;
    screen.compose = [weakSelf] {
        auto sheet = weakSelf.lock();
        if (!sheet || !sheet->mScreen.view())
            return graphics::Image();
        // Renders the style of the page now shown and returns the stored mImage; with no sheet or
        // no screen it returns an empty image.
        const int page = sheet->mScreen.page();
        if (page == 0)
            sheet->renderDecibelInfoToImage();
        else if (page == 1)
            sheet->renderDecibelInfoToImage1();
        else
            sheet->renderDecibelInfoToImage2();
        return sheet->mImage;
    };
    // An absent sheet or place becomes an empty string.
    screen.placeName = [weakSelf] {
        auto sheet = weakSelf.lock();
        auto place = sheet ? sheet->mScreen.placeName() : std::nullopt;
        return place ? *place : std::string();
    };
    screen.view = [weakSelf]() -> std::shared_ptr<ui::View> {
        auto sheet = weakSelf.lock();
        return sheet ? sheet->mScreen.view() : nullptr;
    };
    screen.controller = [weakSelf]() -> std::shared_ptr<ui::ViewController> {
        auto sheet = weakSelf.lock();
        auto view = sheet ? sheet->mScreen.view() : nullptr;
        return view ? view->getController() : nullptr;
    };
    // The HUD, waiting, finish and alert hooks go through with, so they do nothing once the sheet
    // or its screen is gone; openURL and saveToAlbum need neither and run regardless.
    screen.showHUD = with([](CameraShareSheet& sheet) { sheet.mScreen.showHUD(); });
    screen.hideHUD = with([](CameraShareSheet& sheet) { sheet.mScreen.hideHUD(); });
    screen.removeHUD = with([](CameraShareSheet& sheet) { sheet.mScreen.removeHUD(); });
    screen.showWaiting =
        with([](CameraShareSheet& sheet, const std::string& text) { sheet.mScreen.showWaiting(text); });
    screen.shareFinished = with([](CameraShareSheet& sheet) { sheet.mScreen.shareFinished(); });
    screen.showAlert = with(
        [](CameraShareSheet& sheet, int tag, const std::string& title, const std::string& message,
           const std::vector<std::string>& buttons) { sheet.showShareAlert(tag, title, message, buttons); });
    screen.openURL = [](const std::string& url) { return ui::Application::shared().openURL(url); };
    // The save and its error are computed at once; only the completion is deferred, by posting it
    // to the main run loop.
    screen.saveToAlbum = [](const graphics::Image& photo, SonoshotShareFlow::AlbumCompletion done) {
        std::string error;
        const bool saved = media::PhotoAlbum::saveImage(photo, kAlbumJpegQuality,
                                                        foundation::RunLoop::main().clock().wallTime(), error)
                               .has_value();
        // The album answers on the next turn, as a platform album does, after the overlay is up.
        foundation::RunLoop::main().post([done, saved, error] { done(saved, error); });
    };
    mShareFlow = SonoshotShareFlow::create(std::move(screen));
    return mShareFlow;
}

void CameraShareSheet::showShareAlert(int tag, const std::string& title, const std::string& message,
                                      const std::vector<std::string>& buttons) {
    auto screen = mScreen.view();
    if (!screen)
        return;
    // A single button is the cancel button; two are plain buttons, the first of them index 0.
    const bool single = buttons.size() == 1;
    // The sheet is passed weakly as the alert's delegate; the tag set below comes back through
    // alertView so the flow can tell its alerts apart.
    auto alert =
        ui::AlertDialog::create(title, message, weak_from_this(), single ? buttons[0] : std::string(),
                                single ? std::vector<std::string>{} : buttons);
    alert->setTag(tag);
    alert->show(screen);
}

// The int result is cast to MailResult and handed to the flow with an empty second argument.
void CameraShareSheet::mailComposeControllerDidFinishWithResult(int result) {
    shareFlow()->mailComposeControllerDidFinishWithResult(static_cast<services::MailResult>(result), {});
}

void CameraShareSheet::messageComposeViewControllerDidFinishWithResult(int result) {
    // This desktop has no message composer; a result that says sent is reported all the same.
    if (static_cast<services::MailResult>(result) == services::MailResult::Sent)
        mScreen.shareFinished();
}

// Each document callback goes through shareFlow(), creating the flow if needed, and does nothing
// when the flow has no document controller; by then mShareFlow is set.
void CameraShareSheet::documentInteractionControllerWillPresentOpenInMenu() {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffWillPresentOpenInMenu(*handOff);
}

void CameraShareSheet::documentInteractionControllerDidDismissOpenInMenu() {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffDidDismissOpenInMenu(*handOff);
}

void CameraShareSheet::documentInteractionControllerWillBeginSendingToApplication(
    const std::string& application) {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffWillBeginSending(*handOff, application);
}

void CameraShareSheet::documentInteractionControllerDidEndSendingToApplication(
    const std::string& application) {
    if (auto handOff = shareFlow()->documentController())
        mShareFlow->documentHandOffDidEndSending(*handOff, application);
}

// The alert's tag tells the flow which of its alerts was answered, along with the button index.
void CameraShareSheet::alertView(ui::AlertDialog& alert, int buttonIndex) {
    shareFlow()->alertViewClickedButtonAtIndex(alert.tag(), buttonIndex);
}
