/*
 * Draws a tool screen's background from a named image and keeps the view state that subclasses
 * build on. initWithFrame resets that state and then runs the subclass's initImages.
 */
#include "sources/Common/BaseView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "sources/Common/CS_Extensions.h"

void BaseView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    mTile = false;
    // Going through the setter also marks the view for redrawing.
    setBackgroundFile("");
    mFrameView.reset();
    mLayoutView.reset();
    initImages();
}

void BaseView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    std::string name = getBackgroundFile();
    if (name.empty())
        name = mTile ? "tile_canvas" : "background";
    graphics::Image image = CS_Extensions::loadImageWithName(name);
    if (!image)
        return;
    if (mTile) {
        // A pattern anchored at the view's origin, so that redrawing part of the view lines up.
        context.saveState();
        context.setFillColor(graphics::Color::pattern(image));
        context.fillRect(rect);
        context.restoreState();
    } else {
        // Drawn at the image's own size from the top left, whatever part of the view is being
        // redrawn.
        context.drawImage(image, graphics::Point{0, 0});
    }
}

graphics::Point BaseView::getIpadSettingAnchorPoint() {
    auto anchor = viewWithTag(ViewTagSettingAnchor);
    // The check against this skips a match on the view itself.
    if (!anchor || anchor.get() == this)
        return {0, 0};
    graphics::Rect f = anchor->frame();
    // The frame is in the coordinates of the anchor's superview.
    return {f.midX(), f.maxY()};
}

void BaseView::setTile(bool tile) {
    mTile = tile;
    setNeedsDisplay();
}

std::string BaseView::getBackgroundFile() const {
    std::lock_guard lock(mBackgroundFileMutex);
    return mBackgroundFile;
}

void BaseView::setBackgroundFile(const std::string& name) {
    {
        std::lock_guard lock(mBackgroundFileMutex);
        mBackgroundFile = name;
    }
    setNeedsDisplay();
}
