#pragma once
// Where the device is: a location service that reports positions to one delegate, and a reverse
// geocoder that names the place of a position. The real backends are GeoClue (positions) and
// geocode-glib (names, over the network), with libgweather's city database naming the place when the
// network fails; a fixed place stands in where there is no GeoClue service or when the run asks for
// one (`--location LAT,LON[,ALT]`), and then the city database alone names it. Both are facilities
// (foundation::Facility): front ends and tests choose their backends through locationFacility() and
// geocoderFacility().

#include "platform/foundation/Facility.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct Location {
    Coordinate coordinate;
    double accuracy = 0; // metres, 0 when unknown
    // Metres above sea level, valid only while the vertical accuracy is not negative.
    double altitude = 0;
    double verticalAccuracy = -1; // metres
};

// The distance between two places on the Earth's surface, metres.
double distanceBetween(const Coordinate& a, const Coordinate& b);

// Whether the user lets the application know its place.
enum class LocationAuthorization {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Always = 3,
    WhenInUse = 4,
};

// Error codes of the location service: the place is not known yet (updates go on), the user refused
// it, the network that would find it failed, or the heading cannot be found (HeadingManager).
enum LocationErrorCode {
    LocationErrorUnknown = 0,
    LocationErrorDenied = 1,
    LocationErrorNetwork = 2,
    LocationErrorHeading = 3,
};

struct LocationError {
    int code = LocationErrorUnknown;
    std::string message;
};

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {
        (void)manager, (void)locations;
    }
    virtual void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) {
        (void)manager, (void)error;
    }
};

// Where positions come from. Callbacks run on the main run loop.
class LocationBackend {
public:
    using UpdateHandler = std::function<void(const Location&)>;
    using ErrorHandler = std::function<void(const LocationError&)>;
    virtual ~LocationBackend() = default;
    virtual LocationAuthorization authorization() const { return LocationAuthorization::WhenInUse; }
    // Starts reporting; the handlers stay in force until stop.
    virtual void start(UpdateHandler onUpdate, ErrorHandler onError) = 0;
    virtual void stop() = 0;
    // A name for the diagnostics ("GeoClue", "fixed place", ...).
    virtual std::string name() const = 0;
};

// A place mark of a reverse geocoding; the locality may be unknown.
struct Placemark {
    std::optional<std::string> locality;
};

struct GeocodeError {
    int code = 0;
    std::string message;
};

// Names a position. An answer arrives on the main run loop, at most once per request.
class GeocoderBackend {
public:
    using Completion = std::function<void(const std::vector<Placemark>&, const std::optional<GeocodeError>&)>;
    virtual ~GeocoderBackend() = default;
    virtual void reverseGeocodeLocation(const Location& location, Completion completion) = 0;
    virtual std::string name() const = 0;
};

// Asks the first backend, and the second when the first fails. Named after the first; it says once on
// standard error when the second one answers.
class FallbackGeocoderBackend : public GeocoderBackend {
public:
    FallbackGeocoderBackend(std::shared_ptr<GeocoderBackend> first, std::shared_ptr<GeocoderBackend> second)
        : mFirst(std::move(first)), mSecond(std::move(second)) {}
    void reverseGeocodeLocation(const Location& location, Completion completion) override;
    std::string name() const override { return mFirst->name(); }

private:
    std::shared_ptr<GeocoderBackend> mFirst, mSecond;
    // Answers that come back after this backend is gone are dropped.
    std::shared_ptr<int> mToken = std::make_shared<int>(0);
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    // A manager on the backend in force (locationFacility()); without one, a backend that reports
    // "no location service".
    static std::shared_ptr<LocationManager> create();
    explicit LocationManager(std::shared_ptr<LocationBackend> backend);
    ~LocationManager();

    void setDelegate(const std::weak_ptr<LocationManagerDelegate>& delegate) { mDelegate = delegate; }
    LocationAuthorization authorizationStatus() const;
    // The system asks the user on first use; the backend's own answer stands here.
    void requestWhenInUseAuthorization() {}
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return mUpdating; }
    const std::optional<Location>& lastLocation() const { return mLast; }
    const LocationBackend& backend() const { return *mBackend; }

private:
    std::shared_ptr<LocationBackend> mBackend;
    std::weak_ptr<LocationManagerDelegate> mDelegate;
    std::optional<Location> mLast;
    bool mUpdating = false;
    // Answers that arrive after stop or after the manager is gone are dropped.
    std::shared_ptr<int> mGeneration;
};

class Geocoder {
public:
    // A geocoder on the backend in force (geocoderFacility()).
    static std::shared_ptr<Geocoder> create();
    explicit Geocoder(std::shared_ptr<GeocoderBackend> backend) : mBackend(std::move(backend)) {}
    void reverseGeocodeLocation(const Location& location, GeocoderBackend::Completion completion);
    const GeocoderBackend& backend() const { return *mBackend; }

private:
    std::shared_ptr<GeocoderBackend> mBackend;
};

// Where positions come from: GeoClue by default. Each manager takes a backend of its own.
foundation::Facility<LocationBackend>& locationFacility();
// Where place names come from: geocode-glib by default, then the city database when it fails.
foundation::Facility<GeocoderBackend>& geocoderFacility();

// A place that never moves; without one, every start fails with "no location service".
std::shared_ptr<LocationBackend> makeFixedLocationBackend(std::optional<Location> place);
// The `--location` place for every manager made from now on, named from the city database alone so
// that such runs never touch the network; undone by foundation::resetSharedInstances().
void chooseFixedLocation(const Location& place);

// Parses "LAT,LON" (degrees, latitude within ±90, longitude within ±180); none when malformed.
std::optional<Coordinate> parseCoordinate(const std::string& text);
// Parses "LAT,LON" or "LAT,LON,ALT" (the altitude in metres, from the deepest trench to 100 km up);
// a place given so is exact: accuracy 0, and vertical accuracy 0 with an altitude, else unknown.
std::optional<Location> parsePlace(const std::string& text);

} // namespace device
