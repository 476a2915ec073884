/*
 * Builds the shared screen of the place-following dial tools, lays it out and drives the location
 * service for them. buildPlaceScreen creates the clipped layout view holding the info button, the
 * locality label and the nine-patch plate. layoutPlaceScreen frames those members, so it must run
 * after them, and returns the plate's content sizes that callers pass on as insets. The location
 * manager has this view as its delegate and is stopped for the background or a pause and started
 * again on return. nameLocality writes the geocoder's locality onto the label.
 */
#include "common/PlaceToolView.h"

#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/NinePatchImageView.h"
#include "common/UIDeviceHardware.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using graphics::Rect;

PlaceToolView::~PlaceToolView() {
    // The check covers a view whose initLocationManager never ran.
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
}

void PlaceToolView::buildPlaceScreen() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);
    mLayoutView->addSubview(makeInfoButton());

    mLocationLabel = ui::View::create<ui::Label>();
    mLocationLabel->setFont(
        graphics::Font("EurostileLT", dimensInt("DECIBEL_SOUND_LEVEL_REFERENCE_FONT_SIZE")));
    mLocationLabel->setBackgroundColor(std::nullopt);
    // Light on the dark canvas of the tools.
    mLocationLabel->setTextColor(graphics::Color::white(0.88));
    mLocationLabel->setAdjustsFontSizeToFitWidth(true);
    mLayoutView->addSubview(mLocationLabel);
    // Put behind the info button, which was added before it.
    mLayoutView->sendSubviewToBack(mLocationLabel.get());

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);
}

CS_Extensions::SizeList PlaceToolView::layoutPlaceScreen() {
    const double W = bounds().width(), H = bounds().height();
    mLayoutView->setFrame(bounds());
    const Rect info = stripButtonFrame(1, "button_info.png");
    mInfoButton->setFrame(info);
    const double v = dimensFloat("GENERAL_BUTTON_VMARGIN");
    const double left = dimensFloat("DECIBEL_SOUND_LEVEL_LABEL_LEFT_MARGIN");
    // The label runs from the left margin to the info button's left edge and is as tall as the
    // button; e.g. left 10 and info.x() 280 give a width of 270.
    mLocationLabel->setFrame(Rect(left, v, info.x() - left, info.height()));
    // The plate starts below the button row, with margin v above and below it; e.g. a button 44
    // high and v 8 give top 60, and the plate fills the remaining H - 60.
    const double top = info.height() + 2 * v;
    mFrameView->setFrame(Rect(0, top, W, H - top));
    // Without content sizes the caller gets an empty list.
    return mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
}

void PlaceToolView::placeDialContainer(ui::View& container, double readoutsBottom, double bottomInset) {
    const double W = bounds().width();
    const double panelHeight = mFrameView->bounds().height();
    // Cleared first so the frame is set on the unscaled square; the small-screen shrink is applied
    // only after that.
    container.setTransform(graphics::AffineTransform());
    // Centres the square between the read-outs' bottom and the plate height less the inset; e.g.
    // panel 400, readoutsBottom 100, inset 20 and W 320 give a centre at 240 and a top at 80.
    container.setFrame(Rect(0, (panelHeight + readoutsBottom - bottomInset) / 2 - W / 2, W, W));
    for (const auto& view : container.subviews())
        view->setCenter(graphics::Point{W / 2, W / 2});
    if (UIDeviceHardware::isSmallScreen())
        container.setTransform(graphics::AffineTransform::scaling(0.9, 0.9));
}

double PlaceToolView::readoutHeight() {
    // E.g. a bezel 30 high gives a read-out 75 high.
    return 2.5 * CS_Extensions::imageWithName("led_screen_hole_small_ninepatch.png").size().height;
}

void PlaceToolView::initLocationManager() {
    mLocationManager = device::LocationManager::create();
    // shared_from_this requires that a shared_ptr already owns this view when this runs; the two
    // casts turn that pointer into the delegate base.
    mLocationManager->setDelegate(std::static_pointer_cast<device::LocationManagerDelegate>(
        std::static_pointer_cast<PlaceToolView>(shared_from_this())));
    mLocationManager->requestWhenInUseAuthorization();
    // The status is read right after the request. Undetermined, always or in-use access starts the
    // updates; any other status leaves them off.
    const auto status = mLocationManager->authorizationStatus();
    if (status == device::LocationAuthorization::NotDetermined ||
        status == device::LocationAuthorization::Always || status == device::LocationAuthorization::WhenInUse)
        mLocationManager->startUpdatingLocation();
}

void PlaceToolView::applicationDidEnterBackground() {
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
}

void PlaceToolView::applicationWillEnterForeground() {
    if (mLocationManager)
        mLocationManager->startUpdatingLocation();
}

void PlaceToolView::locationManagerDidFailWithError(device::LocationManager& manager,
                                                    const device::LocationError& error) {
    const char* message = nullptr;
    if (error.code == device::LocationErrorDenied)
        message = "Access to the location service was denied by the user.";
    else if (error.code == device::LocationErrorNetwork)
        message = "Your location could not be determined.\nThe network was unavailable or a network error "
                  "occurred.";
    // Other errors pass; the updates go on.
    if (!message)
        return;
    // Only a denial or a network failure stops the updates and shows one box with a Close button.
    manager.stopUpdatingLocation();
    CustomAlertView::create(foundation::localizedString(message), {foundation::localizedString("Close")})
        ->show();
}

void PlaceToolView::nameLocality(const device::Location& location) {
    // mGeocoder keeps the geocoder alive after this call returns; each call replaces the previous
    // one.
    mGeocoder = device::Geocoder::create();
    // The callback holds the label weakly, so it does not keep the label alive and does nothing
    // once the label is gone.
    std::weak_ptr<ui::Label> label = mLocationLabel;
    mGeocoder->reverseGeocodeLocation(location, [label](const std::vector<device::Placemark>& marks,
                                                        const std::optional<device::GeocodeError>& error) {
        auto shown = label.lock();
        if (!shown || error)
            return;
        // Each placemark that has a locality overwrites the text, so the last one stays shown.
        for (const auto& mark : marks)
            if (mark.locality)
                shown->setText(foundation::localizedString(*mark.locality));
    });
}
