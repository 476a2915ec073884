/*
 * Connects to the application's Unix-domain socket, writes whole frames and reads messages back
 * under a deadline. connect() resets the error, the peer-closed flag and the frame reader, so
 * nothing from an earlier link carries over. send() and receive() do nothing while no descriptor
 * is open. receive() hands out messages already buffered before it polls the socket, and once the
 * peer closes, the descriptor is closed and later calls return nothing.
 */
#include "platform/services/WatchClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/services/detail/LocalSocket.h"

namespace services {

WatchClient::~WatchClient() {
    close();
}

bool WatchClient::connect(const std::string& socketPath) {
    // Closing first means reconnecting never leaks the previous descriptor.
    close();
    mFd = detail::connectLocal(socketPath);
    if (mFd < 0) {
        mError = "cannot connect to " + socketPath + ": " + std::strerror(errno);
        return false;
    }
    mError.clear();
    mClosedByPeer = false;
    // A fresh reader discards any partial frame or sticky error left by the old link.
    mReader = WatchFrameReader();
    return true;
}

void WatchClient::close() {
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

bool WatchClient::send(const WatchMessage& message) {
    if (mFd < 0)
        return false;
    foundation::Data frame = encodeWatchFrame(message);
    std::size_t done = 0;
    while (done < frame.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE; short writes loop
        // until the whole frame is out.
        ssize_t n = ::send(mFd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            mError = std::string("send failed: ") + std::strerror(errno);
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::optional<WatchMessage> WatchClient::receive(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so EINTR retries and a frame split over several reads all share
    // one timeout.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(timeoutSeconds));
    while (mFd >= 0) {
        if (auto message = mReader.next())
            return message;
        if (mReader.failed()) {
            mError = "bad frame: " + mReader.error();
            return std::nullopt;
        }
        // Truncates to milliseconds: with 0.4 ms left this is 0 and the call returns rather than
        // polling.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd fd{mFd, POLLIN, 0};
        int ready = ::poll(&fd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        std::uint8_t buffer[65536];
        ssize_t n = ::recv(mFd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed in order; a failed recv is treated as closure too.
        if (n <= 0) {
            mClosedByPeer = true;
            close();
            return std::nullopt;
        }
        mReader.append(buffer, std::size_t(n));
    }
    return std::nullopt;
}

} // namespace services
