#pragma once
// Where the device is: a location service that reports positions to one delegate, and a reverse
// geocoder that names the place of a position. The real backends are GeoClue (positions) and
// geocode-glib (names, over the network), with libgweather's city database naming the place when the
// network fails; a fixed place stands in where there is no GeoClue service or when the run asks for
// one (`--location LAT,LON`), and then the city database alone names it. Tests install their own
// backends.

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
// it, or the network that would find it failed.
enum LocationErrorCode { LocationErrorUnknown = 0, LocationErrorDenied = 1, LocationErrorNetwork = 2 };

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
    // A manager on the backend in force (see setBackendFactory).
    static std::shared_ptr<LocationManager> create();
    explicit LocationManager(std::unique_ptr<LocationBackend> backend);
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

    // What create() builds on; by default GeoClue where its service answers, else a fixed place.
    using BackendFactory = std::function<std::unique_ptr<LocationBackend>()>;
    static void setBackendFactory(BackendFactory factory);
    // A fixed place for every manager made from now on (the `--location` option); none restores the
    // default choice.
    static void setFixedLocation(std::optional<Coordinate> place);

private:
    std::unique_ptr<LocationBackend> mBackend;
    std::weak_ptr<LocationManagerDelegate> mDelegate;
    std::optional<Location> mLast;
    bool mUpdating = false;
    // Answers that arrive after stop or after the manager is gone are dropped.
    std::shared_ptr<int> mGeneration;
};

class Geocoder {
public:
    // A geocoder on the backend in force: the test's; the city database alone for a fixed place, so
    // that such runs never touch the network; else geocode-glib, then the city database.
    static std::shared_ptr<Geocoder> create();
    explicit Geocoder(std::shared_ptr<GeocoderBackend> backend) : mBackend(std::move(backend)) {}
    void reverseGeocodeLocation(const Location& location, GeocoderBackend::Completion completion);
    const GeocoderBackend& backend() const { return *mBackend; }

    using BackendFactory = std::function<std::shared_ptr<GeocoderBackend>()>;
    static void setBackendFactory(BackendFactory factory);

private:
    std::shared_ptr<GeocoderBackend> mBackend;
};

// Parses "LAT,LON" (degrees, latitude within ±90, longitude within ±180); none when malformed.
std::optional<Coordinate> parseCoordinate(const std::string& text);

} // namespace device
