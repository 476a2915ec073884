#pragma once
// Place names without a network: the nearest city in libgweather's world location database.

#include "platform/device/Location.h"

namespace device {

// Names every position after the nearest city of the database, however far away it is; the same
// position always gets the same name. With no database the answer is a network-style error, as if
// the network that would have named the place had failed. The answer comes on the main run loop,
// looked up on a thread of its own on the real clock and at the next turn on the virtual clock.
class CityDatabaseGeocoderBackend : public GeocoderBackend {
public:
    void reverseGeocodeLocation(const Location& location, Completion completion) override;
    std::string name() const override { return "the offline city database"; }

private:
    // Answers still queued when the backend goes are dropped.
    std::shared_ptr<int> mToken = std::make_shared<int>(0);
};

} // namespace device
