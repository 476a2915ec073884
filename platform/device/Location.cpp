/*
 * Implements the location and place-name side: a fixed-place backend, the two facilities with
 * their default makers, the great-circle distance, the parsers for the `--location` text, the
 * manager that relays backend callbacks to its delegate, and the fallback geocoder.
 * LocationManager::create and Geocoder::create take whatever backend each facility makes, falling
 * back to a "no location service" place or the city database, and print a line on standard error
 * for any backend other than GeoClue or geocode-glib. Callbacks hold weak tokens, so answers that
 * arrive after stop or after their owner is destroyed are dropped.
 */
#include "platform/device/Location.h"

#include "platform/device/CityDatabaseGeocoder.h"
#include "platform/device/GeoClueLocation.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace device {

namespace {

// A place that never moves: the `--location` option's, or where there is no location service.
class FixedLocationBackend : public LocationBackend {
public:
    explicit FixedLocationBackend(std::optional<Location> place) : mPlace(place) {}
    void start(UpdateHandler onUpdate, ErrorHandler onError) override {
        // Each start makes a fresh token. Stop, or a second start, drops the old token, so a post
        // already queued finds its weak pointer expired and calls neither handler.
        auto token = mToken = std::make_shared<int>(0);
        std::weak_ptr<int> weak = token;
        const auto place = mPlace;
        // The handlers are posted rather than called at once, so they run on the main run loop
        // after start has returned.
        foundation::RunLoop::main().post([weak, place, onUpdate, onError] {
            if (weak.expired())
                return;
            // With a place, each start gives exactly one update. Without one, it gives one error
            // with code LocationErrorNetwork.
            if (place)
                onUpdate(*place);
            else
                onError(LocationError{LocationErrorNetwork, "no location service"});
        });
    }
    void stop() override { mToken.reset(); }
    std::string name() const override { return mPlace ? "a fixed place" : "no location service"; }

private:
    std::optional<Location> mPlace;
    std::shared_ptr<int> mToken;
};

// Says on standard error which stand-in serves, once per kind of message.
void tellBackendOnce(const std::string& message) {
    // The set lives for the whole process, and insert's second is false for a message already
    // told, so later managers stay quiet.
    static std::set<std::string> told;
    if (told.insert(message).second)
        std::fprintf(stderr, "metrova: %s\n", message.c_str());
}

foundation::Facility<LocationBackend> gLocation{[] { return std::make_shared<GeoClueLocationBackend>(); }};
foundation::Facility<GeocoderBackend> gGeocoder{[] {
    return std::make_shared<FallbackGeocoderBackend>(std::make_shared<GeocodeGlibBackend>(),
                                                     std::make_shared<CityDatabaseGeocoderBackend>());
}};

} // namespace

double distanceBetween(const Coordinate& a, const Coordinate& b) {
    constexpr double kEarthRadius = 6371000.0;
    const double rad = M_PI / 180;
    const double dLat = (b.latitude - a.latitude) * rad, dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

std::optional<Coordinate> parseCoordinate(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double lat = std::strtod(s, &end);
    if (end == s || *end != ',')
        return std::nullopt;
    const char* rest = end + 1;
    const double lon = std::strtod(rest, &end);
    if (end == rest || *end != '\0' || !std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 ||
        std::fabs(lon) > 180)
        return std::nullopt;
    return Coordinate{lat, lon};
}

std::optional<Location> parsePlace(const std::string& text) {
    // This finds the second comma by searching past the first. With no comma at all, npos + 1
    // wraps to 0, the search finds nothing, and parseCoordinate rejects the whole text. For
    // "52.5,13.4,34" comma is 9, so the coordinate is parsed from "52.5,13.4".
    const auto comma = text.find(',', text.find(',') + 1);
    const auto coordinate = parseCoordinate(text.substr(0, comma));
    if (!coordinate)
        return std::nullopt;
    // The vertical accuracy keeps its default of -1, so the altitude counts as unknown unless one
    // is given.
    Location place{*coordinate, 0};
    if (comma == std::string::npos)
        return place;
    const char* s = text.c_str() + comma + 1;
    char* end = nullptr;
    const double altitude = std::strtod(s, &end);
    // The altitude must end the text, so a fourth field fails: in "52.5,13.4,34,1", strtod stops
    // at the comma.
    if (end == s || *end != '\0' || !std::isfinite(altitude) || altitude < -11000 || altitude > 100000)
        return std::nullopt;
    place.altitude = altitude;
    place.verticalAccuracy = 0;
    return place;
}

foundation::Facility<LocationBackend>& locationFacility() { return gLocation; }
foundation::Facility<GeocoderBackend>& geocoderFacility() { return gGeocoder; }

std::shared_ptr<LocationBackend> makeFixedLocationBackend(std::optional<Location> place) {
    return std::make_shared<FixedLocationBackend>(place);
}

void chooseFixedLocation(const Location& place) {
    // Both facilities change together, so runs with a fixed place never ask geocode-glib for a
    // name.
    gLocation.choose([place] { return makeFixedLocationBackend(place); });
    gGeocoder.choose([] { return std::make_shared<CityDatabaseGeocoderBackend>(); });
}

// --- location manager ---------------------------------------------------------------------------------

std::shared_ptr<LocationManager> LocationManager::create() {
    auto backend = gLocation.make();
    if (!backend)
        backend = makeFixedLocationBackend(std::nullopt);
    if (backend->name() != "GeoClue")
        tellBackendOnce("location from " + backend->name());
    return std::make_shared<LocationManager>(std::move(backend));
}

LocationManager::LocationManager(std::shared_ptr<LocationBackend> backend) : mBackend(std::move(backend)) {
    if (!mBackend)
        mBackend = makeFixedLocationBackend(std::nullopt);
}

LocationManager::~LocationManager() {
    if (mUpdating)
        mBackend->stop();
}

LocationAuthorization LocationManager::authorizationStatus() const { return mBackend->authorization(); }

void LocationManager::startUpdatingLocation() {
    if (mUpdating)
        return;
    mUpdating = true;
    // Each start makes a new generation and stop resets it. A callback still queued from an
    // earlier start then sees an expired generation, even after a restart.
    mGeneration = std::make_shared<int>(0);
    std::weak_ptr<int> generation = mGeneration;
    // weak_from_this is empty unless the manager is owned by a shared_ptr, as create arranges. For
    // a manager not owned that way, every callback is dropped.
    std::weak_ptr<LocationManager> weakSelf = weak_from_this();
    mBackend->start(
        [generation, weakSelf](const Location& location) {
            auto self = weakSelf.lock();
            if (!self || generation.expired())
                return;
            // The last location is kept even when no delegate is set.
            self->mLast = location;
            if (auto delegate = self->mDelegate.lock())
                delegate->locationManagerDidUpdateLocations(*self, {location});
        },
        [generation, weakSelf](const LocationError& error) {
            auto self = weakSelf.lock();
            if (!self || generation.expired())
                return;
            if (auto delegate = self->mDelegate.lock())
                delegate->locationManagerDidFailWithError(*self, error);
        });
}

void LocationManager::stopUpdatingLocation() {
    if (!mUpdating)
        return;
    mUpdating = false;
    // The generation is reset before the backend stops, so anything the backend delivers during
    // stop is dropped.
    mGeneration.reset();
    mBackend->stop();
}

// --- geocoder ------------------------------------------------------------------------------------------

void FallbackGeocoderBackend::reverseGeocodeLocation(const Location& location, Completion completion) {
    // The shared_ptr copies keep both backends alive while an answer is pending. The weak token
    // only tells whether this fallback still exists.
    std::weak_ptr<int> alive = mToken;
    auto first = mFirst, second = mSecond;
    mFirst->reverseGeocodeLocation(location, [alive, first, second, location, completion](
                                                 const std::vector<Placemark>& marks, const std::optional<GeocodeError>& error) {
        if (alive.expired())
            return;
        if (!error) {
            // A success passes straight through, even one with no place marks.
            completion(marks, error);
            return;
        }
        // Once for the run, whatever the later failures say.
        static std::once_flag told;
        std::call_once(told, [&] {
            std::fprintf(stderr, "metrova: no place name from %s (%s); place names from %s\n", first->name().c_str(),
                         error->message.c_str(), second->name().c_str());
        });
        // The second backend's answer, error or not, goes straight to the caller's completion.
        second->reverseGeocodeLocation(location, completion);
    });
}

std::shared_ptr<Geocoder> Geocoder::create() {
    auto backend = gGeocoder.make();
    if (!backend)
        backend = std::make_shared<CityDatabaseGeocoderBackend>();
    if (backend->name() != "geocode-glib")
        tellBackendOnce("place names from " + backend->name());
    return std::make_shared<Geocoder>(std::move(backend));
}

void Geocoder::reverseGeocodeLocation(const Location& location, GeocoderBackend::Completion completion) {
    mBackend->reverseGeocodeLocation(location, std::move(completion));
}

} // namespace device
