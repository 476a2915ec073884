/*
 * Evaluates a spherical-harmonic model of the Earth's main magnetic field. fieldAt moves a
 * geodetic position onto a sphere and builds Schmidt semi-normalised Legendre functions with their
 * colatitude derivatives up to degree 12. It then sums every coefficient, advanced linearly from
 * kEpoch, into north, east and down parts, and turns them back to the ellipsoid's vertical.
 * decimalYear turns wall-clock seconds into a fractional UTC year. declinationAt joins the two for
 * a Location and refuses places where the horizontal field is too weak, giving degrees east of
 * true north.
 */
#include "platform/device/WorldMagneticModel.h"

#include <array>
#include <cmath>
#include <ctime>

#include "platform/device/Location.h"

namespace device {

namespace {

// Tables are (kDegree + 1) square and indexed [n][m]; the coefficients cover each n from 1 to 12
// with m from 0 to n, which is 2 + 3 + … + 13 = 90 terms.
constexpr int kDegree = 12;

// One term of degree n and order m; h is 0 where m is 0, since sin(0 × λ) drops it anyway.
struct Coefficient {
    int n, m;
    double g, h, gDot, hDot; // nanotesla, nanotesla a year
};

// The model's coefficients as published (WMM2025, 13 November 2024).
constexpr std::array<Coefficient, 90> kCoefficients{{
    {1, 0, -29351.8, 0.0, 12.0, 0.0},    {1, 1, -1410.8, 4545.4, 9.7, -21.5},
    {2, 0, -2556.6, 0.0, -11.6, 0.0},    {2, 1, 2951.1, -3133.6, -5.2, -27.7},
    {2, 2, 1649.3, -815.1, -8.0, -12.1}, {3, 0, 1361.0, 0.0, -1.3, 0.0},
    {3, 1, -2404.1, -56.6, -4.2, 4.0},   {3, 2, 1243.8, 237.5, 0.4, -0.3},
    {3, 3, 453.6, -549.5, -15.6, -4.1},  {4, 0, 895.0, 0.0, -1.6, 0.0},
    {4, 1, 799.5, 278.6, -2.4, -1.1},    {4, 2, 55.7, -133.9, -6.0, 4.1},
    {4, 3, -281.1, 212.0, 5.6, 1.6},     {4, 4, 12.1, -375.6, -7.0, -4.4},
    {5, 0, -233.2, 0.0, 0.6, 0.0},       {5, 1, 368.9, 45.4, 1.4, -0.5},
    {5, 2, 187.2, 220.2, 0.0, 2.2},      {5, 3, -138.7, -122.9, 0.6, 0.4},
    {5, 4, -142.0, 43.0, 2.2, 1.7},      {5, 5, 20.9, 106.1, 0.9, 1.9},
    {6, 0, 64.4, 0.0, -0.2, 0.0},        {6, 1, 63.8, -18.4, -0.4, 0.3},
    {6, 2, 76.9, 16.8, 0.9, -1.6},       {6, 3, -115.7, 48.8, 1.2, -0.4},
    {6, 4, -40.9, -59.8, -0.9, 0.9},     {6, 5, 14.9, 10.9, 0.3, 0.7},
    {6, 6, -60.7, 72.7, 0.9, 0.9},       {7, 0, 79.5, 0.0, -0.0, 0.0},
    {7, 1, -77.0, -48.9, -0.1, 0.6},     {7, 2, -8.8, -14.4, -0.1, 0.5},
    {7, 3, 59.3, -1.0, 0.5, -0.8},       {7, 4, 15.8, 23.4, -0.1, 0.0},
    {7, 5, 2.5, -7.4, -0.8, -1.0},       {7, 6, -11.1, -25.1, -0.8, 0.6},
    {7, 7, 14.2, -2.3, 0.8, -0.2},       {8, 0, 23.2, 0.0, -0.1, 0.0},
    {8, 1, 10.8, 7.1, 0.2, -0.2},        {8, 2, -17.5, -12.6, 0.0, 0.5},
    {8, 3, 2.0, 11.4, 0.5, -0.4},        {8, 4, -21.7, -9.7, -0.1, 0.4},
    {8, 5, 16.9, 12.7, 0.3, -0.5},       {8, 6, 15.0, 0.7, 0.2, -0.6},
    {8, 7, -16.8, -5.2, -0.0, 0.3},      {8, 8, 0.9, 3.9, 0.2, 0.2},
    {9, 0, 4.6, 0.0, -0.0, 0.0},         {9, 1, 7.8, -24.8, -0.1, -0.3},
    {9, 2, 3.0, 12.2, 0.1, 0.3},         {9, 3, -0.2, 8.3, 0.3, -0.3},
    {9, 4, -2.5, -3.3, -0.3, 0.3},       {9, 5, -13.1, -5.2, 0.0, 0.2},
    {9, 6, 2.4, 7.2, 0.3, -0.1},         {9, 7, 8.6, -0.6, -0.1, -0.2},
    {9, 8, -8.7, 0.8, 0.1, 0.4},         {9, 9, -12.9, 10.0, -0.1, 0.1},
    {10, 0, -1.3, 0.0, 0.1, 0.0},        {10, 1, -6.4, 3.3, 0.0, 0.0},
    {10, 2, 0.2, 0.0, 0.1, -0.0},        {10, 3, 2.0, 2.4, 0.1, -0.2},
    {10, 4, -1.0, 5.3, -0.0, 0.1},       {10, 5, -0.6, -9.1, -0.3, -0.1},
    {10, 6, -0.9, 0.4, 0.0, 0.1},        {10, 7, 1.5, -4.2, -0.1, 0.0},
    {10, 8, 0.9, -3.8, -0.1, -0.1},      {10, 9, -2.7, 0.9, -0.0, 0.2},
    {10, 10, -3.9, -9.1, -0.0, -0.0},    {11, 0, 2.9, 0.0, 0.0, 0.0},
    {11, 1, -1.5, 0.0, -0.0, -0.0},      {11, 2, -2.5, 2.9, 0.0, 0.1},
    {11, 3, 2.4, -0.6, 0.0, -0.0},       {11, 4, -0.6, 0.2, 0.0, 0.1},
    {11, 5, -0.1, 0.5, -0.1, -0.0},      {11, 6, -0.6, -0.3, 0.0, -0.0},
    {11, 7, -0.1, -1.2, -0.0, 0.1},      {11, 8, 1.1, -1.7, -0.1, -0.0},
    {11, 9, -1.0, -2.9, -0.1, 0.0},      {11, 10, -0.2, -1.8, -0.1, 0.0},
    {11, 11, 2.6, -2.3, -0.1, 0.0},      {12, 0, -2.0, 0.0, 0.0, 0.0},
    {12, 1, -0.2, -1.3, 0.0, -0.0},      {12, 2, 0.3, 0.7, -0.0, 0.0},
    {12, 3, 1.2, 1.0, -0.0, -0.1},       {12, 4, -1.3, -1.4, -0.0, 0.1},
    {12, 5, 0.6, -0.0, -0.0, -0.0},      {12, 6, 0.6, 0.6, 0.1, -0.0},
    {12, 7, 0.5, -0.1, -0.0, -0.0},      {12, 8, -0.1, 0.8, 0.0, 0.0},
    {12, 9, -0.4, 0.1, 0.0, -0.0},       {12, 10, -0.2, -1.0, -0.1, -0.0},
    {12, 11, -1.3, 0.1, -0.0, 0.0},      {12, 12, -0.7, 0.2, -0.1, -0.1},
}};

// WGS 84 and the model's reference radius, kilometres.
constexpr double kSemiMajorAxis = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kReferenceRadius = 6371.2;
// Below this horizontal strength (nanotesla) a compass does not point reliably: the model's own
// caution zone near the magnetic poles.
constexpr double kWeakHorizontalField = 2000;

using Table = std::array<std::array<double, kDegree + 1>, kDegree + 1>;

} // namespace

double GeomagneticElements::horizontal() const {
    return std::hypot(north, east);
}

double GeomagneticElements::total() const {
    return std::sqrt(north * north + east * east + down * down);
}

// Degrees, positive east of north; atan2 keeps the quadrant, so north 0 and east positive gives
// 90.
double GeomagneticElements::declination() const {
    return std::atan2(east, north) * 180 / M_PI;
}

std::optional<GeomagneticElements> WorldMagneticModel::fieldAt(double latitude, double longitude,
                                                               double heightKm, double decimalYear) {
    // Longitude needs no range check because only its sine and cosine are used; the year must fall
    // in [kEpoch, kValidUntil).
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(heightKm) ||
        !(decimalYear >= kEpoch && decimalYear < kValidUntil) || std::fabs(latitude) > 90)
        return std::nullopt;
    const double phi = latitude * M_PI / 180;
    const double lambda = longitude * M_PI / 180;

    // From the ellipsoid to a sphere: geocentric latitude and radius.
    const double e2 = kFlattening * (2 - kFlattening);
    // Radius of curvature in the prime vertical; p is the distance from the axis and z the height
    // above the equatorial plane.
    const double curvature = kSemiMajorAxis / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double p = (curvature + heightKm) * std::cos(phi);
    const double z = (curvature * (1 - e2) + heightKm) * std::sin(phi);
    const double r = std::hypot(p, z);
    // Geocentric latitude; the colatitude is 90° minus it, so its cosine is sin φ′ and its sine
    // cos φ′.
    const double phiPrime = std::asin(z / r);
    const double cosTheta = std::sin(phiPrime); // colatitude's cosine
    const double sinTheta = std::cos(phiPrime);
    // The east part divides by this; at a geographic pole no direction is east.
    if (sinTheta < 1e-9)
        return std::nullopt;

    // Schmidt semi-normalised associated Legendre functions and their derivatives by colatitude.
    Table P{}, dP{};
    P[0][0] = 1;
    for (int n = 1; n <= kDegree; ++n) {
        // The diagonal terms follow P[n][n] = √((2n−1)/2n) · sinθ · P[n−1][n−1], with factor 1 at
        // n = 1 so that P[1][1] = sinθ; the derivative line applies the product rule.
        const double diagonal = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1) / (2.0 * n));
        P[n][n] = diagonal * sinTheta * P[n - 1][n - 1];
        dP[n][n] = diagonal * (cosTheta * P[n - 1][n - 1] + sinTheta * dP[n - 1][n - 1]);
        for (int m = 0; m < n; ++m) {
            const double k1 = 2.0 * n - 1;
            // k2 is 0 at n = 1, where there is no P[n−2]. Worked: n = 1, m = 0 gives P10 = cosθ,
            // and n = 2, m = 0 (k1 3, k2 1, k3 2) gives P20 = (3cos²θ − 1)/2.
            const double k2 =
                n >= 2 && (n - 1) * (n - 1) >= m * m ? std::sqrt(double((n - 1) * (n - 1) - m * m)) : 0;
            const double k3 = std::sqrt(double(n * n - m * m));
            const double Pnm2 = n >= 2 ? P[n - 2][m] : 0;
            const double dPnm2 = n >= 2 ? dP[n - 2][m] : 0;
            P[n][m] = (k1 * cosTheta * P[n - 1][m] - k2 * Pnm2) / k3;
            // The recurrence differentiated by colatitude, using d(cosθ)/dθ = −sinθ.
            dP[n][m] = (k1 * (cosTheta * dP[n - 1][m] - sinTheta * P[n - 1][m]) - k2 * dPnm2) / k3;
        }
    }

    // Coefficients move linearly with time: half a year past the epoch, g(1,0) is −29351.8 + 0.5 ×
    // 12 = −29345.8.
    const double years = decimalYear - kEpoch;
    double north = 0, east = 0, down = 0;
    for (const Coefficient& c : kCoefficients) {
        const double g = c.g + years * c.gDot;
        const double h = c.h + years * c.hDot;
        // Each degree falls off with distance as (reference radius / r)^(n+2).
        const double ratio = std::pow(kReferenceRadius / r, c.n + 2);
        const double cosM = std::cos(c.m * lambda);
        const double sinM = std::sin(c.m * lambda);
        // d/dlatitude is -d/dcolatitude.
        north += ratio * (g * cosM + h * sinM) * dP[c.n][c.m];
        east += ratio * c.m * (g * sinM - h * cosM) * P[c.n][c.m];
        // Down is the field's inward radial part, hence the (n + 1) factor and the minus sign.
        down -= ratio * (c.n + 1) * (g * cosM + h * sinM) * P[c.n][c.m];
    }
    east /= sinTheta;

    // Back from the sphere to the ellipsoid's vertical.
    const double tilt = phiPrime - phi;
    GeomagneticElements field;
    // Rotates north and down by the gap between geocentric and geodetic latitude; at the equator
    // the gap and so the tilt are 0.
    field.north = north * std::cos(tilt) - down * std::sin(tilt);
    field.east = east;
    field.down = north * std::sin(tilt) + down * std::cos(tilt);
    return field;
}

double WorldMagneticModel::decimalYear(double wallTime) {
    // floor sends a negative fraction to the earlier second, so gmtime_r picks the right UTC year.
    const std::time_t seconds = std::time_t(std::floor(wallTime));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // 1 January, 00:00, of that year (month 0, day 1); timegm reads it as UTC.
    std::tm start{};
    start.tm_year = utc.tm_year;
    start.tm_mday = 1;
    std::tm next = start;
    next.tm_year += 1;
    const double begin = double(timegm(&start));
    const double end = double(timegm(&next));
    // The year's length is measured, so leap years count 366 days: 182.5 days into a 365-day year
    // gives year + 0.5.
    return 1900 + utc.tm_year + (wallTime - begin) / (end - begin);
}

std::optional<double> WorldMagneticModel::declinationAt(const Location& place, double wallTime) const {
    // The place's height is above sea level, which lies within a hundred metres of the ellipsoid:
    // far less than the model can tell apart.
    const double height = place.verticalAccuracy >= 0 ? place.altitude / 1000 : 0;
    auto field =
        fieldAt(place.coordinate.latitude, place.coordinate.longitude, height, decimalYear(wallTime));
    // Also none wherever fieldAt refused, such as at a geographic pole or outside the model's
    // years.
    if (!field || field->horizontal() < kWeakHorizontalField)
        return std::nullopt;
    return field->declination();
}

} // namespace device
