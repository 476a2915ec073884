/*
 * Shows a camera session's latest picture, scaled to fill the view and clipped to its bounds. The
 * view holds the session weakly and registers a frame observer that holds the view weakly, so
 * neither keeps the other alive. On layout and on moving to a window, the view reports its size in
 * screen pixels to the session.
 */
#include "platform/media/CameraPreviewView.h"

#include "platform/graphics/Context.h"
#include "platform/media/CameraSession.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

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
        // Starts from the session's last picture, so a view made while the camera runs shows
        // something at once.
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
    // For a 640 x 480 picture in 100 x 100 bounds, the scale is max(0.156, 0.208) = 0.208. That
    // gives 133.3 x 100 placed at x = -16.7, with the excess split evenly between both sides.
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
    // The filled rectangle reaches past the bounds, so drawing is clipped to them.
    context.clipToRect(bounds());
    context.drawImage(mPicture, aspectFillRect(mPicture.size(), bounds()));
    context.restoreState();
}

void CameraPreviewView::drawBackground(graphics::Context& context, const graphics::Rect& rect) {
    if (!mPicture)
        ui::View::drawBackground(context, rect);
}

void CameraPreviewView::layoutSubviews() {
    ui::View::layoutSubviews();
    tellShownSize();
}

void CameraPreviewView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    tellShownSize();
}

void CameraPreviewView::tellShownSize() {
    auto session = mSession.lock();
    if (!session)
        return;
    const ui::Window* shownIn = window();
    // Without a window the scale is 0, so the session is told 0 x 0, which means the size is not
    // known.
    const double scale = shownIn ? shownIn->screen().scale() : 0;
    session->setPreviewPixelSize(int(std::lround(bounds().width() * scale)),
                                 int(std::lround(bounds().height() * scale)));
}

} // namespace media
