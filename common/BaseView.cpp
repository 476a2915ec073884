/*
 * Implements the shared base of tool views: it resets fields during two-phase construction, draws
 * a tiled or plain background image cached by name, finds tagged subviews to anchor popovers, and
 * rotates the view for portrait or landscape orientations. The background name is guarded by a
 * mutex and re-read on each draw. A setBackgroundFile from another thread therefore takes effect
 * at the next drawRect, which reloads the image only when the name has changed.
 */
#include "common/BaseView.h"

#include <numbers>

#include "common/CS_Extensions.h"
#include "common/NinePatchImageView.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Animation.h"

// Fields are cleared before initImages, so a subclass override sees no frame view, no layout view
// and the default background; clearing the file name also requests a redraw.
void BaseView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    mTile = 0;
    setBackgroundFile({});
    mFrameView.reset();
    mLayoutView.reset();
    initImages();
}

void BaseView::setTile(bool tile) {
    mTile = tile ? 1 : 0;
    setNeedsDisplay();
}

// Returns a copy taken under the lock, so the caller never holds a reference into a string that
// another thread may replace.
std::string BaseView::getBackgroundFile() const {
    std::lock_guard lock(mBackgroundFileLock);
    return mBackgroundFile;
}

void BaseView::setBackgroundFile(const std::string& name) {
    {
        std::lock_guard lock(mBackgroundFileLock);
        mBackgroundFile = name;
    }
    setNeedsDisplay();
}

void BaseView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    std::string name = getBackgroundFile();
    // An empty name chooses the default bundle image for the current tiling mode.
    if (name.empty())
        name = mTile ? "tile_canvas" : "background";
    // bundle-images: tile_canvas background
    // The background is redrawn under everything that changes in front of it; it is decoded once.
    if (name != mBackgroundImageName || !mBackgroundImage) {
        // A failed load leaves the cached image empty, so the load is tried again on the next
        // draw.
        mBackgroundImage = CS_Extensions::loadImageWithName(name);
        mBackgroundImageName = name;
    }
    const graphics::Image& image = mBackgroundImage;
    if (!image)
        return;
    if (mTile) {
        // The pattern starts at the view's origin whatever part is being redrawn.
        context.setFillColor(graphics::Color::pattern(image));
        context.fillRect(rect);
    } else {
        // Drawn at its own size from the top-left corner, without scaling to the bounds.
        context.drawImage(image, graphics::Point{0, 0});
    }
}

namespace {

// The first view below the given one that carries the tag; the view's own tag does not count.
std::shared_ptr<ui::View> taggedDescendant(ui::View& view, int tag) {
    for (const auto& sub : view.subviews())
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

} // namespace

graphics::Point BaseView::getIpadSettingAnchorPoint() {
    auto anchor = taggedDescendant(*this, ViewTagSettingAnchor);
    if (!anchor)
        return {0, 0};
    graphics::Rect f = anchor->frame();
    // The frame is in the parent's coordinates; a frame of {10, 20, 40, 30} gives (30, 50).
    return {f.midX(), f.maxY()};
}

graphics::Point BaseView::getInfoCenterPoint() {
    auto info = taggedDescendant(*this, ViewTagInfoButton);
    if (!info)
        return {0, 0};
    return info->frame().center();
}

void BaseView::turnToPortraitOrientation(int orientation, bool animated) {
    if (orientation != 1 && orientation != 2)
        return;
    if (animated) {
        ui::Animation::begin("rotate");
        ui::Animation::setDuration(0.5);
        ui::Animation::setBeginsFromCurrentState(true);
    }
    mViewOrientation = orientation;
    // Upside-down is a half turn; upright returns to identity, which undoes any earlier turn.
    setTransform(orientation == 2 ? graphics::AffineTransform::rotation(std::numbers::pi)
                                  : graphics::AffineTransform::identity());
    if (animated)
        ui::Animation::commit();
}

void BaseView::turnToLandscapeOrientation(int orientation, bool animated) {
    if (orientation != 3 && orientation != 4)
        return;
    if (animated) {
        ui::Animation::begin("rotate");
        ui::Animation::setDuration(0.5);
        ui::Animation::setBeginsFromCurrentState(true);
    }
    mViewOrientation = orientation;
    const graphics::Rect b = bounds();
    setTransform(
        graphics::AffineTransform::rotation(orientation == 3 ? std::numbers::pi / 2 : -std::numbers::pi / 2));
    // The transform leaves bounds unchanged, so swapping their halves centres the view in a window
    // of the opposite shape: bounds of 480×320 give centre (160, 240), the middle of a 320×480
    // window.
    setCenter({b.height() / 2, b.width() / 2});
    if (animated)
        ui::Animation::commit();
}
