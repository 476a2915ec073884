#pragma once
// Programs a test runs beside itself: metrova, and an X server of the test's own (Xvfb) for a real
// window. A child is ended (TERM, then KILL) and reaped when it goes out of scope.

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

// The environment of this process, with the entries given ("NAME=value") in place of its own.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& own) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& o : own)
            replaced |= entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), own.begin(), own.end());
    return env;
}

class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    bool spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        return posix_spawnp(&mPid, args[0], actions, nullptr, args.data(), envp.data()) == 0;
    }
    // With standard output to /dev/null and standard error to the file.
    bool spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& errorFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const bool spawned = spawn(argv, env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        return spawned;
    }
    bool running() {
        if (mPid <= 0)
            return false;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    void signal(int number) {
        if (mPid > 0)
            kill(mPid, number);
    }
    // Waits up to the timeout for the end; the status as a shell reports it (128 + the signal's number
    // for one a signal ended), or -1 while it still runs.
    int wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return running() ? -1 : mStatus;
    }
    void stop() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        if (wait(std::chrono::seconds(5)) < 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
    }

private:
    pid_t mPid = -1;
    int mStatus = -1;
};

// Starts Xvfb on a display number of its own choosing; returns that number, or -1.
inline int startXvfb(Child& server) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    const bool started = server.spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x800x24", "-nolisten", "tcp"},
        environmentWith({}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(devnull);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (started && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

// Whether Xvfb can be run here.
inline bool xvfbInstalled() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

} // namespace testing_support
