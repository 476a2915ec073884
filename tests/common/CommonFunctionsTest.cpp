// The shared helper functions: language test, folder listing, number helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "platform/device/Location.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/graphics/Context.h"
#include "platform/ui/LayerContext.h"
#include "common/CommonFunctions.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TempDir;

// The language variables cleared and a bundle of the test's own, both restored after.
struct LanguageAndBundle : testing_support::ScopedLanguage {
    ~LanguageAndBundle() { foundation::Paths::setBundleOverride(""); }
};

TEST(CommonFunctions, EnglishUserInterfaceFollowsTheFirstDecidingLanguage) {
    TempDir bundle;
    foundation::createFolder(bundle.file("fr.lproj"));
    foundation::createFolder(bundle.file("strings"));
    std::ofstream(bundle.file("strings/de.plist")) << "";
    foundation::createFolder(bundle.file("sub"));
    foundation::createFolder(bundle.file("sub/it.lproj")); // not at the top: does not count
    struct Case {
        const char* language; // LANGUAGE
        const char* lang;     // LANG
        bool english;
    };
    const Case cases[] = {
        {"fr_FR:en", "", false},    // French is localised
        {"es_ES:en_GB", "", true},  // Spanish is not: English decides
        {"", "de_DE.UTF-8", false}, // the platform's own string tables count too
        {"it", "", true},           // only top-level localisations count
        {"", "C", true},            // no language at all
        {"", "", true},
        {"zh_Hans_CN", "fr_FR.UTF-8", false}, // zh-Hans is not localised; the locale in force is next
    };
    for (const auto& c : cases) {
        LanguageAndBundle env;
        foundation::Paths::setBundleOverride(bundle.path());
        if (*c.language)
            setenv("LANGUAGE", c.language, 1);
        if (*c.lang)
            setenv("LANG", c.lang, 1);
        EXPECT_EQ(isEnglishUserInterface(), c.english) << c.language << " / " << c.lang;
    }
    // Without the French localisation, English decides.
    LanguageAndBundle env;
    TempDir plain;
    foundation::Paths::setBundleOverride(plain.path());
    setenv("LANGUAGE", "fr-FR:en", 1);
    EXPECT_TRUE(isEnglishUserInterface());
}

TEST(CommonFunctions, ListsFilesByExactExtensionRecursively) {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.MP3", "sub/c.mp3", "sub/deeper/d.mp3", "e.wav"}) {
        foundation::createFolder(dir.file("sub"));
        foundation::createFolder(dir.file("sub/deeper"));
        std::ofstream(dir.file(name)) << "x";
    }
    std::vector<std::string> list = {"stale"};
    EXPECT_TRUE(listFilesWithExtension(std::string("mp3"), list, dir.path()));
    EXPECT_EQ(list, (std::vector<std::string>{"a.mp3", "sub/c.mp3", "sub/deeper/d.mp3"}));

    list = {"kept"};
    EXPECT_FALSE(listFilesWithExtension(std::nullopt, list, dir.path()));
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    EXPECT_TRUE(listFilesWithExtension(std::string("mp3"), list, dir.file("missing")));
    EXPECT_TRUE(list.empty());
}

TEST(CommonFunctions, NumberHelpers) {
    EXPECT_EQ(signOf(0.0f), 1);
    EXPECT_EQ(signOf(-0.0f), -1);
    EXPECT_EQ(signOf(-7.5f), -1);
    EXPECT_EQ(signOf(2), 1);
    const std::pair<float, float> rounding[] = {{4, 6},    {-4, -6}, {3, 3},  {0, 3},
                                                {0.1f, 3}, {-3, -3}, {NAN, 3}};
    for (auto [in, out] : rounding)
        EXPECT_EQ(roundToMultipleOfThree(in), out) << in;
}

// Written as printf writes them, to the last digit: halves that a double holds exactly round to even,
// those it holds a hair below or above round that way, and a negative value that rounds to zero keeps
// its sign.
TEST(CommonFunctions, FixedDecimalsWriteWhatPrintfWrites) {
    const double values[] = {0,      -0.0,    0.125,   0.375,   2.675, 1.005, -0.004,   -0.005, 12.5,
                             13.5,   99.995,  1e-300,  123456789.987654321, 359.95, -179.95, 1e21, 0.5};
    for (double value : values)
        for (int decimals : {0, 1, 2, 3}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(fixedDecimals(value, decimals), expected) << value << " with " << decimals;
        }
}

// Across what read-outs show and past it: lengths and angles a step apart, the halves of each last digit
// and the doubles beside them, magnitudes up to where the exact path takes over, and random values.
TEST(CommonFunctions, FixedDecimalsMatchPrintfAcrossRanges) {
    std::vector<double> values;
    for (int i = -30000; i <= 30000; ++i)
        values.push_back(i / 997.0);
    for (double unit : {1.0, 0.1, 0.01, 0.001})
        for (int k = -2000; k <= 2000; ++k) {
            const double half = (k + 0.5) * unit;
            double below = half, above = half;
            values.push_back(half);
            for (int step = 0; step < 3; ++step) {
                below = std::nextafter(below, -1e300);
                above = std::nextafter(above, 1e300);
                values.push_back(below);
                values.push_back(above);
            }
        }
    for (double big : {999999999.4999, 999999999.5, 999999999.5001, 1e9, -1e9, 1e9 + 0.5, 4503599627370495.5})
        values.push_back(big);
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-8, 10)(random));
        values.push_back(std::uniform_real_distribution<double>(-1, 1)(random) * magnitude);
    }
    for (double value : values)
        for (int decimals : {0, 1, 2, 3, 4}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            ASSERT_EQ(fixedDecimals(value, decimals), expected) << std::hexfloat << value << " with " << decimals;
        }
}

TEST(CommonFunctions, ClearedRecordIsAllZero) {
    AccelerationRecord r{1, 2, 3, "2026:01:01:00:0", 7};
    clearAccelerationRecord(r);
    EXPECT_EQ(r.x + r.y + r.z, 0);
    EXPECT_EQ(r.monitor, 0);
    for (char c : r.timestamp)
        EXPECT_EQ(c, 0);
}

// A place service whose only answer is the user's authorisation.
struct AuthorizationOnly : device::LocationBackend {
    explicit AuthorizationOnly(device::LocationAuthorization status) : mStatus(status) {}
    device::LocationAuthorization authorization() const override { return mStatus; }
    void start(UpdateHandler, ErrorHandler) override {}
    void stop() override {}
    std::string name() const override { return "test authorisation"; }
    device::LocationAuthorization mStatus;
};

TEST(CommonFunctions, HeadingNeedsTheSensorAndTheUsersConsent) {
    using A = device::LocationAuthorization;
    struct Case {
        bool sensor;
        A status;
        bool available;
    };
    const Case cases[] = {
        {false, A::Always, false},       {false, A::WhenInUse, false}, {true, A::Always, true},
        {true, A::WhenInUse, true},      {true, A::Denied, false},     {true, A::Restricted, false},
        {true, A::NotDetermined, false},
    };
    int made = 0;
    A status = A::Always;
    device::locationFacility().choose([&]() -> std::shared_ptr<device::LocationBackend> {
        ++made;
        return std::make_unique<AuthorizationOnly>(status);
    });
    auto sensor = std::make_shared<bool>(false);
    setHeadingSensorProvider([sensor] { return *sensor; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sensor << " " << int(c.status));
        *sensor = c.sensor;
        status = c.status;
        gHeadingAvailable = !c.available;
        const int before = made;
        updateHeadingAvailable();
        EXPECT_EQ(gHeadingAvailable, c.available);
        // Without a sensor the place service is never asked.
        EXPECT_EQ(made - before, c.sensor ? 1 : 0);
    }
    // Nothing connected (the shell has not started) means no sensor.
    setHeadingSensorProvider(nullptr);
    EXPECT_FALSE(deviceHasHeadingSensor());
    updateHeadingAvailable();
    EXPECT_FALSE(gHeadingAvailable);
    device::locationFacility().choose(nullptr);
    gHeadingAvailable = true;
}

} // namespace

namespace {

// A strip of three 10-point bands, red over green over blue, at scale 2.
graphics::Image bandStrip() {
    auto c = graphics::Context::bitmap({20, 30}, 2);
    const graphics::Color colors[] = {graphics::Color::rgb255(255, 0, 0), graphics::Color::rgb255(0, 255, 0),
                                      graphics::Color::rgb255(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        c.setFillColor(colors[i]);
        c.fillRect({0, 10.0 * i, 20, 10});
    }
    return c.makeImage();
}

class ListItemImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(ui::Screen({320, 480}, 2)));
    }
    void TearDown() override {
        releaseListItemImages();
        ui::LayerContext::setCurrent(nullptr);
    }
};

TEST_F(ListItemImageTest, BandsStackByKind) {
    constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, S = 0xFF404040;
    struct Case {
        int kind;
        float factor;
        bool separator;
        double height;
        // Colour at x = 3 points for each point row listed.
        std::vector<std::pair<double, std::uint32_t>> rows;
    };
    const Case cases[] = {
        {3, 1, true, 30, {{0, R}, {9, R}, {10, G}, {19, G}, {20, B}, {29, B}}},
        {0, 1, true, 28, {{0, R}, {10, G}, {26, G}}},
        {1, 1, false, 26, {{0, G}, {25, G}}},
        {2, 1, true, 28, {{0, G}, {17, G}, {18, B}, {27, B}}},
        {5, 2, true, 60, {{0, R}, {10, G}, {49, G}, {50, B}, {59, B}}},
    };
    graphics::Image strip = bandStrip();
    for (const auto& c : cases) {
        ui::ResizableImage item = makeListItemImage(c.kind, strip, c.factor, c.separator);
        ASSERT_TRUE(item) << c.kind;
        EXPECT_EQ(item.size(), (graphics::Size{20, c.height})) << c.kind;
        EXPECT_EQ(item.capInsets.left, 10) << c.kind;
        EXPECT_EQ(item.capInsets.top, std::trunc(c.height / 2)) << c.kind;
        for (auto [y, color] : c.rows)
            EXPECT_EQ(item.image.pixel(6, int(y * 2) + 1), color) << "kind " << c.kind << " y " << y;
    }
    // The separator of top and middle rows: 1 point high, 7 points in from each side.
    ui::ResizableImage top = makeListItemImage(0, strip, 1, true);
    EXPECT_EQ(top.image.pixel(7 * 2, 27 * 2 + 1), S);
    EXPECT_EQ(top.image.pixel(13 * 2 - 1, 27 * 2), S);
    EXPECT_EQ(top.image.pixel(6 * 2, 27 * 2), G);
    EXPECT_EQ(makeListItemImage(1, strip, 1, false).image.pixel(14, 25 * 2), G);
}

TEST_F(ListItemImageTest, MissingArtworkLeavesEmptySlots) {
    foundation::Paths::setBundleOverride("/nonexistent-bundle");
    buildListItemImages();
    foundation::Paths::setBundleOverride("");
    for (const auto& slot : gListItemImages)
        EXPECT_FALSE(slot);
    EXPECT_FALSE(makeListItemImage(0, {}, 1, true));
}

} // namespace
