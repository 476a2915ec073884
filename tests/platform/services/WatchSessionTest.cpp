#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/WatchClient.h"
#include "platform/services/WatchSession.h"
#include "platform/services/detail/LocalSocket.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using services::WatchClient;
using services::WatchMessage;
using services::WatchSession;

namespace {

// Writes down every delegate call as a line, and answers each message as the application does.
class RecordingDelegate : public services::WatchSessionDelegate {
public:
    WatchSession* replyThrough = nullptr;
    Dictionary reply;

    void didReceiveMessage(const Dictionary& message, services::WatchPeerId from) override {
        add("message " + std::to_string(message.size()));
        if (replyThrough)
            replyThrough->sendMessage(reply, from);
    }
    void didReceiveApplicationContext(const Dictionary& context) override {
        add("context " + context["state"].stringValue());
    }
    void reachabilityDidChange(bool reachable) override { add(reachable ? "reachable" : "unreachable"); }

    // Waits until n calls have been seen; returns them.
    std::vector<std::string> waitFor(std::size_t n, double seconds = 5) {
        std::unique_lock lock(mMutex);
        mChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return mCalls.size() >= n; });
        return mCalls;
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(mMutex);
        return mCalls;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mMutex);
        return mThreads;
    }

private:
    void add(std::string call) {
        std::lock_guard lock(mMutex);
        mCalls.push_back(std::move(call));
        mThreads.push_back(std::this_thread::get_id());
        mChanged.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCalls;
    std::vector<std::thread::id> mThreads;
};

struct WatchSessionTest : ::testing::Test {
    testing_support::TempDir dir;
    std::string path = dir.file("run/watch.sock");
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    std::unique_ptr<WatchSession> makeSession(WatchSession::Options options = {}) {
        options.socketPath = path;
        auto session = std::make_unique<WatchSession>(options);
        session->setDelegate(delegate);
        delegate->replyThrough = session.get();
        return session;
    }
};

const Dictionary kSessionReadings{{"decibelData", Array{61, 62, 63}}};

TEST_F(WatchSessionTest, APeerIsReachableGetsItsAnswerAndLeaves) {
    auto session = makeSession();
    delegate->reply = kSessionReadings;
    ASSERT_TRUE(session->activate()) << session->activationError();

    // The watch runs on a thread of its own, as a separate program would.
    std::optional<WatchMessage> answer;
    std::thread watch([&] {
        WatchClient client;
        ASSERT_TRUE(client.connect(path)) << client.error();
        ASSERT_TRUE(client.send({WatchMessage::Kind::Message, {}}));
        answer = client.receive(5);
        ASSERT_TRUE(client.send({WatchMessage::Kind::ApplicationContext, {{"state", "idle"}}}));
        delegate->waitFor(3);
    });
    watch.join();

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, WatchMessage::Kind::Message);
    EXPECT_EQ(answer->payload, kSessionReadings);
    EXPECT_EQ(delegate->waitFor(4),
              (std::vector<std::string>{"reachable", "message 0", "context idle", "unreachable"}));
    EXPECT_FALSE(session->isReachable());
    for (auto id : delegate->threads())
        EXPECT_NE(id, std::this_thread::get_id()) << "delegate calls arrive on the socket thread";
}

TEST_F(WatchSessionTest, DelegateCallsCanBePostedToARunLoop) {
    auto loop = std::make_shared<RunLoop>();
    WatchSession::Options options;
    options.deliverOn = loop;
    auto session = makeSession(options);
    ASSERT_TRUE(session->activate());

    WatchClient client;
    ASSERT_TRUE(client.connect(path));
    ASSERT_TRUE(client.send({WatchMessage::Kind::Message, {{"a", 1}}}));
    // Nothing reaches the delegate until the loop runs; then the reply goes out from the loop's thread.
    ASSERT_TRUE(loop->runUntil([&] { return delegate->calls().size() >= 2; }, 5));
    ASSERT_TRUE(client.receive(5));
    client.close();
    ASSERT_TRUE(loop->runUntil([&] { return delegate->calls().size() >= 3; }, 5));
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"reachable", "message 1", "unreachable"}));
    for (auto id : delegate->threads())
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WatchSessionTest, AnAnswerGoesToThePeerThatAskedAlone) {
    auto session = makeSession();
    delegate->reply = kSessionReadings;
    ASSERT_TRUE(session->activate());

    // One peer that never asks, two that do: each asker gets one answer, the silent one none.
    WatchClient silent, first, second;
    ASSERT_TRUE(silent.connect(path));
    ASSERT_TRUE(first.connect(path));
    ASSERT_TRUE(second.connect(path));
    ASSERT_TRUE(first.send({WatchMessage::Kind::Message, {}}));
    ASSERT_TRUE(first.receive(5));
    ASSERT_TRUE(second.send({WatchMessage::Kind::Message, {}}));
    ASSERT_TRUE(second.receive(5));
    for (WatchClient* peer : {&first, &second, &silent})
        EXPECT_FALSE(peer->receive(0.3)) << "no answer that another peer asked for";
    EXPECT_FALSE(silent.closedByPeer());

    // An answer to a peer that has gone goes nowhere, and to nobody else.
    session->sendMessage(kSessionReadings, 12345);
    EXPECT_FALSE(first.receive(0.3));
}

// Sends valid messages on a raw connection, without reading, until the session hangs up or the
// given number has gone; returns how many went.
std::size_t flood(const std::string& path, std::size_t most) {
    int fd = services::detail::connectLocal(path);
    if (fd < 0)
        return 0;
    const Data frame = services::encodeWatchFrame({WatchMessage::Kind::Message, {}});
    // Frames in batches, as a peer writing as fast as it can would.
    Data batch;
    for (int i = 0; i < 256; ++i)
        batch.insert(batch.end(), frame.begin(), frame.end());
    std::size_t sent = 0;
    while (sent < most) {
        std::size_t done = 0;
        while (done < batch.size()) {
            ssize_t n = ::send(fd, batch.data() + done, batch.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(fd);
                return sent + done / frame.size();
            }
            done += std::size_t(n);
        }
        sent += 256;
    }
    ::close(fd);
    return sent;
}

TEST_F(WatchSessionTest, APeerThatFloodsTheLinkIsDroppedAndTheOthersAreServed) {
    // The application's way: calls posted to its loop, which here is busy (not run) while the flood
    // goes on, so nothing the peer sends is answered meanwhile.
    auto loop = std::make_shared<RunLoop>();
    WatchSession::Options options;
    options.deliverOn = loop;
    auto session = makeSession(options);
    delegate->reply = kSessionReadings;
    ASSERT_TRUE(session->activate());

    testing::internal::CaptureStderr();
    const std::size_t most = 2'000'000;
    EXPECT_LT(flood(path, most), most) << "the session hung up on the flood";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("watch link: dropped a peer that sent more than 32 messages"), std::string::npos)
        << err;

    // What waits for the loop is bounded by the backlog, not by what the peer sent.
    loop->runUntil([&] { return delegate->calls().size() >= 2; }, 5);
    loop->runFor(0.2);
    std::size_t messages = 0;
    for (const auto& call : delegate->calls())
        messages += call.rfind("message", 0) == 0;
    EXPECT_GE(messages, 1u);
    EXPECT_LE(messages, std::size_t(WatchSession::kMaxBacklog) + 1);

    std::optional<WatchMessage> answer;
    std::thread watch([&] {
        WatchClient client;
        if (client.connect(path) && client.send({WatchMessage::Kind::Message, {}}))
            answer = client.receive(5);
    });
    loop->runUntil([&] { return answer.has_value(); }, 5);
    watch.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->payload, kSessionReadings);
}

TEST_F(WatchSessionTest, APeerThatDoesNotReadItsAnswersIsDropped) {
    auto session = makeSession();
    // Large answers, so that a few fill what the sockets hold and then what the session keeps.
    delegate->reply = {{"filler", std::string(50'000, 'x')}};
    ASSERT_TRUE(session->activate());
    testing::internal::CaptureStderr();
    int fd = services::detail::connectLocal(path);
    ASSERT_GE(fd, 0);
    const Data frame = services::encodeWatchFrame({WatchMessage::Kind::Message, {}});
    // One message at a time, each once the last was answered: never a backlog, only unread answers.
    bool dropped = false;
    for (std::size_t asked = 1; asked <= 200 && !dropped; ++asked) {
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()))
            break;
        delegate->waitFor(asked + 1);
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 20);
        dropped = (p.revents & POLLHUP) != 0;
    }
    ::close(fd);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dropped);
    EXPECT_NE(err.find("watch link: dropped a peer that does not read its replies"), std::string::npos)
        << err;

    WatchClient watch;
    ASSERT_TRUE(watch.connect(path));
    ASSERT_TRUE(watch.send({WatchMessage::Kind::Message, {}}));
    EXPECT_TRUE(watch.receive(5));
}

TEST_F(WatchSessionTest, SocketIsPrivateAndRemovedOnDeactivation) {
    auto session = makeSession();
    ASSERT_TRUE(session->activate());
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    WatchClient client;
    ASSERT_TRUE(client.connect(path));
    delegate->waitFor(1);
    session->deactivate();
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(client.receive(1));
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(WatchSessionTest, PeersOfAnotherUserAreRefused) {
    WatchSession::Options options;
    options.allowedUser = ::geteuid() + 1;
    auto session = makeSession(options);
    ASSERT_TRUE(session->activate());

    WatchClient client;
    ASSERT_TRUE(client.connect(path)); // the kernel accepts; the session closes it at once
    client.send({WatchMessage::Kind::Message, {}});
    EXPECT_FALSE(client.receive(5));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(delegate->calls().empty());
}

TEST_F(WatchSessionTest, APeerSendingGarbageIsDroppedAndTheSessionCarriesOn) {
    auto session = makeSession();
    ASSERT_TRUE(session->activate());
    const std::vector<std::pair<const char*, Data>> garbage = {
        {"not a frame", Data{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a', 't', 'c', 'h'}},
        {"oversized", Data{0x7f, 0, 0, 0}},
    };
    std::size_t seen = 0;
    for (const auto& [name, bytes] : garbage) {
        SCOPED_TRACE(name);
        int fd = services::detail::connectLocal(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        char c;
        EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "the session hangs up";
        ::close(fd);
        seen += 2;
        EXPECT_EQ(delegate->waitFor(seen).size(), seen);
    }
    EXPECT_EQ(delegate->calls(),
              (std::vector<std::string>{"reachable", "unreachable", "reachable", "unreachable"}));

    WatchClient client;
    ASSERT_TRUE(client.connect(path));
    ASSERT_TRUE(client.send({WatchMessage::Kind::Message, {}}));
    EXPECT_TRUE(client.receive(5));
}

// A raw connection that sends the given bytes and nothing more.
int idlePeer(const std::string& path, const Data& bytes = {}) {
    int fd = services::detail::connectLocal(path);
    if (fd >= 0 && !bytes.empty())
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return fd;
}

// Whether the session hung up on the connection within the given seconds.
bool hungUp(int fd, double seconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(seconds * 1000)) <= 0)
        return false;
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST_F(WatchSessionTest, IdlePeersCannotLockTheWatchOut) {
    auto session = makeSession();
    ASSERT_TRUE(session->activate());
    // Five hundred connections that never send a frame, more than there are slots.
    std::vector<int> idle;
    for (int i = 0; i < 500; ++i) {
        int fd = idlePeer(path);
        if (fd >= 0)
            idle.push_back(fd);
    }
    WatchClient watch;
    ASSERT_TRUE(watch.connect(path)) << watch.error();
    ASSERT_TRUE(watch.send({WatchMessage::Kind::Message, {}}));
    EXPECT_TRUE(watch.receive(5)) << "the watch got a slot and its answer";
    for (int fd : idle)
        ::close(fd);
}

TEST_F(WatchSessionTest, PeersThatSendNoCompleteFrameInTimeAreDropped) {
    WatchSession::Options options;
    options.frameTimeout = 0.2;
    auto session = makeSession(options);
    ASSERT_TRUE(session->activate());

    const Data frame = services::encodeWatchFrame({WatchMessage::Kind::Message, {}});
    const std::pair<const char*, Data> late[] = {
        {"nothing sent", {}},
        {"half a length", Data(frame.begin(), frame.begin() + 2)},
        {"a frame without its end", Data(frame.begin(), frame.end() - 1)},
    };
    for (const auto& [what, bytes] : late) {
        SCOPED_TRACE(what);
        int fd = idlePeer(path, bytes);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(hungUp(fd, 5));
        ::close(fd);
    }
    // A watch that has sent a frame may stay connected, idle, as long as it likes.
    WatchClient watch;
    ASSERT_TRUE(watch.connect(path));
    ASSERT_TRUE(watch.send({WatchMessage::Kind::Message, {}}));
    ASSERT_TRUE(watch.receive(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(watch.send({WatchMessage::Kind::Message, {}}));
    EXPECT_TRUE(watch.receive(5));
}

TEST_F(WatchSessionTest, ASocketFolderThatIsNotPrivateIsRefused) {
    const std::string folder = dir.file("run");
    ASSERT_TRUE(createFolder(folder, 0700));
    // Made beforehand, open to everyone: another user could replace the socket in it.
    ::chmod(folder.c_str(), 0777);
    auto session = makeSession();
    EXPECT_FALSE(session->activate());
    EXPECT_NE(session->activationError().find(folder + " has mode 0777"), std::string::npos)
        << session->activationError();
    EXPECT_FALSE(fileExists(path));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u) << "the folder is left as it was";

    // A link to a folder elsewhere is not a folder of our own either.
    ::rmdir(folder.c_str());
    ASSERT_TRUE(createFolder(dir.file("elsewhere"), 0700));
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_FALSE(session->activate());
    EXPECT_NE(session->activationError().find("is not a folder"), std::string::npos);

    if (::geteuid() != 0)
        return;
    // As root a folder of another user can be made.
    ::unlink(folder.c_str());
    ASSERT_TRUE(createFolder(folder, 0700));
    ASSERT_EQ(::chown(folder.c_str(), 1234, 1234), 0);
    EXPECT_FALSE(session->activate());
    EXPECT_NE(session->activationError().find("belongs to another user (1234)"), std::string::npos)
        << session->activationError();
}

TEST_F(WatchSessionTest, AStaleSocketIsReplacedALiveOneIsNot) {
    createFolder(dir.file("run"), 0700);
    {
        // A socket file left behind by a process that died without cleaning up.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        socklen_t length;
        ASSERT_TRUE(services::detail::localAddress(path, address, length));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        ::close(fd);
    }
    auto first = makeSession();
    ASSERT_TRUE(first->activate()) << first->activationError();

    WatchSession::Options sameSocket;
    sameSocket.socketPath = path;
    WatchSession second(sameSocket);
    EXPECT_FALSE(second.activate());
    EXPECT_NE(second.activationError().find("already serving"), std::string::npos)
        << second.activationError();

    // The first instance still answers.
    WatchClient client;
    ASSERT_TRUE(client.connect(path));
    ASSERT_TRUE(client.send({WatchMessage::Kind::Message, {}}));
    EXPECT_TRUE(client.receive(5));

    // Once it has gone, the path is free again.
    client.close();
    first->deactivate();
    EXPECT_TRUE(second.activate()) << second.activationError();
}

TEST_F(WatchSessionTest, SomethingElseAtTheSocketPathIsLeftAlone) {
    createFolder(dir.file("run"), 0700);
    ASSERT_TRUE(writeFileAtomically(path, std::string("user data")));
    auto session = makeSession();
    EXPECT_FALSE(session->activate());
    EXPECT_NE(session->activationError().find("not a socket"), std::string::npos);
    EXPECT_EQ(readTextFile(path), "user data");
}

} // namespace
