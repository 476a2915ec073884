/*
 * Checks how `UIDeviceHardware` classifies a device from its model identifier, screen scale,
 * native scale and model name. It also checks how `loadDimens` fills `gDimens` from the table
 * chosen for that class. Each case first calls `become` or `becomeBuiltIn` and then queries the
 * static functions, so every answer reflects the device set most recently. `loadDimens` must be
 * called after the device is set, because it reads the current class's table. The last test shows
 * that a missing or unreadable table leaves `gDimens` empty instead of keeping old entries.
 */
#include "DeviceClassFixture.h"

#include "tests/support/TestSupport.h"

#include "platform/foundation/PropertyList.h"

// Known identifiers map to display names, and "x86_64" maps to "Simulator". An unknown identifier
// such as "iPhone9,9", or a known one with extra characters such as "iPhone7,2x", comes back
// unchanged.
TEST_F(DeviceClassTest, ModelIdentifiersGiveTheirNames) {
    struct Case {
        const char* identifier;
        const char* name;
    } cases[] = {
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4 (Verizon)"},
        {"iPhone8,4", "iPhone SE"},
        {"iPod7,1", "iPod Touch 6G"},
        {"iPad2,6", "iPad Mini (GSM)"},
        {"iPad4,2", "iPad Air"},
        {"iPad6,8", "iPad Pro 12.9 (WiFi+Cellular)"},
        {"x86_64", "Simulator"},
        {"iPhone9,9", "iPhone9,9"},
        {"iPhone7,2x", "iPhone7,2x"},
    };
    for (const Case& c : cases) {
        // The second argument is the screen scale. The name lookup is tested at scale 2 only.
        become(c.identifier, 2);
        EXPECT_EQ(UIDeviceHardware::platform(), c.identifier);
        EXPECT_EQ(UIDeviceHardware::platformString(), c.name) << c.identifier;
    }
}

// Only the 3,x, 4,1 and 2,1 phones count as small. The 6 Plus density is 401 divided by the native
// scale, so iPhone8,2 at 2.608 gives about 153.8 and iPhone7,1 at 3 gives about 133.7. An unknown
// identifier falls back to the iPhone table at 163.
TEST_F(DeviceClassTest, ClassesTablesAndDensities) {
    struct Case {
        const char* identifier;
        double scale, nativeScale;
        bool smallScreen, sixPlus, six;
        const char* table;
        float dpi;
    } cases[] = {
        {"iPhone8,4", 2, 2, false, false, false, "dimens-iPhone", 163},
        {"iPhone3,3", 2, 2, true, false, false, "dimens-iPhone", 163},
        {"iPhone4,1", 2, 2, true, false, false, "dimens-iPhone", 163},
        {"iPhone2,1", 1, 1, true, false, false, "dimens-iPhone", 163},
        {"iPhone8,1", 2, 2, false, false, true, "dimens-iPhone6", 163},
        {"iPhone7,2", 2, 2, false, false, true, "dimens-iPhone6", 163},
        {"iPhone8,2", 3, 2.608, false, true, false, "dimens-iPhone6Plus", 401 / 2.608f},
        {"iPhone7,1", 3, 3, false, true, false, "dimens-iPhone6Plus", 401 / 3.f},
        {"iPad5,1", 2, 2, false, false, false, "dimens-iPad", 163},
        {"iPad6,7", 2, 2, false, false, false, "dimens-iPad", 132},
        {"iPad4,1", 2, 2, false, false, false, "dimens-iPad", 132},
        {"Unknown1,1", 2, 2, false, false, false, "dimens-iPhone", 163},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        become(c.identifier, c.scale, c.nativeScale);
        EXPECT_EQ(UIDeviceHardware::isSmallScreen(), c.smallScreen);
        EXPECT_EQ(UIDeviceHardware::isIphone6xPlus(), c.sixPlus);
        EXPECT_EQ(UIDeviceHardware::isIphone6x(), c.six);
        EXPECT_EQ(dimensTableName(), c.table);
        // The iPad6,7 density depends on the native scale, so it is checked separately after the
        // loop.
        if (std::string(c.identifier) != "iPad6,7") {
            EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), c.dpi);
        }
    }
    // An iPad Pro's density follows its native scale.
    become("iPad6,7", 2, 2);
    EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), 132);
    // At scale 2 with native scale 1, the density doubles from 132 to 264.
    become("iPad6,7", 2, 1);
    EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), 264);
}

// The fourth argument is the model name, and it alone decides `isIpad` and the iPad table. A phone
// identifier with "iPad" counts as an iPad, and an iPad identifier with "iPhone" does not.
TEST_F(DeviceClassTest, TheModelNameDecidesIPad) {
    become("iPhone8,1", 2, 2, "iPad");
    EXPECT_TRUE(UIDeviceHardware::isIpad());
    EXPECT_EQ(dimensTableName(), "dimens-iPad");
    become("iPad5,3", 2, 2, "iPhone");
    EXPECT_FALSE(UIDeviceHardware::isIpad());
}

// Only iPhone8,1 and iPhone8,2 at scale 3 are in zoom mode. Scale 2.5 is not enough, and the SE
// and the iPad are never zoomed, even at scale 3.
TEST_F(DeviceClassTest, ZoomModeOnlyForTheLargePhonesAtRaisedScales) {
    struct Case {
        const char* identifier;
        double scale;
        bool zoom;
    } cases[] = {{"iPhone8,1", 3, true},    {"iPhone8,1", 2, false}, {"iPhone8,2", 3, true},
                 {"iPhone8,2", 2.5, false}, {"iPhone8,4", 3, false}, {"iPad5,3", 3, false}};
    for (const Case& c : cases) {
        become(c.identifier, c.scale);
        EXPECT_EQ(UIDeviceHardware::isZoomMode(), c.zoom) << c.identifier << " " << c.scale;
    }
}

// Every built-in profile picks its own table, is not small, and loads a table that is not empty.
TEST_F(DeviceClassTest, BuiltInProfilesFallIntoTheirClasses) {
    const std::pair<const char*, const char*> cases[] = {{"iphone", "dimens-iPhone"},
                                                         {"iphone6", "dimens-iPhone6"},
                                                         {"iphone6plus", "dimens-iPhone6Plus"},
                                                         {"ipad", "dimens-iPad"}};
    for (const auto& [profile, table] : cases) {
        becomeBuiltIn(profile);
        EXPECT_EQ(dimensTableName(), table);
        EXPECT_FALSE(UIDeviceHardware::isSmallScreen());
        loadDimens();
        EXPECT_FALSE(gDimens.empty()) << profile;
    }
    // The tables differ where the classes differ.
    becomeBuiltIn("iphone");
    loadDimens();
    // The value is read from the phone table and then compared with the same key in the iPad
    // table.
    const int phone = dimensInt("TABLEVIEWCELL_FONT_SIZE");
    becomeBuiltIn("ipad");
    loadDimens();
    EXPECT_GT(dimensInt("TABLEVIEWCELL_FONT_SIZE"), phone);
    // A missing key reads as 0 through both the integer and the float accessor.
    EXPECT_EQ(dimensInt("NO_SUCH_KEY"), 0);
    EXPECT_EQ(dimensFloat("NO_SUCH_KEY"), 0);
}

// The bundle override points at an empty temporary folder. The stale entry set first shows that
// each failed load clears `gDimens` instead of leaving old values in place.
TEST_F(DeviceClassTest, AMissingOrBrokenTableLeavesTheNumbersAtZero) {
    testing_support::TempDir bundle;
    foundation::Paths::setBundleOverride(bundle.path());
    becomeBuiltIn("iphone6");
    gDimens.set("STALE", 5);
    loadDimens();
    EXPECT_TRUE(gDimens.empty());
    // The next file is XML cut off in the middle of a key, so it cannot be parsed.
    foundation::writeFileAtomically(bundle.file("dimens-iPhone6.plist"), std::string("<plist><dict><key>A"));
    loadDimens();
    EXPECT_TRUE(gDimens.empty());
    // This file is a valid property list, but its root is an array rather than a dictionary, and
    // that too yields no entries.
    foundation::writePropertyList(bundle.file("dimens-iPhone6.plist"),
                                  foundation::Value(foundation::Array{1, 2}));
    loadDimens();
    EXPECT_TRUE(gDimens.empty());
}
