#pragma once
// Sharing the camera mode's composed photo. The share sheet names a destination by its caption; the
// flow composes the photo in the style of the page shown and hands it over: to the photo album, to
// another application through the "open in" menu (also behind "More"), to a new mail with the photo
// attached, or for messages to the clipboard. The services this desktop has no form of (Instagram,
// Facebook, Twitter, a message composer) take their not-available paths.
//
// Whatever fails is told: a photo that cannot be written, an album save that fails, an application
// that does not start, a clipboard that does not take the image. "Share successful!" follows a sent
// mail and a photo handed over through "More" only.

#include "platform/graphics/Image.h"
#include "platform/services/DocumentHandOff.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {
class MailComposer;
enum class MailResult;
} // namespace services
namespace ui {
class View;
class ViewController;
} // namespace ui

// Where a caption of the share sheet leads.
enum class ShareDestination { None, Instagram, Facebook, Twitter, Mail, Message, ActivitySheet, SavedPhotos, OtherApps };

// The first rule that matches the caption decides: its lower-case beginning names a service, "..."
// is the sheet's More, and the localised captions of the lower row match whatever their case.
ShareDestination shareDestinationForTitle(const std::string& title);

// Tags of the flow's alerts whose first button does something.
enum SonoshotAlertTag {
    SonoshotAlertNoMail = 1,        // opens "mailto:"
    SonoshotAlertNoMessages = 2,    // opens "sms:"
    SonoshotAlertImageCopied = 3,   // closing it opens "sms:"
    SonoshotAlertNotice = 4,        // only tells
};

class SonoshotShareFlow : public services::DocumentHandOffDelegate,
                          public std::enable_shared_from_this<SonoshotShareFlow> {
public:
    using AlbumCompletion = std::function<void(bool saved, const std::string& error)>;

    // What the flow needs of the camera screen.
    struct Screen {
        // Composes the photo in the style of the page shown and returns it.
        std::function<graphics::Image()> compose;
        // The place name known now, empty when none.
        std::function<std::string()> placeName;
        // The view that menus cover, and the controller that presents the mail composer.
        std::function<std::shared_ptr<ui::View>()> view;
        std::function<std::shared_ptr<ui::ViewController>()> controller;
        // The progress overlay: "Waiting...", then "Done" and gone, or gone at once.
        std::function<void()> showHUD;
        std::function<void()> hideHUD;
        std::function<void()> removeHUD;
        // A new overlay with the text, while a photo is being sent to another application.
        std::function<void(const std::string& text)> showWaiting;
        std::function<void()> shareFinished;
        // A platform alert; buttons[0] is the first button. tag is a SonoshotAlertTag or 0.
        std::function<void(int tag, const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons)>
            showAlert;
        std::function<bool(const std::string& url)> openURL;
        // Writes the photo to the saved-photos album and reports once, on the main thread.
        std::function<void(const graphics::Image& photo, AlbumCompletion done)> saveToAlbum;
    };

    static std::shared_ptr<SonoshotShareFlow> create(Screen screen);

    // Composes (for every caption, even one that leads nowhere) and hands the photo over.
    void onShareSelection(const std::string& title);
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    // The mail composer has finished: it goes, and a sent mail is reported; a failed one is told.
    void mailComposeControllerDidFinishWithResult(services::MailResult result, const std::string& error);

    // The hand-off in progress, if any, and whether its file is being sent to an application.
    const std::shared_ptr<services::DocumentHandOff>& documentController() const { return mDocumentController; }
    bool isSendingToOtherApp() const { return mSendingToOtherApp; }
    const graphics::Image& image() const { return mImage; }

    // The private temporary folder's file the photo is written to for a hand-off.
    static std::string temporaryFile(const std::string& name);

    void documentHandOffWillPresentOpenInMenu(services::DocumentHandOff&) override;
    void documentHandOffDidDismissOpenInMenu(services::DocumentHandOff&) override;
    void documentHandOffWillBeginSending(services::DocumentHandOff&, const std::string& application) override;
    void documentHandOffDidEndSending(services::DocumentHandOff&, const std::string& application) override;
    void documentHandOffDidFailSending(services::DocumentHandOff&, const std::string& error) override;

private:
    void shareToInstagram();
    void shareToMail();
    void shareToMessages();
    void saveToPhotos();
    // "Send to other apps", and "More" with completed set.
    void openInOtherApp(bool reportsCompletion);

    // The photo as JPEG in the temporary folder; nothing, after telling the user, when it cannot be
    // written.
    std::optional<std::string> writePhoto(const std::string& name);
    std::string messageText() const;
    void notify(const std::string& message);
    void releaseDocumentController();

    Screen mScreen;
    graphics::Image mImage;
    std::shared_ptr<services::DocumentHandOff> mDocumentController;
    bool mSendingToOtherApp = false;
    // Whether the hand-off in progress ends with "Share successful!" (the More sheet's).
    bool mHandOffReportsCompletion = false;
};
