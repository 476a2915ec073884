#pragma once
// The camera mode's still: freezing the read-outs into a stamp, the capture result cut to the square
// the window showed, the square shown over the window under the frozen pages, the photo effects, and
// a photo imported from the gallery through the crop editor. What it needs of the screen comes in
// through Screen; nothing reaches the screen once the flow has ended.

#include "platform/graphics/Image.h"
#include "tools/decibel/camera/CameraReadouts.h"
#include "tools/decibel/camera/SonoshotComposer.h"

#include <functional>
#include <memory>
#include <string>

namespace foundation {
struct Notification;
}
namespace ui {
class Button;
class Control;
class ImageView;
class View;
} // namespace ui
class CaptureSessionManager;

class CameraStillFlow : public std::enable_shared_from_this<CameraStillFlow> {
public:
    struct Screen {
        // The screen that the still, the effect picker, the photo picker and the crop editor go on.
        std::function<std::shared_ptr<ui::View>()> view;
        // The square window the still is cut to and shown over, in the screen.
        std::function<std::shared_ptr<ui::View>()> window;
        std::function<std::shared_ptr<ui::Button>()> captureButton;
        // The camera: its last still and its preview.
        std::function<std::shared_ptr<CaptureSessionManager>()> camera;
        // The levels shown now; stops and starts the read-outs.
        std::function<CameraReadouts()> liveLevels;
        // Page 0's place-and-time and date as shown now.
        std::function<std::string()> timeText;
        std::function<std::string()> dateText;
        std::function<void(bool frozen)> setFrozen;
        // The progress overlay: its text, "Done" and gone, gone at once.
        std::function<void(const std::string& text)> setHUDText;
        std::function<void()> hideHUD;
        std::function<void()> removeHUD;
        // The capture button shares the still shown; back to the live picture.
        std::function<void()> showShareMode;
        std::function<void()> showCaptureMode;
    };

    static std::shared_ptr<CameraStillFlow> create(Screen screen);
    explicit CameraStillFlow(Screen screen) : mScreen(std::move(screen)) {}

    // Freezes the read-outs and keeps what they show as the stamp; the capture button waits.
    void captureStates();
    // The camera's answer (kImageCaptureResult): the still is cut and shown, or the screen goes live
    // again. A missing notification (null) does nothing.
    void captureImageFinished(const foundation::Notification* notification);
    void saveImageToPhotoAlbum();
    void onCaptureFinished(bool success);

    // The effect picker over the still: nine thumbnails tiling the window; the dimmed rest closes it.
    void openFilter();
    void closeFilter();
    // The effect of a thumbnail (by its tag), always from the unfiltered still.
    void applyFilter(ui::Control& button);

    // The gallery: a photo picked, cropped square in the editor, then shown as the still.
    void openGallery();
    void imagePickerControllerDidFinishPickingMediaWithInfo(const graphics::Image& originalImage);
    void imagePickerControllerDidCancel() {}
    // The status bar is never shown by this application; nothing to hide while the picker is up.
    void navigationControllerWillShowViewController() {}
    void imagePickedFromGallery(const graphics::Image& image);

    // Takes the still and the effect picker away (back to the live picture).
    void clear();
    // After this nothing reaches the screen: the camera's, the picker's and the editor's late replies.
    void end() { mEnded = true; }

    // What the photo is composed from: the still as shown (with its effect), else the unfiltered one.
    graphics::Image shownPhoto() const;
    const graphics::Image& originImage() const { return mOriginImage; }
    const std::shared_ptr<ui::ImageView>& previewView() const { return mPreviewView; }
    const std::shared_ptr<ui::View>& filterPreview() const { return mFilterPreview; }
    // The read-outs as frozen.
    const SonoshotStamp& stamp() const { return mStamp; }

private:
    friend struct DecibelCameraViewStillProbe; // the still's tests reach its fields through it
    // Keeps the square as mOriginImage at the photo size and shows it over the square window.
    void showSquareStill(const graphics::Image& square);
    // Back to the live picture after a capture that brought no still.
    void returnToLive();
    graphics::Rect windowInScreen(ui::View& screen, ui::View& window) const;

    Screen mScreen;
    bool mEnded = false;
    SonoshotStamp mStamp;
    graphics::Image mOriginImage;
    std::shared_ptr<ui::ImageView> mPreviewView;
    std::shared_ptr<ui::View> mFilterPreview;
};
