/*
 * Tests Value, the foundation's variant type: how each kind converts through the typed readers,
 * how NaN is read, and how containers copy, compare and answer reads of the wrong kind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Value.h"

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

// One row per value, with what each typed reader must return; floatValue is checked against
// asDouble narrowed to float.
struct ConversionCase {
    const char* what;
    Value value;
    bool asBool;
    int asInt;
    double asDouble;
    const char* asString;
};

TEST(Value, TypedReadsConvertLikeDictionaryReaders) {
    // A string is read from its leading number, so " 12.5kg" gives 12.5 and 12, while YES and true
    // read as true yet as 0. A real too large for an int clamps to the int limit. Arrays,
    // dictionaries and data give false, 0 and an empty string.
    const ConversionCase cases[] = {
        {"none", Value(), false, 0, 0, ""},
        {"true", Value(true), true, 1, 1, "1"},
        {"false", Value(false), false, 0, 0, "0"},
        {"integer", Value(42), true, 42, 42, "42"},
        {"negative", Value(-7), true, -7, -7, "-7"},
        {"real truncates", Value(3.75), true, 3, 3.75, "3.75"},
        {"negative real truncates toward zero", Value(-2.5), true, -2, -2.5, "-2.5"},
        {"numeric string", Value("3"), true, 3, 3, "3"},
        {"real string", Value(" 12.5kg"), true, 12, 12.5, " 12.5kg"},
        {"YES", Value("YES"), true, 0, 0, "YES"},
        {"true string", Value("true"), true, 0, 0, "true"},
        {"zero string", Value("0"), false, 0, 0, "0"},
        {"leading zeros", Value("007"), true, 7, 7, "007"},
        {"NO", Value("NO"), false, 0, 0, "NO"},
        {"garbage", Value("abc"), false, 0, 0, "abc"},
        {"array", Value(Array{Value(1)}), false, 0, 0, ""},
        {"dictionary", Value(Dictionary{{"a", Value(1)}}), false, 0, 0, ""},
        {"data", Value(foundation::Data{1, 2}), false, 0, 0, ""},
        {"huge real clamps", Value(1e30), true, 2147483647, 1e30, "1e+30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.boolValue(), c.asBool);
        EXPECT_EQ(c.value.intValue(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value.floatValue(), float(c.asDouble));
        EXPECT_EQ(c.value.stringValue(), c.asString);
    }
}

TEST(Value, NanStringReadsAsZero) {
    // NaN, whether from text or stored as a real, reads as 0 for both the double and the int
    // reader.
    EXPECT_EQ(Value("nan").doubleValue(), 0);
    EXPECT_EQ(Value("nan").intValue(), 0);
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
}

TEST(Value, ContainersCopyDeeplyAndCompareByContent) {
    Dictionary inner{{"x", Value(1)}};
    Value a(Dictionary{{"inner", Value(inner)}, {"list", Value(Array{Value("s"), Value(2.5)})}});
    // b is changed through mutableDictionary while a keeps its two-element list, so the copy
    // shares no container with the original.
    Value b = a;
    EXPECT_EQ(a, b);
    b.mutableDictionary()->set("list", Value(Array{}));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.dictionaryValue()["list"].arrayValue().size(), 2u);
    // Kinds differ even where the numbers agree.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    // Reading a missing key or the wrong kind of container never fails.
    EXPECT_TRUE(a.dictionaryValue()["missing"].isNone());
    EXPECT_TRUE(Value(5).arrayValue().empty());
    EXPECT_EQ(Value(5).mutableDictionary(), nullptr);
}

} // namespace
