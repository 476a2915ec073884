// The database is a memory-mapped file that libgweather loads once and shares; a lookup walks its
// cities in a few milliseconds, but the library itself (with libsoup and its network stack) takes
// tens of milliseconds to open. On the real clock both happen on a thread of their own and the name
// is posted to the main run loop; on the virtual clock the name comes at the loop's next turn, so
// that every run reads the same.
#include "platform/device/CityDatabaseGeocoder.h"

#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/RunLoop.h"

#include <libgweather/gweather.h>

#include <mutex>
#include <thread>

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
    // The library keeps its world in a shared cache of its own: one lookup at a time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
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
    auto answer = [alive, completion = std::move(completion)](const std::optional<std::string>& city) {
        if (alive.expired())
            return;
        if (city)
            completion({Placemark{*city}}, std::nullopt);
        else
            completion({}, GeocodeError{LocationErrorNetwork, "no city database"});
    };
    std::shared_ptr<foundation::RunLoop> loop = foundation::RunLoop::mainShared();
    if (loop->clock().isVirtual()) {
        loop->post([answer, location] { answer(nearestCity(location.coordinate)); });
        return;
    }
    std::thread([loop, answer, location] {
        auto city = nearestCity(location.coordinate);
        loop->post([answer, city] { answer(city); });
    }).detach();
}

} // namespace device
