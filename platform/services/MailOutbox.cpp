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
    // The message is written whole under a private name first; link() then gives it its final name
    // only if no other message holds that name, which rename() would silently replace.
    std::string pattern = foundation::joinPath(folder, ".pending-XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    ::close(fd);
    const std::string pending(buffer.data());
    if (!foundation::writeFileAtomically(pending, message)) {
        error = "cannot write " + pending;
        foundation::removeFile(pending);
        return std::nullopt;
    }

    const std::string stamp = foundation::DateFormatter("yyyyMMdd-HHmmss").format(wallTime);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        std::string name = stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".eml";
        std::string path = foundation::joinPath(folder, name);
        if (::link(pending.c_str(), path.c_str()) == 0) {
            foundation::removeFile(pending);
            return path;
        }
        if (errno != EEXIST) {
            error = "cannot name " + path + ": " + std::strerror(errno);
            break;
        }
    }
    if (error.empty())
        error = "no free name for " + stamp + ".eml";
    foundation::removeFile(pending);
    return std::nullopt;
}

} // namespace services
