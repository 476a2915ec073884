// The still of the camera mode: freezing the read-outs, the capture result, the square crop, the
// photo effects and the gallery import.
#include "tools/decibel/camera/DecibelCameraView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/media/PhotoPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tools/decibel/camera/CameraStillGeometry.h"
#include "tools/decibel/camera/CaptureSessionManager.h"
#include "tools/decibel/camera/ImageEditorView.h"
#include "tools/decibel/camera/SonoshotPhotoEffects.h"

using graphics::Rect;
using graphics::Size;

namespace {

// Effect buttons are tagged 100 plus their index, and applyFilter subtracts it back: the third
// effect's button has tag 102, index 2.
constexpr int kFilterButtonTagBase = 100;
// Tag set on the crop editor added for a gallery photo.
constexpr int kImageEditorTag = 1998;
// Point size of the effect names on the thumbnails.
constexpr double kFilterLabelFontSize = 12;

std::shared_ptr<DecibelCameraView> sharedView(DecibelCameraView& view) {
    return std::static_pointer_cast<DecibelCameraView>(view.shared_from_this());
}


// The composed photo's side from the dimension table; the photo is square.
Size photoSize() {
    double side = dimensInt("SONOSHOT_IMAGE_SIZE");
    return {side, side};
}

} // namespace

// Freezes the read-outs and copies the levels and page 0's time and date texts, the values
// composeInStyle stamps; a missing label gives an empty text.
void DecibelCameraView::captureStates() {
    mStopUpdateDecibel = true;
    mCapturedCurrentValue = mCurrentValue;
    mCapturedAverageValue = mAverageValue;
    mCapturedPeakValue = mPeakValue;
    mCapturedMaxValue = mMaxValue;
    mCapturedTimeString = mTimeLabel[0] ? mTimeLabel[0]->text() : std::string();
    mCapturedDateString = mDateLabel[0] ? mDateLabel[0]->text() : std::string();
    // The capture button stays disabled until returnToLive or onCaptureFinished enables it again.
    if (mCaptureButton)
        mCaptureButton->setEnabled(false);
}

void DecibelCameraView::captureImageFinished(const foundation::Notification* notification) {
    // A still that lands after the screen has ended reaches nothing.
    if (!notification || !mAlive)
        return;
    // A true object means the camera produced a still; false goes straight back to the live
    // picture.
    if (notification->object.boolValue()) {
        if (_hud)
            _hud->setLabelText("Saving image...");
        saveImageToPhotoAlbum();
    } else {
        returnToLive();
    }
}

// Undoes what captureStates did: the button works again, the read-outs move again and the overlay
// is removed.
void DecibelCameraView::returnToLive() {
    if (mCaptureButton)
        mCaptureButton->setEnabled(true);
    mStopUpdateDecibel = false;
    removeHUD();
}

// Crops the session's still to what the square window showed and shows it; without a still or a
// window the screen goes back to live.
void DecibelCameraView::saveImageToPhotoAlbum() {
    graphics::Image still = mCaptureSessionManager ? mCaptureSessionManager->stillImage() : graphics::Image();
    if (!still || !mScrollView) {
        returnToLive();
        return;
    }
    // The still is cut where the preview showed it: through the preview's own aspect fill.
    auto preview = mCaptureSessionManager->previewLayer();
    // The preview layer's frame counts only when it is a direct subview of this view; otherwise
    // the whole bounds stand for the preview.
    Rect previewFrame = preview && preview->superview().get() == this ? preview->frame() : bounds();
    Rect window = mScrollView->superview() ? mScrollView->superview()->convertRectToView(mScrollView->frame(), this)
                                           : mScrollView->frame();
    // The window is taken in this view's coordinates so it compares with the preview frame.
    Rect crop = CameraStillGeometry::squareCropRect(still.size(), previewFrame, window);
    showSquareStill(CS_Extensions::imageInRect2(still, crop));
    onCaptureFinished(true);
}

void DecibelCameraView::showSquareStill(const graphics::Image& square) {
    // Scaled to the photo size, kept as the unfiltered square that effects and composing start
    // from.
    mOriginImage = CS_Extensions::imageByScalingToSize(square, photoSize());
    // A still shown earlier is removed so only one preview view is ever on screen.
    if (mPreviewView)
        mPreviewView->removeFromSuperview();
    Rect window = mScrollView->superview() ? mScrollView->superview()->convertRectToView(mScrollView->frame(), this)
                                           : mScrollView->frame();
    mPreviewView = ui::View::create<ui::ImageView>(window);
    mPreviewView->setImage(ui::ResizableImage(mOriginImage));
    // Under the square window, so the frozen read-out pages stay on top of the still.
    insertSubviewBelowSubview(mPreviewView, mScrollView.get());
    // Kept above the new preview view so the button still takes taps.
    if (mCaptureButton)
        bringSubviewToFront(mCaptureButton.get());
}

void DecibelCameraView::onCaptureFinished(bool success) {
    if (!success) {
        returnToLive();
        return;
    }
    // The overlay is hidden before share mode, and the button is enabled again for sharing.
    hideHUD();
    changeToShareMode();
    if (mCaptureButton)
        mCaptureButton->setEnabled(true);
}

void DecibelCameraView::openFilter() {
    // Needs a square and its preview, and does nothing while a picker is already open.
    if (!mOriginImage || !mPreviewView || mFilterPreview)
        return;
    // A clear container: the dimmed backdrop closes the picker, the thumbnails above it choose.
    mFilterPreview = ui::View::create(bounds());
    auto backdrop = ui::View::create(bounds());
    backdrop->setBackgroundColor(graphics::Color::black(0.5));
    std::weak_ptr<DecibelCameraView> weak = sharedView(*this);
    backdrop->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto view = weak.lock())
            view->closeFilter();
    }));
    mFilterPreview->addSubview(backdrop);

    // The thumbnails tile the window in rows of three from the preview's top: with a 300×300
    // window and top 100, effect 4 (row 1, column 1) gets frame 100, 200, 100, 100.
    const double sw = mScrollView->frame().width(), sh = mScrollView->frame().height();
    const double top = mPreviewView->frame().y();
    // The nine thumbnails come from a third-size copy, not from the full square.
    const graphics::Image base = CS_Extensions::imageByScalingToSize(mOriginImage, {sw / 3, sh / 3});
    const graphics::Font labelFont("OstrichSans-Black", kFilterLabelFontSize);
    const auto& effects = sonoshotPhotoEffects();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // When an effect fails its thumbnail shows the plain copy.
        auto thumbnail = imageWithPhotoEffect(base, effects[i].filterName).value_or(base);
        Rect frame{sw / 3 * double(i % 3), top + sh / 3 * double(i / 3), sw / 3, sh / 3};
        auto button = ui::View::create<ui::Button>(frame);
        button->setBackgroundImage(ui::ResizableImage(thumbnail));
        button->setTag(kFilterButtonTagBase + int(i));
        // Every thumbnail calls applyFilter, which finds its effect from the tag.
        button->addTarget(sharedView(*this), &DecibelCameraView::applyFilter, ui::ControlEventTouchUpInside);

        auto label = ui::View::create<ui::Label>();
        label->setText(effects[i].label);
        label->setTextColor(graphics::Color::white());
        label->setBackgroundColor(graphics::Color::clear());
        label->setFont(labelFont);
        label->sizeToFit();
        Size text = label->frame().size;
        label->setFrame({2, 2, text.width, text.height});
        // The box adds a 2-point margin on each side of the name, plus the font's descender in
        // height.
        Size boxSize{text.width + 4, text.height + 4 + labelFont.descender()};
        // The box sits 5 points in from the thumbnail's bottom-right corner.
        auto box = ui::View::create({frame.width() - 5 - boxSize.width, frame.height() - 5 - boxSize.height,
                                     boxSize.width, boxSize.height});
        box->setBackgroundColor(graphics::Color::black(0.75));
        // The box takes no touches itself.
        box->setUserInteractionEnabled(false);
        box->addSubview(label);
        button->addSubview(box);
        mFilterPreview->addSubview(button);
    }
    addSubview(mFilterPreview);
}

void DecibelCameraView::closeFilter() {
    if (mFilterPreview)
        mFilterPreview->removeFromSuperview();
    mFilterPreview.reset();
}

void DecibelCameraView::applyFilter(ui::Control& button) {
    closeFilter();
    const auto& effects = sonoshotPhotoEffects();
    int index = button.tag() - kFilterButtonTagBase;
    // A tag outside the effects' range, or a missing square or preview, leaves the preview
    // unchanged.
    if (index < 0 || index >= int(effects.size()) || !mOriginImage || !mPreviewView)
        return;
    // Always from the unfiltered square, so effects never stack.
    auto result = imageWithPhotoEffect(mOriginImage, effects[std::size_t(index)].filterName);
    // A failed effect leaves the picture as it was.
    if (!result)
        return;
    // The result takes the square's scale so it is shown at the same size as the unfiltered
    // square.
    mPreviewView->setImage(ui::ResizableImage(result->withScale(mOriginImage.scale())));
}

void DecibelCameraView::openGallery() {
    // The click sounds only when interface sounds are wanted.
    if (interfaceSoundsWanted())
        playClickSound(1);
    navigationControllerWillShowViewController();
    media::PhotoPickerView::Texts texts;
    texts.title = foundation::localizedString("Photos");
    texts.cancel = foundation::localizedString("Cancel");
    texts.empty = foundation::localizedString("No photos");
    std::weak_ptr<DecibelCameraView> weak = sharedView(*this);
    media::PhotoPicker::pick(sharedView(*this), texts, [weak](const graphics::Image& photo) {
        auto view = weak.lock();
        // Nothing happens once the view is gone or its session has ended.
        if (!view || !view->mAlive)
            return;
        if (photo)
            view->imagePickerControllerDidFinishPickingMediaWithInfo(photo);
        else
            view->imagePickerControllerDidCancel();
    });
}

void DecibelCameraView::imagePickerControllerDidFinishPickingMediaWithInfo(const graphics::Image& originalImage) {
    if (!originalImage)
        return;
    // The read-outs freeze as the picked photo is shown, as they do for a camera still.
    captureStates();
    auto editor = ImageEditorView::initWithFrameAndImage(bounds(), originalImage);
    editor->setTag(kImageEditorTag);
    std::weak_ptr<DecibelCameraView> weak = sharedView(*this);
    editor->setImagePickedHandler([weak](const graphics::Image& square) {
        // The editor's square goes to imagePickedFromGallery only while the session is alive.
        if (auto view = weak.lock(); view && view->mAlive)
            view->imagePickedFromGallery(square);
    });
    // Giving up on the crop gives the user the live picture back, not a frozen screen.
    editor->setCancelHandler([weak] {
        if (auto view = weak.lock(); view && view->mAlive) {
            view->changeToCaptureMode();
            if (view->mCaptureButton)
                view->mCaptureButton->setEnabled(true);
        }
    });
    addSubview(editor);
}

void DecibelCameraView::imagePickerControllerDidCancel() {}

// The status bar is never shown by this application; nothing to hide while the picker is up.
void DecibelCameraView::navigationControllerWillShowViewController() {}

// The square from the editor is shown as it is, without the camera crop, then the screen moves to
// share mode.
void DecibelCameraView::imagePickedFromGallery(const graphics::Image& image) {
    if (!image || !mScrollView)
        return;
    showSquareStill(image);
    changeToShareMode();
}
