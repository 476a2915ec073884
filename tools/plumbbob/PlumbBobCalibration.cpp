/*
 * Converts the plumb bob's reference attitude to and from its 152-byte file record, loads and
 * saves that record, and builds a new calibration from a sample. encode writes rows, columns,
 * sixteen elements, three angles and an orientation, each little-endian. decode reads them back at
 * the same offsets: sizes at 0, elements at 8, angles at 136 and the orientation at 148. load
 * falls back to the defaults whenever decode refuses the bytes. computePlumbBobCalibration builds
 * a rotation from the sample and combines it with the sample's offset into the 4-by-4 kept as
 * mCurrentQ.
 */
#include "tools/plumbbob/PlumbBobCalibration.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>

#include "platform/foundation/Files.h"

namespace {

// decode refuses every matrix of any other size.
constexpr std::uint32_t kSize = 4;
// Below this length (in g) a sample says nothing about where down is: the device is in free fall,
// or no sample has arrived yet.
constexpr double kShortestSample = 1e-3;

// Shifts in bytes from the last down, so the first byte ends up lowest: {0x98, 0, 0, 0} read as 4
// bytes gives 152.
std::uint64_t readLittle(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Writes the low byte first, the exact inverse of readLittle.
void appendLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

PlumbBobCalibration PlumbBobCalibration::defaults() {
    PlumbBobCalibration c;
    c.mCurrentQ = Matrix::identityMatrixWithSize(kSize);
    return c;
}

std::string plumbBobCalibrationPath() {
    return foundation::Paths::documents() + "/" + kPlumbBobCalibrationFileName;
}

std::vector<std::uint8_t> encodePlumbBobCalibration(const PlumbBobCalibration& calibration) {
    std::vector<std::uint8_t> out;
    out.reserve(kPlumbBobCalibrationFileBytes);
    // A calibration without a matrix is written as the identity, so the record still holds a 4×4
    // that decode accepts.
    const auto q = calibration.mCurrentQ ? calibration.mCurrentQ : Matrix::identityMatrixWithSize(kSize);
    appendLittle(out, std::uint32_t(q->rows()), 4);
    appendLittle(out, std::uint32_t(q->columns()), 4);
    for (std::size_t i = 0; i < std::size_t(q->rows()) * q->columns(); ++i)
        appendLittle(out, std::bit_cast<std::uint64_t>(q->elements()[i]), 8);
    for (float a : {calibration.mCalibAngleOxy, calibration.mCalibAngleOzy, calibration.mCalibAngleOzx})
        appendLittle(out, std::bit_cast<std::uint32_t>(a), 4);
    // A negative orientation passes through uint32 here and comes back as the same value through
    // int32 in decode.
    appendLittle(out, std::uint32_t(calibration.mCalibOrientation), 4);
    return out;
}

std::optional<PlumbBobCalibration> decodePlumbBobCalibration(std::span<const std::uint8_t> bytes) {
    // Longer input is accepted, and only its first 152 bytes are read.
    if (bytes.size() < kPlumbBobCalibrationFileBytes)
        return std::nullopt;
    const auto rows = std::int32_t(readLittle(bytes.data(), 4));
    const auto columns = std::int32_t(readLittle(bytes.data() + 4, 4));
    if (rows != std::int32_t(kSize) || columns != std::int32_t(kSize))
        return std::nullopt;
    double elements[kSize * kSize];
    for (std::size_t i = 0; i < kSize * kSize; ++i) {
        elements[i] = std::bit_cast<double>(readLittle(bytes.data() + 8 + 8 * i, 8));
        // NaN or infinity would spread into every reading, so such a record is refused whole.
        if (!std::isfinite(elements[i]))
            return std::nullopt;
    }
    PlumbBobCalibration c;
    c.mCurrentQ = Matrix::matrixWithElements(elements, kSize, kSize);
    const std::uint8_t* p = bytes.data() + 8 + 8 * kSize * kSize;
    float angles[3];
    for (int i = 0; i < 3; ++i) {
        angles[i] = std::bit_cast<float>(std::uint32_t(readLittle(p + 4 * i, 4)));
        if (!std::isfinite(angles[i]))
            return std::nullopt;
    }
    c.mCalibAngleOxy = angles[0];
    c.mCalibAngleOzy = angles[1];
    c.mCalibAngleOzx = angles[2];
    // The orientation is not range-checked here. shown maps any value outside 1 to 6 to {0, 0}.
    c.mCalibOrientation = std::int32_t(readLittle(p + 12, 4));
    return c;
}

PlumbBobCalibration loadPlumbBobCalibration(const std::string& path) {
    // Anything larger is not our file; it is not read whole.
    const auto bytes = foundation::readFile(path, 4096);
    if (bytes)
        if (auto c = decodePlumbBobCalibration(*bytes))
            return *c;
    // Any failure to read or to decode lands here.
    return PlumbBobCalibration::defaults();
}

bool savePlumbBobCalibration(const std::string& path, const PlumbBobCalibration& calibration) {
    const auto bytes = encodePlumbBobCalibration(calibration);
    foundation::AtomicFile file(path);
    // The && chain stops at the first failed step, so commit runs only after the whole record has
    // been written.
    return file.open() && file.write(bytes.data(), bytes.size()) && file.commit();
}

std::optional<PlumbBobCalibration> computePlumbBobCalibration(const PlumbBobCalibrationInput& input) {
    const double ax = input.x, ay = input.y, az = input.z;
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    // A zero-length or NaN sample stops here, before it is divided by length.
    if (!std::isfinite(length) || length < kShortestSample)
        return std::nullopt;
    const double ux = ax / length, uy = ay / length, uz = az / length;
    // d = (0, −1, 0), straight down for an upright portrait device. Rounding can take the cosine a
    // hair outside [−1, 1], where the sine would not be a number.
    const double c = std::clamp(-uy / std::sqrt(ux * ux + uy * uy + uz * uz), -1.0, 1.0);
    // Example: the sample (0, −1, 0) gives c = 1 and s = 0 (no turn), while (0, 1, 0) gives c =
    // −1, a half turn.
    const double s = std::sqrt(1 - c * c);
    const double t = 1 - c;
    // u × d = (u_z, 0, −u_x), whose length is the sine. The rotation formula needs a unit axis: with
    // the raw one, a calibration at a tilt of 30° would move the spot about 12 % too little. Upright
    // there is no axis and nothing to turn; upside down any horizontal axis turns by a half turn.
    double wx = uz, wy = 0, wz = -ux;
    const double w = std::sqrt(wx * wx + wz * wz);
    if (w > 1e-12) {
        wx /= w;
        wz /= w;
    } else {
        wx = 0;
        // Upright, c ≈ 1 with t ≈ 0 and s ≈ 0, so the zero axis still makes r the identity. Upside
        // down, c = −1 and t = 2 about z, giving the diagonal −1, −1, 1.
        wz = c < 0 ? 1 : 0;
    }
    // The rotation matrix for a unit axis with cosine c and sine s, with a zero translation column
    // and a 1 in the corner. Since wy is 0, its terms vanish.
    const double r[16] = {c + wx * wx * t,
                          wx * wy * t - s * wz,
                          wx * wz * t + s * wy,
                          0,
                          wx * wy * t + s * wz,
                          c + wy * wy * t,
                          wy * wz * t - s * wx,
                          0,
                          wx * wz * t - s * wy,
                          wy * wz * t + s * wx,
                          c + wz * wz * t,
                          0,
                          0,
                          0,
                          0,
                          1};
    const auto R = Matrix::matrixWithElements(r, 4, 4);
    // Sends a direction through R as a homogeneous row, the same row-times-matrix product the
    // readings use. The trailing 1 meets only R's zero translation.
    auto turn = [&R](double x, double y, double z) {
        const double v[4] = {x, y, z, 1};
        const auto out = Matrix::matrixWithElements(v, 1, 4)->multiply(*R);
        return std::array<double, 3>{out->at(0, 0), out->at(0, 1), out->at(0, 2)};
    };
    // Y turns −y, the portrait down direction d.
    const auto X = turn(1, 0, 0), Y = turn(0, -1, 0), Z = turn(0, 0, 1);
    auto dot = [&](const std::array<double, 3>& v) { return v[0] * ax + v[1] * ay + v[2] * az; };
    // The turned axes become q's columns, so a sample times q gives its projection on each axis.
    // The bottom row subtracts the calibration sample's projections. That sample therefore maps to
    // (0, 0, 0, 1).
    const double q[16] = {X[0], Y[0], Z[0], 0, X[1],    Y[1],    Z[1],    0,
                          X[2], Y[2], Z[2], 0, -dot(X), -dot(Y), -dot(Z), 1};
    PlumbBobCalibration result;
    result.mCurrentQ = Matrix::matrixWithElements(q, 4, 4);
    result.mCalibAngleOxy = input.angleOxy;
    result.mCalibAngleOzy = input.angleOzy;
    result.mCalibAngleOzx = input.angleOzx;
    result.mCalibOrientation = input.orientation;
    return result;
}
