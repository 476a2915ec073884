// Acceleration recordings (accdata.txt): the bytes written, and files that are cut short, lie about
// their count or hold what is not a number.
#include "platform/device/AccelerationRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the int32's four bytes as the host stores them, giving the count header of the file.
Bytes countOf(std::int32_t n) {
    Bytes out(4);
    std::memcpy(out.data(), &n, 4);
    return out;
}
// Each sample is 24 bytes: x, then y, then z, eight bytes of double each.
void appendSample(Bytes& bytes, double x, double y, double z) {
    for (double v : {x, y, z}) {
        std::uint8_t b[8];
        std::memcpy(b, &v, 8);
        bytes.insert(bytes.end(), b, b + 8);
    }
}

TEST(AccelerationRecording, WrittenAsACountAndLittleEndianDoublesAndReadBackWhole) {
    // -0.0 and 1e-300 check that the values go through bit for bit. signbit below tells -0.0 apart
    // from 0.
    const std::vector<device::Acceleration> samples{{0, 0, -1}, {0.25, -0.5, 0.125}, {-0.0, 1e-300, -3.5}};
    const Bytes bytes = device::encodeAccelerationRecording(samples);
    ASSERT_EQ(bytes.size(), 4u + 24 * 3);
    Bytes expected = countOf(3);
    for (const auto& s : samples)
        appendSample(expected, s.x, s.y, s.z);
    EXPECT_EQ(bytes, expected);
    // No sample: the count alone, four bytes.
    EXPECT_EQ(device::encodeAccelerationRecording({}), countOf(0));

    testing_support::TempDir dir;
    const std::string path = dir.file("accdata.txt");
    // The write and read go through a real file in a temporary directory that the test creates.
    ASSERT_TRUE(device::writeAccelerationRecording(path, samples));
    std::string error;
    const auto read = device::readAccelerationRecording(path, error);
    ASSERT_TRUE(read) << error;
    // statedCount stays unset when the count matches the samples that were read.
    EXPECT_FALSE(read->statedCount);
    ASSERT_EQ(read->samples.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->samples[i].x, samples[i].x);
        EXPECT_EQ(read->samples[i].y, samples[i].y);
        EXPECT_EQ(read->samples[i].z, samples[i].z);
    }
    EXPECT_TRUE(std::signbit(read->samples[2].x));
}

TEST(AccelerationRecording, ShortFilesKeepTheirWholeSamplesAndBadOnesAreRefusedWithAReason) {
    // Stated 5, holding 2 and a piece of a third: the two, and the count it stated.
    Bytes cut = countOf(5);
    appendSample(cut, 1, 2, 3);
    appendSample(cut, 4, 5, 6);
    cut.insert(cut.end(), 10, 0);
    std::string error;
    auto read = device::decodeAccelerationRecording(cut, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->samples.size(), 2u);
    EXPECT_EQ(read->statedCount, 5);
    // Bytes after the stated samples are not samples.
    Bytes longer = countOf(1);
    appendSample(longer, 1, 2, 3);
    appendSample(longer, 4, 5, 6);
    read = device::decodeAccelerationRecording(longer, error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->samples.size(), 1u);
    EXPECT_FALSE(read->statedCount);

    Bytes notANumber = countOf(2);
    appendSample(notANumber, 0, 0, -1);
    // Sample numbers in the error start at 1, so the NaN in the second sample is reported as
    // sample 2.
    appendSample(notANumber, 0, std::numeric_limits<double>::quiet_NaN(), 0);
    Bytes infinite = countOf(1);
    appendSample(infinite, std::numeric_limits<double>::infinity(), 0, 0);
    const struct {
        Bytes bytes;
        const char* error;
    } refused[] = {
        {{}, "is too short to be an acceleration recording"},
        {{1, 0}, "is too short to be an acceleration recording"},
        {countOf(-3), "is not an acceleration recording (it states -3 samples)"},
        {notANumber, "holds a sample that is not a number (sample 2)"},
        {infinite, "holds a sample that is not a number (sample 1)"},
    };
    for (const auto& c : refused) {
        // The error is cleared each time, so every message is checked on its own.
        error.clear();
        EXPECT_FALSE(device::decodeAccelerationRecording(c.bytes, error));
        EXPECT_EQ(error, c.error);
    }
    error.clear();
    // A missing file fails too, and the reason is left in error.
    EXPECT_FALSE(device::readAccelerationRecording("/nonexistent/accdata.txt", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
