#pragma once
// A message the user is about to send: subject, plain body, recipients and attachments. Where the
// desktop has a mail program the message is handed over to it; otherwise the drawn sheet finishes it
// with Send (the message goes to the mail outbox) or Cancel. The finish handler hears the result once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Facility.h"
#include "platform/services/MailMessage.h"

namespace services {

// HandedOver: the desktop's mail program took the message; the user sends it from there, or does
// not, and this application never learns which, so it is not reported as sent.
enum class MailResult { Sent, HandedOver, Cancelled, Failed };

class MailClient;

// The desktop's mail program: none by default, so that only the application, which chooses one in a
// window, never a test, reaches a real one.
foundation::Facility<MailClient>& mailClientFacility();

class MailComposer : public std::enable_shared_from_this<MailComposer> {
public:
    // error is empty unless the result is Failed.
    using FinishHandler =
        std::function<void(MailComposer& composer, MailResult result, const std::string& error)>;

    // Whether this machine can send mail; the application turns it off for runs without a mail account.
    static bool canSendMail();
    static void setCanSendMail(bool canSend);

    // The desktop's mail program the composer hands messages to (mailClientFacility()).
    static std::shared_ptr<MailClient> mailClient();
    // Whether a mail program is there to take the message, rather than the drawn sheet.
    static bool hasMailClient();

    static std::shared_ptr<MailComposer> create();

    void setSubject(std::string subject) { mMessage.subject = std::move(subject); }
    void setMessageBody(std::string plainText) { mMessage.body = std::move(plainText); }
    void setToRecipients(std::vector<std::string> recipients) { mMessage.recipients = std::move(recipients); }
    void addAttachment(MailAttachment attachment) { mMessage.attachments.push_back(std::move(attachment)); }
    const MailMessage& message() const { return mMessage; }

    void setFinishHandler(FinishHandler handler) { mFinishHandler = std::move(handler); }

    // Writes the message to the outbox at the clock's wall time and reports Sent, or Failed when the
    // file cannot be written. Nothing happens once the composer has finished.
    void send();
    void cancel();
    // Hands the message to the mail program and reports HandedOver once it has taken it, or Failed.
    // Attachments travel by path; one held only in memory is written to the private temporary folder
    // first. The composer lives until the program has answered. With a fallback, a failure is not
    // reported: the composer stays open and the fallback hears why, to offer the message otherwise.
    void handOver(std::function<void(const std::string& error)> fallback = {});

    bool isFinished() const { return mFinished; }
    // The file of a sent message.
    const std::string& sentPath() const { return mSentPath; }

private:
    MailComposer() = default;
    void finish(MailResult result, const std::string& error);
    void handOverFailed(const std::string& error, const std::function<void(const std::string&)>& fallback);

    MailMessage mMessage;
    FinishHandler mFinishHandler;
    bool mFinished = false;
    bool mHandingOver = false;
    std::string mSentPath;
};

} // namespace services
