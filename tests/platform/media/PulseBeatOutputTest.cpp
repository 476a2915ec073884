// The PulseAudio beat output where there is no server to talk to: it says why and lets go of all it
// made, so that the next output can be chosen.
#include "platform/media/PulseBeatOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

class PulseBeatOutputTest : public testing_support::AppEnvironmentTest {};

TEST_F(PulseBeatOutputTest, WithoutAServerOpeningFailsWithAReason) {
    const char* server = std::getenv("PULSE_SERVER");
    const std::string saved = server ? server : "";
    setenv("PULSE_SERVER", ("unix:" + home() + "/no-such-socket").c_str(), 1);
    std::string error;
    auto output = media::PulseBeatOutput::open(44100, error);
    server ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    EXPECT_FALSE(output);
    EXPECT_FALSE(error.empty());
}

} // namespace
