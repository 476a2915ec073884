/*
 * Turns the location service's updates into a place name. start creates a manager and registers
 * the feed as its delegate. An update can start a reverse geocode, whose answer stores the
 * locality and calls the screen's callback. A refusal or network error from the service ends the
 * updates, and stop marks answers still in flight to be dropped.
 */
#include "tools/decibel/camera/CameraPlaceFeed.h"

std::shared_ptr<CameraPlaceFeed> CameraPlaceFeed::create(std::function<void()> onName) {
    return std::make_shared<CameraPlaceFeed>(std::move(onName));
}

void CameraPlaceFeed::start() {
    mLocationManager = device::LocationManager::create();
    mLocationManager->setDelegate(shared_from_this());
    mLocationManager->requestWhenInUseAuthorization();
    const auto status = mLocationManager->authorizationStatus();
    // Updates start when the status is undetermined or granted; any other status leaves them off.
    if (status == device::LocationAuthorization::NotDetermined ||
        status == device::LocationAuthorization::Always || status == device::LocationAuthorization::WhenInUse)
        mLocationManager->startUpdatingLocation();
}

void CameraPlaceFeed::stop() {
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
    mStopped = true;
}

void CameraPlaceFeed::locationManagerDidUpdateLocations(device::LocationManager&,
                                                        const std::vector<device::Location>& locations) {
    // Once a refusal or network error has stopped the service, later updates are ignored.
    if (locations.empty() || mLocationStopped)
        return;
    const device::Location& last = locations.back();
    // One request at a time, and a new one only once the device has really moved.
    if (mGeocodePending || !mPlaceThrottle.shouldGeocode(last.coordinate))
        return;
    // The request is marked pending and recorded in the throttle before it goes out, so updates
    // that arrive during it are dropped.
    mGeocodePending = true;
    mPlaceThrottle.didRequest(last.coordinate);
    // The callback holds only a weak link, so a released feed gets no answer. It captures the
    // geocoder, which keeps the geocoder alive as long as the callback.
    std::weak_ptr<CameraPlaceFeed> weakSelf = shared_from_this();
    auto geocoder = device::Geocoder::create();
    geocoder->reverseGeocodeLocation(last,
                                     [weakSelf, geocoder](const std::vector<device::Placemark>& marks,
                                                          const std::optional<device::GeocodeError>& error) {
                                         auto feed = weakSelf.lock();
                                         if (!feed || feed->mStopped)
                                             return;
                                         feed->mGeocodePending = false;
                                         if (error) {
                                             // Asked again at the next position, wherever it is.
                                             feed->mPlaceThrottle.reset();
                                             return;
                                         }
                                         // Each placemark overwrites the name and calls back, so
                                         // the last placemark's locality stays. An empty list
                                         // leaves the previous name and calls nothing.
                                         for (const auto& mark : marks) {
                                             feed->mLocationName = mark.locality;
                                             if (feed->mOnName)
                                                 feed->mOnName();
                                         }
                                     });
}

void CameraPlaceFeed::locationManagerDidFailWithError(device::LocationManager& manager,
                                                      const device::LocationError& error) {
    // Only these two errors stop the updates; any other error leaves them running.
    if (error.code == device::LocationErrorDenied || error.code == device::LocationErrorNetwork) {
        manager.stopUpdatingLocation();
        mLocationStopped = true;
    }
}
