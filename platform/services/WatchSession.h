#pragma once
// The application's end of the watch link: a Unix-domain socket that a watch companion connects to.
//
// Only a local socket is ever opened, never a network address: a message from the watch switches
// the microphone on, so nobody outside this machine, and no other user on it, may send one. The
// socket file is made with mode 0600 (in a folder of mode 0700 when the session creates it) and
// every peer's credentials are checked on accept; a peer of another user is closed at once.
//
// Where the socket lives: $XDG_RUNTIME_DIR/metrova/watch.sock, else $METROVA_HOME/run/watch.sock
// (the application's home folder, see foundation::Paths). The folder must belong to the user and
// have mode 0700: in a folder that others may write to, another user could replace the socket. A
// folder that is not so is refused, never used or changed. The wire format is in WatchFrame.h.
//
// Peers cannot hold the link: a peer that has not sent a complete frame within
// Options::frameTimeout of connecting, or of starting a frame, is dropped, and when every slot is
// taken a new peer takes the place of the one that has waited longest without sending a frame.
//
// Peers cannot swamp the application either. Each turn of the socket thread reads at most one
// buffer from each peer, so one that floods the link leaves the others, and deactivation, their
// turn. A peer with more than kMaxBacklog messages that the delegate has not yet handled (sent
// faster than the application answers them), or with more answers waiting than it reads, is
// dropped with a line on standard error.
//
// Peers are kept apart: a message comes with the peer that sent it, and the answer goes to that peer
// alone. The link has no message that the application sends to every peer.
//
// A connected peer is a reachable watch; when the last peer goes, the watch is no longer reachable.
//
// Threads: the session runs its own socket thread, and the delegate is called ON THAT THREAD, as the
// handheld's watch link does, unless Options::deliverOn names a run loop: then every delegate call is
// posted to that loop and runs there in arrival order. Delegates that touch the user interface or
// the application's state either set deliverOn to the main loop or post their work themselves.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"
#include "platform/services/WatchFrame.h"

namespace foundation {
class RunLoop;
}

namespace services {

// Which connected peer a message came from; the answer is sent back to it. Never 0, never reused
// within a session.
using WatchPeerId = std::uint64_t;

class WatchSessionDelegate {
public:
    virtual ~WatchSessionDelegate() = default;
    virtual void didReceiveMessage(const foundation::Dictionary& message, WatchPeerId from) {
        (void)message;
        (void)from;
    }
    virtual void didReceiveApplicationContext(const foundation::Dictionary& context) { (void)context; }
    virtual void reachabilityDidChange(bool reachable) { (void)reachable; }
};

class WatchSession {
public:
    struct Options {
        // Empty: defaultSocketPath().
        std::string socketPath;
        // When set, delegate calls are posted to this loop instead of made on the socket thread.
        std::weak_ptr<foundation::RunLoop> deliverOn;
        // The user whose peers are let in; unset means the user running the application.
        std::optional<uid_t> allowedUser;
        std::size_t maxFrame = kMaxWatchFrame;
        std::size_t maxPeers = 8;
        // Seconds a peer has to complete a frame, after connecting or after its first bytes.
        double frameTimeout = 5;
    };

    WatchSession();
    explicit WatchSession(Options options);
    // Deactivates.
    ~WatchSession();
    WatchSession(const WatchSession&) = delete;
    WatchSession& operator=(const WatchSession&) = delete;

    static std::string defaultSocketPath();
    // Every Linux machine can carry the link.
    static bool isSupported() { return true; }

    // The delegate is held weakly; set it before activating.
    void setDelegate(std::weak_ptr<WatchSessionDelegate> delegate);

    // Starts listening. A socket file left by a process that died is replaced; a socket served by
    // another running instance, or anything at that path that is not a socket, is an error and is
    // left alone. Returns false with activationError() saying why.
    bool activate();
    const std::string& activationError() const { return mActivationError; }
    bool isActive() const { return mThread.joinable(); }
    // Stops the socket thread, closes every peer and removes the socket file. Reports nothing to the
    // delegate. Must not be called from a delegate call made on the socket thread.
    void deactivate();

    bool isReachable() const { return mReachable.load(); }
    std::string socketPath() const { return mPath; }

    // Messages from one peer that may wait for the delegate at once; one more drops the peer.
    static constexpr int kMaxBacklog = 32;

    // Queues the message to the peer; when it has gone, nothing happens. A peer that has left more
    // than a few frames of replies unread is dropped instead. Thread-safe.
    void sendMessage(const foundation::Dictionary& message, WatchPeerId to);

private:
    struct Peer;
    struct Event;
    void run();
    void acceptPeers(std::vector<Event>& events);
    // False when the peer is to be dropped.
    bool readFrom(Peer& peer, std::vector<Event>& events);
    bool writeTo(Peer& peer);
    // Drops peers past their deadline, and those sendMessage() found not reading; returns the
    // milliseconds until the next deadline (-1: none).
    int dropLatePeers(double now);
    // Makes room for a new peer when every slot is taken. Called with mMutex held.
    void evictForNewPeer();
    void deliver(std::vector<Event>& events);
    bool fail(const std::string& why);
    void closeAll();

    Options mOptions;
    // Whether a loop was named: once it is gone, events are dropped rather than sent off-thread.
    bool mPostsToLoop = false;
    std::string mPath;
    std::string mActivationError;
    int mListenFd = -1;
    int mWakeFd = -1;
    int mLockFd = -1;
    std::thread mThread;
    std::atomic<bool> mStopping{false};
    std::atomic<bool> mReachable{false};
    foundation::RealClock mClock;

    mutable std::mutex mMutex; // guards mPeers' outboxes and mDelegate
    std::vector<std::unique_ptr<Peer>> mPeers;
    // Peers were dropped for lateness or for not reading since the last round (socket thread only).
    bool mDroppedPeers = false;
    WatchPeerId mNextPeerId = 1; // guarded by mMutex
    std::weak_ptr<WatchSessionDelegate> mDelegate;
};

} // namespace services
