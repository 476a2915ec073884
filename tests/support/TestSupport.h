#pragma once
// Shared fixtures: a private home folder and a fresh run loop on a virtual clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace testing_support {

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/metrova-test-XXXXXX";
        mPath = ::mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + mPath + "'").c_str()); }
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Points the application's folders at a temporary home and gives the test its own main run loop
// (virtual clock) and notification centre.
class AppEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        mClock = std::make_shared<foundation::VirtualClock>();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
    }
    void TearDown() override {
        foundation::RunLoop::setMain(nullptr);
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }
    foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    std::string home() const { return mHome.path(); }
    TempDir mHome;
    std::shared_ptr<foundation::VirtualClock> mClock;
};

} // namespace testing_support
