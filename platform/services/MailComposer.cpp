/*
 * Carries one message to its end: into the outbox through send, to the desktop's mail program
 * through handOver, or nowhere through cancel. Each of these ends in finish, which marks the
 * composer finished and calls the finish handler. handOver may instead pass its failure to a
 * fallback and leave the composer open. The mail client comes from a process-wide facility, and
 * the can-send flag is a process-wide atomic.
 */
#include "platform/services/MailComposer.h"

#include <atomic>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailClient.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/MimeWriter.h"

namespace services {

namespace {
// Atomic, so it can be set and read from any thread; it starts true.
std::atomic<bool> gCanSendMail{true};

// The factory makes no client, so mailClient() gives null unless another one is put in the
// facility.
foundation::Facility<MailClient> gMailClient{[] { return std::shared_ptr<MailClient>(); }};

// Only the last part of a name: an attachment's name never leads out of the folder it is written to.
std::string plainFileName(const std::string& name) {
    // npos + 1 is 0, so a name without a slash is kept whole. "../x/report.pdf" gives
    // "report.pdf", while "dir/" and ".." give "attachment".
    const std::string base = name.substr(name.find_last_of('/') + 1);
    return base.empty() || base == "." || base == ".." ? "attachment" : base;
}
} // namespace

foundation::Facility<MailClient>& mailClientFacility() { return gMailClient; }

std::shared_ptr<MailClient> MailComposer::mailClient() {
    return gMailClient.shared();
}

bool MailComposer::hasMailClient() {
    auto client = mailClient();
    return client && client->isAvailable();
}

bool MailComposer::canSendMail() {
    return gCanSendMail.load();
}

void MailComposer::setCanSendMail(bool canSend) {
    gCanSendMail.store(canSend);
}

std::shared_ptr<MailComposer> MailComposer::create() {
    return std::shared_ptr<MailComposer>(new MailComposer());
}

void MailComposer::send() {
    if (mFinished)
        return;
    // One wall time stamps both the formatted message and its outbox entry.
    const double now = foundation::RunLoop::main().clock().wallTime();
    std::string error;
    auto path = MailOutbox::store(MimeWriter::format(mMessage, now), now, error);
    if (!path) {
        foundation::logError("mail: the message was not sent: " + error);
        finish(MailResult::Failed, error);
        return;
    }
    mSentPath = *path;
    foundation::logInfo("mail: message placed in the outbox: " + mSentPath);
    finish(MailResult::Sent, {});
}

void MailComposer::handOver(std::function<void(const std::string& error)> fallback) {
    // A hand-over already waiting for its answer blocks a second one, so a double tap does not
    // start the mail program twice.
    if (mFinished || mHandingOver)
        return;
    auto client = mailClient();
    if (!client) {
        handOverFailed("there is no mail program to take the message", fallback);
        return;
    }
    std::vector<std::string> paths;
    for (const MailAttachment& attachment : mMessage.attachments) {
        std::string path = attachment.path;
        if (path.empty()) {
            path = foundation::Paths::temporary() + "/" + plainFileName(attachment.fileName);
            // A failed write stops before mHandingOver is set, so the caller may try again.
            if (!foundation::writeFileAtomically(path, attachment.bytes)) {
                handOverFailed("cannot write " + path, fallback);
                return;
            }
        }
        paths.push_back(std::move(path));
    }
    mHandingOver = true;
    foundation::logInfo("mail: handing the message to the desktop's mail program");
    client->compose(mMessage, paths,
                    [self = shared_from_this(), fallback = std::move(fallback)](const std::string& error) {
                        // This is cleared before the fallback runs, so the fallback may hand the
                        // message over again.
                        self->mHandingOver = false;
                        if (error.empty())
                            self->finish(MailResult::HandedOver, {});
                        else
                            self->handOverFailed(error, fallback);
                    });
}

void MailComposer::handOverFailed(const std::string& error,
                                  const std::function<void(const std::string&)>& fallback) {
    foundation::logError("mail: the mail program did not take the message: " + error);
    if (fallback)
        fallback(error);
    else
        finish(MailResult::Failed, error);
}

void MailComposer::cancel() {
    if (!mFinished)
        finish(MailResult::Cancelled, {});
}

void MailComposer::finish(MailResult result, const std::string& error) {
    mFinished = true;
    // The handler usually dismisses the sheet that owns this composer.
    auto keepAlive = weak_from_this().lock();
    // The handler is copied, so it stays alive through the call even if it replaces or clears
    // mFinishHandler; keepAlive does the same for the composer.
    if (auto handler = mFinishHandler)
        handler(*this, result, error);
}

} // namespace services
