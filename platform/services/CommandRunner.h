#pragma once
// Runs a program with an argument vector and waits for it: never through a shell, so no argument is
// ever read as shell syntax. The systemd hand-off of alarms runs systemd-run and systemctl through
// it; tests put a fake in its place that records the vectors and answers with chosen exit codes.

#include <string>
#include <vector>

namespace services {

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // argv[0] is looked up on PATH when it has no slash. The exit status, or -1 when the program
    // could not be started or did not exit normally. Its output is discarded.
    virtual int run(const std::vector<std::string>& argv) = 0;
};

class ProcessRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override { return runReading(argv, "/dev/null"); }
    // The same with the program's standard input read from a file.
    int runReading(const std::vector<std::string>& argv, const std::string& inputPath);
};

// The full path of an executable program found on PATH; empty when there is none.
std::string findProgram(const std::string& name);

} // namespace services
