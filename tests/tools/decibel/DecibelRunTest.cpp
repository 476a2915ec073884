#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/decibel/DecibelTestSupport.h"

namespace {

// 3.7 s of noise whose loudness changes every 0.3 s, with half a second of digital silence: the
// recording loops in the middle of a block, and silent ticks print nothing.
std::vector<std::int16_t> testRecording() {
    std::mt19937 random(11);
    std::vector<std::int16_t> samples(std::size_t(3.7 * 44100));
    const int amplitudes[] = {300, 3000, 30000, 1000, 0, 12000, 50, 8000};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = double(i) / 44100;
        int amplitude = t >= 1.5 && t < 2.0 ? 0 : amplitudes[std::size_t(t / 0.3) % std::size(amplitudes)];
        std::uniform_int_distribution<int> d(-amplitude, amplitude);
        samples[i] = std::int16_t(d(random));
    }
    return samples;
}

std::string levelLine(double t, float current, float average, float peak, float max) {
    char line[160];
    std::snprintf(line, sizeof line, "levels t=%.3f current=%.3f average=%.3f peak=%.3f max=%.3f\n", t,
                  current, average, peak, max);
    return line;
}

// What the program must print for the recording over the given time, worked out from the level
// arithmetic: blocks of 1,024 samples in real time, a tick every interval, the phone's 7 dB.
std::string expectedOutput(const std::vector<std::int16_t>& recording, double interval, double seconds) {
    // The file's full scale (32,768) is the meter's full scale, 16,777,216.
    std::vector<std::int32_t> samples;
    for (std::int16_t s : recording)
        samples.push_back(std::int32_t(std::lround(s / 32768.0 * 16777216.0)));
    const int hold = int(std::lround(2.0 / interval));
    double current = 0, peak = 0, max = 0;
    std::int64_t sum = 0, count = 0;
    int resetCount = 0;
    std::size_t position = 0, block = 0;
    std::string out;
    std::vector<std::int32_t> buffer(1024);
    for (double tick = interval; tick <= seconds; tick += interval) {
        while (double(block + 1) * 1024 / 44100 <= tick) {
            for (auto& x : buffer) {
                x = samples[position];
                position = (position + 1) % samples.size();
            }
            auto level = testing_support::literalLevel(buffer);
            current = level.last + 7;
            peak = std::max(peak, level.best + 7);
            ++block;
        }
        if (current > 0) {
            max = std::max(max, peak);
            sum = std::int64_t(std::trunc(double(sum) + current));
            ++count;
            out += levelLine(tick, float(current), float(sum / count), float(peak), float(max));
        }
        if (resetCount >= hold) {
            resetCount = 0;
            peak = 0;
        } else {
            ++resetCount;
        }
    }
    return out;
}

struct MeterRun {
    int status = -1;
    std::string out, err;
};

// Runs the program headless on a virtual clock with its home in the folder.
MeterRun runMeter(const testing_support::TempDir& home, const std::string& arguments) {
    const std::string command = "METROVA_HOME='" + home.path() + "' XDG_RUNTIME_DIR='" + home.path() +
                                "' " METROVA_TEST_BINARY_DIR "/metrova --headless --virtual-clock " +
                                arguments + " >'" + home.file("out") + "' 2>'" + home.file("err") + "'";
    MeterRun run;
    run.status = WEXITSTATUS(std::system(command.c_str()));
    run.out = foundation::readTextFile(home.file("out")).value_or("");
    run.err = foundation::readTextFile(home.file("err")).value_or("");
    return run;
}

TEST(DecibelRun, AFileFedRunPrintsTheLevelsOfTheFileIdenticallyEveryTime) {
    testing_support::TempDir files;
    const auto recording = testRecording();
    testing_support::writeWav16(files.file("noise.wav"), recording);
    const std::string arguments =
        "--audio-file '" + files.file("noise.wav") + "' --duration 10 --print-levels";
    testing_support::TempDir firstHome, secondHome;
    const MeterRun first = runMeter(firstHome, arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("measuring the audio file"), std::string::npos) << first.err;
    // The run ends at 10 s, before a tick due at that very moment.
    EXPECT_EQ(first.out, expectedOutput(recording, 0.1, 9.95));
    EXPECT_GT(std::count(first.out.begin(), first.out.end(), '\n'), 60);
    const MeterRun second = runMeter(secondHome, arguments);
    EXPECT_EQ(first.out, second.out);
}

TEST(DecibelRun, AFullScaleSquareWaveReadsFullScaleLessTheBufferOnAPhone) {
    // 441 Hz between the two ends of 16-bit range: every sample's magnitude is full scale.
    std::vector<std::int16_t> square(44100);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? std::int16_t(-32768) : std::int16_t(32767);
    testing_support::TempDir home;
    testing_support::writeWav16(home.file("sq.wav"), square);
    const MeterRun run =
        runMeter(home, "--audio-file '" + home.file("sq.wav") + "' --print-levels --duration 3");
    ASSERT_EQ(run.status, 0) << run.err;
    // Full scale is 16,777,216; the accumulator reaches 1 - 0.999^1024 of it by the end of a buffer,
    // and a phone adds 7 dB: 107.6 dB.
    const double expected = 20 * std::log10((1 - std::pow(0.999, 1024)) * 16777216.0) - 40 + 7;
    EXPECT_NEAR(expected, 107.6, 0.05);
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        double t = 0, current = 0, average = 0, peak = 0, max = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "levels t=%lf current=%lf average=%lf peak=%lf max=%lf", &t,
                              &current, &average, &peak, &max),
                  5)
            << line;
        EXPECT_NEAR(current, expected, 0.01) << line;
        EXPECT_NEAR(peak, expected, 0.01) << line;
        EXPECT_EQ(average, std::trunc(expected)) << line;
        ++count;
    }
    EXPECT_EQ(count, 29) << run.out; // a tick every 0.1 s, the first one block into the run
}

TEST(DecibelRun, AnUnreadableFileIsRefusedBeforeAnythingStarts) {
    testing_support::TempDir home;
    testing_support::writeBytes(home.file("bad.wav"), {'R', 'I', 'F', 'F'});
    const MeterRun run =
        runMeter(home, "--audio-file '" + home.file("bad.wav") + "' --duration 1 --print-levels");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad.wav"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(foundation::fileExists(home.file("Documents/settings_1.3.0.dat")));
}

TEST(DecibelRun, ARefusedMicrophoneMeasuresNothing) {
    testing_support::TempDir home;
    const MeterRun run = runMeter(home, "--deny-microphone --duration 2 --print-levels");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// Runs a shell command line with the program's home in the folder; returns what the shell printed.
std::string shell(const testing_support::TempDir& home, const std::string& script) {
    const std::string command = "METROVA_HOME='" + home.path() + "' XDG_RUNTIME_DIR='" + home.path() +
                                "' METROVA=" METROVA_TEST_BINARY_DIR "/metrova bash -c '" + script + "' >'" +
                                home.file("shell") + "' 2>&1";
    std::system(command.c_str());
    return foundation::readTextFile(home.file("shell")).value_or("");
}

TEST(DecibelRun, AReaderThatGoesAwayStopsThePrintingNotTheRun) {
    testing_support::TempDir home;
    testing_support::writeWav16(home.file("noise.wav"), testRecording());
    // The pipe closes after the first line; the run goes on to its end and saves on the way out.
    const std::string said = shell(
        home, "cd " + home.path() +
                  "; $METROVA --headless --virtual-clock --audio-file noise.wav --duration 30 --print-levels "
                  "2>err | head -1; echo status ${PIPESTATUS[0]}");
    EXPECT_NE(said.find("levels t="), std::string::npos) << said;
    EXPECT_NE(said.find("status 0"), std::string::npos) << said;
    EXPECT_TRUE(foundation::fileExists(home.file("Documents/settings_1.3.0.dat")));
}

TEST(DecibelRun, HangUpAndTerminateSaveAndEndWithTheShellsStatus) {
    for (const auto& [signal, status] :
         {std::pair{"HUP", 129}, std::pair{"TERM", 143}, std::pair{"INT", 130}}) {
        SCOPED_TRACE(signal);
        testing_support::TempDir home;
        testing_support::writeWav16(home.file("noise.wav"), testRecording());
        // The signal is sent once the meter prints, so the handlers are in place.
        const std::string said =
            shell(home, std::string("cd ") + home.path() +
                            "; $METROVA --headless --audio-file noise.wav --duration 60 "
                            "--print-levels >out 2>err & pid=$!; "
                            "for i in $(seq 300); do grep -q levels out && break; sleep 0.1; "
                            "done; kill -" +
                            signal + " $pid; wait $pid; echo status $?");
        EXPECT_NE(said.find("status " + std::to_string(status)), std::string::npos) << said;
        EXPECT_TRUE(foundation::fileExists(home.file("Documents/settings_1.3.0.dat")));
    }
}

TEST(DecibelRun, LeftoversOfAKilledSaveGoAtTheNextStart) {
    testing_support::TempDir home;
    foundation::createFolder(home.file("Documents"), 0755);
    const std::string leftover = home.file("Documents/.settings_1.3.0.dat.tmp-K1lledSv");
    ASSERT_TRUE(foundation::writeFileAtomically(leftover, std::string("<plist><di")));
    const MeterRun run = runMeter(home, "--duration 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(foundation::fileExists(leftover));
}

TEST(DecibelRun, ATemporaryFolderThatIsNotOursStopsTheStart) {
    testing_support::TempDir home, elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), home.file("tmp").c_str()), 0);
    const MeterRun run = runMeter(home, "--duration 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(home.file("tmp") + " is not a folder"), std::string::npos) << run.err;
    EXPECT_TRUE(foundation::listFolder(elsewhere.path()).empty());
}

TEST(DecibelRun, AFifoOrAFolderAsTheAudioFileIsRefusedAtOnce) {
    testing_support::TempDir home;
    ASSERT_EQ(::mkfifo(home.file("fifo.wav").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {home.file("fifo.wav"), "fifo.wav is not a regular file"},
        {home.path(), home.path() + " is a directory"},
    };
    for (const auto& [path, message] : cases) {
        const MeterRun run = runMeter(home, "--audio-file '" + path + "' --duration 1");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

} // namespace
