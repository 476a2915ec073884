// Morse code: the encoding of text, the lengths of its elements, the events the light follows, and a
// transmission whose elements start on their unit counts.
#include "tools/flashlight/MorseCode.h"

#include <gtest/gtest.h>

#include "platform/media/ClockedBeatOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case gives both encodings of one text. Letters ignore case. Every character's code is
// followed by one space in the spaced form. A space becomes "/ " there and nothing in the no-space
// form. Characters with no code, such as "#", the multi-byte sequences or stray bytes, are
// dropped. "\xff" "e" is split into two literals because a hex escape would otherwise swallow the
// "e".
TEST(MorseCode, EncodesTextAndSkipsWhatItCannot) {
    struct Case {
        std::string text;
        std::string code;
        std::string noSpace;
    };
    const Case cases[] = {
        {"sos", "... --- ... ", "...---..."},
        {"SoS", "... --- ... ", "...---..."},
        {"e t", ". / - ", ".-"},
        {" e", "/ . ", "."},
        {"a  b", ".- / / -... ", ".--..."},
        {"\u2400", "...---... ", "...---..."},
        {"@$\"", ".--.-. ...-..- .-..-. ", ".--.-....-..-.-..-."},
        {"#\xc3\xa9\xf0\x9f\x98\x80", "", ""},
        {"\xff" "e\xc3", ". ", "."},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MorseCode::textToMorseCode(c.text), c.code) << c.text;
        EXPECT_EQ(MorseCode::textToMorseCodeWithNoSpace(c.text), c.noSpace) << c.text;
    }
    // The argument is a single character as a string, so a two-letter string like "ab" is refused
    // even though both letters have codes.
    EXPECT_TRUE(MorseCode::isCharacterSupportedByMorseCode("Q"));
    EXPECT_TRUE(MorseCode::isCharacterSupportedByMorseCode("\u2401"));
    EXPECT_FALSE(MorseCode::isCharacterSupportedByMorseCode("#"));
    EXPECT_FALSE(MorseCode::isCharacterSupportedByMorseCode("ab"));
}

// Durations are in units: a dot is 1, a dash 3, a gap inside a character 1, a gap after a
// character 3, and "/" is 7. For "a b" that gives .(1) gap(1) -(3), then 7 in place of the
// character gap, then b's elements and a final 3. A leading space gives a leading 7.
TEST(MorseCode, DurationsAndEvents) {
    struct Case {
        std::string text;
        std::vector<int> durations;
    };
    const Case cases[] = {
        {"sos", {1, 1, 1, 1, 1, 3, 3, 1, 3, 1, 3, 3, 1, 1, 1, 1, 1, 3}},
        {"\u2400", {1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, 3}},
        {"a b", {1, 1, 3, 7, 3, 1, 1, 1, 1, 1, 1, 3}},
        {"a  b", {1, 1, 3, 7, 7, 3, 1, 1, 1, 1, 1, 1, 3}},
        {" e", {7, 1, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MorseCode::morseCodeToDurationArray(MorseCode::textToMorseCode(c.text)), c.durations) << c.text;

    // Entries alternate light on and off. newCharacter marks index 0 and the dash after the 7-unit
    // gap. newMorseCode is false only for the two 1-unit gaps inside a character.
    const auto events = MorseCode::eventsOf({1, 1, 3, 7, 3, 1, 1});
    const MorseCode::Event expected[] = {{true, true, true},  {false, false, false}, {true, true, false},
                                         {false, true, false}, {true, true, true},   {false, false, false},
                                         {true, true, false}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].lightOn, expected[i].lightOn) << i;
        EXPECT_EQ(events[i].newMorseCode, expected[i].newMorseCode) << i;
        EXPECT_EQ(events[i].newCharacter, expected[i].newCharacter) << i;
    }
    // A unit is 1.2 s divided by the words per minute: 1.2 / 8 = 0.15 and 1.2 / 30 = 0.04.
    EXPECT_DOUBLE_EQ(MorseCode::unitSeconds(8), 0.15);
    EXPECT_DOUBLE_EQ(MorseCode::unitSeconds(30), 0.04);
}

struct Light {
    bool on;
    double at;
};

class Watcher : public MorseCodeDelegate {
public:
    // Records each light change with the main run loop's time; the two flags are not kept.
    void morseEventLightOn(bool on, bool, bool) override {
        lights.push_back({on, foundation::RunLoop::main().now()});
    }
    void morseTransmissionFinished() override { ++finished; }
    std::vector<Light> lights;
    int finished = 0;
};

class MorseTransmissionTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        mMorse = MorseCode::create(std::make_shared<media::ClockedBeatOutput>(48000));
        mWatcher = std::make_shared<Watcher>();
        // The watcher is held here only through mWatcher, so resetting it in a test leaves the
        // transmitter without a live delegate.
        mMorse->setDelegate(mWatcher);
    }
    std::shared_ptr<MorseCode> mMorse;
    std::shared_ptr<Watcher> mWatcher;
};

TEST_F(MorseTransmissionTest, ElementsStartOnTheirUnitsAndALoopKeepsItsGap) {
    mMorse->setWPM(20); // 0.06 s a unit
    mMorse->setLooping(true);
    mMorse->setText("e");
    mMorse->start();
    // "e" loops as 1 unit on and 3 off, a 4-unit cycle of 0.24 s. The eighth change falls at 13
    // units, 0.78 s, inside the 0.8 s run.
    loop().runFor(0.8);
    // "." then a character gap: on at 0, off at 1 unit, on again 4 units after the start, ...
    ASSERT_GE(mWatcher->lights.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        // Pairs of changes give i=0 → 0, 1 → 1, 2 → 4, 3 → 5 units, and so on.
        const double units = (i / 2) * 4.0 + (i % 2);
        EXPECT_EQ(mWatcher->lights[i].on, i % 2 == 0) << i;
        EXPECT_NEAR(mWatcher->lights[i].at, units * 0.06, 1e-3) << i;
    }
    mMorse->start(); // no effect while sending
    // Stopping silences the light at once and does not report the transmission as finished.
    mMorse->stop();
    const auto heard = mWatcher->lights.size();
    loop().runFor(1);
    EXPECT_EQ(mWatcher->lights.size(), heard);
    EXPECT_EQ(mWatcher->finished, 0);
}

TEST_F(MorseTransmissionTest, SpeedIsHeldAndNothingToSendEndsEvenWhenLooping) {
    // The rate is clamped into 1..30, so 0 reads back as 1 and 1000 as 30.
    mMorse->setWPM(0);
    EXPECT_EQ(mMorse->getWPM(), 1);
    mMorse->setWPM(1000);
    EXPECT_EQ(mMorse->getWPM(), 30);

    for (bool looping : {false, true}) {
        mWatcher->finished = 0;
        mMorse->setLooping(looping);
        // None of these characters encode, so the message is empty: it must finish once without
        // lighting anything, even when looping.
        mMorse->setText("###");
        mMorse->start();
        loop().runFor(0.1);
        EXPECT_EQ(mWatcher->finished, 1) << looping;
        EXPECT_FALSE(mMorse->isTransmitting());
        EXPECT_TRUE(mWatcher->lights.empty());
    }
    mWatcher->lights.clear();

    // Without looping a message ends after its last gap.
    mWatcher->finished = 0;
    mMorse->setLooping(false);
    mMorse->setText("t");
    mMorse->start();
    // At the clamped 30 wpm, "t" is a 3-unit dash plus a 3-unit gap, 0.24 s, well inside the 2 s
    // run.
    loop().runFor(2);
    EXPECT_EQ(mWatcher->finished, 1);
    EXPECT_FALSE(mWatcher->lights.empty());
    EXPECT_FALSE(mMorse->isTransmitting());
}

TEST_F(MorseTransmissionTest, ATransmitterWithoutItsScreenStops) {
    mMorse->setText("sos");
    mMorse->start();
    // With its delegate gone, the transmitter is expected to stop sending during the next run.
    mWatcher.reset();
    loop().runFor(1);
    EXPECT_FALSE(mMorse->isTransmitting());
}

} // namespace
