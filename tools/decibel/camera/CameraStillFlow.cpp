/*
 * Runs the camera mode's still, from freezing the read-outs to showing a square photo that can
 * take an effect. captureStates freezes the screen, copies the shown levels, time and date into
 * mStamp and disables the capture button. The camera's kImageCaptureResult then reaches
 * captureImageFinished, which either cuts the still to the square the window showed or goes back
 * to live. The square is scaled to the photo size and kept unfiltered as mOriginImage, while
 * mPreviewView shows it, with any effect applied from mOriginImage. A gallery photo takes the same
 * path after the crop editor, and late replies reach the flow only through weak pointers and the
 * mEnded check.
 */
#include "tools/decibel/camera/CameraStillFlow.h"

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/SoundEffects.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/media/PhotoPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tools/decibel/camera/CameraStillGeometry.h"
#include "tools/decibel/camera/CaptureSessionManager.h"
#include "tools/decibel/camera/ImageEditorView.h"
#include "tools/decibel/camera/SonoshotPhotoEffects.h"

using graphics::Rect;
using graphics::Size;

namespace {

// applyFilter subtracts this base from a thumbnail's tag to get the effect index, so tag 103 is
// effect 3.
constexpr int kFilterButtonTagBase = 100;
constexpr int kImageEditorTag = 1998;
constexpr double kFilterLabelFontSize = 12;

// A square whose side is the dimension "SONOSHOT_IMAGE_SIZE".
Size photoSize() {
    double side = dimensInt("SONOSHOT_IMAGE_SIZE");
    return {side, side};
}

} // namespace

std::shared_ptr<CameraStillFlow> CameraStillFlow::create(Screen screen) {
    return std::make_shared<CameraStillFlow>(std::move(screen));
}

// Converts the window's frame from its superview's coordinates into the screen's; a window without
// a superview gives its frame unchanged.
Rect CameraStillFlow::windowInScreen(ui::View& screen, ui::View& window) const {
    return window.superview() ? window.superview()->convertRectToView(window.frame(), &screen)
                              : window.frame();
}

// Freezing comes before the read so the stamp matches what stays on screen. The button stays
// disabled until onCaptureFinished, returnToLive or the editor's cancel handler enables it again.
void CameraStillFlow::captureStates() {
    mScreen.setFrozen(true);
    const CameraReadouts levels = mScreen.liveLevels();
    mStamp.current = levels.current;
    mStamp.average = levels.average;
    mStamp.peak = levels.peak;
    mStamp.max = levels.max;
    mStamp.timeString = mScreen.timeText();
    mStamp.dateString = mScreen.dateText();
    if (auto button = mScreen.captureButton())
        button->setEnabled(false);
}

void CameraStillFlow::captureImageFinished(const foundation::Notification* notification) {
    // A still that lands after the screen has ended reaches nothing.
    if (!notification || mEnded)
        return;
    // The notification's object is the boolean posted by the camera: true only when a still was
    // taken and decoded.
    if (notification->object.boolValue()) {
        mScreen.setHUDText("Saving image...");
        saveImageToPhotoAlbum();
    } else {
        returnToLive();
    }
}

// Undoes captureStates; the overlay is removed at once rather than finishing with "Done".
void CameraStillFlow::returnToLive() {
    if (auto button = mScreen.captureButton())
        button->setEnabled(true);
    mScreen.setFrozen(false);
    mScreen.removeHUD();
}

// Cuts the camera's last still to the square and shows it. A missing camera, still, window or
// screen falls back to the live picture instead.
void CameraStillFlow::saveImageToPhotoAlbum() {
    auto camera = mScreen.camera();
    auto screen = mScreen.view();
    auto window = mScreen.window();
    graphics::Image still = camera ? camera->stillImage() : graphics::Image();
    if (!still || !window || !screen) {
        returnToLive();
        return;
    }
    // The still is cut where the preview showed it: through the preview's own aspect fill.
    auto preview = camera->previewLayer();
    // The window rect is in screen coordinates, so the preview's frame is used only when the
    // preview is a direct subview of the screen; otherwise the screen's bounds stand in for it.
    Rect previewFrame = preview && preview->superview() == screen ? preview->frame() : screen->bounds();
    Rect crop =
        CameraStillGeometry::squareCropRect(still.size(), previewFrame, windowInScreen(*screen, *window));
    showSquareStill(CS_Extensions::imageInRect2(still, crop));
    // Hides the overlay and puts the capture button into share mode.
    onCaptureFinished(true);
}

void CameraStillFlow::showSquareStill(const graphics::Image& square) {
    auto screen = mScreen.view();
    auto window = mScreen.window();
    if (!screen || !window)
        return;
    // Any earlier still view is replaced, and mOriginImage always holds the square at the photo
    // size, unfiltered.
    mOriginImage = CS_Extensions::imageByScalingToSize(square, photoSize());
    if (mPreviewView)
        mPreviewView->removeFromSuperview();
    mPreviewView = ui::View::create<ui::ImageView>(windowInScreen(*screen, *window));
    mPreviewView->setImage(ui::ResizableImage(mOriginImage));
    // Under the square window, so the frozen read-out pages stay on top of the still.
    screen->insertSubviewBelowSubview(mPreviewView, window.get());
    // Keeps the capture button above the newly inserted still.
    if (auto button = mScreen.captureButton())
        screen->bringSubviewToFront(button.get());
}

// A failed capture takes the same way back as a capture with no still.
void CameraStillFlow::onCaptureFinished(bool success) {
    if (!success) {
        returnToLive();
        return;
    }
    mScreen.hideHUD();
    mScreen.showShareMode();
    if (auto button = mScreen.captureButton())
        button->setEnabled(true);
}

void CameraStillFlow::openFilter() {
    auto screen = mScreen.view();
    auto window = mScreen.window();
    // Needs a still on screen; while a picker is open, a second call does nothing.
    if (!mOriginImage || !mPreviewView || mFilterPreview || !screen || !window)
        return;
    // A clear container: the dimmed backdrop closes the picker, the thumbnails above it choose.
    mFilterPreview = ui::View::create(screen->bounds());
    auto backdrop = ui::View::create(screen->bounds());
    backdrop->setBackgroundColor(graphics::Color::black(0.5));
    // The tap handler holds only a weak pointer, so the backdrop does not keep the flow alive.
    std::weak_ptr<CameraStillFlow> weak = shared_from_this();
    backdrop->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto flow = weak.lock())
            flow->closeFilter();
    }));
    mFilterPreview->addSubview(backdrop);

    const double sw = window->frame().width(), sh = window->frame().height();
    // The grid starts at the still's top so the thumbnails cover the square window.
    const double top = mPreviewView->frame().y();
    // The nine thumbnails come from a third-size copy, not from the full square.
    const graphics::Image base = CS_Extensions::imageByScalingToSize(mOriginImage, {sw / 3, sh / 3});
    const graphics::Font labelFont("OstrichSans-Black", kFilterLabelFontSize);
    const auto& effects = sonoshotPhotoEffects();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        auto thumbnail = imageWithPhotoEffect(base, effects[i].filterName).value_or(base);
        // Thumbnails go in rows of three: column i % 3, row i / 3. For example, i = 4 lands at
        // (sw/3, top + sh/3).
        Rect frame{sw / 3 * double(i % 3), top + sh / 3 * double(i / 3), sw / 3, sh / 3};
        auto button = ui::View::create<ui::Button>(frame);
        button->setBackgroundImage(ui::ResizableImage(thumbnail));
        button->setTag(kFilterButtonTagBase + int(i));
        button->addTarget(shared_from_this(), &CameraStillFlow::applyFilter, ui::ControlEventTouchUpInside);

        auto label = ui::View::create<ui::Label>();
        label->setText(effects[i].label);
        label->setTextColor(graphics::Color::white());
        label->setBackgroundColor(graphics::Color::clear());
        label->setFont(labelFont);
        label->sizeToFit();
        Size text = label->frame().size;
        label->setFrame({2, 2, text.width, text.height});
        // The label sits 2 points in from each edge of its box, and the font's descender is added
        // to the box height. For example, a 40×14 label gives a box 44 wide and 18 plus the
        // descender high.
        Size boxSize{text.width + 4, text.height + 4 + labelFont.descender()};
        // The box is placed 5 points in from the thumbnail's lower-right corner.
        auto box = ui::View::create({frame.width() - 5 - boxSize.width, frame.height() - 5 - boxSize.height,
                                     boxSize.width, boxSize.height});
        box->setBackgroundColor(graphics::Color::black(0.75));
        // Touches pass through the box to the thumbnail button.
        box->setUserInteractionEnabled(false);
        box->addSubview(label);
        button->addSubview(box);
        mFilterPreview->addSubview(button);
    }
    screen->addSubview(mFilterPreview);
}

// Can be called when no picker is open; resetting the pointer lets openFilter open one again.
void CameraStillFlow::closeFilter() {
    if (mFilterPreview)
        mFilterPreview->removeFromSuperview();
    mFilterPreview.reset();
}

void CameraStillFlow::applyFilter(ui::Control& button) {
    // The picker closes first, so even a tag that maps to no effect closes it.
    closeFilter();
    const auto& effects = sonoshotPhotoEffects();
    int index = button.tag() - kFilterButtonTagBase;
    if (index < 0 || index >= int(effects.size()) || !mOriginImage || !mPreviewView)
        return;
    // Always from the unfiltered square, so effects never stack.
    auto result = imageWithPhotoEffect(mOriginImage, effects[std::size_t(index)].filterName);
    if (!result)
        return;
    // The result takes mOriginImage's scale; if the effect fails, the previous image stays.
    mPreviewView->setImage(ui::ResizableImage(result->withScale(mOriginImage.scale())));
}

void CameraStillFlow::openGallery() {
    auto screen = mScreen.view();
    if (!screen)
        return;
    if (interfaceSoundsWanted())
        playClickSound(1);
    navigationControllerWillShowViewController();
    media::PhotoPickerView::Texts texts;
    texts.title = foundation::localizedString("Photos");
    texts.cancel = foundation::localizedString("Cancel");
    texts.empty = foundation::localizedString("No photos");
    std::weak_ptr<CameraStillFlow> weak = shared_from_this();
    // An empty image from the picker counts as a cancel.
    media::PhotoPicker::pick(screen, texts, [weak](const graphics::Image& photo) {
        auto flow = weak.lock();
        if (!flow || flow->mEnded)
            return;
        if (photo)
            flow->imagePickerControllerDidFinishPickingMediaWithInfo(photo);
        else
            flow->imagePickerControllerDidCancel();
    });
}

void CameraStillFlow::imagePickerControllerDidFinishPickingMediaWithInfo(
    const graphics::Image& originalImage) {
    auto screen = mScreen.view();
    if (!originalImage || !screen)
        return;
    // The read-outs freeze when the photo is picked, so the stamp records that moment; the editor
    // covers the whole screen.
    captureStates();
    auto editor = ImageEditorView::initWithFrameAndImage(screen->bounds(), originalImage);
    editor->setTag(kImageEditorTag);
    std::weak_ptr<CameraStillFlow> weak = shared_from_this();
    editor->setImagePickedHandler([weak](const graphics::Image& square) {
        if (auto flow = weak.lock(); flow && !flow->mEnded)
            flow->imagePickedFromGallery(square);
    });
    // Giving up on the crop gives the user the live picture back, not a frozen screen.
    editor->setCancelHandler([weak] {
        if (auto flow = weak.lock(); flow && !flow->mEnded) {
            flow->mScreen.showCaptureMode();
            if (auto button = flow->mScreen.captureButton())
                button->setEnabled(true);
        }
    });
    screen->addSubview(editor);
}

void CameraStillFlow::imagePickedFromGallery(const graphics::Image& image) {
    // showSquareStill needs the window, so the still is not shown without it.
    if (!image || !mScreen.window())
        return;
    showSquareStill(image);
    mScreen.showShareMode();
}

// mOriginImage is kept, so shownPhoto returns the unfiltered square after a clear.
void CameraStillFlow::clear() {
    if (mPreviewView) {
        mPreviewView->removeFromSuperview();
        mPreviewView.reset();
    }
    closeFilter();
}

graphics::Image CameraStillFlow::shownPhoto() const {
    return mPreviewView ? mPreviewView->image().image : mOriginImage;
}
