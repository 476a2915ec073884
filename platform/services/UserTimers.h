#pragma once
// Alarms that outlive the application: each pending one is handed to the user's systemd manager as a
// transient timer that runs notify-send at the alarm's instant, so the notice appears even when the
// application is closed. The instant is written in UTC, so a change of the machine's time zone never
// moves it. A timer is named after the notification's identifier; handing the same identifier again
// replaces the earlier timer, and cancelling stops it.
//
// Every program runs through a CommandRunner with an argument vector, never a shell. The real
// programs run on a thread of their own, one after another in the order asked, so the application
// never waits for the manager. Where no user manager answers (no systemd, a container, a session
// without one) or notify-send is missing, nothing is handed over and alarms due while the
// application is closed come at its next start.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/DesktopNotifier.h"

namespace services {

class CommandRunner;
namespace detail {
class SerialQueue;
}

class UserTimers {
public:
    // unitPrefix starts every unit's name (letters, digits, '-' and '_' only); notifySend is the
    // full path of the program the timer runs. Programs run at once, on the calling thread.
    UserTimers(std::shared_ptr<CommandRunner> runner, std::string unitPrefix, std::string notifySend);
    // Programs run on a thread of their own, in the order asked; those still to run when the
    // timers go are run first.
    UserTimers(std::shared_ptr<CommandRunner> runner, std::string unitPrefix, std::string notifySend,
               std::unique_ptr<detail::SerialQueue> queue);
    ~UserTimers();
    // Over real processes on a thread of their own; notify-send looked up on PATH.
    static std::shared_ptr<UserTimers> createReal(std::string unitPrefix);

    // Whether timers can be handed over, as far as known: the user manager is asked once, before the
    // first program, and said on standard error when it does not answer. On a thread of its own the
    // answer comes with that first program; until then this says yes.
    bool available();
    // Schedules the notice for fireDate, replacing a timer of the same identifier. soundFile, when
    // not empty, is offered to the notification server to play. False when nothing was handed over;
    // on a thread of its own, true once it is queued (a refusal later is said in the debug log).
    bool hand(const std::string& identifier, foundation::Date fireDate, const DesktopNotice& notice,
              const std::string& soundFile);
    void cancel(const std::string& identifier);
    // Returns once every program asked for so far has run: the application ends only after the alarms
    // it handed over are with the manager.
    void flush();

    // The unit's name without its ".timer" or ".service": the prefix, then the identifier with
    // every byte outside [A-Za-z0-9-] written as '_' and two hex digits (so '_' is "_5f"), which keeps
    // two identifiers from ever sharing a unit. A very long identifier is cut and ends in a hash.
    std::string unitName(const std::string& identifier) const;
    // "2026-12-13 01:02:03 UTC", the instant rounded up to the whole second (never early).
    static std::string calendarInstant(foundation::Date date);
    // The command line of hand(): systemd-run starting a transient timer for notify-send.
    std::vector<std::string> handArguments(const std::string& identifier, foundation::Date fireDate,
                                           const DesktopNotice& notice, const std::string& soundFile) const;
    std::vector<std::string> cancelArguments(const std::string& identifier) const;

private:
    struct Manager;
    // Runs the job at once, or queues it.
    bool perform(std::function<bool(Manager&)> job);

    std::string mUnitPrefix;
    std::string mNotifySend;
    // Shared with the queued jobs, which run the programs.
    std::shared_ptr<Manager> mManager;
    std::unique_ptr<detail::SerialQueue> mQueue;
};

// An argument of a command the user manager runs, with '$' doubled: the manager expands "$NAME" and
// "${NAME}" in a service's command line, so a message holding "$HOME" would otherwise show the folder.
std::string escapeForServiceCommand(std::string_view argument);

} // namespace services
