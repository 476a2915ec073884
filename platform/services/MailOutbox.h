#pragma once
// The mail backend of machines without a mail account of their own: each message becomes an .eml
// file in $METROVA_HOME/Outbox that the user's mail program opens and sends.

#include <optional>
#include <string>

namespace services {

class MailOutbox {
public:
    // Stores the message under "<yyyyMMdd-HHmmss>.eml" (local time of wallTime), adding "-2", "-3",
    // ... when that name is taken. The file appears whole or not at all. Returns its path, or nothing
    // with the reason in error.
    static std::optional<std::string> store(const std::string& message, double wallTime, std::string& error);
};

} // namespace services
