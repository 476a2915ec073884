/*
 * Turns a share-sheet caption into one hand-off of the camera screen's composed photo.
 * onShareSelection first composes the image into mImage, then shareDestinationForTitle picks a
 * branch. A file in the private temporary folder goes to a DocumentHandOff, a JPEG attachment goes
 * to the mail composer, or the image goes to the clipboard or the album callback. The hand-off's
 * delegate callbacks move the overlay and release the controller, and mSendingToOtherApp keeps a
 * closing menu from releasing a send in progress. Every later answer holds the flow weakly, so a
 * flow destroyed in the meantime is skipped.
 */
#include "tools/decibel/camera/SonoshotShareFlow.h"

#include "platform/foundation/Files.h"
#include "platform/services/ApplicationRegistry.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "tools/decibel/DecibelStrings.h"

#include <algorithm>
#include <cctype>

using DecibelStrings::fill;
using DecibelStrings::tr;

namespace {

// The application's name, the mail's subject.
constexpr const char* kBundleName = "Metrova";
// The quality passed to jpegData for both the hand-off file and the mail attachment.
constexpr double kJpegQuality = 0.8;
constexpr const char* kPhotoFile = "Sonoshot.jpg";
constexpr const char* kInstagramFile = "instagram.igo";
// No application of this desktop registers for the Instagram hand-off's type, so the menu finds none
// and the user hears that Instagram is not installed.
constexpr const char* kInstagramType = "com.instagram.exclusivegram";
constexpr const char* kPhotoType = "image/jpeg";

// Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return text;
}

// Fills the "%@" of a format that is not localised.
std::string fillPlain(const std::string& format, const std::string& argument) {
    // Only the first "%@" is replaced, and the argument goes in as it is; a format without "%@"
    // comes back unchanged.
    std::string text = format;
    if (const auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return lowercase(a) == lowercase(b);
}

} // namespace

// The order matters because the prefixes are checked before the "..." test, so "Mail..." is Mail
// and not the More sheet. For example, "Message" gives Message, "More..." gives ActivitySheet, and
// "save to photos" gives SavedPhotos whatever its case. The last two compare against tr(), so they
// follow the current localisation.
ShareDestination shareDestinationForTitle(const std::string& title) {
    const std::string t = lowercase(title);
    static const std::pair<const char*, ShareDestination> kPrefixes[] = {
        {"instagram", ShareDestination::Instagram}, {"facebook", ShareDestination::Facebook},
        {"twitter", ShareDestination::Twitter},     {"mail", ShareDestination::Mail},
        {"message", ShareDestination::Message},
    };
    for (const auto& [prefix, destination] : kPrefixes)
        if (t.starts_with(prefix))
            return destination;
    if (t.find("...") != std::string::npos)
        return ShareDestination::ActivitySheet;
    if (equalsIgnoringCase(title, tr("Save to Photos")))
        return ShareDestination::SavedPhotos;
    if (equalsIgnoringCase(title, tr("Send to other apps")))
        return ShareDestination::OtherApps;
    return ShareDestination::None;
}

// The flow must live in a shared_ptr, as create makes it, because every later callback and the
// hand-off delegate use weak_from_this.
std::shared_ptr<SonoshotShareFlow> SonoshotShareFlow::create(Screen screen) {
    auto flow = std::make_shared<SonoshotShareFlow>();
    flow->mScreen = std::move(screen);
    return flow;
}

std::string SonoshotShareFlow::temporaryFile(const std::string& name) {
    return foundation::joinPath(foundation::Paths::temporary(), name);
}

// When compose is empty, the previous mImage stays and is the photo that gets shared.
void SonoshotShareFlow::onShareSelection(const std::string& title) {
    if (mScreen.compose)
        mImage = mScreen.compose();
    switch (shareDestinationForTitle(title)) {
    case ShareDestination::Instagram:
        shareToInstagram();
        break;
    case ShareDestination::Facebook:
    case ShareDestination::Twitter:
        // This desktop has no social compose sheet: the services' own not-available path is to stop.
        break;
    case ShareDestination::Mail:
        shareToMail();
        break;
    case ShareDestination::Message:
        shareToMessages();
        break;
    case ShareDestination::ActivitySheet:
        openInOtherApp(true);
        break;
    case ShareDestination::SavedPhotos:
        saveToPhotos();
        break;
    case ShareDestination::OtherApps:
        openInOtherApp(false);
        break;
    case ShareDestination::None:
        break;
    }
}

// checkPrivateTemporary fills reason when the folder is unsuitable, and then no file is written
// and that reason is shown. An empty JPEG or a failed atomic write replaces reason with a matching
// message.
std::optional<std::string> SonoshotShareFlow::writePhoto(const std::string& name) {
    std::string reason;
    // The photo is the user's: it goes only into the folder that no other user can read or replace.
    if (foundation::Paths::checkPrivateTemporary(reason)) {
        const std::string path = temporaryFile(name);
        const auto jpeg = mImage.jpegData(kJpegQuality);
        if (!jpeg.empty() && foundation::writeFileAtomically(path, jpeg))
            return path;
        reason = jpeg.empty() ? tr("There is no photo to share.") : fill("%@ could not be written.", {path});
    }
    notify(fill("%@\n\n%@", {tr("The photo could not be written."), reason}));
    return std::nullopt;
}

void SonoshotShareFlow::notify(const std::string& message) {
    if (mScreen.showAlert)
        mScreen.showAlert(SonoshotAlertNotice, tr("Warning!"), message, {tr("Close")});
}

// For example, placeName "Paris" gives "My dB here in Paris:", and an empty or missing name gives
// "My dB here:". The result is used as the mail body.
std::string SonoshotShareFlow::messageText() const {
    const std::string place = mScreen.placeName ? mScreen.placeName() : std::string();
    const std::string suffix = place.empty() ? std::string() : fillPlain(" in %@", place);
    return fillPlain("My dB here%@:", suffix);
}

// Any earlier hand-off is released before the new one, so its menu and delegate no longer reach
// the new state. This path never reports completion.
void SonoshotShareFlow::shareToInstagram() {
    const auto path = writePhoto(kInstagramFile);
    if (!path)
        return;
    releaseDocumentController();
    mHandOffReportsCompletion = false;
    mDocumentController = services::DocumentHandOff::create(*path, kInstagramType);
    mDocumentController->setDelegate(weak_from_this());
    // When presentOpenInMenu returns false, no application took the type and the controller is
    // dropped at once.
    if (!mDocumentController->presentOpenInMenu(mScreen.view ? mScreen.view() : nullptr)) {
        releaseDocumentController();
        mScreen.showAlert(0, tr("Warning!"),
                          fill("You must install %@ to use this feature", {tr("Instagram")}), {tr("Close")});
    }
}

// This follows the Instagram sequence but with the JPEG type and the progress overlay.
// documentHandOffWillPresentOpenInMenu hides the overlay once the menu appears.
void SonoshotShareFlow::openInOtherApp(bool reportsCompletion) {
    const auto path = writePhoto(kPhotoFile);
    if (!path)
        return;
    releaseDocumentController();
    mHandOffReportsCompletion = reportsCompletion;
    mDocumentController = services::DocumentHandOff::create(*path, kPhotoType);
    mDocumentController->setDelegate(weak_from_this());
    mScreen.showHUD();
    if (!mDocumentController->presentOpenInMenu(mScreen.view ? mScreen.view() : nullptr)) {
        // No application takes images: the overlay goes, and nothing claims that anything was done.
        releaseDocumentController();
        mScreen.removeHUD();
    }
}

// The checks run in order: first a mail account, then a non-empty JPEG, and either failure stops
// before a composer exists. The finish handler holds the flow only weakly.
void SonoshotShareFlow::shareToMail() {
    if (!services::MailComposer::canSendMail()) {
        mScreen.showAlert(SonoshotAlertNoMail, tr("Warning!"),
                          fill("You must setup %@ account on your device to use this feature", {tr("Mail")}),
                          {fill("%@...", {tr("Settings")}), tr("Close")});
        return;
    }
    const auto jpeg = mImage.jpegData(kJpegQuality);
    if (jpeg.empty()) {
        notify(fill("%@\n\n%@", {tr("The photo could not be written."), tr("There is no photo to share.")}));
        return;
    }
    auto composer = services::MailComposer::create();
    std::weak_ptr<SonoshotShareFlow> weakSelf = weak_from_this();
    composer->setFinishHandler(
        [weakSelf](services::MailComposer&, services::MailResult result, const std::string& error) {
            if (auto flow = weakSelf.lock())
                flow->mailComposeControllerDidFinishWithResult(result, error);
        });
    composer->setSubject(kBundleName);
    composer->setMessageBody(messageText());
    composer->addAttachment({jpeg, "image/jpeg", kPhotoFile});
    // The overlay is shown around the presentation and hidden right after it, whether or not a
    // controller was there.
    mScreen.showHUD();
    if (auto controller = mScreen.controller ? mScreen.controller() : nullptr)
        services::presentMailComposer(*controller, composer, true);
    mScreen.hideHUD();
}

// The composer is dismissed only when something is presented. Sent reports completion, Failed
// shows the error, and any other result ends silently.
void SonoshotShareFlow::mailComposeControllerDidFinishWithResult(services::MailResult result,
                                                                 const std::string& error) {
    if (auto controller = mScreen.controller ? mScreen.controller() : nullptr)
        if (controller->presentedViewController())
            controller->dismissViewController(true);
    if (result == services::MailResult::Sent)
        mScreen.shareFinished();
    else if (result == services::MailResult::Failed)
        notify(fill("%@\n\n%@", {tr("The mail could not be sent."), error}));
}

// Without an sms handler, the tagged alert lets its first button open "sms:" through
// alertViewClickedButtonAtIndex.
void SonoshotShareFlow::shareToMessages() {
    // This desktop has no message composer to attach a photo to; where some application takes "sms:"
    // links, the photo goes to the clipboard for the user to paste.
    const bool canSendText = services::ApplicationRegistry::shared()->handlesScheme("sms");
    if (!canSendText) {
        mScreen.showAlert(SonoshotAlertNoMessages, tr("Warning!"),
                          fill("You must setup %@ account on your device to use this feature", {tr("Message")}),
                          {fill("%@...", {tr("Settings")}), tr("Close")});
        return;
    }
    // The desktop's clipboard tool answers later; the flow may be gone by then.
    std::weak_ptr<SonoshotShareFlow> weakSelf = weak_from_this();
    // On success the alert's only button, Close, is its first button, so closing it opens "sms:"
    // for pasting.
    ui::Pasteboard::general().setImage(mImage, [weakSelf](const std::string& error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (!error.empty()) {
            self->notify(fill("%@\n\n%@", {tr("The image could not be copied to Clipboard."), error}));
            return;
        }
        self->mScreen.showAlert(
            SonoshotAlertImageCopied, tr("Information!"),
            tr("The image has been copied to Clipboard, Message will be launched and you can "
               "paste it to message to share"),
            {tr("Close")});
    });
}

// Without an album callback nothing is saved and no overlay is shown. On success hideHUD gives the
// "Done" ending; on failure removeHUD drops the overlay at once and the error is told.
void SonoshotShareFlow::saveToPhotos() {
    if (!mScreen.saveToAlbum) {
        notify(fill("%@\n\n%@", {tr("The photo could not be saved."), tr("There is no photo album.")}));
        return;
    }
    mScreen.showHUD();
    std::weak_ptr<SonoshotShareFlow> weakSelf = weak_from_this();
    mScreen.saveToAlbum(mImage, [weakSelf](bool saved, const std::string& error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (saved) {
            self->mScreen.hideHUD();
            return;
        }
        // A failed save never ends with "Done".
        self->mScreen.removeHUD();
        self->notify(fill("%@\n\n%@", {tr("The photo could not be saved."), error}));
    });
}

// Only the first button of a tagged alert acts, and only when openURL is set; SonoshotAlertNotice
// and tag 0 do nothing.
void SonoshotShareFlow::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
    if (buttonIndex != 0 || !mScreen.openURL)
        return;
    if (tag == SonoshotAlertNoMail)
        mScreen.openURL("mailto:");
    else if (tag == SonoshotAlertNoMessages || tag == SonoshotAlertImageCopied)
        mScreen.openURL("sms:");
}

// The delegate is cleared before dismissMenu, so callbacks caused by the dismissal no longer reach
// this flow. mSendingToOtherApp is reset even when there was no controller.
void SonoshotShareFlow::releaseDocumentController() {
    if (mDocumentController) {
        mDocumentController->setDelegate({});
        mDocumentController->dismissMenu();
    }
    mDocumentController.reset();
    mSendingToOtherApp = false;
}

// The menu is up, so the overlay shown by openInOtherApp goes, and no send has begun yet.
void SonoshotShareFlow::documentHandOffWillPresentOpenInMenu(services::DocumentHandOff&) {
    mSendingToOtherApp = false;
    mScreen.hideHUD();
}

// The menu also closes when the user picks an application. While a send is under way, the
// controller has to stay until DidEndSending or DidFailSending.
void SonoshotShareFlow::documentHandOffDidDismissOpenInMenu(services::DocumentHandOff&) {
    if (!mSendingToOtherApp)
        releaseDocumentController();
}

// Marking the send here keeps the menu dismissal that follows from releasing the controller.
void SonoshotShareFlow::documentHandOffWillBeginSending(services::DocumentHandOff&, const std::string&) {
    mSendingToOtherApp = true;
    mScreen.showWaiting(tr("Waiting..."));
}

// Only hand-offs started with reportsCompletion set, the More sheet's, end in shareFinished.
void SonoshotShareFlow::documentHandOffDidEndSending(services::DocumentHandOff&, const std::string&) {
    releaseDocumentController();
    mScreen.hideHUD();
    if (mHandOffReportsCompletion)
        mScreen.shareFinished();
}

// A failed send drops the overlay without "Done" and tells the error.
void SonoshotShareFlow::documentHandOffDidFailSending(services::DocumentHandOff&, const std::string& error) {
    releaseDocumentController();
    mScreen.removeHUD();
    notify(fill("%@\n\n%@", {tr("The photo could not be handed over."), error}));
}
