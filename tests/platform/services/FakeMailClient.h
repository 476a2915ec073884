#pragma once
// A desktop mail program for tests: it records what it was handed and answers when the test says so.

#include "platform/services/MailClient.h"

#include <string>
#include <vector>

namespace testing_support {

class FakeMailClient : public services::MailClient {
public:
    bool isAvailable() override { return available; }
    void compose(const services::MailMessage& message, const std::vector<std::string>& paths,
                 Done done) override {
        messages.push_back(message);
        attachmentPaths = paths;
        pending = std::move(done);
    }

    bool available = true;
    std::vector<services::MailMessage> messages;
    std::vector<std::string> attachmentPaths;
    Done pending;
};

} // namespace testing_support
