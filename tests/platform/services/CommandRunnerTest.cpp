// The real runner of the systemd hand-off, on harmless programs: arguments arrive as they are, with
// no shell in between, and a missing program is a failure, not a hang.

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/services/CommandRunner.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CommandRunnerTest, ArgumentsReachTheProgramUntouchedAndStatusesComeBack) {
    services::ProcessRunner runner;
    // A shell would split, expand or run these; test(1) sees each as one literal word.
    const std::string word = "a; rm -rf ~ $(id) `id` $HOME \"q\" 'q' *";
    EXPECT_EQ(runner.run({"test", word, "=", word}), 0);
    EXPECT_EQ(runner.run({"test", word, "=", "a;"}), 1);
    EXPECT_EQ(runner.run({"false"}), 1);
    EXPECT_EQ(runner.run({"no-such-program-of-metrova"}), -1);
    EXPECT_EQ(runner.run({}), -1);
}

TEST(CommandRunnerTest, ProgramsAreFoundOnlyInAbsoluteFoldersOfThePath) {
    EXPECT_EQ(services::findProgram("sh").front(), '/');
    EXPECT_TRUE(services::findProgram("no-such-program-of-metrova").empty());
    EXPECT_TRUE(services::findProgram("").empty());
}

} // namespace

namespace {

TEST(CommandRunnerTest, AProgramReadsItsInputFromTheGivenFile) {
    testing_support::TempDir dir;
    ASSERT_TRUE(foundation::writeFileAtomically(dir.file("input"), std::string("exactly this\n")));
    services::ProcessRunner runner;
    // grep -qx answers from its standard input alone.
    EXPECT_EQ(runner.runReading({"grep", "-qx", "exactly this"}, dir.file("input")), 0);
    EXPECT_EQ(runner.runReading({"grep", "-qx", "something else"}, dir.file("input")), 1);
    EXPECT_EQ(runner.run({"grep", "-q", "."}), 1) << "the plain run reads nothing";
}

} // namespace
