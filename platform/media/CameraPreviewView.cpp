#include "platform/media/CameraPreviewView.h"

#include "platform/graphics/Context.h"
#include "platform/media/CameraSession.h"

#include <algorithm>

namespace media {

CameraPreviewView::~CameraPreviewView() {
    if (auto session = mSession.lock())
        session->removeFrameObserver(mObserver);
}

std::shared_ptr<CameraPreviewView> CameraPreviewView::create(const std::shared_ptr<CameraSession>& session) {
    auto view = ui::View::create<CameraPreviewView>();
    view->setBackgroundColor(graphics::Color::black());
    view->setUserInteractionEnabled(false);
    view->mSession = session;
    if (session) {
        view->mPicture = session->latestFrame();
        std::weak_ptr<CameraPreviewView> weak = view;
        view->mObserver = session->addFrameObserver([weak](const graphics::Image& frame) {
            if (auto self = weak.lock()) {
                self->mPicture = frame;
                self->setNeedsDisplay();
            }
        });
    }
    return view;
}

graphics::Rect CameraPreviewView::aspectFillRect(graphics::Size picture, const graphics::Rect& bounds) {
    if (picture.width <= 0 || picture.height <= 0)
        return bounds;
    double scale = std::max(bounds.size.width / picture.width, bounds.size.height / picture.height);
    graphics::Size size{picture.width * scale, picture.height * scale};
    return {{bounds.origin.x + (bounds.size.width - size.width) / 2,
             bounds.origin.y + (bounds.size.height - size.height) / 2},
            size};
}

void CameraPreviewView::drawRect(graphics::Context& context, const graphics::Rect&) {
    if (!mPicture)
        return;
    context.saveState();
    context.clipToRect(bounds());
    context.drawImage(mPicture, aspectFillRect(mPicture.size(), bounds()));
    context.restoreState();
}

} // namespace media
