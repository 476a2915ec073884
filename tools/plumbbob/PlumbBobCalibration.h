#pragma once
// The plumb bob's reference attitude: a 4-by-4 transform that maps a filtered sample [x y z 1] onto
// its offsets from the calibrated sample along the calibrated axes, the three plane angles taken off
// the read-outs, and the device orientation at the time (which read-outs are shown). It is kept in
// calib_4.0.1b11.inf in the documents folder: rows and columns (int32), sixteen float64 elements
// row-major, three float32 angles and an int32 orientation, little-endian, 152 bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/plumbbob/Matrix.h"

struct PlumbBobCalibration {
    std::shared_ptr<Matrix> mCurrentQ;
    float mCalibAngleOxy = 0;
    float mCalibAngleOzy = 0;
    float mCalibAngleOzx = 0;
    std::int32_t mCalibOrientation = 1;

    // The identity, no reference angles, portrait: an upright portrait device reads plumb.
    static PlumbBobCalibration defaults();
};

inline constexpr const char* kPlumbBobCalibrationFileName = "calib_4.0.1b11.inf";
inline constexpr std::size_t kPlumbBobCalibrationFileBytes = 152;

// The file in the documents folder.
std::string plumbBobCalibrationPath();

std::vector<std::uint8_t> encodePlumbBobCalibration(const PlumbBobCalibration& calibration);
// The file is outside input: only a 4-by-4 matrix, the whole record and finite numbers are taken;
// anything else gives nothing, and the caller uses the defaults.
std::optional<PlumbBobCalibration> decodePlumbBobCalibration(std::span<const std::uint8_t> bytes);
// The calibration in the file, or the defaults when there is none or it cannot be used.
PlumbBobCalibration loadPlumbBobCalibration(const std::string& path);
// Written whole under a temporary name and renamed into place, every write checked: false when any
// step failed, and the old file is then whole.
bool savePlumbBobCalibration(const std::string& path, const PlumbBobCalibration& calibration);

// What the calibrate button takes: the last filtered sample (g), its plane angles, the orientation.
struct PlumbBobCalibrationInput {
    double x = 0, y = 0, z = 0;
    float angleOxy = 0, angleOzy = 0, angleOzx = 0;
    std::int32_t orientation = 1;
};

// The calibration that makes the sample read as the origin: the rotation that takes the sample's
// direction onto straight down in portrait, about the unit axis between them, and the sample taken
// off. Nothing when the sample has no direction (no sample yet, a near-zero or non-finite vector):
// the caller keeps the calibration it has.
std::optional<PlumbBobCalibration> computePlumbBobCalibration(const PlumbBobCalibrationInput& input);
