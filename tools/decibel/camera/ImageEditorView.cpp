/*
 * Builds a full-screen crop editor for a photo: a square scroll view, centred vertically, pans and
 * zooms an image view; a CropView covers the whole editor; Cancel and Choose sit across the top.
 * Choose reads the scroll view's offset and zoom on the main thread, turns them into a crop rect,
 * and cuts the photo either on a detached thread or at the main run loop's next turn. The cut
 * square comes back to finishChoice on the main run loop, which hands it to the picked handler and
 * closes. close slides the editor down and removes it when the animation stops; mClosing makes it
 * run once and blocks later choices.
 */
#include "tools/decibel/camera/ImageEditorView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "tools/decibel/camera/CropView.h"

#include <cmath>
#include <thread>

using graphics::Point;
using graphics::Rect;

namespace {
constexpr double kCloseDuration = 0.4;
constexpr const char* kCloseAnimation = "ImageEditorClose";
} // namespace

ImageEditorView::~ImageEditorView() = default;

std::shared_ptr<ImageEditorView> ImageEditorView::self() {
    // Needs a shared_ptr to already own the view, which create() in initWithFrameAndImage
    // arranges.
    return std::static_pointer_cast<ImageEditorView>(shared_from_this());
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithFrameAndImage(const Rect& frame,
                                                                        const graphics::Image& photo) {
    auto editor = ui::View::create<ImageEditorView>(frame);
    editor->setBackgroundColor(graphics::Color::black());
    // The photo must be stored before initSubviews, because the geometry is worked out from its
    // size.
    editor->mOriginalImage = photo;
    editor->initSubviews();
    return editor;
}

void ImageEditorView::initSubviews() {
    const double w = bounds().width(), h = bounds().height();
    mGeometry = CameraStillGeometry::editorGeometry(bounds().size, mOriginalImage.size());
    const double side = mGeometry.side;
    // Whole points: with h = 568 and side = 320 the window's top is at 124.
    const double y0 = std::trunc((h - side) / 2);

    mScrollView = ui::View::create<ui::ScrollView>({0, y0, side, side});
    mScrollView->setBackgroundColor(graphics::Color::clear());
    mScrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    mScrollView->setMinimumZoomScale(1);
    mScrollView->setMaximumZoomScale(mGeometry.maximumZoom);
    // The photo shows beyond the square too, dimmed by the overlay.
    mScrollView->setClipsToBounds(false);
    addSubview(mScrollView);

    // The image view is laid out at the geometry's imageSize, and zoom scale 1 shows it at that
    // size.
    mImageView = ui::View::create<ui::ImageView>({{0, 0}, mGeometry.imageSize});
    mImageView->setImage(ui::ResizableImage(mOriginalImage));
    mScrollView->addSubview(mImageView);
    mScrollView->setContentSize(mGeometry.imageSize);
    // Centres the photo in the window: an imageSize of 480 x 320 with side 320 gives an offset of
    // (80, 0).
    mScrollView->setContentOffset({std::trunc((mGeometry.imageSize.width - side) / 2),
                                   std::trunc((mGeometry.imageSize.height - side) / 2)});
    mScrollView->setZoomScale(1);

    // Added after the scroll view so that it draws over the photo. The buttons are added after it,
    // so they draw above it.
    mCropView = ui::View::create<CropView>(bounds());
    addSubview(mCropView);

    const double buttonHeight = dimensInt("SONOSHOT_SHARE_BUTTON_CANCEL_HEIGHT");
    const auto font = graphics::Font::systemFont(dimensInt("SONOSHOT_SHARE_BUTTON_CANCEL_FONT_SIZE"));
    auto makeButton = [&](const Rect& frame, const std::string& title) {
        auto button = ui::View::create<ui::Button>(frame);
        button->setTitle(foundation::localizedString(title));
        button->setTitleColor(graphics::Color::white());
        button->titleLabel()->setFont(font);
        addSubview(button);
        return button;
    };
    mCancelButton = makeButton({0, 0, w / 4, buttonHeight}, "Cancel");
    // The button keeps the handler, so the handler holds the editor weakly; the editor owns the
    // button.
    std::weak_ptr<ImageEditorView> weak = self();
    mCancelButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control& sender) {
        if (auto editor = weak.lock())
            editor->close(&sender);
    });
    mChooseButton = makeButton({w - w / 4, 0, w / 4, buttonHeight}, "Choose");
    mChooseButton->addTarget(self(), &ImageEditorView::choose, ui::ControlEventTouchUpInside);
}

std::shared_ptr<ui::View> ImageEditorView::viewForZoomingInScrollView(ui::ScrollView&) { return mImageView; }

void ImageEditorView::choose(ui::Control& sender) {
    // Stops repeated taps, and stops a choice once a close has begun.
    if (!sender.isEnabled() || mClosing)
        return;
    sender.setEnabled(false);
    mCancelButton->setEnabled(false);
    showHUD();
    // What the user sees now is what is cut: read here, before the work leaves the main thread.
    const Point offset = mScrollView->contentOffset();
    const double zoom = mScrollView->zoomScale();
    const Rect rect = CameraStillGeometry::editorCropRect(mGeometry, mOriginalImage.size(), bounds().width(),
                                                          offset, zoom);
    std::weak_ptr<ImageEditorView> weak = self();
    // The result always comes back on the main run loop. If the editor has gone by then, the
    // square is dropped.
    auto deliver = [weak](graphics::Image square) {
        foundation::RunLoop::main().post([weak, square] {
            if (auto editor = weak.lock())
                editor->finishChoice(square);
        });
    };
    // The lambda holds its own Image object and the rect, so the cut itself never reads the view.
    auto cut = [photo = mOriginalImage, rect, deliver] { deliver(CS_Extensions::imageInRect2(photo, rect)); };
    // A run on the virtual clock cuts at its next turn, so that it stays the same from run to run.
    if (foundation::RunLoop::main().clock().isVirtual())
        foundation::RunLoop::main().post(cut);
    else
        std::thread(cut).detach();
}

graphics::Image ImageEditorView::cropImage(Point offset, double zoom) const {
    return CS_Extensions::imageInRect2(
        mOriginalImage,
        CameraStillGeometry::editorCropRect(mGeometry, mOriginalImage.size(), bounds().width(), offset, zoom));
}

void ImageEditorView::finishChoice(const graphics::Image& square) {
    // A null square still hides the HUD and closes the editor, but the handler is not called.
    if (mImagePicked && square)
        mImagePicked(square);
    hideHUD();
    // With no sender, the cancel handler is not called after a choice.
    close(nullptr);
}

void ImageEditorView::showHUD() {
    mHud = ui::ProgressOverlay::showOn(self(), false);
    if (mHud)
        mHud->setLabelText(foundation::localizedString("Waiting..."));
}

void ImageEditorView::hideHUD() {
    if (mHud)
        mHud->hide(true);
    // Cleared even when showOn gave nothing, so the next showHUD starts fresh.
    mHud.reset();
}

void ImageEditorView::close(ui::Control* sender) {
    if (mClosing)
        return;
    mClosing = true;
    // A sender means Cancel was tapped, so Choose is disabled here. After a choice, choose has
    // already disabled both buttons.
    if (sender) {
        sender->setEnabled(false);
        mChooseButton->setEnabled(false);
    }
    // The user gave up: the camera mode goes live again.
    if (sender && mCancelled)
        mCancelled();
    std::weak_ptr<ImageEditorView> weak = self();
    ui::Animation::begin(kCloseAnimation);
    ui::Animation::setDuration(kCloseDuration);
    ui::Animation::setDidStopHandler([weak](const std::string& name, bool finished) {
        if (auto editor = weak.lock())
            editor->transitionDidStop(name, finished);
    });
    // The frame ends at y = its own height, whatever its start: a frame of height 568 ends at y =
    // 568.
    Rect frame = this->frame();
    frame.origin.y = frame.height();
    setFrame(frame);
    ui::Animation::commit();
}

// Both arguments are ignored, so the editor is removed whether or not the animation finished.
void ImageEditorView::transitionDidStop(const std::string&, bool) { removeFromSuperview(); }
