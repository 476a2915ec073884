#pragma once
// Turns a message into RFC 5322 text with MIME parts (multipart/mixed: a UTF-8 text/plain body, then
// one base64 part per attachment) that any mail program opens. Every value that came from the user or
// a caller is made safe for its header first, so no text can start a header line of its own.

#include <string>

#include "platform/services/MailMessage.h"

namespace services {

class MimeWriter {
public:
    // wallTime is the Date of the message (seconds since 1970).
    static std::string format(const MailMessage& message, double wallTime);

    // Base64 of bytes, in lines of at most 76 characters, each ended by CRLF.
    static std::string base64Lines(const foundation::Data& bytes);
    // A header value: printable ASCII as it stands, anything else as RFC 2047 encoded-words folded
    // onto continuation lines; line breaks and other control characters become spaces first.
    static std::string headerText(const std::string& text);
    // A file-name parameter (`name="value"` or RFC 2231 `name*=UTF-8''value` for non-ASCII names)
    // with control characters removed, path separators replaced and quotes escaped.
    static std::string fileNameParameter(const std::string& parameter, const std::string& fileName);
};

} // namespace services
