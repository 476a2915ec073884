// Typed settings: what an entry of the settings file reads as, whatever the file holds, and what a
// write stores.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/TypedSettings.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

// All settings share one key, so each case's dictionary is read through every setting type.
constexpr const char* kKey = "key";
// Arguments are the key, minimum, maximum and fallback: rates clamp to 0.1 to 0.5 and fall back to
// 0.2, speeds clamp to 1 to 30 and fall back to 8.
const FloatSetting kRate{kKey, 0.1, 0.5, 0.2};
const IntSetting kSpeed{kKey, 1, 30, 8};

// The entry under the key, or none.
Dictionary holding(const std::optional<Value>& entry) {
    // With no entry the dictionary stays empty, which is the "missing" case.
    Dictionary d;
    if (entry)
        d.set(kKey, *entry);
    return d;
}

TEST(TypedSettingsTest, ReadsHoldWhatTheFileHoldsWithinRangeOrFallBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<Value> entry;
        double rate;
        int speed;
        bool flag;
    };
    // Expected reads: out-of-range values clamp, 12.9 reads as speed 12, and NaN falls back. A
    // leading number in a string is read. True reads as 1, so the rate clamps to 0.5. A container
    // falls back for numbers and reads false.
    const Case cases[] = {
        {"missing", std::nullopt, 0.2, 8, false},
        {"within", Value(0.25f), 0.25f, 1, true},
        {"below", Value(-3), 0.1, 1, true},
        {"above", Value(1e9), 0.5, 30, true},
        {"whole part of a real", Value(12.9), 0.5, 12, true},
        {"not a number", Value(nan), 0.2, 8, true},
        {"a string with a number", Value("0.3 s"), 0.3f, 1, false},
        {"a string without one", Value("fast"), 0.1, 1, false},
        {"a boolean", Value(true), 0.5, 1, true},
        {"a container", Value(Dictionary{{"x", Value(1)}}), 0.2, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Dictionary d = holding(c.entry);
        // Rows use 0.25f and 0.3f because the stored reals are 32-bit.
        EXPECT_DOUBLE_EQ(settingValue(kRate, &d), c.rate);
        EXPECT_EQ(settingValue(kSpeed, &d), c.speed);
        EXPECT_EQ(settingValue(BoolSetting{kKey}, &d), c.flag);
    }
    const Dictionary sound = holding(Value("wood.mp3")), none = holding(std::nullopt);
    EXPECT_EQ(settingValue(StringSetting{kKey, "alarm 3.mp3"}, &sound), "wood.mp3");
    EXPECT_EQ(settingValue(StringSetting{kKey, "alarm 3.mp3"}, &none), "alarm 3.mp3");
    // Without a dictionary every read gives its fallback.
    EXPECT_DOUBLE_EQ(settingValue(kRate, nullptr), 0.2);
    EXPECT_EQ(settingValue(kSpeed, nullptr), 8);
    EXPECT_TRUE(settingValue(BoolSetting{kKey, true}, nullptr));
    EXPECT_EQ(settingValue(StringSetting{kKey, "none"}, nullptr), "none");
}

TEST(TypedSettingsTest, WritesStoreTheValueWithinRangeInTheFilesKinds) {
    struct Case {
        double written;
        double storedRate; // as a 32-bit real
        int storedSpeed;
    };
    // Written values clamp before storing: -1 stores 0.1 and 1, 31 stores 0.5 and 30, and 7 stores
    // rate 0.5 but speed 7.
    const Case cases[] = {{0.25, 0.25f, 1}, {-1, 0.1f, 1}, {7, 0.5f, 7}, {31, 0.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Dictionary d;
        setSettingValue(kRate, c.written, &d);
        EXPECT_EQ(d[kKey].kind(), Value::Kind::Real);
        // Exact equality against the float-converted expectation holds because the rate is stored
        // as a 32-bit real.
        EXPECT_EQ(d[kKey].doubleValue(), c.storedRate);
        setSettingValue(kSpeed, int(c.written), &d);
        EXPECT_EQ(d[kKey].kind(), Value::Kind::Integer);
        EXPECT_EQ(d[kKey].intValue(), c.storedSpeed);
    }
    // Something that is no number keeps what is stored; without a dictionary nothing happens.
    Dictionary d{{kKey, Value(0.3f)}};
    setSettingValue(kRate, std::numeric_limits<double>::quiet_NaN(), &d);
    // The NaN write left the entry unchanged at 0.3f.
    EXPECT_EQ(d[kKey].doubleValue(), double(0.3f));
    setSettingValue(kRate, 0.4, nullptr);
    setSettingValue(BoolSetting{kKey}, true, &d);
    // A boolean write replaces the real entry with a boolean.
    EXPECT_EQ(d[kKey], Value(true));
}

} // namespace
