#include "platform/services/UserTimers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Log.h"
#include "platform/services/CommandRunner.h"

namespace services {

namespace {

// systemd refuses unit names longer than 255 bytes; the rest is room for the prefix and suffix.
constexpr std::size_t kMaxEncodedIdentifier = 160;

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

UserTimers::UserTimers(std::shared_ptr<CommandRunner> runner, std::string unitPrefix, std::string notifySend)
    : mRunner(std::move(runner)), mUnitPrefix(std::move(unitPrefix)), mNotifySend(std::move(notifySend)) {}

std::shared_ptr<UserTimers> UserTimers::createReal(std::string unitPrefix) {
    return std::make_shared<UserTimers>(std::make_shared<ProcessRunner>(), std::move(unitPrefix),
                                        findProgram("notify-send"));
}

bool UserTimers::available() {
    if (mProbed)
        return mAvailable;
    mProbed = true;
    if (mNotifySend.empty()) {
        foundation::logInfo("alarms: notify-send is not installed; alarms due while the application is "
                            "closed are shown at its next start");
        return mAvailable = false;
    }
    mAvailable = mRunner && mRunner->run({"systemctl", "--user", "--quiet", "show-environment"}) == 0;
    if (!mAvailable)
        foundation::logInfo("alarms: no systemd user manager answers; alarms due while the application is "
                            "closed are shown at its next start");
    return mAvailable;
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
    if (encoded.size() > kMaxEncodedIdentifier) {
        char hash[18];
        std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(fnv1a(identifier)));
        encoded = encoded.substr(0, kMaxEncodedIdentifier - 17) + hash;
    }
    return mUnitPrefix + encoded;
}

std::string UserTimers::calendarInstant(foundation::Date date) {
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
    if (!std::isfinite(fireDate.secondsSince1970) || !available())
        return false;
    // A transient unit's name is taken while it exists: the earlier timer of this alarm goes first.
    cancel(identifier);
    if (mRunner->run(handArguments(identifier, fireDate, notice, soundFile)) == 0)
        return true;
    foundation::logDebug("alarms: systemd-run refused the timer of " +
                         foundation::quotedForMessage(identifier));
    return false;
}

void UserTimers::cancel(const std::string& identifier) {
    if (!available())
        return;
    // Stopping a timer that already fired or never existed fails harmlessly.
    mRunner->run(cancelArguments(identifier));
}

} // namespace services
