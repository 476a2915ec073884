// The database is a memory-mapped file that libgweather loads once and shares; a lookup walks its
// cities in a few milliseconds, so it runs on the main run loop itself, after the request returns.
#include "platform/device/CityDatabaseGeocoder.h"

#include "platform/foundation/RunLoop.h"

#include <libgweather/gweather.h>

namespace device {

namespace {

std::optional<std::string> nearestCity(const Coordinate& at) {
    GWeatherLocation* world = gweather_location_get_world();
    if (!world)
        return std::nullopt;
    std::optional<std::string> name;
    if (GWeatherLocation* city = gweather_location_find_nearest_city(world, at.latitude, at.longitude)) {
        if (char* text = gweather_location_get_city_name(city)) {
            name = std::string(text);
            g_free(text);
        }
        g_object_unref(city);
    }
    g_object_unref(world);
    return name;
}

} // namespace

void CityDatabaseGeocoderBackend::reverseGeocodeLocation(const Location& location, Completion completion) {
    std::weak_ptr<int> alive = mToken;
    foundation::RunLoop::main().post([alive, location, completion = std::move(completion)] {
        if (alive.expired())
            return;
        if (auto city = nearestCity(location.coordinate))
            completion({Placemark{city}}, std::nullopt);
        else
            completion({}, GeocodeError{LocationErrorNetwork, "no city database"});
    });
}

} // namespace device
