/*
 * Builds recessed screens in layers: a nine-patch bezel, a faint grey highlight inserted under it,
 * and for the dotted kinds a tiled background at the back. Whenever a subview is added,
 * didAddSubview restores the stacking: HoleScreenView lifts the highlight and bezel over the new
 * view, DotHoleScreenView then also pushes the dots to the back, and LedScreenView only pushes the
 * dots back. layoutSubviews refits the bezel to the bounds and the highlight and dots to
 * innerRect, which comes from the bezel's content insets, so the bezel must exist before the
 * others are sized.
 */
#include "common/HoleScreenView.h"

#include "platform/graphics/Color.h"
#include "common/NinePatchImageView.h"

namespace {

// bundle-images: led_screen_hole_ninepatch.png led_screen_hole_small_ninepatch.png tile_dot.png
constexpr const char* kDefaultBezel = "led_screen_hole_ninepatch.png";
constexpr const char* kDefaultTile = "tile_dot.png";

// The tile is repeated as a pattern colour; if the image does not load, the view stays with no
// fill.
std::shared_ptr<ui::View> makeDotBackground(const std::string& tileImage, const graphics::Rect& frame) {
    auto dots = ui::View::create(frame);
    const graphics::Image tile = CS_Extensions::imageWithName(tileImage);
    if (tile)
        dots->setBackgroundColor(graphics::Color::pattern(tile));
    dots->setUserInteractionEnabled(false);
    return dots;
}

// Keeps the origin and width and halves only the height: a 180 by 88 rect becomes 180 by 44 at the
// same top-left.
graphics::Rect upperHalf(graphics::Rect rect) {
    rect.size.height /= 2;
    return rect;
}

} // namespace

// HoleScreenView ----------------------------------------------------------------------------------

std::shared_ptr<HoleScreenView> HoleScreenView::createWithFrameImage(const graphics::Rect& frame,
                                                                     const std::string& frameImage) {
    // Two-step creation: the object is made, then the named init builds its layers.
    auto view = std::make_shared<HoleScreenView>();
    view->initWithFrameAndFrameImage(frame, frameImage);
    return view;
}

void HoleScreenView::initWithFrame(const graphics::Rect& frame) {
    initWithFrameAndFrameImage(frame, kDefaultBezel);
}

void HoleScreenView::initWithFrameAndFrameImage(const graphics::Rect& frame, const std::string& frameImage) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    setClipsToBounds(true);
    // The bezel is built first because innerRect reads its content insets.
    mFrameView = ui::View::create<NinePatchImageView>(bounds());
    mFrameView->setImageName(frameImage);
    mFrameView->setUserInteractionEnabled(false);
    // Adding the bezel hits the early return in didAddSubview, so nothing is restacked yet.
    addSubview(mFrameView);
    // Grey at alpha 0.1 over the top half of the inner rectangle gives the glass highlight.
    auto light = ui::View::create(upperHalf(innerRect()));
    light->setBackgroundColor(graphics::Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 0.1));
    light->setUserInteractionEnabled(false);
    insertSubviewBelowSubview(light, mFrameView.get());
    mLightEffectView = light;
}

CS_Extensions::SizeList HoleScreenView::getCapSizes() const {
    // Both the bezel view and its optional sizes must exist; otherwise an empty list is returned.
    return mFrameView && mFrameView->getCapSizes() ? *mFrameView->getCapSizes() : CS_Extensions::SizeList{};
}

CS_Extensions::SizeList HoleScreenView::getContentSizes() const {
    return mFrameView && mFrameView->getContentSizes() ? *mFrameView->getContentSizes()
                                                       : CS_Extensions::SizeList{};
}

graphics::Rect HoleScreenView::innerRect() const {
    const CS_Extensions::SizeList ci = getContentSizes();
    // ci[0] is the left inset and ci[1] the top; insets of 20 and 12 on a 200 by 100 bounds give a
    // 180 by 88 rect at (10, 6).
    return bounds().insetBy(ci[0] / 2, ci[1] / 2);
}

void HoleScreenView::didAddSubview(ui::View* subview) {
    ui::View::didAddSubview(subview);
    // The bezel itself triggers no restacking; any other view gets the highlight and then the
    // bezel raised over it, so the bezel ends frontmost.
    if (subview == mFrameView.get())
        return;
    if (mLightEffectView)
        bringSubviewToFront(mLightEffectView.get());
    if (mFrameView)
        bringSubviewToFront(mFrameView.get());
}

void HoleScreenView::layoutSubviews() {
    ui::View::layoutSubviews();
    mFrameView->setFrame(bounds());
    // The highlight follows innerRect, so it resizes with the bounds.
    if (mLightEffectView)
        mLightEffectView->setFrame(upperHalf(innerRect()));
}

void HoleScreenView::addSubviewBelowHoleFrame(const std::shared_ptr<ui::View>& view) {
    insertSubviewBelowSubview(view, mFrameView.get());
}

void HoleScreenView::turnOffLightEffect() {
    if (!mLightEffectView)
        return;
    mLightEffectView->removeFromSuperview();
    // Once reset, didAddSubview and layoutSubviews skip the highlight.
    mLightEffectView.reset();
}

// DotHoleScreenView -------------------------------------------------------------------------------

std::shared_ptr<DotHoleScreenView> DotHoleScreenView::createWithTileImage(const graphics::Rect& frame,
                                                                          const std::string& tileImage) {
    auto view = std::make_shared<DotHoleScreenView>();
    view->initWithFrameAndTileImage(frame, tileImage);
    return view;
}

void DotHoleScreenView::initWithFrame(const graphics::Rect& frame) {
    initWithFrameAndTileImage(frame, kDefaultTile);
}

void DotHoleScreenView::initWithFrameAndTileImage(const graphics::Rect& frame, const std::string& tileImage) {
    // The base init runs first so the bezel exists and innerRect is valid before the dots are
    // sized.
    HoleScreenView::initWithFrame(frame);
    mDotBackgroundView = makeDotBackground(tileImage, innerRect());
    // mDotBackgroundView is already set here, so the add is restacked by this class's
    // didAddSubview and the dots end at the back.
    addSubview(mDotBackgroundView);
}

void DotHoleScreenView::didAddSubview(ui::View* subview) {
    HoleScreenView::didAddSubview(subview);
    // After the base raises the highlight and bezel, the dots go to index 0, under all contents.
    if (subview != mFrameView.get() && mDotBackgroundView)
        sendSubviewToBack(mDotBackgroundView.get());
}

void DotHoleScreenView::layoutSubviews() {
    HoleScreenView::layoutSubviews();
    if (mDotBackgroundView)
        mDotBackgroundView->setFrame(innerRect());
}

void DotHoleScreenView::bringDotViewToFrontOfContents() {
    // Each is raised in turn, so the final order from the front is bezel, highlight, dots, then
    // the contents behind them.
    const ui::View* order[] = {mDotBackgroundView.get(), mLightEffectView.get(), mFrameView.get()};
    for (const ui::View* view : order)
        if (view)
            bringSubviewToFront(view);
}

// LedScreenView -----------------------------------------------------------------------------------

void LedScreenView::initWithFrame(const graphics::Rect& frame) {
    // Calls the frame-image init directly rather than DotHoleScreenView's, so the small bezel is
    // used with dots.
    initWithFrameAndFrameImage(frame, "led_screen_hole_small_ninepatch.png");
    mDotBackgroundView = makeDotBackground(kDefaultTile, innerRect());
    addSubview(mDotBackgroundView);
}

void LedScreenView::didAddSubview(ui::View* subview) {
    // Skips HoleScreenView::didAddSubview, so the highlight and bezel are not raised over new
    // contents; only the dots go to the back.
    ui::View::didAddSubview(subview);
    if (subview != mFrameView.get() && mDotBackgroundView)
        sendSubviewToBack(mDotBackgroundView.get());
}

void LedScreenView::layoutSubviews() {
    // The base refits the bezel and highlight; the dots then take the same innerRect.
    HoleScreenView::layoutSubviews();
    if (mDotBackgroundView)
        mDotBackgroundView->setFrame(innerRect());
}

void LedScreenView::turnOffDotBackground() {
    // Once reset, later adds and layouts skip the dots.
    if (!mDotBackgroundView)
        return;
    mDotBackgroundView->removeFromSuperview();
    mDotBackgroundView.reset();
}
