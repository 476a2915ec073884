// The pause/resume guard: which pauses, resumes and starts and stops of the user's leave a tool running.
#include <gtest/gtest.h>

#include <string>

#include "common/PauseResumeGuard.h"

namespace {

// Runs the events on a tool that starts and stops as the guard says: P a pause (shell or dialog), R a
// resume, S the user's stop, G the user's start. Returns the tool's state after each event, 1 running.
std::string run(bool nested, bool running, const std::string& events) {
    PauseResumeGuard guard(nested);
    std::string states;
    for (char event : events) {
        switch (event) {
        case 'P':
            if (guard.pause(running))
                running = false;
            break;
        case 'R':
            if (guard.resume())
                running = true;
            break;
        case 'S':
            guard.userStopped();
            running = false;
            break;
        case 'G':
            guard.userStarted();
            running = true;
            break;
        }
        states += running ? '1' : '0';
    }
    return states;
}

TEST(PauseResumeGuardTest, OnlyWhatAPauseFoundRunningRunsAgainAndNeverWhatTheUserStopped) {
    struct Case {
        const char* what;
        bool nested;
        bool running;
        const char* events;
        const char* states;
    };
    const Case cases[] = {
        {"a pause and its resume", false, true, "PR", "01"},
        {"a pause of a stopped tool", false, false, "PR", "00"},
        {"a resume without a pause starts nothing", false, false, "R", "0"},
        {"a second resume starts nothing more", true, true, "PRR", "011"},
        {"the user's stop outlasts the pause", false, true, "SPR", "000"},
        {"the user's start, then a pause", false, true, "SGPR", "0101"},
        // The application leaves while a dialog is up.
        {"overlapping, not nested: the first resume ends them", false, true, "PPRR", "0011"},
        {"overlapping, nested: the last resume ends them", true, true, "PPRR", "0001"},
        {"nested: the first pause decides", true, true, "PPRPRR", "000001"},
        // A dialog that ended without its resume, then the settings screen came and went.
        {"not nested: the settings screen's resume ends it", false, true, "PPR", "001"},
        {"nested: the tool waits for the user's start", true, true, "PPRGPR", "000101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.nested, c.running, c.events), c.states);
    }
}

} // namespace
