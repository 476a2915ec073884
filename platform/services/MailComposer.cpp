#include "platform/services/MailComposer.h"

#include <atomic>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/MimeWriter.h"

namespace services {

namespace {
std::atomic<bool> gCanSendMail{true};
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

void MailComposer::cancel() {
    if (!mFinished)
        finish(MailResult::Cancelled, {});
}

void MailComposer::finish(MailResult result, const std::string& error) {
    mFinished = true;
    // The handler usually dismisses the sheet that owns this composer.
    auto keepAlive = weak_from_this().lock();
    if (auto handler = mFinishHandler)
        handler(*this, result, error);
}

} // namespace services
