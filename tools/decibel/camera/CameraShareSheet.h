#pragma once
// Sharing from the camera mode: the share sheet that slides up over the still, the photo composed
// in the style of the page shown from what the still froze, and the hand-over of the destination
// the sheet names to SonoshotShareFlow, with its alerts, shown on the screen. What it needs of the
// screen comes in through Screen; a reply that arrives once the screen is gone reaches nothing.

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertDialog.h"
#include "tools/decibel/camera/SonoshotComposer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class PanGestureRecognizer;
}
class BaseView;
class SocialShareView;
class SonoshotShareFlow;

class CameraShareSheet : public ui::AlertDialogDelegate,
                         public std::enable_shared_from_this<CameraShareSheet> {
public:
    struct Screen {
        // The screen: it holds the sheet, the alerts and the overlays; its controller presents mail.
        std::function<std::shared_ptr<BaseView>()> view;
        // The read-out page shown, whose style the photo takes.
        std::function<int()> page;
        // What the still froze, and the still as shown.
        std::function<SonoshotStamp()> stamp;
        std::function<graphics::Image()> photo;
        // Page 2's place as it shows it (it stops with the read-outs), nothing without the pages; and
        // the place known now.
        std::function<std::optional<std::string>()> placeShown;
        std::function<std::optional<std::string>()> placeName;
        // The progress overlay: "Waiting...", then "Done" and gone, gone at once; a new one with the
        // text; "Share successful!".
        std::function<void()> showHUD;
        std::function<void()> hideHUD;
        std::function<void()> removeHUD;
        std::function<void(const std::string& text)> showWaiting;
        std::function<void()> shareFinished;
    };

    // Also listens for the sheet's choice and its closing.
    static std::shared_ptr<CameraShareSheet> create(Screen screen);
    explicit CameraShareSheet(Screen screen) : mScreen(std::move(screen)) {}

    // The sheet slides up over the whole screen; once.
    void openShareView();
    void closeShareView();
    // Whether a pan began on one of the sheet's targets (its clear upper part is none).
    bool beganOnShareSheet(ui::PanGestureRecognizer& pan) const;

    // The photo in the detailed, right-aligned and compact styles.
    void renderDecibelInfoToImage();
    void renderDecibelInfoToImage1();
    void renderDecibelInfoToImage2();
    const graphics::Image& composedImage() const { return mImage; }

    // A missing notification (null) does nothing.
    void onShareSelection(const foundation::Notification* notification);
    void mailComposeControllerDidFinishWithResult(int result);
    void messageComposeViewControllerDidFinishWithResult(int result);
    void documentInteractionControllerWillPresentOpenInMenu();
    void documentInteractionControllerDidDismissOpenInMenu();
    void documentInteractionControllerWillBeginSendingToApplication(const std::string& application);
    void documentInteractionControllerDidEndSendingToApplication(const std::string& application);
    void documentInteractionControllerWillBeginPreview() {}
    void documentInteractionControllerDidEndPreview() {}
    void alertView(ui::AlertDialog& alert, int buttonIndex) override;

    const std::shared_ptr<SocialShareView>& shareView() const { return mSocialShareView; }

private:
    void observe();
    void composeInStyle(SonoshotStyle style);
    // The hand-off in progress (the document controller and whether it is sending) is the flow's.
    std::shared_ptr<SonoshotShareFlow> shareFlow();
    void showShareAlert(int tag, const std::string& title, const std::string& message,
                        const std::vector<std::string>& buttons);

    Screen mScreen;
    graphics::Image mImage;
    std::shared_ptr<SocialShareView> mSocialShareView;
    std::shared_ptr<SonoshotShareFlow> mShareFlow;
    foundation::ObserverToken mShareSelectionObserver;
    foundation::ObserverToken mCloseShareObserver;
};
