#include "platform/foundation/Facility.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Backend {
    explicit Backend(std::string name) : name(std::move(name)) { ++sAlive; }
    ~Backend() { --sAlive; }
    std::string name;
    static inline int sAlive = 0;
};

int gRealMade = 0;
foundation::Facility<Backend> gFacility{[] {
    ++gRealMade;
    return std::make_shared<Backend>("real");
}};
// A machine without the facility: the real maker gives nothing.
foundation::Facility<Backend> gMissing{[] { return std::shared_ptr<Backend>(); }};

TEST(Facility, RealByDefaultChosenUntilTheResetAndMissingAsNull) {
    foundation::resetSharedInstances();
    gRealMade = 0;
    // Each make() is a backend of its own, from the real maker.
    auto a = gFacility.make(), b = gFacility.make();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "real");
    EXPECT_FALSE(gFacility.isChosen());
    EXPECT_EQ(gMissing.make(), nullptr);
    EXPECT_EQ(gMissing.shared(), nullptr);

    // A front end's maker serves every use from now on.
    gFacility.choose([] { return std::make_shared<Backend>("simulated"); });
    EXPECT_TRUE(gFacility.isChosen());
    EXPECT_EQ(gFacility.make()->name, "simulated");
    // A test's one fake serves every use, and a missing facility can be given one.
    auto fake = std::make_shared<Backend>("fake");
    gFacility.chooseBackend(fake);
    gMissing.chooseBackend(fake);
    EXPECT_EQ(gFacility.make(), fake);
    EXPECT_EQ(gFacility.shared(), fake);
    EXPECT_EQ(gMissing.make(), fake);
    // The test can also take the facility away.
    gFacility.chooseBackend(nullptr);
    EXPECT_EQ(gFacility.make(), nullptr);

    // One reset brings every facility back to its real backend and lets go of the fakes.
    foundation::resetSharedInstances();
    EXPECT_FALSE(gFacility.isChosen());
    EXPECT_EQ(gFacility.make()->name, "real");
    EXPECT_EQ(gMissing.make(), nullptr);
    EXPECT_EQ(fake.use_count(), 1);
    EXPECT_EQ(gRealMade, 3);
}

TEST(Facility, SharedIsMadeOnceAndAgainWhenTheChoiceChanges) {
    foundation::resetSharedInstances();
    gRealMade = 0;
    std::vector<std::shared_ptr<Backend>> got(8);
    std::vector<std::thread> threads;
    for (auto& slot : got)
        threads.emplace_back([&slot] { slot = gFacility.shared(); });
    for (auto& t : threads)
        t.join();
    // Threads racing for the first use may each make one, but all of them get the same.
    for (const auto& p : got)
        EXPECT_EQ(p, got[0]);
    EXPECT_EQ(gFacility.peekShared(), got[0]);
    got.clear();
    const int alive = Backend::sAlive;

    // A new choice lets the shared one go; the next use makes it from the chosen maker.
    gFacility.choose([] { return std::make_shared<Backend>("simulated"); });
    EXPECT_EQ(gFacility.peekShared(), nullptr);
    EXPECT_EQ(Backend::sAlive, alive - 1);
    EXPECT_EQ(gFacility.shared()->name, "simulated");
    EXPECT_EQ(gFacility.shared(), gFacility.shared());

    // Released, it is made again from the choice in force (a configuration that changed).
    auto before = gFacility.shared();
    gFacility.releaseShared();
    EXPECT_TRUE(gFacility.isChosen());
    EXPECT_NE(gFacility.shared(), before);
    EXPECT_EQ(gFacility.shared()->name, "simulated");

    foundation::resetSharedInstances();
    EXPECT_EQ(gFacility.peekShared(), nullptr);
    EXPECT_EQ(gFacility.shared()->name, "real");
    foundation::resetSharedInstances();
}

} // namespace
