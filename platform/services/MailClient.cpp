#include "platform/services/MailClient.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

extern char** environ;

namespace services {

namespace {

// Whether the program is an executable file in one of the folders of PATH.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

XdgMailClient::XdgMailClient() : XdgMailClient(&XdgMailClient::runProgram) {}

XdgMailClient::XdgMailClient(Runner runner) : mRunner(std::move(runner)) {}

bool XdgMailClient::isAvailable() {
    if (!onPath("xdg-email"))
        return false;
    // xdg-email falls back to guesses when no program is registered for mailto: links; only a
    // registered one is sure to open a new message.
    std::string handler;
    if (mRunner({"xdg-mime", "query", "default", "x-scheme-handler/mailto"}, &handler) != 0)
        return false;
    return !trimmed(handler).empty();
}

std::vector<std::string> XdgMailClient::arguments(const MailMessage& message,
                                                  const std::vector<std::string>& attachmentPaths) {
    std::vector<std::string> argv{"xdg-email",     "--utf8", "--subject",
                                  message.subject, "--body", message.body};
    for (const std::string& path : attachmentPaths) {
        argv.push_back("--attach");
        argv.push_back(path);
    }
    // A recipient that looks like an option would be read as one: it is left out.
    for (const std::string& recipient : message.recipients)
        if (!recipient.empty() && recipient[0] != '-')
            argv.push_back(recipient);
    return argv;
}

void XdgMailClient::compose(const MailMessage& message, const std::vector<std::string>& attachmentPaths,
                            Done done) {
    // The first of the two answers below is the one heard; both run on the main thread.
    struct Answer {
        Done done;
        bool given = false;
        void give(const std::string& error) {
            if (!given) {
                given = true;
                done(error);
            }
        }
    };
    auto answer = std::make_shared<Answer>(Answer{std::move(done)});
    // The loop is held, not borrowed: the answer may come after whoever asked has gone.
    std::shared_ptr<foundation::RunLoop> loop = foundation::RunLoop::mainShared();
    if (!loop)
        return;
    // A mail program that starts with the message keeps xdg-email waiting until the user closes it;
    // one still running after a few seconds has opened the message, while a failure ends at once.
    std::shared_ptr<foundation::Timer> opened =
        loop->callAfter(kOpenedAfterSeconds, [answer] { answer->give({}); });
    // The thread hands its shares of the answer and the timer on to the main thread, so that they
    // are let go there.
    std::thread([runner = mRunner, argv = arguments(message, attachmentPaths), answer = std::move(answer),
                 opened = std::move(opened), loop]() mutable {
        const int status = runner(argv, nullptr);
        std::string error;
        if (status < 0)
            error = "xdg-email could not be started";
        else if (status != 0)
            error = "xdg-email ended with status " + std::to_string(status);
        loop->post([answer = std::move(answer), opened = std::move(opened), error] {
            opened->invalidate();
            if (answer->given && !error.empty())
                foundation::logError("mail: " + error);
            answer->give(error);
        });
    }).detach();
}

int XdgMailClient::runProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output) {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(pipeEnds[1]);
        if (spawned == 0) {
            char buffer[512];
            for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    break;
                output->append(buffer, std::size_t(n));
            }
        }
        close(pipeEnds[0]);
    }
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace services
