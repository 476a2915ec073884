#pragma once
// The watch's end of the watch link (see WatchFrame.h and WatchSession.h): used by the metrova-watch
// companion program and by tests. Blocking, one connection, one thread.

#include <optional>
#include <string>

#include "platform/services/WatchFrame.h"

namespace services {

class WatchClient {
public:
    WatchClient() = default;
    ~WatchClient();
    WatchClient(const WatchClient&) = delete;
    WatchClient& operator=(const WatchClient&) = delete;

    // False with error() saying why when nothing listens at the path.
    bool connect(const std::string& socketPath);
    bool isConnected() const { return mFd >= 0; }
    void close();

    bool send(const WatchMessage& message);
    // Waits up to timeout seconds for the next message. Nothing on time-out, when the application
    // closed the link (closedByPeer()) or sent something that is not a frame (error()).
    std::optional<WatchMessage> receive(double timeoutSeconds);
    bool closedByPeer() const { return mClosedByPeer; }
    const std::string& error() const { return mError; }

private:
    int mFd = -1;
    bool mClosedByPeer = false;
    std::string mError;
    WatchFrameReader mReader;
};

} // namespace services
