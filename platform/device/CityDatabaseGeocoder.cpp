// The database is a memory-mapped file that libgweather loads once and shares; a lookup walks its
// cities in a few milliseconds, so it runs on the main run loop itself, after the request returns.
#include "platform/device/CityDatabaseGeocoder.h"

#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/RunLoop.h"

#include <libgweather/gweather.h>

namespace device {

namespace {

// libgweather, opened the first time a place is named: it brings libsoup and its network stack.
struct CityDatabase {
    decltype(&::gweather_location_get_world) world;
    decltype(&::gweather_location_find_nearest_city) nearestCity;
    decltype(&::gweather_location_get_city_name) cityName;

    // Null when the library is not there.
    static const CityDatabase* get() {
        static foundation::LoadedLibrary library("libgweather-4.so.0");
        static const CityDatabase database = [] {
            CityDatabase d{};
            library.bind(d.world, "gweather_location_get_world");
            library.bind(d.nearestCity, "gweather_location_find_nearest_city");
            library.bind(d.cityName, "gweather_location_get_city_name");
            return d;
        }();
        return library.usable() ? &database : nullptr;
    }
};

std::optional<std::string> nearestCity(const Coordinate& at) {
    const CityDatabase* database = CityDatabase::get();
    GWeatherLocation* world = database ? database->world() : nullptr;
    if (!world)
        return std::nullopt;
    std::optional<std::string> name;
    if (GWeatherLocation* city = database->nearestCity(world, at.latitude, at.longitude)) {
        if (char* text = database->cityName(city)) {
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
