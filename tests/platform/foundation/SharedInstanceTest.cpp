#include "platform/foundation/SharedInstance.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Counted {
    static inline int sMade = 0;
    static inline int sAlive = 0;
    Counted() {
        ++sMade;
        ++sAlive;
    }
    ~Counted() { --sAlive; }
};

foundation::SharedInstance<Counted> gFirst{[] { return std::make_shared<Counted>(); }};
foundation::SharedInstance<Counted> gSecond{[] { return std::make_shared<Counted>(); }};

TEST(SharedInstance, MadeOnceOnFirstUseReplaceableAndAllResetInOneCall) {
    foundation::resetSharedInstances();
    Counted::sMade = 0;
    EXPECT_EQ(gFirst.peek(), nullptr);
    // Threads that race for the first use all get the one instance.
    std::vector<std::shared_ptr<Counted>> got(8);
    std::vector<std::thread> threads;
    for (auto& slot : got)
        threads.emplace_back([&slot] { slot = gFirst.get(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Counted::sMade, 1);
    for (const auto& p : got)
        EXPECT_EQ(p, got[0]);
    got.clear();

    // A front end's or a test's own instance takes the place of the made one, which ends.
    EXPECT_NE(gSecond.get(), nullptr);
    EXPECT_EQ(Counted::sAlive, 2);
    auto own = std::make_shared<Counted>();
    gSecond.set(own);
    EXPECT_EQ(gSecond.get(), own);
    EXPECT_EQ(Counted::sAlive, 2);

    // One call releases every slot; a holder keeps its instance, the next use makes a new one.
    foundation::resetSharedInstances();
    EXPECT_EQ(gFirst.peek(), nullptr);
    EXPECT_EQ(gSecond.peek(), nullptr);
    EXPECT_EQ(Counted::sAlive, 1);
    own.reset();
    EXPECT_EQ(Counted::sAlive, 0);
    EXPECT_NE(gSecond.get(), nullptr);
    EXPECT_EQ(Counted::sMade, 4);
    foundation::resetSharedInstances();
}

// An instance that reaches another, already released, as it ends makes that one again: the reset
// releases it too, so that nothing is left to end with the process.
struct ReachesAnother {
    static inline int sAlive = 0;
    explicit ReachesAnother(bool reaches) : mReaches(reaches) { ++sAlive; }
    ~ReachesAnother();
    bool mReaches;
};
foundation::SharedInstance<ReachesAnother> gReached{[] { return std::make_shared<ReachesAnother>(false); }};
foundation::SharedInstance<ReachesAnother> gReaching{[] { return std::make_shared<ReachesAnother>(true); }};
bool gReachOnEnd = false;
ReachesAnother::~ReachesAnother() {
    --sAlive;
    if (gReachOnEnd && mReaches)
        gReached.get();
}

TEST(SharedInstance, OneMadeAgainWhileTheOthersEndIsReleasedToo) {
    foundation::resetSharedInstances();
    // Made in either order, so that the reset meets the reaching one before and after the reached.
    for (bool reachingFirst : {true, false}) {
        if (reachingFirst)
            gReaching.get();
        gReached.get();
        if (!reachingFirst)
            gReaching.get();
        gReachOnEnd = true;
        foundation::resetSharedInstances();
        gReachOnEnd = false;
        EXPECT_EQ(gReached.peek(), nullptr);
        EXPECT_EQ(gReaching.peek(), nullptr);
        EXPECT_EQ(ReachesAnother::sAlive, 0);
    }
}

} // namespace
