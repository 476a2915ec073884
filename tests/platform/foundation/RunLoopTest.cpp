#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

using namespace foundation;

namespace {

struct VirtualLoop : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    RunLoop loop{clock};
};

TEST_F(VirtualLoop, PostsRunNextTurnInOrderBeforeTimers) {
    std::vector<std::string> log;
    loop.callAfter(0, [&] { log.push_back("timer"); });
    loop.post([&] {
        log.push_back("post1");
        loop.post([&] { log.push_back("nested"); });
    });
    loop.post([&] { log.push_back("post2"); });
    loop.runOnce(0);
    EXPECT_EQ(log, (std::vector<std::string>{"post1", "post2", "timer"}));
    loop.runOnce(0);
    EXPECT_EQ(log.back(), "nested");
}

TEST_F(VirtualLoop, DelaysFireInDueOrderAndTheClockJumps) {
    std::vector<std::pair<int, double>> fired;
    for (int i : {3, 1, 2})
        loop.callAfter(i * 0.5, [&, i] { fired.push_back({i, clock->now()}); });
    loop.callAfter(0.5, [&] { fired.push_back({10, clock->now()}); }); // same due time: creation order
    loop.runFor(2);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0], (std::pair<int, double>{1, 0.5}));
    EXPECT_EQ(fired[1].first, 10);
    EXPECT_EQ(fired[2], (std::pair<int, double>{2, 1.0}));
    EXPECT_EQ(fired[3], (std::pair<int, double>{3, 1.5}));
    EXPECT_DOUBLE_EQ(clock->now(), 2.0);
}

TEST_F(VirtualLoop, RepeatingTimerStopsWhenInvalidatedFromItsOwnCallback) {
    int ticks = 0;
    auto t = Timer::scheduled(
        0.1, true,
        [&](Timer& self) {
            if (++ticks == 5)
                self.invalidate();
        },
        &loop);
    loop.runFor(10);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(t->isValid());
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(VirtualLoop, TimerKeepsItsTargetAliveUntilInvalidated) {
    struct Target {
        int hits = 0;
    };
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> watch = target;
    auto t = Timer::scheduled(0.1, true, [target] { target->hits++; }, &loop);
    target.reset();
    loop.runFor(0.35);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->hits, 3);
    t->invalidate();
    EXPECT_TRUE(watch.expired());
    // A one-shot timer lets go once it has fired.
    auto once = std::make_shared<Target>();
    std::weak_ptr<Target> onceWatch = once;
    loop.callAfter(0.1, [once] { once->hits++; });
    once.reset();
    loop.runFor(0.2);
    EXPECT_TRUE(onceWatch.expired());
}

TEST_F(VirtualLoop, InvalidatedTimerNeverFires) {
    bool fired = false;
    auto t = loop.callAfter(1, [&] { fired = true; });
    loop.callAfter(0.5, [&] { t->invalidate(); });
    loop.runFor(2);
    EXPECT_FALSE(fired);
}

// A clock that moves only when told, and is not virtual: the loop treats it as the machine's.
struct SetClock : Clock {
    double t = 0;
    double now() const override { return t; }
    double wallTime() const override { return t; }
};

// A sensor's readings every 50 ms may each come up to 25 ms late: the loop need not wake before the
// reading's deadline, a wakeup for anything else from the fire time on (a frame) takes it along, and
// the readings keep their pace. A timer without tolerance is due at its fire time as before; on a
// virtual clock every timer is.
TEST(TimerTolerance, ALateFireWaitsForAnotherWakeupWithinItsToleranceAndKeepsThePace) {
    auto clock = std::make_shared<SetClock>();
    RunLoop loop{clock};
    std::vector<double> fired;
    auto reading = Timer::scheduled(
        0.05, true, [&] { fired.push_back(clock->t); }, &loop);
    reading->setTolerance(0.025);
    EXPECT_DOUBLE_EQ(*loop.nextTimerDue(), 0.05);
    EXPECT_DOUBLE_EQ(*loop.nextTimerDeadline(), 0.075);
    // Wakeups for frames 1/60 s apart.
    for (int frame = 1; frame <= 13; ++frame) {
        clock->t = frame / 60.0;
        loop.runOnce(0);
    }
    // Each at the first frame from its fire time.
    ASSERT_EQ(fired.size(), 4u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_GE(fired[i], 0.05 * double(i + 1) - 1e-9) << i;
        EXPECT_LT(fired[i], 0.05 * double(i + 1) + 1 / 60.0) << i;
    }
    auto strict = Timer::scheduled(
        0.01, false, [] {}, &loop);
    EXPECT_NEAR(*loop.nextTimerDeadline(), clock->t + 0.01, 1e-9);
    strict->invalidate();
    reading->invalidate();

    auto virtualClock = std::make_shared<VirtualClock>();
    RunLoop virtualLoop{virtualClock};
    auto onTime = Timer::scheduled(
        0.05, true, [] {}, &virtualLoop);
    onTime->setTolerance(0.025);
    EXPECT_DOUBLE_EQ(*virtualLoop.nextTimerDeadline(), 0.05);
    onTime->invalidate();
}

// A front end that waits on its own (the window's poll of its server) is told of every post, timer and
// stop, from whichever thread they come, and a closed loop lets go of what it was told with.
TEST(RealLoop, TheWakerHearsOfPostsTimersAndStopsFromAnyThreadUntilTheLoopCloses) {
    RunLoop loop;
    std::atomic<int> woken{0};
    auto held = std::make_shared<int>(0);
    loop.setWaker([&woken, held] { ++woken; });
    std::thread other([&] {
        loop.post([] {});
        Timer::scheduled(
            10, false, [] {}, &loop);
        loop.stop();
    });
    other.join();
    EXPECT_EQ(woken.load(), 3);
    loop.post([] {});
    EXPECT_EQ(woken.load(), 4);
    loop.close();
    EXPECT_EQ(held.use_count(), 1);
    loop.post([] {});
    EXPECT_EQ(woken.load(), 4);
}

TEST(RealLoop, PostFromAnotherThreadWakesTheLoop) {
    RunLoop loop;
    std::atomic<bool> done{false};
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.post([&] { done = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 5));
    other.join();
}

// What ends as a closed loop lets go of the calls and timers it held may post again, from any
// thread: nothing runs, nothing is kept.
TEST_F(VirtualLoop, AClosedLoopLetsGoOfWhatWaitedAndDropsEveryLatePost) {
    struct PostsAsItEnds {
        RunLoop* loop;
        int* ran;
        ~PostsAsItEnds() {
            loop->post([ran = ran] { ++*ran; });
        }
    };
    int ran = 0;
    auto held = std::make_shared<PostsAsItEnds>(PostsAsItEnds{&loop, &ran});
    std::weak_ptr<PostsAsItEnds> watch = held;
    loop.post([held] {});
    auto timer = loop.callAfter(1, [held] {});
    auto repeating = Timer::scheduled(
        0.1, true, [&ran] { ++ran; }, &loop);
    held.reset();

    loop.close();
    EXPECT_TRUE(loop.isClosed());
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(repeating->isValid());
    EXPECT_FALSE(loop.hasPosted());
    EXPECT_EQ(loop.timerCount(), 0u);

    std::thread late([&] { loop.post([&ran] { ++ran; }); });
    late.join();
    auto lateTimer = loop.callAfter(0, [&ran] { ++ran; });
    EXPECT_FALSE(lateTimer->isValid());
    loop.runFor(5);
    EXPECT_EQ(ran, 0);
}

// The main loop outlives every object that may post to it as the process exits: closed at the end
// of a run, it stays the main loop, and posting to it does nothing.
TEST(MainLoop, StaysClosedAsTheMainLoopOnceClosed) {
    auto loop = std::make_shared<RunLoop>(std::make_shared<VirtualClock>());
    RunLoop::setMain(loop);
    RunLoop::main().close();
    loop.reset();
    bool ran = false;
    RunLoop::main().post([&ran] { ran = true; });
    RunLoop::main().runOnce(0);
    EXPECT_TRUE(RunLoop::main().isClosed());
    EXPECT_FALSE(ran);
    RunLoop::setMain(nullptr);
    EXPECT_FALSE(RunLoop::main().isClosed());
    RunLoop::setMain(nullptr);
}

TEST(Notifications, DeliveredInRegistrationOrderAndNotAfterTheOwnerIsGone) {
    auto center = std::make_shared<NotificationCenter>();
    std::vector<std::string> log;
    auto first = std::make_unique<ObserverToken>(
        center->addObserver("kNotifyA", [&](const Notification& n) { log.push_back("1:" + n.object.stringValue()); }));
    int owner = 0;
    center->addObserver(&owner, "kNotifyA", [&](const Notification&) { log.push_back("2"); });
    ObserverToken other = center->addObserver("kNotifyB", [&](const Notification&) { log.push_back("B"); });
    center->post("kNotifyA", Value(7));
    EXPECT_EQ(log, (std::vector<std::string>{"1:7", "2"}));
    first.reset();
    center->removeObserver(&owner);
    log.clear();
    center->post("kNotifyA");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(center->observerCount("kNotifyA"), 0u);
}

TEST(Notifications, ObserverMayRemoveItselfAndOthersWhileCalled) {
    auto center = std::make_shared<NotificationCenter>();
    int calls = 0;
    ObserverToken second;
    ObserverToken first = center->addObserver("n", [&](const Notification&) {
        ++calls;
        first.reset();
        second.reset();
    });
    second = center->addObserver("n", [&](const Notification&) { ++calls; });
    center->post("n");
    center->post("n");
    EXPECT_EQ(calls, 1);
}

// A closed centre lets go of its observers, even one that removes itself or posts as it ends, and
// takes no more.
TEST(Notifications, AClosedCenterLetsGoOfItsObserversAndDeliversNothing) {
    auto center = std::make_shared<NotificationCenter>();
    struct Leaves {
        NotificationCenter* center;
        ~Leaves() {
            center->post("n");
            center->removeObserver(this);
        }
    };
    auto leaves = std::make_shared<Leaves>(Leaves{center.get()});
    std::weak_ptr<Leaves> watch = leaves;
    int calls = 0;
    center->addObserver(leaves.get(), "n", [leaves, &calls](const Notification&) { ++calls; });
    ObserverToken token = center->addObserver("n", [&calls](const Notification&) { ++calls; });
    leaves.reset();

    center->close();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(center->observerCount("n"), 0u);
    ObserverToken late = center->addObserver("n", [&calls](const Notification&) { ++calls; });
    EXPECT_FALSE(late.isActive());
    center->post("n");
    EXPECT_EQ(calls, 0);
    token.reset();
}

} // namespace
