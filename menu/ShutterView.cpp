#include "menu/ShutterView.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/SoundEffects.h"

#include <cmath>
#include <numbers>

using graphics::AffineTransform;

namespace {
constexpr double kMoveDuration = 0.5;
// The blades' corners all meet in the middle, so near it their edges leave hairline gaps that no
// overlap closes. The cap lies under them and fills those gaps with the blades' own middle colour.
constexpr double kCentreCapSide = 24;
} // namespace

void ShutterView::initWithFrame(const graphics::Rect& rect) {
    ui::View::initWithFrame(rect);
    setUserInteractionEnabled(false);
    setBackgroundColor(graphics::Color::clear());
    setClipsToBounds(true);
    initInfo();
    initSubviews();
}

double ShutterView::bladeAngle(int k, bool open) {
    return (k * 60 - (open ? 60 : 0)) * std::numbers::pi / 180;
}

void ShutterView::initSubviews() {
    const graphics::Point c = bounds().center();
    const graphics::Image blade = CS_Extensions::loadImageWithName("menu_shutter_iris.png");
    const double h = blade.size().height;
    mCentreCap = ui::View::create<ui::View>(
        {c.x - kCentreCapSide / 2, c.y - kCentreCapSide / 2, kCentreCapSide, kCentreCapSide});
    mCentreCap->setBackgroundColor(graphics::Color::fromHex("282c30"));
    addSubview(mCentreCap);
    for (int k = 0; k < kBladeCount; ++k) {
        auto view = ui::ImageView::createWithImage(blade);
        // Each blade turns about its own top-left corner, which lies on a circle round the centre.
        view->setAnchorPoint({0, 0});
        const double a = k * std::numbers::pi / 3;
        view->setFrame({c.x + h * std::sin(a), c.y - h * std::cos(a), blade.size().width, h});
        view->setTransform(AffineTransform::rotation(bladeAngle(k, false)));
        mIrisViews[std::size_t(k)] = view;
        addSubview(view);
    }
    auto frame = ui::ImageView::createWithImage(CS_Extensions::loadImageWithName("menu_background.png"));
    frame->setCenter(c);
    addSubview(frame);
    mFakeRimView = ui::ImageView::createWithImage(CS_Extensions::loadImageWithName("menu_fake_rim.png"));
    mFakeRimView->setCenter(c);
    mFakeRimView->setHidden(true);
    addSubview(mFakeRimView);
    updateCentreCap();
}

void ShutterView::updateCentreCap() {
    mCentreCap->setHidden(!mRestsClosed || mIrisViews[0]->isHidden());
}

void ShutterView::showIrises() {
    for (auto& blade : mIrisViews)
        blade->setHidden(false);
    updateCentreCap();
}

void ShutterView::hideIrises() {
    for (auto& blade : mIrisViews)
        blade->setHidden(true);
    updateCentreCap();
}

void ShutterView::showFakeRim() {
    mFakeRimView->setHidden(false);
}

void ShutterView::hideFakeRim() {
    mFakeRimView->setHidden(true);
}

void ShutterView::openShutter() {
    move("shutterDidOpen", true);
}

void ShutterView::closeShutter() {
    move("shutterDidClose", false);
}

void ShutterView::move(const std::string& identifier, bool open) {
    if (interfaceSoundsWanted())
        playShutterSound();
    // A movement that interrupts another starts where the blades are seen, not where the one
    // before was headed, so the blades never jump.
    for (auto& blade : mIrisViews) {
        const AffineTransform shown = blade->presentationTransform();
        blade->removeAllAnimations();
        ui::Animation::performWithoutAnimation([&] { blade->setTransform(shown); });
    }
    // The cap goes as soon as the blades part and comes back only once they have closed all the way.
    mRestsClosed = false;
    updateCentreCap();
    std::weak_ptr<ShutterView> weak = std::static_pointer_cast<ShutterView>(shared_from_this());
    beginAnimation(identifier, kMoveDuration, std::dynamic_pointer_cast<AnimationStopDelegate>(superview()),
                   [weak, open](bool finished) {
                       auto self = weak.lock();
                       if (!self || open || !finished)
                           return;
                       self->mRestsClosed = true;
                       self->updateCentreCap();
                   });
    for (int k = 0; k < kBladeCount; ++k)
        mIrisViews[std::size_t(k)]->setTransform(AffineTransform::rotation(bladeAngle(k, open)));
    ui::Animation::commit();
}
