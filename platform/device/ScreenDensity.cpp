#include "platform/device/ScreenDensity.h"

#include <cmath>
#include <memory>

#include "platform/foundation/SharedInstance.h"

namespace device {

namespace {

struct Measurement {
    std::optional<double> pointsPerInch;
};

foundation::SharedInstance<Measurement> gMeasurement{[] { return std::make_shared<Measurement>(); }};

// Monitors lie between a wall-sized panel and a phone's glass; a density outside that is a display
// reporting a made-up size (some report 0 or a size in centimetres).
constexpr double kLowestPixelsPerInch = 30;
constexpr double kHighestPixelsPerInch = 1200;

} // namespace

std::optional<double> pointsPerInchAtDisplayDensity(double pixelsPerInch, double pixelsPerPoint) {
    if (!std::isfinite(pixelsPerInch) || !std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        return std::nullopt;
    if (pixelsPerInch < kLowestPixelsPerInch || pixelsPerInch > kHighestPixelsPerInch)
        return std::nullopt;
    return pixelsPerInch / pixelsPerPoint;
}

std::optional<double> pointsPerInchOnDisplay(double pixelsWide, double millimetresWide,
                                             double pixelsPerPoint) {
    if (!(pixelsWide > 0) || !(millimetresWide > 0))
        return std::nullopt;
    return pointsPerInchAtDisplayDensity(pixelsWide * 25.4 / millimetresWide, pixelsPerPoint);
}

std::optional<double> measuredPointsPerInch() {
    return gMeasurement.get()->pointsPerInch;
}

void setMeasuredPointsPerInch(std::optional<double> pointsPerInch) {
    gMeasurement.get()->pointsPerInch = pointsPerInch;
}

} // namespace device
