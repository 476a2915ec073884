// Sound players: lifetime while playing, the end reported on the main loop, the silent and the
// SDL2_mixer outputs.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/media/SoundPlayer.h"
#include "tests/support/FakeSoundOutput.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::AppEnvironmentTest;

// Records, in order, the path of each player whose end is reported, and whether every reported end
// was successful.
class PlayerRecorder : public media::SoundPlayerDelegate {
public:
    void soundPlayerDidFinishPlaying(media::SoundPlayer& player, bool ok) override {
        ended.push_back(player.path());
        allOk = allOk && ok;
    }
    std::vector<std::string> ended;
    bool allOk = true;
};

class SoundPlayerTest : public AppEnvironmentTest {
protected:
    void TearDown() override {
        // Clears the chosen output so that a backend forced by one test does not carry into the
        // next.
        media::soundOutputFacility().choose(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // A mono 16-bit WAV of the given length, silent.
    std::string writeWav(const std::string& name, double seconds) {
        std::string path = mHome.file(name);
        // At 8000 Hz mono 16-bit, each frame takes two bytes; 0.1 s gives 800 frames and 1600
        // bytes.
        std::uint32_t frames = std::uint32_t(seconds * 8000), bytes = frames * 2;
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows its own eight bytes: "WAVE" (4), the fmt chunk (24)
        // and the data header (8) make 36, then the 12-byte LIST chunk and the samples.
        out.write("RIFF", 4), u32(36 + 8 + 4 + bytes), out.write("WAVE", 4);
        // An unknown chunk before the format, as some editors write.
        out.write("LIST", 4), u32(4), out.write("INFO", 4);
        // PCM tag 1, one channel, 8000 Hz, 16000 bytes a second, 2-byte frames, 16 bits per
        // sample.
        out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        out.write("data", 4), u32(bytes);
        std::string silence(bytes, '\0');
        out.write(silence.data(), bytes);
        return path;
    }
};

TEST_F(SoundPlayerTest, MissingFileGivesNoPlayer) {
    EXPECT_EQ(media::SoundPlayer::create(mHome.file("none.wav")), nullptr);
}

TEST_F(SoundPlayerTest, PlayerLivesUntilItsEndIsReported) {
    auto fake = std::make_shared<testing_support::FakeSoundOutput>();
    media::soundOutputFacility().chooseBackend(fake);
    auto recorder = std::make_shared<PlayerRecorder>();
    std::weak_ptr<media::SoundPlayer> watch;
    {
        // The only strong reference ends with this block; the weak pointer checks that the player
        // keeps itself alive while it plays.
        auto player = media::SoundPlayer::create(writeWav("a.wav", 0.1));
        ASSERT_TRUE(player);
        player->setDelegate(recorder);
        player->setVolume(3); // clamped
        ASSERT_TRUE(player->play());
        EXPECT_TRUE(player->isPlaying());
        watch = player;
    }
    ASSERT_FALSE(watch.expired());
    ASSERT_EQ(fake->played().size(), 1u);
    // The volume of 3 set above must reach the output as 1.0.
    EXPECT_FLOAT_EQ(fake->played()[0].volume, 1.0f);
    // Once the fake output finishes its sounds, the end must be reported and the player released,
    // so the weak pointer expires.
    fake->finishAll();
    EXPECT_EQ(recorder->ended, std::vector<std::string>{mHome.file("a.wav")});
    EXPECT_TRUE(watch.expired());
}

TEST_F(SoundPlayerTest, WavLengthFromTheHeader) {
    // Each 0.25 s file must measure within 1 ms of that length; a file that is not WAV, and a
    // missing one, both measure 0.
    EXPECT_NEAR(media::wavFileDuration(writeWav("b.wav", 0.25)), 0.25, 1e-3);
    std::ofstream(mHome.file("junk.wav")) << "not a sound";
    EXPECT_EQ(media::wavFileDuration(mHome.file("junk.wav")), 0);
    EXPECT_EQ(media::wavFileDuration(mHome.file("absent.wav")), 0);
}

TEST_F(SoundPlayerTest, Mp3LengthFromItsFrames) {
    // One second of silence as LAME writes it at 96 kbit/s: 39 frames of 1152 samples, after a tag.
    std::vector<unsigned char> file = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};
    const unsigned char frame[] = {0xff, 0xfb, 0x70, 0xc4}; // MPEG-1 layer III, 96 kbit/s, 44.1 kHz, mono
    for (int i = 0; i < 39; ++i) {
        // 144 * 96000 / 44100 is 313.47, truncated to 313 by integer division; the four header
        // bytes start each frame and the rest is zeros.
        const std::size_t length = 144 * 96000 / 44100; // 313 bytes, without padding
        file.insert(file.end(), frame, frame + 4);
        file.insert(file.end(), length - 4, 0);
    }
    std::ofstream(mHome.file("one.mp3"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // 39 frames of 1152 samples at 44.1 kHz: 44928 / 44100, about 1.0188 s.
    EXPECT_NEAR(media::soundFileDuration(mHome.file("one.mp3")), 39 * 1152 / 44100.0, 1e-9);
    EXPECT_NEAR(media::soundFileDuration(writeWav("c.wav", 0.25)), 0.25, 1e-3);
    std::ofstream(mHome.file("junk.mp3")) << "not a sound";
    EXPECT_EQ(media::soundFileDuration(mHome.file("junk.mp3")), 0);
    EXPECT_EQ(media::soundFileDuration(mHome.file("absent.mp3")), 0);
}

// Without an audio device sounds still end, after their own length on the loop's clock.
TEST_F(SoundPlayerTest, SilentSoundsEndAfterTheirLength) {
    // With a driver name SDL cannot find, choosing again must fall back to the output named
    // "silent"; the driver is then set to "dummy".
    setenv("SDL_AUDIODRIVER", "metrova-no-such-driver", 1);
    media::soundOutputFacility().choose(nullptr);
    ASSERT_EQ(media::SoundPlayer::output().name(), "silent");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    auto recorder = std::make_shared<PlayerRecorder>();
    // Each player is dropped at the end of its iteration, so ending relies on the players keeping
    // themselves alive.
    for (auto [name, seconds] : {std::pair{"long.wav", 0.5}, std::pair{"short.wav", 0.2}}) {
        auto p = media::SoundPlayer::create(writeWav(name, seconds));
        p->setDelegate(recorder);
        ASSERT_TRUE(p->play());
    }
    // At 0.3 s only the 0.2 s sound has ended; by 0.6 s the 0.5 s sound has ended as well.
    loop().runFor(0.3);
    EXPECT_EQ(recorder->ended, std::vector<std::string>{mHome.file("short.wav")});
    loop().runFor(0.3);
    EXPECT_EQ(recorder->ended.size(), 2u);
}

TEST_F(SoundPlayerTest, MixerPlaysOverlappingSoundsToTheirEnd) {
    // The mixer ends sounds in real time, so this test runs a real-time main loop rather than the
    // virtual clock.
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>()); // real time: the mixer's
    media::soundOutputFacility().choose(nullptr);
    if (media::SoundPlayer::output().name() != "SDL2_mixer")
        GTEST_SKIP() << "no SDL audio driver";
    auto recorder = std::make_shared<PlayerRecorder>();
    std::string path = writeWav("tick.wav", 0.05);
    for (int i = 0; i < 20; ++i) { // more than the mixer's first channels
        auto p = media::SoundPlayer::create(path);
        p->setDelegate(recorder);
        ASSERT_TRUE(p->play()) << i;
    }
    // Waits up to 10 s for all 20 ends, then requires every one of them to report success.
    EXPECT_TRUE(loop().runUntil([&] { return recorder->ended.size() == 20; }, 10));
    EXPECT_TRUE(recorder->allOk);
    std::ofstream(mHome.file("junk.wav")) << "not a sound";
    // The junk file exists, so create() yields a player, and play() must then refuse it.
    EXPECT_FALSE(media::SoundPlayer::create(mHome.file("junk.wav"))->play());
}

} // namespace
