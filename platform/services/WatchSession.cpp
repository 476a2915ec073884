#include "platform/services/WatchSession.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/detail/LocalSocket.h"

namespace services {

namespace {

// A peer that reads nothing must not make the application hoard replies.
constexpr std::size_t kMaxOutbox = 4 * kMaxWatchFrame;
// What one turn of the socket thread reads from one peer at the most.
constexpr std::size_t kReadPerTurn = 64 * 1024;

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string errnoText() {
    return std::strerror(errno);
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct WatchSession::Peer {
    int fd = -1;
    WatchPeerId id = 0;
    WatchFrameReader reader;
    foundation::Data outbox;
    // Messages of this peer on their way to the delegate: counted up when read, down once handled.
    std::shared_ptr<std::atomic<int>> backlog = std::make_shared<std::atomic<int>>(0);
    // sendMessage() found its replies piling up unread; the socket thread drops it.
    bool notReading = false;
    // When the peer is dropped unless a frame completes first; 0 while it owes none.
    double deadline = 0;
    // When it connected, or sent its last complete frame: the longest waiting gives up its slot.
    double lastFrame = 0;
    bool sentFrame = false;
    explicit Peer(int f, std::size_t maxFrame) : fd(f), reader(maxFrame) {}
    ~Peer() { closeFd(fd); }
};

struct WatchSession::Event {
    enum class Kind { Message, Context, Reachability } kind;
    foundation::Dictionary payload;
    bool reachable = false;
    WatchPeerId from = 0;
    // The sender's count of messages not yet handled (none for reachability).
    std::shared_ptr<std::atomic<int>> backlog;
};

WatchSession::WatchSession() : WatchSession(Options{}) {}

WatchSession::WatchSession(Options options) : mOptions(std::move(options)) {
    mPostsToLoop = !mOptions.deliverOn.expired();
    mPath = mOptions.socketPath.empty() ? defaultSocketPath() : mOptions.socketPath;
}

WatchSession::~WatchSession() {
    deactivate();
}

std::string WatchSession::defaultSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return foundation::joinPath(foundation::joinPath(runtime, "metrova"), "watch.sock");
    return foundation::joinPath(foundation::joinPath(foundation::Paths::home(), "run"), "watch.sock");
}

void WatchSession::setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) {
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

bool WatchSession::fail(const std::string& why) {
    mActivationError = why;
    closeFd(mListenFd);
    closeFd(mWakeFd);
    closeFd(mLockFd);
    foundation::logError("watch link: " + why);
    return false;
}

bool WatchSession::activate() {
    if (isActive())
        return true;
    mActivationError.clear();
    mStopping = false;

    sockaddr_un address;
    socklen_t addressLength = 0;
    if (!detail::localAddress(mPath, address, addressLength))
        return fail("socket path is too long: " + mPath);

    std::string folder = folderOf(mPath);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 && !foundation::createFolder(folder, 0700))
        return fail("cannot create " + folder + ": " + errnoText());
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(folder + " is not a folder");
    if (st.st_uid != ::geteuid())
        return fail(folder + " belongs to another user (" + std::to_string(st.st_uid) +
                    "); the watch link needs a folder of its own with mode 0700");
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return fail(folder + " has mode " + mode +
                    "; the watch link needs a folder of its own with mode 0700");
    }

    // The lock says which instance owns the socket path; whoever holds it may replace the socket.
    std::string lockPath = mPath + ".lock";
    mLockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (mLockFd < 0)
        return fail("cannot open " + lockPath + ": " + errnoText());
    if (::flock(mLockFd, LOCK_EX | LOCK_NB) != 0)
        return fail("another instance of Metrova is already serving the watch link at " + mPath);

    if (::lstat(mPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(mPath + " exists and is not a socket; leaving it alone");
        // Belt and braces for a lock file removed under a running instance: a socket that answers
        // is alive.
        if (int probe = detail::connectLocal(mPath); probe >= 0) {
            ::close(probe);
            return fail("another instance of Metrova is already serving the watch link at " + mPath);
        }
        ::unlink(mPath.c_str());
    }

    mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (mListenFd < 0)
        return fail("cannot create a socket: " + errnoText());
    if (::bind(mListenFd, reinterpret_cast<sockaddr*>(&address), addressLength) != 0)
        return fail("cannot bind " + mPath + ": " + errnoText());
    // Tightened before listen(), so no connection is accepted while the file is still wider open.
    if (::chmod(mPath.c_str(), 0600) != 0 || ::listen(mListenFd, 8) != 0) {
        std::string why = "cannot listen on " + mPath + ": " + errnoText();
        ::unlink(mPath.c_str());
        return fail(why);
    }
    mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWakeFd < 0) {
        ::unlink(mPath.c_str());
        return fail("cannot create an event descriptor: " + errnoText());
    }
    if (!mOptions.allowedUser)
        mOptions.allowedUser = ::geteuid();
    mThread = std::thread([this] { run(); });
    return true;
}

void WatchSession::deactivate() {
    if (!mThread.joinable())
        return;
    mStopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(mWakeFd, &one, sizeof one);
    mThread.join();
    closeAll();
}

void WatchSession::closeAll() {
    {
        std::lock_guard lock(mMutex);
        mPeers.clear();
        // Under the lock: sendMessage() wakes the thread through this descriptor.
        closeFd(mWakeFd);
    }
    mReachable = false;
    ::unlink(mPath.c_str());
    closeFd(mListenFd);
    // Unlocking last: another instance may take over the path only once the socket file is gone.
    closeFd(mLockFd);
}

void WatchSession::sendMessage(const foundation::Dictionary& message, WatchPeerId to) {
    foundation::Data frame = encodeWatchFrame({WatchMessage::Kind::Message, message});
    std::lock_guard lock(mMutex);
    if (mWakeFd < 0)
        return;
    auto it = std::find_if(mPeers.begin(), mPeers.end(), [to](const auto& p) { return p->id == to; });
    // The peer that asked has gone (or was dropped): the answer has nobody to go to.
    if (it == mPeers.end() || (*it)->notReading)
        return;
    Peer& peer = **it;
    if (peer.outbox.size() + frame.size() > kMaxOutbox)
        peer.notReading = true;
    else
        peer.outbox.insert(peer.outbox.end(), frame.begin(), frame.end());
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(mWakeFd, &one, sizeof one);
}

void WatchSession::run() {
    std::vector<pollfd> fds;
    std::vector<Event> events;
    while (!mStopping) {
        // Late peers go before the descriptors are gathered, so no closed one is polled.
        const int wait = dropLatePeers(mClock.now());
        fds.clear();
        fds.push_back({mWakeFd, POLLIN, 0});
        fds.push_back({mListenFd, POLLIN, 0});
        {
            std::lock_guard lock(mMutex);
            for (auto& peer : mPeers)
                fds.push_back({peer->fd, short(POLLIN | (peer->outbox.empty() ? 0 : POLLOUT)), 0});
        }
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR)
                continue;
            foundation::logError("watch link: poll failed: " + errnoText());
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto n = ::read(mWakeFd, &count, sizeof count);
        }
        if (mStopping)
            break;

        bool wasReachable = false;
        {
            std::lock_guard lock(mMutex);
            wasReachable = !mPeers.empty() || mDroppedPeers;
            mDroppedPeers = false;
            // Peers beyond the ones polled (accepted below) are seen in the next round.
            for (std::size_t i = 2; i < fds.size(); ++i) {
                auto it =
                    std::find_if(mPeers.begin(), mPeers.end(), [&](auto& p) { return p->fd == fds[i].fd; });
                if (it == mPeers.end() || fds[i].revents == 0)
                    continue;
                bool keep = true;
                if (fds[i].revents & POLLOUT)
                    keep = writeTo(**it);
                if (keep && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    keep = readFrom(**it, events);
                if (!keep)
                    mPeers.erase(it);
            }
            if (wasReachable && mPeers.empty())
                events.push_back({Event::Kind::Reachability, {}, false, 0, nullptr});
        }
        if (fds[1].revents & POLLIN)
            acceptPeers(events);
        mReachable = [&] {
            std::lock_guard lock(mMutex);
            return !mPeers.empty();
        }();
        deliver(events);
    }
}

void WatchSession::acceptPeers(std::vector<Event>& events) {
    for (;;) {
        int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            credentials.uid != *mOptions.allowedUser) {
            foundation::logError("watch link: refused a peer of user " + std::to_string(credentials.uid));
            ::close(fd);
            continue;
        }
        std::lock_guard lock(mMutex);
        if (mPeers.size() >= mOptions.maxPeers)
            evictForNewPeer();
        const bool first = mPeers.empty();
        auto peer = std::make_unique<Peer>(fd, mOptions.maxFrame);
        peer->id = mNextPeerId++;
        peer->lastFrame = mClock.now();
        peer->deadline = peer->lastFrame + mOptions.frameTimeout;
        mPeers.push_back(std::move(peer));
        if (first)
            events.push_back({Event::Kind::Reachability, {}, true, 0, nullptr});
    }
}

bool WatchSession::readFrom(Peer& peer, std::vector<Event>& events) {
    // One read a turn: what a peer has sent beyond it waits in the socket (the peer's writes then
    // block), and the next turn, which may first serve the others or stop, takes it.
    std::uint8_t buffer[kReadPerTurn];
    ssize_t n;
    do
        n = ::recv(peer.fd, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0)
        return false;
    peer.reader.append(buffer, std::size_t(n));
    bool completed = false;
    while (auto message = peer.reader.next()) {
        bool isMessage = message->kind == WatchMessage::Kind::Message;
        events.push_back({isMessage ? Event::Kind::Message : Event::Kind::Context,
                          std::move(message->payload), false, peer.id, peer.backlog});
        completed = true;
        if (++*peer.backlog > kMaxBacklog) {
            foundation::logError("watch link: dropped a peer that sent more than " +
                                 std::to_string(kMaxBacklog) + " messages before they were answered");
            return false;
        }
    }
    const double now = mClock.now();
    if (completed) {
        peer.sentFrame = true;
        peer.lastFrame = now;
        peer.deadline = 0;
    }
    // A frame begun must be finished in time; a peer that has sent one may then stay idle.
    if (peer.reader.buffered() > 0 && peer.deadline == 0)
        peer.deadline = now + mOptions.frameTimeout;
    if (peer.reader.failed()) {
        foundation::logError("watch link: dropped a peer that sent a bad " + peer.reader.error());
        return false;
    }
    return true;
}

int WatchSession::dropLatePeers(double now) {
    std::lock_guard lock(mMutex);
    double next = -1;
    for (auto it = mPeers.begin(); it != mPeers.end();) {
        if ((*it)->notReading) {
            foundation::logError("watch link: dropped a peer that does not read its replies");
            it = mPeers.erase(it);
            mDroppedPeers = true;
            continue;
        }
        const double deadline = (*it)->deadline;
        if (deadline > 0 && deadline <= now) {
            foundation::logDebug("watch link: dropped a peer that sent no complete frame in time");
            it = mPeers.erase(it);
            mDroppedPeers = true;
            continue;
        }
        if (deadline > 0 && (next < 0 || deadline < next))
            next = deadline;
        ++it;
    }
    if (mDroppedPeers)
        return 0; // the round that follows reports the change of reachability
    return next < 0 ? -1 : int(std::ceil((next - now) * 1000));
}

void WatchSession::evictForNewPeer() {
    if (mPeers.empty())
        return;
    // A peer that never sent a frame goes first, the one waiting longest; else the one idle longest.
    auto victim = std::min_element(mPeers.begin(), mPeers.end(), [](const auto& a, const auto& b) {
        if (a->sentFrame != b->sentFrame)
            return !a->sentFrame;
        return a->lastFrame < b->lastFrame;
    });
    foundation::logDebug("watch link: every slot taken; the longest waiting peer gives way");
    mPeers.erase(victim);
}

bool WatchSession::writeTo(Peer& peer) {
    while (!peer.outbox.empty()) {
        ssize_t n = ::send(peer.fd, peer.outbox.data(), peer.outbox.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        peer.outbox.erase(peer.outbox.begin(), peer.outbox.begin() + n);
    }
    return true;
}

void WatchSession::deliver(std::vector<Event>& events) {
    if (events.empty())
        return;
    std::weak_ptr<WatchSessionDelegate> weakDelegate;
    {
        std::lock_guard lock(mMutex);
        weakDelegate = mDelegate;
    }
    auto call = [](const std::weak_ptr<WatchSessionDelegate>& weak, const Event& event) {
        // Handled, whatever the delegate does with it, once the call returns.
        struct Handled {
            const Event& event;
            ~Handled() {
                if (event.backlog)
                    --*event.backlog;
            }
        } handled{event};
        auto delegate = weak.lock();
        if (!delegate)
            return;
        switch (event.kind) {
        case Event::Kind::Message:
            delegate->didReceiveMessage(event.payload, event.from);
            break;
        case Event::Kind::Context:
            delegate->didReceiveApplicationContext(event.payload);
            break;
        case Event::Kind::Reachability:
            delegate->reachabilityDidChange(event.reachable);
            break;
        }
    };
    if (!mPostsToLoop) {
        for (auto& event : events)
            call(weakDelegate, event);
    } else if (auto loop = mOptions.deliverOn.lock()) {
        for (auto& event : events)
            loop->post([call, weakDelegate, event] { call(weakDelegate, event); });
    } else {
        for (auto& event : events)
            if (event.backlog)
                --*event.backlog;
    }
    events.clear();
}

} // namespace services
