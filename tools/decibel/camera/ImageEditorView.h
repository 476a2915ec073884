#pragma once
// The crop editor of a photo picked from the gallery: the photo fills a square window in the middle
// of the screen, pans and zooms under a square frame, and "Choose" hands the square part of it to
// the camera mode, while "Cancel" closes the editor and gives the camera mode back its live picture.

#include "platform/graphics/Image.h"
#include "platform/ui/ScrollView.h"
#include "tools/decibel/camera/CameraStillGeometry.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
class ProgressOverlay;
} // namespace ui

class CropView;

class ImageEditorView : public ui::View, public ui::ScrollViewDelegate {
public:
    ~ImageEditorView() override;
    static std::shared_ptr<ImageEditorView> initWithFrameAndImage(const graphics::Rect& frame,
                                                                  const graphics::Image& photo);
    void initSubviews();

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) override {}

    void choose(ui::Control& sender);
    // Without a sender after a choice; with the Cancel button when the user gives up.
    void close(ui::Control* sender);
    // The square of the photo under the window, cut from what the scroll view showed when Choose
    // was tapped (read on the main thread before the cut starts).
    graphics::Image cropImage(graphics::Point offset, double zoom) const;
    void showHUD();
    void hideHUD();
    void transitionDidStop(const std::string& animationId, bool finished);

    // What the editor needs of the camera mode beneath it: the square crop (on the main thread),
    // and word that the user cancelled.
    void setImagePickedHandler(std::function<void(const graphics::Image&)> handler) {
        mImagePicked = std::move(handler);
    }
    void setCancelHandler(std::function<void()> handler) { mCancelled = std::move(handler); }

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return mScrollView; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return mImageView; }
    const std::shared_ptr<CropView>& cropView() const { return mCropView; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return mCancelButton; }
    const std::shared_ptr<ui::Button>& chooseButton() const { return mChooseButton; }
    const CameraStillGeometry::EditorGeometry& geometry() const { return mGeometry; }

private:
    std::shared_ptr<ImageEditorView> self();
    void finishChoice(const graphics::Image& square);

    graphics::Image mOriginalImage;
    std::shared_ptr<ui::ImageView> mImageView;
    std::shared_ptr<ui::ScrollView> mScrollView;
    std::shared_ptr<CropView> mCropView;

    std::shared_ptr<ui::Button> mCancelButton;
    std::shared_ptr<ui::Button> mChooseButton;
    std::shared_ptr<ui::ProgressOverlay> mHud;
    CameraStillGeometry::EditorGeometry mGeometry;
    std::function<void(const graphics::Image&)> mImagePicked;
    std::function<void()> mCancelled;
    bool mClosing = false;
};
