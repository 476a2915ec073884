#pragma once
// The desktop's own mail program. Where the desktop has one, a message is handed to it with its
// attachments and the user finishes and sends it there; machines without one keep the drawn sheet and
// the outbox. The composer holds the client it uses, so tests put a fake in its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/MailMessage.h"

namespace services {

class MailClient {
public:
    // Hears, on the main thread, that the program took the message (empty error) or why it did not.
    using Done = std::function<void(const std::string& error)>;

    virtual ~MailClient() = default;
    // Whether a mail program is there to take a message, as far as is known now. Never waits for a
    // program: a tap that offers mail shows its sheet at once.
    virtual bool isAvailable() = 0;
    // Hands the message over with the files at attachmentPaths; done is called once.
    virtual void compose(const MailMessage& message, const std::vector<std::string>& attachmentPaths,
                         Done done) = 0;
};

// xdg-email of xdg-utils, when it is installed and a program is registered for mailto: links.
//
// Finding that out runs xdg-mime, which takes up to a second and more: it is asked once, on a thread
// of its own, and the answer kept. It is asked again only when it could have changed: when xdg-email
// or one of the files in which the desktop registers its default programs has come, gone or changed
// since. Until the first answer a message goes to the drawn sheet.
class XdgMailClient : public MailClient {
public:
    // Runs a program by argument vector (never through a shell) to its end and returns its exit
    // status, or -1 when it cannot be started; output, when given, receives its standard output.
    using Runner = std::function<int(const std::vector<std::string>& argv, std::string* output)>;

    // How the question is put. A run on the virtual clock asks at once, on the calling thread, and
    // keeps that answer for the whole run: what it does then never depends on when a thread answers.
    enum class Asking { InBackground, AtOnce };

    static constexpr double kOpenedAfterSeconds = 5;

    XdgMailClient();
    explicit XdgMailClient(Runner runner, Asking asking = Asking::InBackground);

    // The answer last heard (false before the first); in the background, a changed registration
    // starts a new question whose answer serves the next time.
    bool isAvailable() override;
    // Puts the question now, unless one is out already; answered hears the answer on the main
    // thread. In the background the answer is posted to the main run loop in place when this is
    // called, so the application asks once that loop is there.
    void refresh(std::function<void(bool available)> answered = {});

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
    // What the answer depends on besides the program's own: where xdg-email is, and the state of
    // every file and folder the desktop keeps its default programs in. Equal stamps, equal answers.
    static std::string registrationStamp();

private:
    struct Knowledge;

    Runner mRunner;
    Asking mAsking;
    // Shared with the question in flight, which drops its answer once the client is gone.
    std::shared_ptr<Knowledge> mKnowledge;
};

} // namespace services
