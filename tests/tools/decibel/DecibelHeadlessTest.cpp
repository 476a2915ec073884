/*
 * Runs the headless meter in process on a virtual clock, feeds it a generated WAV file, and
 * compares what it prints on each tick with a model of the level arithmetic. printedLevels opens
 * the engine with openDecibelEngine, runs the loop for ten seconds, closes the engine and reads
 * the printed lines back from a temporary file. The fixture loads the default settings and, after
 * each test, destroys the engine and resets the microphone configuration. Two more tests check
 * that an unreadable file fails before any engine exists and that a refused microphone leaves the
 * engine stopped.
 */
#include "tools/decibel/DecibelHeadless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/media/MicrophoneConfig.h"
#include "sources/Common/SettingsStore.h"
#include "tests/TestSupport.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/tools/decibel/DecibelTestSupport.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

// 3.7 s of noise whose loudness changes every 0.3 s, with half a second of digital silence: the
// recording loops in the middle of a block, and silent ticks print nothing.
std::vector<std::int16_t> testRecording() {
    // The fixed seed of 11 makes the recording identical on every run.
    std::mt19937 random(11);
    std::vector<std::int16_t> samples(std::size_t(3.7 * 44100));
    const int amplitudes[] = {300, 3000, 30000, 1000, 0, 12000, 50, 8000};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = double(i) / 44100;
        // The amplitude changes every 0.3 s slot, cycling through the eight values, and is zero
        // from 1.5 s to 2.0 s.
        int amplitude = t >= 1.5 && t < 2.0 ? 0 : amplitudes[std::size_t(t / 0.3) % std::size(amplitudes)];
        std::uniform_int_distribution<int> d(-amplitude, amplitude);
        samples[i] = std::int16_t(d(random));
    }
    return samples;
}

// Uses the printed line's exact format, so the output can be compared byte for byte.
std::string levelLine(double t, float current, float average, float peak, float max) {
    char line[160];
    std::snprintf(line, sizeof line, "levels t=%.3f current=%.3f average=%.3f peak=%.3f max=%.3f\n", t,
                  current, average, peak, max);
    return line;
}

// What the meter must print for the recording over the given time, worked out from the level
// arithmetic: blocks of 1,024 samples in real time, a tick every interval, the phone's 7 dB.
std::string expectedOutput(const std::vector<std::int16_t>& recording, double interval, double seconds) {
    std::vector<std::int32_t> samples;
    // Multiplying by 256 maps the 16-bit full scale of 32,768 to the meter's 16,777,216.
    for (std::int16_t s : recording)
        samples.push_back(std::int32_t(s) * 256);
    // The peak hold in ticks: lround(2 / 0.1) = 20 at the default interval.
    const int hold = int(std::lround(2.0 / interval));
    double current = 0, peak = 0, max = 0;
    std::int64_t sum = 0, count = 0;
    int resetCount = 0;
    std::size_t position = 0, block = 0;
    std::string out;
    std::vector<std::int32_t> buffer(1024);
    for (double tick = interval; tick <= seconds; tick += interval) {
        // Block k is complete at (k + 1) * 1024 / 44100 s, and every block completed by this tick
        // is measured; at tick 0.1 that is four blocks, since 5 * 1024 / 44100 is about 0.116.
        while (double(block + 1) * 1024 / 44100 <= tick) {
            for (auto& x : buffer) {
                x = samples[position];
                // The wrap makes the recording loop; 163,170 samples is not a multiple of 1,024,
                // so the loop point falls in the middle of a block.
                position = (position + 1) % samples.size();
            }
            auto level = testing_support::literalLevel(buffer);
            // current is the last block's level, and peak is the best level since the peak was
            // last cleared.
            current = level.last + 7;
            peak = std::max(peak, level.best + 7);
            ++block;
        }
        // Only positive ticks raise max, add to the truncated sum and print a line; the average is
        // the integer mean sum / count.
        if (current > 0) {
            max = std::max(max, peak);
            sum = std::int64_t(std::trunc(double(sum) + current));
            ++count;
            out += levelLine(tick, float(current), float(sum / count), float(peak), float(max));
        }
        // The hold counter advances on every tick, whether positive or not, and the peak clears on
        // the tick after hold ticks.
        if (resetCount >= hold) {
            resetCount = 0;
            peak = 0;
        } else {
            ++resetCount;
        }
    }
    return out;
}

class DecibelHeadlessTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    }
    void TearDown() override {
        DecibelCore::destroyInstance();
        gSettings.reset();
        std::string error;
        media::configureMicrophone({}, error);
        AppEnvironmentTest::TearDown();
    }

    // A run as `metrova --headless --virtual-clock --audio-file F --duration 10 --print-levels` makes it.
    std::string printedLevels(const std::string& file, std::string& said) {
        foundation::RunLoop::setMain(
            std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
        // The engine prints into this temporary file, which is read back after the engine is
        // closed.
        std::FILE* out = std::tmpfile();
        DecibelHeadlessOptions options;
        options.audioFile = file;
        options.virtualClock = true;
        options.printLevels = true;
        options.out = out;
        std::string error;
        testing::internal::CaptureStderr();
        EXPECT_NE(openDecibelEngine(options, error), nullptr) << error;
        loop().runFor(10);
        said = testing::internal::GetCapturedStderr();
        // The engine is closed before the file is read, so nothing more is written to it.
        closeDecibelEngine();
        std::string text;
        std::rewind(out);
        for (int c; (c = std::fgetc(out)) != EOF;)
            text += char(c);
        std::fclose(out);
        return text;
    }
    testing_support::TempDir mFiles;
};

TEST_F(DecibelHeadlessTest, AFileFedRunPrintsTheLevelsOfTheFileIdenticallyEveryTime) {
    const auto recording = testRecording();
    testing_support::writeWav16(mFiles.file("noise.wav"), recording);
    std::string said;
    std::string first = printedLevels(mFiles.file("noise.wav"), said);
    EXPECT_NE(said.find("measuring the audio file"), std::string::npos) << said;
    // The model uses the interval read from the default settings and runs over the same 10 s.
    EXPECT_EQ(first, expectedOutput(recording, decibelUpdateInterval(), 10.0));
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 60);
    std::string second = printedLevels(mFiles.file("noise.wav"), said);
    // The second run starts from scratch and must print exactly the same text.
    EXPECT_EQ(first, second);
}

TEST_F(DecibelHeadlessTest, AnUnreadableFileIsRefusedBeforeAnythingStarts) {
    // A four-byte file that holds only the RIFF tag.
    testing_support::writeBytes(mFiles.file("bad.wav"), {'R', 'I', 'F', 'F'});
    DecibelHeadlessOptions options;
    options.audioFile = mFiles.file("bad.wav");
    std::string error;
    // openDecibelEngine returns null, and the error names the file.
    EXPECT_EQ(openDecibelEngine(options, error), nullptr);
    EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
}

TEST_F(DecibelHeadlessTest, ARefusedMicrophoneStartsNothing) {
    DecibelHeadlessOptions options;
    // No audio file is given, and the microphone refuses permission.
    options.denyMicrophone = true;
    options.printLevels = true;
    std::string error;
    testing::internal::CaptureStderr();
    auto engine = openDecibelEngine(options, error);
    ASSERT_NE(engine, nullptr);
    // One second of loop time, in which the engine would start if permission were granted.
    loop().runFor(1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->isMicrophoneAccessGranted());
    EXPECT_NE(said.find("refused"), std::string::npos) << said;
}

} // namespace
