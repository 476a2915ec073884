#pragma once
// Small helpers over Unix-domain stream sockets, shared by both ends of the watch link.

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace services::detail {

// Fills a socket address for a path; false when the path does not fit.
bool localAddress(const std::string& path, sockaddr_un& address, socklen_t& length);
// A new stream socket connected to the path, or -1 with errno set.
int connectLocal(const std::string& path);

} // namespace services::detail
