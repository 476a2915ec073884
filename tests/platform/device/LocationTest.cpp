// The place: the `--location` text, distances on the Earth, a manager whose late answers never
// reach a delegate after it stopped, and the geocoders that name places without a network.
#include "platform/device/Location.h"

#include <gtest/gtest.h>

#include "platform/device/CityDatabaseGeocoder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Location, CoordinatesAreReadOnlyWhenWholeAndOnTheGlobe) {
    // Both parts are required and nothing may follow them. Latitude is bounded by ±90 and
    // longitude by ±180, and "90,180" passes, so the bounds themselves are accepted. NaN and the
    // empty text are refused.
    const std::pair<const char*, bool> cases[] = {
        {"48.85,2.35", true}, {"-33.9,151.2", true}, {"90,180", true}, {"90.1,0", false}, {"0,-180.5", false},
        {"48.85", false},     {"48.85,", false},     {",2.35", false}, {"48.85,2.35x", false}, {"nan,1", false},
        {"", false}};
    for (auto [text, ok] : cases)
        EXPECT_EQ(device::parseCoordinate(text).has_value(), ok) << text;
    const auto paris = device::parseCoordinate("48.85,2.35");
    EXPECT_DOUBLE_EQ(paris->latitude, 48.85);
    EXPECT_DOUBLE_EQ(paris->longitude, 2.35);
}

TEST(Location, DistanceBetweenPlaces) {
    // Paris to Versailles, about 17 km; one thousandth of a degree of latitude, about 111 m.
    EXPECT_NEAR(device::distanceBetween({48.8566, 2.3522}, {48.8049, 2.1204}), 17800, 300);
    // One degree of latitude is about 40,030 km / 360 ≈ 111.2 km, so a thousandth of a degree is
    // about 111.2 m.
    EXPECT_NEAR(device::distanceBetween({0, 0}, {0.001, 0}), 111.2, 0.5);
    // The same point twice must give exactly 0, not a small rounding remainder.
    EXPECT_DOUBLE_EQ(device::distanceBetween({10, 10}, {10, 10}), 0);
}

struct Recorder : device::LocationManagerDelegate {
    int updates = 0;
    void locationManagerDidUpdateLocations(device::LocationManager&, const std::vector<device::Location>&) override {
        ++updates;
    }
};

class LocationManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        // Resetting the shared instances drops the fixed place and the geocoder chosen by a test,
        // as the last test shows, so each test starts from the defaults.
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(LocationManagerTest, FixedPlaceReportsOnTheMainLoopAndNotAfterStop) {
    device::chooseFixedLocation(device::Location{{48.85, 2.35}});
    auto manager = device::LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    // startUpdatingLocation never calls the delegate itself; the answer waits until the loop runs.
    EXPECT_EQ(recorder->updates, 0) << "answers come on the main loop";
    loop().runFor(0.1);
    EXPECT_EQ(recorder->updates, 1);
    ASSERT_TRUE(manager->lastLocation());
    EXPECT_DOUBLE_EQ(manager->lastLocation()->coordinate.latitude, 48.85);

    // The second start queues an answer, and the stop that follows before the loop runs must drop
    // it, so the count stays at 1.
    manager->stopUpdatingLocation();
    manager->startUpdatingLocation();
    manager->stopUpdatingLocation();
    loop().runFor(0.1);
    EXPECT_EQ(recorder->updates, 1);
}

// What a geocoder's completion received, if anything.
struct Answer {
    int calls = 0;
    std::optional<std::string> locality;
    std::optional<device::GeocodeError> error;
    // The completion holds a raw pointer to this Answer, so the Answer must outlive every run of
    // the loop that could call it.
    device::GeocoderBackend::Completion completion() {
        return [this](const std::vector<device::Placemark>& marks, const std::optional<device::GeocodeError>& e) {
            ++calls;
            locality = marks.empty() ? std::nullopt : marks[0].locality;
            error = e;
        };
    }
};

TEST_F(LocationManagerTest, CityDatabaseNamesTheNearestCityOnTheMainLoop) {
    // Far from any city (mid-Atlantic, the South Pacific) the nearest one, however far, still names
    // it; which one depends on the database's edition (null: any name).
    const struct {
        device::Coordinate at;
        const char* city;
    } cases[] = {{{48.85, 2.35}, "Paris"}, {{51.5, -0.12}, "London"}, {{35.68, 139.69}, "Tokyo"},
                 {{0, -30}, nullptr},      {{-60, -140}, nullptr}};
    device::CityDatabaseGeocoderBackend cities;
    for (const auto& c : cases) {
        Answer answer;
        // The Answer lives in the loop body and the loop runs inside the same iteration, so the
        // completion never outlives it.
        cities.reverseGeocodeLocation({c.at, 0}, answer.completion());
        EXPECT_EQ(answer.calls, 0) << "answers come on the main loop";
        loop().runFor(0.1);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.error);
        // Coordinates in open ocean still get a non-empty name; only the named cases check which
        // city it is.
        ASSERT_TRUE(answer.locality) << c.at.latitude << "," << c.at.longitude;
        EXPECT_FALSE(answer.locality->empty());
        if (c.city) {
            EXPECT_EQ(*answer.locality, c.city);
        }
    }
}

// On the real clock the library is opened and searched on a thread of its own; the name still comes
// on the main loop, and never to a backend that has gone.
TEST_F(LocationManagerTest, OnTheRealClockTheCityIsLookedUpOffTheMainLoop) {
    // A new RunLoop installed as main puts this test on the real clock, so runUntil waits in wall
    // time, up to 10 s here.
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    auto cities = std::make_unique<device::CityDatabaseGeocoderBackend>();
    Answer answer;
    cities->reverseGeocodeLocation({{48.85, 2.35}, 0}, answer.completion());
    EXPECT_EQ(answer.calls, 0);
    EXPECT_TRUE(loop().runUntil([&] { return answer.calls > 0; }, 10));
    ASSERT_TRUE(answer.locality);
    EXPECT_EQ(*answer.locality, "Paris");

    Answer late;
    cities->reverseGeocodeLocation({{51.5, -0.12}, 0}, late.completion());
    // The backend is destroyed while its second lookup is still in flight. The 0.3 s that follow
    // give a stray answer time to arrive, and none may.
    cities.reset();
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(late.calls, 0);
}

TEST_F(LocationManagerTest, CityDatabaseAnswersNoOneOnceGone) {
    Answer answer;
    auto cities = std::make_unique<device::CityDatabaseGeocoderBackend>();
    cities->reverseGeocodeLocation({{48.85, 2.35}, 0}, answer.completion());
    // The same rule on the virtual clock: a backend destroyed before the loop runs delivers
    // nothing.
    cities.reset();
    loop().runFor(0.1);
    EXPECT_EQ(answer.calls, 0);
}

// A backend that answers what it is told, on the main loop, and counts its requests.
struct CannedGeocoder : device::GeocoderBackend {
    std::optional<std::string> place; // none: fails as the network does
    int requests = 0;
    void reverseGeocodeLocation(const device::Location&, Completion completion) override {
        ++requests;
        // The place is copied into the posted task, so the answer reflects place as it was when
        // the request was made.
        auto answer = place;
        foundation::RunLoop::main().post([answer, completion] {
            if (answer)
                completion({device::Placemark{answer}}, std::nullopt);
            else
                completion({}, device::GeocodeError{device::LocationErrorNetwork, "offline"});
        });
    }
    std::string name() const override { return "canned"; }
};

TEST_F(LocationManagerTest, FallbackAsksTheSecondBackendOnlyWhenTheFirstFails) {
    const struct {
        std::optional<std::string> first, second, expected;
        int secondRequests;
    } cases[] = {{"Paris", "Lutetia", "Paris", 0},
                 {std::nullopt, "Paris", "Paris", 1},
                 {std::nullopt, std::nullopt, std::nullopt, 1}};
    for (const auto& c : cases) {
        auto first = std::make_shared<CannedGeocoder>(), second = std::make_shared<CannedGeocoder>();
        first->place = c.first;
        second->place = c.second;
        device::FallbackGeocoderBackend fallback(first, second);
        Answer answer;
        fallback.reverseGeocodeLocation({{48.85, 2.35}, 0}, answer.completion());
        loop().runFor(0.1);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.locality, c.expected);
        EXPECT_EQ(answer.error.has_value(), !c.expected);
        EXPECT_EQ(second->requests, c.secondRequests);
    }
}

TEST_F(LocationManagerTest, FallbackGoneAsksNoOneElseAndAnswersNoOne) {
    auto first = std::make_shared<CannedGeocoder>(), second = std::make_shared<CannedGeocoder>();
    second->place = "Paris";
    auto fallback = std::make_unique<device::FallbackGeocoderBackend>(first, second);
    Answer answer;
    fallback->reverseGeocodeLocation({{48.85, 2.35}, 0}, answer.completion());
    // The first backend here has no place, so it will fail. Because the fallback is gone first,
    // that failure neither reaches the second backend nor the completion.
    fallback.reset();
    loop().runFor(0.1);
    EXPECT_EQ(second->requests, 0);
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(LocationManagerTest, AFixedPlaceIsNamedFromTheCityDatabaseAlone) {
    // The default location backend is GeoClue. A fixed place switches both the location backend
    // and the geocoder, and resetting the shared instances brings the geocoder back to
    // geocode-glib.
    EXPECT_EQ(device::LocationManager::create()->backend().name(), "GeoClue");
    device::chooseFixedLocation(device::Location{{48.85, 2.35}});
    EXPECT_EQ(device::LocationManager::create()->backend().name(), "a fixed place");
    EXPECT_EQ(device::Geocoder::create()->backend().name(), "the offline city database");
    foundation::resetSharedInstances();
    EXPECT_EQ(device::Geocoder::create()->backend().name(), "geocode-glib");
}

} // namespace
