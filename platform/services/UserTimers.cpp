/*
 * Schedules desktop notices through systemd user timers by building argument vectors for
 * systemd-run and systemctl and running them through a CommandRunner. hand() and cancel() wrap
 * their commands in jobs for perform(), which checks available() and then runs the job on the spot
 * or queues it on the SerialQueue. The Manager is shared between the object and the queued jobs;
 * it holds the runner and the cached answer to whether a user manager responds. Because unit names
 * come from unitName(), cancel() stops the same timer hand() started.
 */
#include "platform/services/UserTimers.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Log.h"
#include "platform/services/CommandRunner.h"
#include "platform/services/detail/SerialQueue.h"

namespace services {

namespace {

// systemd refuses unit names longer than 255 bytes; the rest is room for the prefix and suffix.
constexpr std::size_t kMaxEncodedIdentifier = 160;

// These are the 64-bit FNV-1a offset basis and prime; the hash ends a unit name that had to be
// cut.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool plainUnitByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string escapeForServiceCommand(std::string_view argument) {
    std::string out;
    out.reserve(argument.size());
    // With '$' doubled, "$HOME" reaches the unit as "$$HOME" and notify-send shows "$HOME".
    for (char c : argument) {
        // A NUL would end the argument early on its way through the manager.
        if (c == '\0')
            continue;
        out += c;
        if (c == '$')
            out += '$';
    }
    return out;
}

// The user manager as the programs see it; whether it answers is asked once, on the thread that
// runs them.
struct UserTimers::Manager {
    enum Answer { Unknown, Answers, Silent };

    std::shared_ptr<CommandRunner> runner;
    // The answer is atomic because available() reads it on the caller's thread while answers()
    // writes it on the queue's thread.
    std::atomic<int> answer{Unknown};

    bool knownSilent() const { return answer.load() == Silent; }

    // On the programs' thread only.
    bool answers() {
        // Once settled, the answer is never asked again; a missing runner counts as no answer.
        if (answer.load() != Unknown)
            return answer.load() == Answers;
        const bool answered =
            runner && runner->run({"systemctl", "--user", "--quiet", "show-environment"}) == 0;
        if (!answered)
            foundation::logInfo(
                "alarms: no systemd user manager answers; alarms due while the application is "
                "closed are shown at its next start");
        answer.store(answered ? Answers : Silent);
        return answered;
    }
};

UserTimers::UserTimers(std::shared_ptr<CommandRunner> runner, std::string unitPrefix, std::string notifySend)
    : UserTimers(std::move(runner), std::move(unitPrefix), std::move(notifySend), nullptr) {}

UserTimers::UserTimers(std::shared_ptr<CommandRunner> runner, std::string unitPrefix, std::string notifySend,
                       std::unique_ptr<detail::SerialQueue> queue)
    : mUnitPrefix(std::move(unitPrefix)), mNotifySend(std::move(notifySend)),
      mManager(std::make_shared<Manager>()), mQueue(std::move(queue)) {
    mManager->runner = std::move(runner);
}

UserTimers::~UserTimers() = default;

std::shared_ptr<UserTimers> UserTimers::createReal(std::string unitPrefix) {
    return std::make_shared<UserTimers>(
        std::make_shared<ProcessRunner>(), std::move(unitPrefix), findProgram("notify-send"),
        std::make_unique<detail::SerialQueue>(detail::SerialQueue::AtEnd::RunPending));
}

bool UserTimers::available() {
    // exchange() logs only on the first call and marks the manager Silent, so later calls and any
    // queued job give up.
    if (mNotifySend.empty() && mManager->answer.exchange(Manager::Silent) != Manager::Silent)
        foundation::logInfo("alarms: notify-send is not installed; alarms due while the application is "
                            "closed are shown at its next start");
    // With a queue, the manager has not been asked yet, so the answer is yes until a queued job
    // finds otherwise; without a queue, it is asked here on the caller's thread.
    if (mQueue)
        return !mManager->knownSilent();
    return mManager->answers();
}

bool UserTimers::perform(std::function<bool(Manager&)> job) {
    if (!available())
        return false;
    if (!mQueue)
        return job(*mManager);
    // The job holds the Manager by shared pointer, so the Manager stays valid while the job waits;
    // the job's own result is dropped, and the call reports true once queued.
    mQueue->async([manager = mManager, job = std::move(job)] {
        if (manager->answers())
            job(*manager);
    });
    return true;
}

void UserTimers::flush() {
    if (mQueue)
        mQueue->flush();
}

std::string UserTimers::unitName(const std::string& identifier) const {
    std::string encoded;
    for (unsigned char c : identifier) {
        if (plainUnitByte(c)) {
            encoded += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02x", c);
            encoded += hex;
        }
    }
    // A 200-byte plain identifier keeps its first 143 bytes and gains "-" and 16 hex digits, 160
    // in all; the hash covers the whole raw identifier.
    if (encoded.size() > kMaxEncodedIdentifier) {
        char hash[18];
        std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(fnv1a(identifier)));
        encoded = encoded.substr(0, kMaxEncodedIdentifier - 17) + hash;
    }
    return mUnitPrefix + encoded;
}

std::string UserTimers::calendarInstant(foundation::Date date) {
    // Rounding up makes a date of 12.3 seconds fire at 13, never at 12.
    const std::time_t seconds = std::time_t(std::ceil(date.secondsSince1970));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::vector<std::string> UserTimers::handArguments(const std::string& identifier, foundation::Date fireDate,
                                                   const DesktopNotice& notice,
                                                   const std::string& soundFile) const {
    std::vector<std::string> argv = {
        "systemd-run",
        "--user",
        "--quiet",
        // The finished service is removed even when notify-send failed, so the name is free again.
        "--collect",
        "--unit=" + unitName(identifier),
        "--on-calendar=" + calendarInstant(fireDate),
        "--timer-property=AccuracySec=1s",
        // The timer goes away once it has fired instead of lingering as "elapsed".
        "--timer-property=RemainAfterElapse=no",
        "--",
        escapeForServiceCommand(mNotifySend),
        "--urgency=critical",
        "--app-name=" + escapeForServiceCommand(notice.summary),
    };
    if (!soundFile.empty())
        argv.push_back("--hint=string:sound-file:" + escapeForServiceCommand(soundFile));
    // After "--" a summary or message that starts with '-' is text, not an option.
    argv.push_back("--");
    argv.push_back(escapeForServiceCommand(notice.summary));
    argv.push_back(escapeForServiceCommand(notice.body));
    return argv;
}

std::vector<std::string> UserTimers::cancelArguments(const std::string& identifier) const {
    return {"systemctl", "--user", "--quiet", "stop", unitName(identifier) + ".timer"};
}

bool UserTimers::hand(const std::string& identifier, foundation::Date fireDate, const DesktopNotice& notice,
                      const std::string& soundFile) {
    if (!std::isfinite(fireDate.secondsSince1970))
        return false;
    // Both argument vectors are built now, on the caller's thread, and captured by value.
    return perform([stop = cancelArguments(identifier),
                    start = handArguments(identifier, fireDate, notice, soundFile),
                    identifier](Manager& manager) {
        // A transient unit's name is taken while it exists: the earlier timer of this alarm goes first.
        manager.runner->run(stop);
        // The stop's result is ignored; only systemd-run's exit status decides success.
        if (manager.runner->run(start) == 0)
            return true;
        foundation::logDebug("alarms: systemd-run refused the timer of " +
                             foundation::quotedForMessage(identifier));
        return false;
    });
}

void UserTimers::cancel(const std::string& identifier) {
    // Stopping a timer that already fired or never existed fails harmlessly.
    perform([stop = cancelArguments(identifier)](Manager& manager) {
        manager.runner->run(stop);
        return true;
    });
}

} // namespace services
