#include "platform/services/MailOutbox.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"

namespace services {

namespace {
constexpr int kMaxNameAttempts = 1000;
}

std::optional<std::string> MailOutbox::store(const std::string& message, double wallTime,
                                             std::string& error) {
    const std::string folder = foundation::Paths::outbox();
    // The message is written whole under a private name first, then given its final name only if no
    // other message holds that name (rename() would silently replace it).
    const std::string stamp = foundation::DateFormatter("yyyyMMdd-HHmmss").format(wallTime);
    foundation::AtomicFile file(foundation::joinPath(folder, stamp + ".eml"));
    if (!file.open() || !file.write(reinterpret_cast<const std::uint8_t*>(message.data()), message.size())) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        std::string name = stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".eml";
        std::string path = foundation::joinPath(folder, name);
        if (file.commitTo(path, false))
            return path;
        if (errno != EEXIST) {
            error = "cannot name " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free name for " + stamp + ".eml";
    return std::nullopt;
}

} // namespace services
