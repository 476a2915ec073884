// The timers' alarm sounds that the build synthesizes: in the bundle's "timer_alarm" folder, where
// the timer's sound picker lists them, as MP3 files of about a ring's length each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/SoundPlayer.h"
#include "common/CommonFunctions.h"

namespace {

const std::string kFolder = std::string(METROVA_TEST_BUNDLE) + "/timer_alarm";

TEST(AlarmSounds, ThePickersFolderHoldsAFewMp3RingsOfAboutASecond) {
    std::vector<std::string> listed;
    ASSERT_TRUE(listFilesWithExtension(std::string("mp3"), listed, kFolder));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"beeper.mp3", "bell.mp3", "chimes.mp3", "warble.mp3"}));
    for (const auto& name : listed) {
        SCOPED_TRACE(name);
        const std::string path = kFolder + "/" + name;
        // An MPEG-1 layer III frame first: no tag a player might stumble over.
        unsigned char header[4] = {};
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), 4);
        EXPECT_EQ(header[0], 0xff);
        EXPECT_EQ(header[1] & 0xfe, 0xfa);
        const double seconds = media::soundFileDuration(path);
        EXPECT_GT(seconds, 0.8);
        EXPECT_LT(seconds, 2.5);
    }
}

} // namespace
