#include "platform/services/MailClient.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/CommandRunner.h"

extern char** environ;

namespace services {

namespace {

constexpr int kQuestionNiceness = 10;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The variable's value, or the fallback where it is unset or empty.
std::string environment(const char* name, const std::string& fallback = {}) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::vector<std::string> splitList(const std::string& list, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The folders of the desktop's default programs, as the XDG specifications name them: the
// configuration folders, then the applications folders of the data folders.
std::vector<std::string> registrationFolders() {
    const std::string home = environment("HOME");
    const std::string configHome = environment("XDG_CONFIG_HOME", home + "/.config");
    const std::string configDirs = environment("XDG_CONFIG_DIRS", "/etc/xdg");
    const std::string dataHome = environment("XDG_DATA_HOME", home + "/.local/share");
    const std::string dataDirs = environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    std::vector<std::string> folders{configHome};
    for (const std::string& folder : splitList(configDirs, ':'))
        folders.push_back(folder);
    folders.push_back(dataHome + "/applications");
    for (const std::string& folder : splitList(dataDirs, ':'))
        folders.push_back(folder + "/applications");
    return folders;
}

void stampPath(std::string& stamp, const std::string& path) {
    struct stat st {};
    stamp += path;
    if (stat(path.c_str(), &st) != 0) {
        stamp += " -\n";
        return;
    }
    stamp += ' ' + std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' +
             std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + '\n';
}

// Whether xdg-email is installed and a program is registered for mailto: links; runs on any thread.
bool askForMailProgram(const XdgMailClient::Runner& runner) {
    if (findProgram("xdg-email").empty())
        return false;
    // xdg-email falls back to guesses when no program is registered for mailto: links; only a
    // registered one is sure to open a new message.
    std::string handler;
    if (runner({"xdg-mime", "query", "default", "x-scheme-handler/mailto"}, &handler) != 0)
        return false;
    return !trimmed(handler).empty();
}

} // namespace

// What the main thread knows of the answer; touched on the main thread only.
struct XdgMailClient::Knowledge {
    bool available = false;
    bool answered = false;
    bool asking = false;
    // The registration the question in flight, or the last one, was put under.
    std::string askedStamp;
    std::vector<std::function<void(bool)>> listeners;

    void take(bool answer) {
        available = answer;
        answered = true;
        asking = false;
        auto heard = std::move(listeners);
        listeners.clear();
        for (auto& listener : heard)
            listener(answer);
    }
};

XdgMailClient::XdgMailClient() : XdgMailClient(&XdgMailClient::runProgram) {}

XdgMailClient::XdgMailClient(Runner runner, Asking asking)
    : mRunner(std::move(runner)), mAsking(asking), mKnowledge(std::make_shared<Knowledge>()) {}

std::string XdgMailClient::registrationStamp() {
    std::string stamp = findProgram("xdg-email") + '\n';
    // A desktop may keep a list of its own beside the common one ("gnome-mimeapps.list").
    std::vector<std::string> names{"mimeapps.list", "defaults.list", "mimeinfo.cache"};
    for (std::string desktop : splitList(environment("XDG_CURRENT_DESKTOP"), ':')) {
        for (char& c : desktop)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(desktop + "-mimeapps.list");
    }
    for (const std::string& folder : registrationFolders()) {
        // The folder's own time changes when a list in it is replaced by renaming, as editors and
        // settings programs save; the lists' times when one is written in place.
        stampPath(stamp, folder);
        for (const std::string& name : names)
            stampPath(stamp, folder + "/" + name);
    }
    return stamp;
}

bool XdgMailClient::isAvailable() {
    Knowledge& knowledge = *mKnowledge;
    if (mAsking == Asking::AtOnce) {
        if (!knowledge.answered)
            refresh();
    } else if (!knowledge.asking && registrationStamp() != knowledge.askedStamp) {
        refresh();
    }
    return knowledge.available;
}

void XdgMailClient::refresh(std::function<void(bool available)> answered) {
    Knowledge& knowledge = *mKnowledge;
    if (answered)
        knowledge.listeners.push_back(std::move(answered));
    if (knowledge.asking)
        return;
    knowledge.asking = true;
    knowledge.askedStamp = registrationStamp();
    if (mAsking == Asking::AtOnce) {
        knowledge.take(askForMailProgram(mRunner));
        return;
    }
    std::weak_ptr<Knowledge> weakKnowledge = mKnowledge;
    std::thread([runner = mRunner, weakKnowledge, loop = foundation::RunLoop::mainShared()] {
        // xdg-mime is a shell script that starts a dozen programs: they run (they inherit this
        // thread's priority) behind whatever the user is doing.
        setpriority(PRIO_PROCESS, id_t(gettid()), kQuestionNiceness);
        const bool available = askForMailProgram(runner);
        loop->post([weakKnowledge, available] {
            if (auto knowledge = weakKnowledge.lock())
                knowledge->take(available);
        });
    }).detach();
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
