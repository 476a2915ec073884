#pragma once
// The live picture of a capture session, filling the view and cropped at the sides or at the top
// and bottom, never letter-boxed.

#include "platform/ui/View.h"

#include <memory>

namespace media {

class CameraSession;

class CameraPreviewView : public ui::View {
public:
    ~CameraPreviewView() override;
    static std::shared_ptr<CameraPreviewView> create(const std::shared_ptr<CameraSession>& session);

    // Where a picture of the given size is drawn in bounds of the given size: scaled by the larger
    // of the two ratios and centred. A still is cut through the same rectangle as the preview shows.
    static graphics::Rect aspectFillRect(graphics::Size picture, const graphics::Rect& bounds);

    // The picture now shown (the session's last one).
    const graphics::Image& picture() const { return mPicture; }
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // Black until the first picture, which then covers it all.
    void drawBackground(graphics::Context& context, const graphics::Rect& rect) override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    // Tells the session how many pixels the picture fills, so that the camera sends no more.
    void tellShownSize();

    std::weak_ptr<CameraSession> mSession;
    int mObserver = 0;
    graphics::Image mPicture;
};

} // namespace media
