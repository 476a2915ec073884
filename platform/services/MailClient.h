#pragma once
// The desktop's own mail program. Where the desktop has one, a message is handed to it with its
// attachments and the user finishes and sends it there; machines without one keep the drawn sheet and
// the outbox. The composer holds the client it uses, so tests put a fake in its place.

#include <functional>
#include <string>
#include <vector>

#include "platform/services/MailMessage.h"

namespace services {

class MailClient {
public:
    // Hears, on the main thread, that the program took the message (empty error) or why it did not.
    using Done = std::function<void(const std::string& error)>;

    virtual ~MailClient() = default;
    // Whether a mail program is there to take a message now.
    virtual bool isAvailable() = 0;
    // Hands the message over with the files at attachmentPaths; done is called once.
    virtual void compose(const MailMessage& message, const std::vector<std::string>& attachmentPaths,
                         Done done) = 0;
};

// xdg-email of xdg-utils, when it is installed and a program is registered for mailto: links.
class XdgMailClient : public MailClient {
public:
    // Runs a program by argument vector (never through a shell) to its end and returns its exit
    // status, or -1 when it cannot be started; output, when given, receives its standard output.
    using Runner = std::function<int(const std::vector<std::string>& argv, std::string* output)>;

    static constexpr double kOpenedAfterSeconds = 5;

    XdgMailClient();
    explicit XdgMailClient(Runner runner);

    bool isAvailable() override;
    // Runs xdg-email on a thread of its own, since some mail programs keep it waiting until they
    // close, and answers on the main run loop: when it ends, or as taken once it has run for
    // kOpenedAfterSeconds.
    void compose(const MailMessage& message, const std::vector<std::string>& attachmentPaths,
                 Done done) override;

    // The argument vector of xdg-email for a message: subject and body as arguments, attachments by
    // path, then the recipients.
    static std::vector<std::string> arguments(const MailMessage& message,
                                              const std::vector<std::string>& attachmentPaths);
    // Starts the program with posix_spawnp and waits for it.
    static int runProgram(const std::vector<std::string>& argv, std::string* output);

private:
    Runner mRunner;
};

} // namespace services
