// The plumb bob's calibration: the arithmetic with worked numbers, its file, and the reading it gives.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"
#include "tools/plumbbob/PlumbBobCalibration.h"
#include "tools/plumbbob/PlumbBobReading.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectMatrix(const Matrix& m, std::initializer_list<double> expected, double tolerance = 1e-9) {
    ASSERT_EQ(m.rows(), 4u);
    ASSERT_EQ(m.columns(), 4u);
    std::size_t i = 0;
    for (double e : expected)
        EXPECT_NEAR(m.elements()[i++], e, tolerance) << "element " << i - 1;
}

// The sample of a portrait device rolled by an angle in the screen's plane.
PlumbBobCalibrationInput rolled(double degrees) {
    const double a = degrees * kPi / 180;
    return {std::sin(a), -std::cos(a), 0};
}

double fxAt(const PlumbBobCalibration& c, double degrees) {
    const auto in = rolled(degrees);
    return PlumbBobReading::offsets(*c.mCurrentQ, in.x, in.y, in.z)->x;
}

TEST(PlumbBobCalibrationTest, UprightCalibrationMapsTheSampleToTheOrigin) {
    PlumbBobCalibrationInput in{0, -1, 0, 0.25f, 0.5f, 0.75f, 3};
    const auto c = computePlumbBobCalibration(in);
    ASSERT_TRUE(c);
    expectMatrix(*c->mCurrentQ, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
    EXPECT_EQ(c->mCalibAngleOxy, 0.25f);
    EXPECT_EQ(c->mCalibAngleOzy, 0.5f);
    EXPECT_EQ(c->mCalibAngleOzx, 0.75f);
    EXPECT_EQ(c->mCalibOrientation, 3);
    const auto f = PlumbBobReading::offsets(*c->mCurrentQ, 0, -1, 0);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->x, 0, 1e-12);
    EXPECT_NEAR(f->y, 0, 1e-12);
}

// The rotation turns about a unit axis: after a calibration at a tilt, a further tilt moves the spot
// as far as the same tilt from upright does (the raw axis, as long as the sine, moved it about 12 %
// less at 30°).
TEST(PlumbBobCalibrationTest, TiltedCalibrationTurnsAboutAUnitAxis) {
    const auto upright = computePlumbBobCalibration(rolled(0));
    for (double at : {30.0, -30.0, 60.0}) {
        const auto tilted = computePlumbBobCalibration(rolled(at));
        ASSERT_TRUE(tilted);
        EXPECT_NEAR(fxAt(*tilted, at), 0, 1e-9);
        EXPECT_NEAR(fxAt(*tilted, at + 5), fxAt(*upright, 5), 1e-9) << "calibrated at " << at;
        // The upper-left 3 × 3 part is a rotation: its determinant is 1.
        const auto m = tilted->mCurrentQ;
        double r[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[3 * i + j] = m->at(i, j);
        EXPECT_NEAR(std::abs(Matrix::matrixWithElements(r, 3, 3)->determinant()), 1, 1e-9);
    }
    // Upside down there is no single axis: any horizontal one turns by half a turn.
    const auto down = computePlumbBobCalibration(rolled(180));
    ASSERT_TRUE(down);
    EXPECT_NEAR(fxAt(*down, 180), 0, 1e-9);
}

TEST(PlumbBobCalibrationTest, NoDirectionKeepsTheOldCalibration) {
    const PlumbBobCalibrationInput cases[] = {
        {0, 0, 0},
        {1e-9, 0, 0},
        {NAN, -1, 0},
        {0, -INFINITY, 0},
    };
    for (const auto& in : cases)
        EXPECT_FALSE(computePlumbBobCalibration(in)) << in.x << " " << in.y << " " << in.z;
    // A sample a hair longer than 1 g straight up: the cosine is held in range, no NaN.
    const auto up = computePlumbBobCalibration({0, 1 + 1e-15, 0});
    ASSERT_TRUE(up);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(up->mCurrentQ->elements()[i]));
}

class PlumbBobCalibrationFileTest : public testing_support::AppEnvironmentTest {};

TEST_F(PlumbBobCalibrationFileTest, RoundTripAndDefaults) {
    const std::string path = plumbBobCalibrationPath();
    // No file: the defaults, and no file is made by reading.
    const auto none = loadPlumbBobCalibration(path);
    expectMatrix(*none.mCurrentQ, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(none.mCalibOrientation, 1);
    EXPECT_FALSE(foundation::fileExists(path));

    const auto c = computePlumbBobCalibration({0.3, -0.9, 0.1, 0.1f, 0.2f, 0.3f, 5});
    ASSERT_TRUE(savePlumbBobCalibration(path, *c));
    const auto bytes = foundation::readFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), kPlumbBobCalibrationFileBytes);
    const auto back = loadPlumbBobCalibration(path);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.mCurrentQ->elements()[i], c->mCurrentQ->elements()[i]);
    EXPECT_EQ(back.mCalibAngleOxy, 0.1f);
    EXPECT_EQ(back.mCalibAngleOzy, 0.2f);
    EXPECT_EQ(back.mCalibAngleOzx, 0.3f);
    EXPECT_EQ(back.mCalibOrientation, 5);
}

TEST_F(PlumbBobCalibrationFileTest, MalformedFilesGiveTheDefaults) {
    const auto good =
        encodePlumbBobCalibration(*computePlumbBobCalibration({0.3, -0.9, 0.1, 0.1f, 0.2f, 0.3f, 5}));
    auto with = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    auto doubleBytes = [](double v) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(std::uint8_t(std::bit_cast<std::uint64_t>(v) >> (8 * i)));
        return out;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut after the elements", std::vector<std::uint8_t>(good.begin(), good.begin() + 136)},
        {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"zero rows", with(0, {0, 0, 0, 0})},
        {"3 × 4", with(0, {3, 0, 0, 0})},
        {"4 × 2", with(4, {2, 0, 0, 0})},
        {"negative rows", with(0, {0xff, 0xff, 0xff, 0xff})},
        {"an element not a number", with(8 + 8 * 5, doubleBytes(NAN))},
        {"an infinite element", with(8 + 8 * 15, doubleBytes(INFINITY))},
        {"an angle not a number", with(140, {0x00, 0x00, 0xc0, 0x7f})},
    };
    for (const auto& c : cases) {
        const auto decoded = decodePlumbBobCalibration(c.bytes);
        EXPECT_FALSE(decoded) << c.name;
        const std::string path = plumbBobCalibrationPath();
        ASSERT_TRUE(foundation::writeFileAtomically(path, c.bytes));
        const auto loaded = loadPlumbBobCalibration(path);
        expectMatrix(*loaded.mCurrentQ, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        EXPECT_EQ(loaded.mCalibAngleOxy, 0) << c.name;
        EXPECT_EQ(loaded.mCalibOrientation, 1) << c.name;
    }
    // Bytes past the record are ignored.
    auto longer = good;
    longer.push_back(7);
    EXPECT_TRUE(decodePlumbBobCalibration(longer));
}

TEST_F(PlumbBobCalibrationFileTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
    const std::string path = plumbBobCalibrationPath();
    const auto first = computePlumbBobCalibration({0, -1, 0});
    ASSERT_TRUE(savePlumbBobCalibration(path, *first));
    const auto before = foundation::readFile(path);
    // A folder that cannot be written to.
    ASSERT_EQ(::chmod(foundation::Paths::documents().c_str(), 0500), 0);
    const bool saved = savePlumbBobCalibration(path, *computePlumbBobCalibration({0.5, -0.5, 0}));
    ::chmod(foundation::Paths::documents().c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(saved);
    }
    if (!saved) {
        EXPECT_EQ(*foundation::readFile(path), *before);
    }
    // A path in a folder that does not exist.
    EXPECT_FALSE(savePlumbBobCalibration(home() + "/no/such/folder/calib.inf", *first));
}

TEST(PlumbBobReadingTest, SpotSwingAndAngles) {
    // Within the rim the spot moves by rho / sin(sens) per g; beyond it, it is held on the rim in
    // the same direction while the distance keeps growing.
    const double sine = std::sin(1.0);
    const auto inside = PlumbBobReading::spot({0.1, 0}, 50, sine);
    EXPECT_NEAR(inside.x, 0.1 * 50 / sine, 1e-9);
    EXPECT_NEAR(inside.distance, 0.1 * 50 / sine, 1e-9);
    const auto held = PlumbBobReading::spot({0.6, -0.8}, 50, sine);
    EXPECT_NEAR(std::hypot(held.x, held.z), 50, 1e-9);
    EXPECT_NEAR(held.x / held.z, -0.75, 1e-9);
    EXPECT_NEAR(held.distance, 50 / sine, 1e-9);

    // Centred: no swing, no stretch.
    const auto rest = PlumbBobReading::swing({0, 0}, {100, 40}, 5, 300, sine);
    EXPECT_NEAR(rest.angle, 0, 1e-6);
    EXPECT_NEAR(rest.scale, 1, 1e-6);
    // Far to the side: the dot stops on the dock's ellipse, along the ray from its centre.
    const auto far = PlumbBobReading::swing({-5, 0}, {100, 40}, 5, 300, sine);
    EXPECT_NEAR(std::sin(far.angle) * far.scale * 300, 50, 1e-3);

    // Identity calibration, upright: both read-outs 0.
    const auto c = PlumbBobCalibration::defaults();
    const auto raw = PlumbBobReading::angles(0, -1, 0);
    const auto shown = PlumbBobReading::shown(raw, c);
    EXPECT_NEAR(shown.x, 0, 1e-6);
    EXPECT_NEAR(shown.y, 0, 1e-6);
    // An orientation outside 1 to 6 shows 0 and 0.
    auto odd = c;
    odd.mCalibOrientation = 7;
    const auto tilted = PlumbBobReading::shown(PlumbBobReading::angles(0.3, -0.9, 0.2), odd);
    EXPECT_EQ(tilted.x, 0);
    EXPECT_EQ(tilted.y, 0);
    // A transform that gives no finite point gives no offsets.
    auto flat = Matrix::matrixWithRows(4, 4);
    EXPECT_FALSE(PlumbBobReading::offsets(*flat, 0, -1, 0));
}

} // namespace
