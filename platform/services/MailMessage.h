#pragma once
// What a mail composer holds: the text of a message and the files that travel with it.

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace services {

struct MailAttachment {
    foundation::Data bytes;
    std::string mimeType;
    std::string fileName;
    // The file the bytes were read from, when there is one: a desktop mail program takes it by path.
    std::string path = {};
};

struct MailMessage {
    std::string subject;
    // Plain text, UTF-8.
    std::string body;
    std::vector<std::string> recipients;
    std::vector<MailAttachment> attachments;
};

} // namespace services
