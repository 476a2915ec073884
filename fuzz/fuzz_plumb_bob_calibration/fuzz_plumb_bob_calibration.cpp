// The plumb bob's calibration file (calib_4.0.1b11.inf in the documents folder). A file that is taken
// holds a 4-by-4 matrix of finite numbers and finite angles, and writes back to the bytes of its
// record; anything else is refused (the screen then uses the defaults).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/plumbbob/PlumbBobCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto calibration = decodePlumbBobCalibration({data, size});
    if (!calibration) {
        if (size >= kPlumbBobCalibrationFileBytes && std::memcmp(data, "\4\0\0\0\4\0\0\0", 8) == 0) {
            // Refused with the right shape: some number must not be finite.
            bool allFinite = true;
            for (std::size_t i = 0; i < 16; ++i) {
                double v;
                std::memcpy(&v, data + 8 + 8 * i, 8);
                allFinite = allFinite && std::isfinite(v);
            }
            for (std::size_t i = 0; i < 3; ++i) {
                float v;
                std::memcpy(&v, data + 136 + 4 * i, 4);
                allFinite = allFinite && std::isfinite(v);
            }
            if (allFinite)
                std::abort();
        }
        return 0;
    }
    const auto& q = *calibration->mCurrentQ;
    if (q.rows() != 4 || q.columns() != 4)
        std::abort();
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(q.elements()[i]))
            std::abort();
    const auto bytes = encodePlumbBobCalibration(*calibration);
    if (bytes.size() != kPlumbBobCalibrationFileBytes || std::memcmp(bytes.data(), data, bytes.size()) != 0)
        std::abort();
    return 0;
}
