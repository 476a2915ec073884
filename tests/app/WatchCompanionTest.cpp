/*
 * Runs the metrova-watch companion binary as a child against a WatchSession served by the test,
 * checking its exit status, standard output and standard error. serve activates a session on a
 * socket in a temporary directory and installs Answering as its delegate, which replies to each
 * message with the configured dictionary or stays silent. companion runs the binary through the
 * shell with both streams redirected to files and reads them back.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "platform/foundation/Files.h"
#include "platform/services/WatchSession.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

// The application's side of the link as far as the companion can tell: answers every message with
// a fixed dictionary, or stays silent.
class Answering : public services::WatchSessionDelegate {
public:
    // Set by serve before the delegate is installed, so a reply always has a session to go
    // through.
    services::WatchSession* session = nullptr;
    std::optional<Dictionary> answer;
    // Atomic, so the test's load is well-defined whichever thread calls the delegate.
    std::atomic<int> contexts{0};
    void didReceiveMessage(const Dictionary&, services::WatchPeerId from) override {
        if (answer)
            session->sendMessage(*answer, from);
    }
    void didReceiveApplicationContext(const Dictionary&) override { ++contexts; }
};

struct CompanionRun {
    int status;
    std::string out;
    std::string err;
};

struct WatchCompanionTest : ::testing::Test {
    testing_support::TempDir dir;
    // Members initialise in declaration order, so dir exists before the socket path is taken from
    // it.
    std::string socket = dir.file("watch.sock");
    std::shared_ptr<Answering> app = std::make_shared<Answering>();
    std::unique_ptr<services::WatchSession> session;

    void serve(std::optional<Dictionary> answer) {
        services::WatchSession::Options options;
        options.socketPath = socket;
        session = std::make_unique<services::WatchSession>(options);
        app->session = session.get();
        app->answer = std::move(answer);
        session->setDelegate(app);
        ASSERT_TRUE(session->activate()) << session->activationError();
    }

    CompanionRun companion(const std::string& args) {
        std::string command = std::string(METROVA_TEST_BINARY_DIR "/metrova-watch --socket '") + socket +
                              "' " + args + " >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
        int status = std::system(command.c_str());
        // -1 when the child did not exit normally; a missing output file reads as an empty string.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readTextFile(dir.file("out")).value_or(""),
                readTextFile(dir.file("err")).value_or("")};
    }
};

TEST_F(WatchCompanionTest, PrintsTheApplicationsAnswerAsOneLineOfJson) {
    const std::vector<std::pair<Dictionary, std::string>> answers = {
        {Dictionary{{"decibelData", Array{61, 62, 63}}}, "{\"decibelData\":[61,62,63]}\n"},
        {Dictionary{}, "{}\n"},
        {Dictionary{{"a \"b\"", 1.5}, {"c", Array{true, "x\n"}}},
         "{\"a \\\"b\\\"\":1.5,\"c\":[true,\"x\\n\"]}\n"},
    };
    for (const auto& [answer, line] : answers) {
        serve(answer);
        CompanionRun run = companion("");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, line);
        // Closed before the next serve, which would otherwise build its new session on the same
        // socket while the old one still exists.
        session.reset();
    }
}

TEST_F(WatchCompanionTest, ContextIsSentAndNothingComesBack) {
    serve(Dictionary{{"decibelData", Array{1}}});
    CompanionRun run = companion("--context");
    EXPECT_EQ(run.status, 0) << run.err;
    // With --context the companion prints an empty object, and the delegate sees exactly one
    // context.
    EXPECT_EQ(run.out, "{}\n");
    EXPECT_EQ(app->contexts.load(), 1);
}

TEST_F(WatchCompanionTest, NoApplicationOrNoAnswerFailsWithAMessage) {
    // No session has been served yet, so nothing listens on the socket.
    CompanionRun nobody = companion("");
    EXPECT_EQ(nobody.status, 1);
    EXPECT_EQ(nobody.out, "");
    EXPECT_NE(nobody.err.find("cannot connect to " + socket), std::string::npos) << nobody.err;

    serve(std::nullopt);
    CompanionRun silent = companion("");
    EXPECT_EQ(silent.status, 1);
    EXPECT_EQ(silent.out, "");
    EXPECT_NE(silent.err.find("no answer from Metrova within 5 seconds"), std::string::npos) << silent.err;
}

} // namespace
