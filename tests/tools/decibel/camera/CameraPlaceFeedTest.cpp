// The camera mode's place on its own, with a location service and a geocoder that answer what the
// test tells them: a failed name is asked again at once, and nothing reaches the screen after the
// feed has stopped or gone.
#include "tools/decibel/camera/CameraPlaceFeed.h"

#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "tests/tools/decibel/camera/CameraScreenFixture.h"

namespace {

using camera_test::FakeGeocoder;
using camera_test::FakeLocation;
using camera_test::FakeLocationBackend;

class CameraPlaceFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto place = mPlace;
        device::locationFacility().choose([place] { return std::make_shared<FakeLocationBackend>(place); });
        device::geocoderFacility().chooseBackend(mGeocoder);
        mFeed = CameraPlaceFeed::create([this] { mTold.push_back(mFeed->placeName()); });
        mFeed->start();
        ASSERT_TRUE(mPlace->running);
    }
    void TearDown() override {
        mFeed.reset();
        // Unanswered requests keep their geocoders, which keep this fake.
        mGeocoder->requests.clear();
        device::locationFacility().choose(nullptr);
        device::geocoderFacility().choose(nullptr);
    }
    void fail() {
        ASSERT_FALSE(mGeocoder->requests.empty());
        auto completion = std::move(mGeocoder->requests.back().second);
        mGeocoder->requests.back().second = nullptr;
        completion({}, device::GeocodeError{1, "offline"});
    }

    const device::Location paris{{48.8566, 2.3522}, 10};
    const device::Location nearby{{48.8570, 2.3525}, 10}; // about 50 m away
    std::shared_ptr<FakeLocation> mPlace = std::make_shared<FakeLocation>();
    std::shared_ptr<FakeGeocoder> mGeocoder = std::make_shared<FakeGeocoder>();
    std::shared_ptr<CameraPlaceFeed> mFeed;
    std::vector<std::optional<std::string>> mTold;
};

TEST_F(CameraPlaceFeedTest, AFailedNameIsAskedAgainAtTheNextPositionHoweverNear) {
    mPlace->update(paris);
    ASSERT_EQ(mGeocoder->requests.size(), 1u);
    fail();
    EXPECT_TRUE(mTold.empty()) << "a failure names nothing";
    EXPECT_FALSE(mFeed->placeName());
    mPlace->update(nearby);
    ASSERT_EQ(mGeocoder->requests.size(), 2u) << "asked again although the device barely moved";
    mGeocoder->answer("Paris");
    EXPECT_EQ(mTold, (std::vector<std::optional<std::string>>{"Paris"}));
    mPlace->update(paris);
    EXPECT_EQ(mGeocoder->requests.size(), 2u) << "named now: no new request without real movement";
}

TEST_F(CameraPlaceFeedTest, NothingReachesTheScreenOnceTheFeedHasStoppedOrGone) {
    mPlace->update(paris);
    ASSERT_EQ(mGeocoder->requests.size(), 1u);
    mFeed->stop();
    EXPECT_FALSE(mPlace->running);
    mGeocoder->answer("Paris");
    EXPECT_TRUE(mTold.empty());
    EXPECT_FALSE(mFeed->placeName());

    // A feed let go of while its request is out: the answer finds nothing.
    mFeed = CameraPlaceFeed::create([this] { mTold.push_back(std::string("late")); });
    mFeed->start();
    mPlace->update({{45.76, 4.83}, 10});
    ASSERT_EQ(mGeocoder->requests.size(), 2u);
    mFeed.reset();
    mGeocoder->answer("Lyon");
    EXPECT_TRUE(mTold.empty());
}

} // namespace
