/*
 * Shows a named nine-patch image stretched over the view's bounds. Setting a name reads its cap
 * and content sizes at once. Drawing loads and cuts the image lazily, the first time that name is
 * drawn, and then reuses the pieces.
 */
#include "common/NinePatchImageView.h"

#include "platform/graphics/Context.h"

void NinePatchImageView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
}

void NinePatchImageView::setImageName(const std::string& name) {
    mImageName = name;
    // Both lists are cleared first, so a name whose image fails to load leaves them absent instead
    // of keeping the old image's values.
    mCapSizes.reset();
    mContentSizes.reset();
    graphics::Image image = CS_Extensions::loadImageWithName(name);
    if (image) {
        mCapSizes = CS_Extensions::getNinePatchCapSizes(image);
        mContentSizes = CS_Extensions::getNinePatchContentSizes(image);
    }
    setNeedsDisplay();
}

void NinePatchImageView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The stretched pieces depend on the bounds, so every layout pass asks for a redraw.
    setNeedsDisplay();
}

void NinePatchImageView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    ui::View::drawRect(context, rect);
    if (mImageName.empty())
        return;
    // Frames are redrawn whenever something in front of them changes: the image is decoded and cut
    // into its nine pieces once.
    if (!mPiecesReady || mPiecesName != mImageName) {
        const graphics::Image image = CS_Extensions::loadImageWithName(mImageName);
        mPieces = CS_Extensions::cutNinePatchPieces(image);
        // If the load fails, the ready flag stays false, so each later draw tries to load the
        // image again.
        mPiecesReady = static_cast<bool>(image);
        mPiecesName = mImageName;
    }
    if (mPiecesReady)
        CS_Extensions::drawNinePatchPieces(context, mPieces, bounds());
}
