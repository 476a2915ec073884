#pragma once
// The backends of the real place: positions from GeoClue, names from geocode-glib (over the network).

#include "platform/device/Location.h"

namespace device {

struct GeoClueState;

class GeoClueLocationBackend : public LocationBackend {
public:
    ~GeoClueLocationBackend() override;
    void start(UpdateHandler onUpdate, ErrorHandler onError) override;
    void stop() override;
    std::string name() const override { return "GeoClue"; }

private:
    std::shared_ptr<GeoClueState> mState;
};

class GeocodeGlibBackend : public GeocoderBackend {
public:
    void reverseGeocodeLocation(const Location& location, Completion completion) override;
    std::string name() const override { return "geocode-glib"; }
};

} // namespace device
