#include "tools/compass/CompassView.h"

#include <algorithm>
#include <cmath>

#include "common/AngleText.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/GlobalInfo.h"
#include "common/HoleScreenView.h"
#include "common/LedLabel.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "tools/compass/CompassHeading.h"

using graphics::Color;
using graphics::Rect;

namespace {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

constexpr const char* kNotAvailable = "N/A";

std::shared_ptr<ui::Label> ledLabel(const graphics::Font& font, graphics::TextAlignment alignment) {
    auto label = makeLedLabel(font, kLedInk, alignment);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

} // namespace

CompassView::~CompassView() {
    if (mNoticeTimer)
        mNoticeTimer->invalidate();
    if (mHeadingManager)
        mHeadingManager->stopUpdatingHeading();
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
}

std::shared_ptr<CompassView> CompassView::self() {
    return std::static_pointer_cast<CompassView>(shared_from_this());
}

void CompassView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    initSubviews();
    std::weak_ptr<CompassView> weakSelf = self();
    mPickerClosedObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [weakSelf](const foundation::Notification&) {
            if (auto view = weakSelf.lock())
                view->updateSettingsChanged();
        });
    initLocationManager();
    relayoutSubviews();
}

void CompassView::initLocationManager() {
    updateHeadingAvailable();
    mHeadingManager = device::HeadingManager::create();
    if (!mHeadingManager->isHeadingAvailable()) {
        mHeadingManager.reset();
        // The notice comes once the screen is up.
        std::weak_ptr<CompassView> weakSelf = self();
        mNoticeTimer = foundation::RunLoop::main().callAfter(1.5, [weakSelf] {
            if (auto view = weakSelf.lock())
                view->showNotice(tr("Your device does not have this sensor!"));
        });
        return;
    }
    mHeadingManager->setDelegate(std::static_pointer_cast<device::HeadingManagerDelegate>(self()));
    mLocationManager = device::LocationManager::create();
    mLocationManager->setDelegate(std::static_pointer_cast<device::LocationManagerDelegate>(self()));
    mLocationManager->requestWhenInUseAuthorization();
    // Magnetic north is chosen for the user only once the place has been refused: a first run whose
    // question is still open keeps the user's choice.
    const auto status = mLocationManager->authorizationStatus();
    if (status == device::LocationAuthorization::Denied ||
        status == device::LocationAuthorization::Restricted)
        setSettingValue(kCompassHeadingType, CompassHeadingMagneticNorth);
    startRunning();
}

void CompassView::startRunning() {
    if (!mHeadingManager)
        return;
    const auto status = mLocationManager->authorizationStatus();
    if (status != device::LocationAuthorization::Denied &&
        status != device::LocationAuthorization::Restricted && gHeadingAvailable)
        mLocationManager->startUpdatingLocation();
    mHeadingManager->startUpdatingHeading();
    mRunning = true;
}

void CompassView::stopRunning() {
    // Paused (settings, background, another tool): no sensor is read while nobody looks.
    if (mHeadingManager)
        mHeadingManager->stopUpdatingHeading();
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
    mRunning = false;
}

void CompassView::updateSettingsChanged() {
    if (mRunning)
        startRunning();
    // The new north shows at once when a heading is known.
    if (mHeadingManager && mHeadingManager->heading())
        headingManagerDidUpdateHeading(*mHeadingManager, *mHeadingManager->heading());
}

void CompassView::headingManagerDidUpdateHeading(device::HeadingManager&, const device::Heading& heading) {
    mHeadingLost = false;
    const auto type = CompassHeadingType(settingValue(kCompassHeadingType));
    const double degrees = CompassHeading::chosenHeading(type, heading.magneticHeading, heading.trueHeading);
    if (degrees < 0) {
        mShownHeading.reset();
        mAngleLabel->setText(kNotAvailable);
        mNominalLabel->setText(kNotAvailable);
        return;
    }
    showHeading(AngleText::wholeHeading(degrees));
}

void CompassView::showHeading(int whole) {
    // A heading within the same whole degree changes nothing on screen and draws nothing.
    if (mShownHeading == whole)
        return;
    mShownHeading = whole;
    mAngleLabel->setText(std::to_string(whole));
    mNominalLabel->setText(tr(CompassHeading::sectorKey(whole)));
    // The face turns against the heading so that its north points north, the short way round.
    const double target = -whole * M_PI / 180;
    ui::Animation::animate(
        0.25, [&] { mFaceView->setTransform(graphics::AffineTransform::rotation(target)); }, {},
        ui::AnimationCurve::Linear, true);
}

void CompassView::headingManagerDidFailWithError(device::HeadingManager&,
                                                 const device::LocationError& error) {
    if (error.code != device::LocationErrorHeading)
        return;
    // Told once each time the heading is lost, and no stale heading stays on the read-out.
    mShownHeading.reset();
    mAngleLabel->setText(kNotAvailable);
    mNominalLabel->setText(kNotAvailable);
    if (!mHeadingLost)
        showNotice(tr("The heading could not be determined."));
    mHeadingLost = true;
}

void CompassView::locationManagerDidUpdateLocations(device::LocationManager&,
                                                    const std::vector<device::Location>& locations) {
    if (locations.empty())
        return;
    const device::Location& place = locations.back();
    mLatLabel->setText(AngleText::coordinate(place.coordinate.latitude, "\u00b0"));
    mLonLabel->setText(AngleText::coordinate(place.coordinate.longitude, "\u00b0"));
    if (mHeadingManager)
        mHeadingManager->setLocation(place);
}

void CompassView::locationManagerDidFailWithError(device::LocationManager& manager,
                                                  const device::LocationError& error) {
    const char* message = nullptr;
    switch (error.code) {
    case device::LocationErrorDenied:
        message = "Access to the location service was denied by the user.";
        break;
    case device::LocationErrorNetwork:
        message = "Your location could not be determined.\nThe network was unavailable or a network error "
                  "occurred.";
        break;
    case device::LocationErrorHeading:
        message = "The heading could not be determined.";
        break;
    default:
        return;
    }
    if (error.code == device::LocationErrorDenied || error.code == device::LocationErrorNetwork) {
        gHeadingAvailable = false;
        manager.stopUpdatingLocation();
        if (mHeadingManager)
            mHeadingManager->setLocation(std::nullopt);
    }
    showNotice(tr(message));
}

void CompassView::showNotice(const std::string& message) {
    // One notice at a time: a later one would only hide the first.
    if (mNotice.lock())
        return;
    auto alert = CustomAlertView::create(message, {tr("Close")}, alertHost());
    alert->show();
    mNotice = alert;
}

void CompassView::onMapsApp() {
    std::optional<double> latitude, longitude;
    if (mLocationManager && mLocationManager->lastLocation()) {
        latitude = mLocationManager->lastLocation()->coordinate.latitude;
        longitude = mLocationManager->lastLocation()->coordinate.longitude;
    }
    const auto link = CompassHeading::mapLink(latitude, longitude);
    if (!link) {
        // Without a place there is nothing to show on a map (and not the sea off Africa at 0, 0).
        showNotice(tr("The map opens once your location is known."));
        return;
    }
    ui::Application::shared().openURL(*link);
}

// --- the screen
// ---------------------------------------------------------------------------------------------

void CompassView::initSubviews() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);
    mLayoutView->addSubview(makeInfoButton());

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    mCompassContainer = ui::View::create();
    mCompassContainer->setBackgroundColor(std::nullopt);
    mFrameView->addSubview(mCompassContainer);
    mFaceView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("compass_face.png"));
    mRingView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("compass_ring.png"));
    mCompassContainer->addSubview(mFaceView);
    // The face turns by a fraction of a degree a frame, less than a device pixel at its rim: a step is
    // drawn once the rim has moved a whole pixel (the corners of its square, √2 as far), the last one
    // always. The round face turned a third of a pixel would only blur its edges by a few levels.
    mFaceView->setSmallestShownMove(std::sqrt(2.0) / std::max(1.0, ui::Screen::main().scale()));
    // Its picture is a disc filling its square (filtered, its edge reaches a pixel further): turned, it
    // repaints that disc's box, not the larger box of its turned square.
    mFaceView->setDrawnOvalMargin(2);
    mCompassContainer->addSubview(mRingView);
    mMapButton = ui::View::create<ui::Button>();
    Extensions::setBackgroundImage(*mMapButton, CS_Extensions::imageWithName("compass_button_map.png"));
    std::weak_ptr<CompassView> weakSelf = self();
    mMapButton->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (auto view = weakSelf.lock())
            view->onMapsApp();
    });
    mCompassContainer->addSubview(mMapButton);

    const char* marks[] = {"compass_base_heading.png", "compass_heading_arrow_dim.png",
                           "compass_heading_arrow_glow.png"};
    for (int i = 0; i < 3; ++i) {
        mHeadingMarks[i] = ui::ImageView::createWithImage(CS_Extensions::imageWithName(marks[i]));
        mHeadingMarks[i]->setUserInteractionEnabled(false);
        mFrameView->addSubview(mHeadingMarks[i]);
    }

    mCompassLedFrameView = ui::View::create<LedScreenView>();
    mLocationLedFrameView = ui::View::create<LedScreenView>();
    mFrameView->addSubview(mCompassLedFrameView);
    mFrameView->addSubview(mLocationLedFrameView);
    mAngleLabel = ledLabel(graphics::Font("MyLed-Digital", dimensInt("COMPASS_ANGLE_FONT_SIZE")),
                           graphics::TextAlignment::Right);
    mAngleLabel->setText(kNotAvailable);
    mUnitLabel = ledLabel(graphics::Font("EurostileLT-Demi", dimensInt("COMPASS_UNIT_FONT_SIZE")),
                          graphics::TextAlignment::Left);
    mUnitLabel->setText("\u00b0");
    // The names in letters: the LED faces spell them poorly.
    mNominalLabel = ledLabel(graphics::Font("EurostileLT-Demi", dimensInt("COMPASS_NOMINAL_FONT_SIZE")),
                             graphics::TextAlignment::Center);
    mNominalLabel->setText(kNotAvailable);
    for (const auto& label : {mAngleLabel, mUnitLabel, mNominalLabel})
        mCompassLedFrameView->addSubview(label);

    const graphics::Font nameFont("EurostileLT-Demi", dimensInt("COMPASS_LONG_LAT_NAME_FONT_SIZE"));
    const graphics::Font valueFont("EurostileLT-Demi", dimensInt("COMPASS_LONG_LAT_VALUE_FONT_SIZE"));
    mLatNameLabel = ledLabel(nameFont, graphics::TextAlignment::Right);
    mLatNameLabel->setText(tr("Latitude"));
    mLatNameLabel->setAlpha(0.6);
    mLonNameLabel = ledLabel(nameFont, graphics::TextAlignment::Right);
    mLonNameLabel->setText(tr("Longitude"));
    mLonNameLabel->setAlpha(0.6);
    mLatLabel = ledLabel(valueFont, graphics::TextAlignment::Right);
    mLatLabel->setText(kNotAvailable);
    mLonLabel = ledLabel(valueFont, graphics::TextAlignment::Right);
    mLonLabel->setText(kNotAvailable);
    for (const auto& label : {mLatNameLabel, mLatLabel, mLonNameLabel, mLonLabel})
        mLocationLedFrameView->addSubview(label);

    // The frame, the ring, the map button and the heading marks stay still while the face turns: they
    // are kept as pictures, and only the face and the read-outs are drawn as they change (the ring
    // and the button, drawn scaled, would otherwise be filtered again at every step of the face).
    keepStillPartsAsPictures({mFaceView, mCompassLedFrameView, mLocationLedFrameView});
}

void CompassView::layoutSubviews() {
    BaseView::layoutSubviews();
    if (!mFrameView)
        return;
    const double W = bounds().width(), H = bounds().height();
    mLayoutView->setFrame(bounds());
    mInfoButton->setFrame(stripButtonFrame(1, "button_info.png"));
    const double top = contentTop();
    mFrameView->setFrame(Rect(0, top, W, H - top));
    const auto insets = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const double left = insets[0], inTop = insets[1], bottom = insets[3];
    const Rect frame = mFrameView->bounds();

    const double small = CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png").size().height;
    const double ledWidth = std::floor((frame.width() - 3 * left) / 2);
    const double ledHeight = std::round(2.5 * small);
    mCompassLedFrameView->setFrame(Rect(left, inTop, ledWidth, ledHeight));
    mLocationLedFrameView->setFrame(Rect(2 * left + ledWidth, inTop, ledWidth, ledHeight));

    // The compass LED: the angle and its degree sign, the sector's name below.
    const double cl = 10, ct = 8;
    const graphics::Size angle = graphics::measureText("888", mAngleLabel->font());
    const graphics::Size unit = graphics::measureText("\u00b0", mUnitLabel->font());
    const double nameHeight = mNominalLabel->font().lineHeight();
    const double block = angle.height + nameHeight;
    const double y0 = std::max(ct, std::round((ledHeight - block) / 2));
    mAngleLabel->setFrame(
        Rect(std::round((ledWidth - angle.width - unit.width) / 2), y0, angle.width, angle.height));
    mUnitLabel->setFrame(Rect(mAngleLabel->frame().maxX() + 2, y0, unit.width, unit.height));
    mNominalLabel->setFrame(Rect(cl, mAngleLabel->frame().maxY(), ledWidth - 2 * cl, nameHeight));

    // The location LED: two names and two values, evenly spaced.
    const double nameLine = mLatNameLabel->font().lineHeight();
    const double valueLine = mLatLabel->font().lineHeight();
    const double gap = std::max(0.0, (ledHeight - 2 * ct - 2 * nameLine - 2 * valueLine) / 3);
    double y = ct + gap;
    for (const auto& [label, line] : {std::pair{mLatNameLabel, nameLine}, std::pair{mLatLabel, valueLine},
                                      std::pair{mLonNameLabel, nameLine}, std::pair{mLonLabel, valueLine}}) {
        label->setFrame(Rect(cl, y, ledWidth - 2 * cl, line));
        y += line + (label == mLatLabel ? gap : 0);
    }

    // The dial: a square as wide as the screen, centred between the LEDs and the frame's foot.
    const double scale = UIDeviceHardware::isSmallScreen() ? 0.9 : 1.0;
    const double side = std::min(W, frame.height() - ledHeight - inTop - bottom);
    const double centreY = (frame.height() + mCompassLedFrameView->frame().maxY() - bottom) / 2;
    mCompassContainer->setFrame(Rect(std::round((W - side) / 2), std::round(centreY - side / 2), side, side));
    mCompassContainer->setTransform(graphics::AffineTransform::scaling(scale, scale));
    // The dial's artwork is drawn for a phone; it grows with the screen, the ring at the edge.
    const graphics::Size ring = mRingView->image().image.size();
    const double fit = ring.width > 0 ? side * 0.94 / ring.width : 1.0;
    auto centre = [&](const std::shared_ptr<ui::View>& view, graphics::Size size) {
        view->setBounds(Rect(0, 0, size.width * fit, size.height * fit));
        view->setCenter({side / 2, side / 2});
    };
    centre(mFaceView, mFaceView->image().image.size());
    centre(mRingView, ring);
    const graphics::Size map = CS_Extensions::imageWithName("compass_button_map.png").size();
    centre(mMapButton, {map.width, map.height / 2});
    for (const auto& mark : mHeadingMarks) {
        const graphics::Size size = mark->image().image.size();
        mark->setFrame(Rect(std::round((frame.width() - size.width) / 2),
                            std::round(mCompassContainer->frame().minY() + side * 0.03 - size.height / 2),
                            size.width, size.height));
    }
}

std::vector<HelpBubble> CompassView::helpBubbles() {
    using B = HelpBubble;
    const Rect map = frameForHelp(*mMapButton);
    return {
        B::explaining(9981, tr("Tap for info & settings"), AnchorTop, 0.75f, frameForHelp(*mInfoButton)),
        B::pointingAt(9982, tr("Tap to view map"), AnchorTop, 0.5f,
                      {map.midX(), map.midY() + map.height() / 4}),
    };
}
