#pragma once
// Stand-ins for the desktop's notification server and for the programs that talk to the systemd
// user manager: they record what they were asked and answer as the test chooses. No bus is touched
// and no program is started.

#include <map>
#include <string>
#include <vector>

#include "platform/services/CommandRunner.h"
#include "platform/services/DesktopNotifier.h"

namespace testing_support {

class FakeDesktopNotifier : public services::DesktopNotifier {
public:
    // False: as without a session bus or a notification server.
    bool serverAnswers = true;
    std::map<std::string, services::DesktopNotice> shown;
    std::vector<std::string> closed;
    int showCalls = 0;

    bool show(const std::string& key, const services::DesktopNotice& notice) override {
        ++showCalls;
        if (!serverAnswers)
            return false;
        shown[key] = notice;
        return true;
    }
    void close(const std::string& key) override {
        closed.push_back(key);
        shown.erase(key);
    }
};

// Answers 0 unless told otherwise for a program; keeps a transient timer per unit as systemd would,
// so a test can see how many are pending.
class FakeCommandRunner : public services::CommandRunner {
public:
    std::vector<std::vector<std::string>> calls;
    std::map<std::string, int> exitCodes;
    // Units of live timers, from systemd-run's --unit= and systemctl stop.
    std::map<std::string, std::vector<std::string>> timers;

    int run(const std::vector<std::string>& argv) override {
        calls.push_back(argv);
        if (auto it = exitCodes.find(argv.at(0)); it != exitCodes.end() && it->second != 0)
            return it->second;
        if (argv[0] == "systemd-run") {
            for (const auto& a : argv)
                if (a.rfind("--unit=", 0) == 0) {
                    // systemd refuses a second unit of a name that exists.
                    if (timers.count(a.substr(7)))
                        return 1;
                    timers[a.substr(7)] = argv;
                }
        } else if (argv[0] == "systemctl" && argv.size() > 1 && argv[argv.size() - 2] == "stop") {
            std::string unit = argv.back();
            timers.erase(unit.substr(0, unit.size() - std::string(".timer").size()));
        }
        return 0;
    }
    std::vector<std::vector<std::string>> callsOf(const std::string& program) const {
        std::vector<std::vector<std::string>> found;
        for (const auto& c : calls)
            if (c.at(0) == program)
                found.push_back(c);
        return found;
    }
};

} // namespace testing_support
