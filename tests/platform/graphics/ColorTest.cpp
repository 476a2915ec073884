/*
 * Tests Color's parsing of hexadecimal text and its conversion to and from premultiplied ARGB.
 */
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

using graphics::Color;

TEST(Color, ReadsHexadecimalText) {
    // A three- or four-digit form doubles each digit, so #9cf gives 0x99, 0xcc and 0xff (153, 204,
    // 255), and a trailing 8 gives alpha 0x88, which is 136.
    struct Case {
        const char* text;
        int r, g, b, a;
    } cases[] = {
        {"99c0ff", 153, 192, 255, 255}, {"#99C0FF", 153, 192, 255, 255},  {"0x99c0ff", 153, 192, 255, 255},
        {"#9cf", 153, 204, 255, 255},   {"99c0ff80", 153, 192, 255, 128}, {"#9cf8", 153, 204, 255, 136},
    };
    for (const Case& c : cases) {
        auto color = Color::fromHexString(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(*color, Color::rgb255(c.r, c.g, c.b, c.a / 255.0)) << c.text;
    }
}

TEST(Color, RejectsTextThatIsNotAColour) {
    for (const char* text : {"", "#", "99c0f", "99c0fg", "#12345", "red", "0x", "99c0ff80ff"})
        EXPECT_FALSE(Color::fromHexString(text)) << text;
    EXPECT_EQ(Color::fromHex("nonsense"), Color::clear());
}

TEST(Color, PremultipliesAndBack) {
    const Color c(1, 0.5, 0, 0.5);
    // Alpha 0.5 becomes 0x80 and each channel is multiplied by it: red 1 gives 0x80, green 0.5
    // gives 0x40, and blue stays 0.
    EXPECT_EQ(c.premultipliedARGB(), 0x80804000u);
    const Color back = Color::fromPremultipliedARGB(c.premultipliedARGB());
    EXPECT_NEAR(back.red, 1, 0.01);
    EXPECT_NEAR(back.green, 0.5, 0.01);
    EXPECT_NEAR(back.alpha, 0.5, 0.01);
    EXPECT_EQ(Color::fromPremultipliedARGB(0), Color::clear());
}
