#pragma once
// How many of the application's points make an inch on the glass, so that lengths drawn in physical
// units are physical. On a handheld that is the device profile's density, which the device class
// gives; in a window it depends on the monitor and the window's zoom, which only the front end can
// measure: it tells this facility, and the density then follows the monitor. Without a measurement
// (headless, or a display that reports no physical size) the profile's density stands.

#include <optional>

namespace device {

// Points per inch of a window shown at pixelsPerPoint window pixels a point on a display that is
// pixelsWide pixels and millimetresWide millimetres across; none when the display reports no size or
// one no monitor has.
std::optional<double> pointsPerInchOnDisplay(double pixelsWide, double millimetresWide,
                                             double pixelsPerPoint);
// The same from the display's own pixels per inch.
std::optional<double> pointsPerInchAtDisplayDensity(double pixelsPerInch, double pixelsPerPoint);

// The window's measured density, set by the front end; none until it sets one. The reset of the
// shared instances clears it.
std::optional<double> measuredPointsPerInch();
void setMeasuredPointsPerInch(std::optional<double> pointsPerInch);

} // namespace device
