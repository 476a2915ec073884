#include "platform/services/detail/LocalSocket.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <unistd.h>

namespace services::detail {

bool localAddress(const std::string& path, sockaddr_un& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Room for the terminating zero; an empty path would mean the abstract namespace, which has no
    // file rights to protect it.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

int connectLocal(const std::string& path) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!localAddress(path, address, length)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace services::detail
