#pragma once
// The camera mode's place: the device's position from the location service, named by reverse
// geocoding. Geocoding goes over the network, so one request runs at a time and a new one only once
// the device has really moved (PlaceThrottle); a failed one is asked again at the next position. A
// refused or unreachable location service stops the updates. Each name that arrives is told to the
// screen; nothing is told once the feed has stopped.

#include "platform/device/Location.h"
#include "tools/decibel/camera/CameraReadouts.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CameraPlaceFeed : public device::LocationManagerDelegate,
                        public std::enable_shared_from_this<CameraPlaceFeed> {
public:
    // onName is called on the main loop after each name (or its absence) that arrives.
    static std::shared_ptr<CameraPlaceFeed> create(std::function<void()> onName);
    explicit CameraPlaceFeed(std::function<void()> onName) : mOnName(std::move(onName)) {}

    // Asks for updates where the location service allows them.
    void start();
    // Stops the updates; answers still on their way are dropped.
    void stop();

    // The locality last named, nothing before the first name or after a place with none.
    const std::optional<std::string>& placeName() const { return mLocationName; }

    void locationManagerDidUpdateLocations(device::LocationManager& manager,
                                           const std::vector<device::Location>& locations) override;
    void locationManagerDidFailWithError(device::LocationManager& manager,
                                         const device::LocationError& error) override;

private:
    std::function<void()> mOnName;
    std::shared_ptr<device::LocationManager> mLocationManager;
    std::optional<std::string> mLocationName;
    // Where the place was last asked for, and whether an answer is awaited.
    PlaceThrottle mPlaceThrottle;
    bool mGeocodePending = false;
    bool mLocationStopped = false;
    bool mStopped = false;
};
