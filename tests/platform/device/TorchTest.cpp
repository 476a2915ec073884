// The torch: which light of a machine is its torch (LED class devices, V4L2 flash controls, on fake
// sysfs trees), levels taken to the light's steps, refusals that change nothing, the simulated torch
// and the shared manager's choice.
#include "platform/device/TorchManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/device/LedTorchBackend.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/V4l2TorchBackend.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeTorchBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using device::TorchManager;
using device::TorchMode;

// A tree of the files a machine's /sys and /dev would hold.
class FakeTree {
public:
    // Paths are relative to the temporary root. Missing directories are created, so a test can
    // write one deep file in a single call.
    void file(const std::string& path, const std::string& text) {
        const auto full = std::filesystem::path(mDir.path()) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const std::string& path) const {
        std::ifstream in(std::filesystem::path(mDir.path()) / path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An LED class device with the given max_brightness. It starts off, with brightness "0".
    void led(const std::string& name, const std::string& maxBrightness,
             const std::string& brightness = "0\n") {
        file("sys/class/leds/" + name + "/max_brightness", maxBrightness);
        file("sys/class/leds/" + name + "/brightness", brightness);
    }
    const std::string& root() const { return mDir.path(); }

private:
    testing_support::TempDir mDir;
};

// V4L2 controls that answer as the nodes of a test's devices would.
class FakeV4l2Controls : public device::V4l2FlashControls {
public:
    // A node counts as a flash device only if it has an entry here. probe() and canWrite() answer
    // only for such nodes.
    std::map<std::string, Torch> torches;
    // The last intensity given to each node, where nullopt means off. Reading an unknown node
    // through operator[] inserts an off entry.
    std::map<std::string, std::optional<int>> lit;
    std::optional<Torch> probe(const std::string& node) override {
        const auto it = torches.find(node);
        return it == torches.end() ? std::nullopt : std::optional<Torch>(it->second);
    }
    bool canWrite(const std::string& node) override { return torches.count(node) > 0; }
    std::optional<int> litIntensity(const std::string& node) override { return lit[node]; }
    // Always succeeds and records the intensity, so a test can read back what the manager asked
    // for.
    bool light(const std::string& node, std::optional<int> intensity) override {
        lit[node] = intensity;
        return true;
    }
};

// The LED's name decides the choice, not its listing order: a torch LED wins over a flash LED. An
// LED whose max_brightness is 0 or not a number is skipped, and a V4L2 flash control serves only
// when no LED qualifies.
TEST(Torch, TheMachinesTorchIsItsLedNamedTorchThenFlashThenAV4l2FlashControl) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> leds; // name, max_brightness
        bool v4l2Torch;
        std::string chosen;
    } cases[] = {
        {"torch before flash",
         {{"input3::capslock", "1\n"}, {"white:flash", "15\n"}, {"white:torch", "255\n"}},
         true,
         "LED white:torch"},
        {"an older driver's name", {{"flashlight", "1\n"}}, false, "LED flashlight"},
        {"a torch that cannot be lit is passed over",
         {{"a:torch", "0\n"}, {"b:torch", "x\n"}, {"c:flash", "7\n"}},
         false,
         "LED c:flash"},
        {"no LED torch: the camera's flash control",
         {{"input3::capslock", "1\n"}, {"mmc0::", "1\n"}},
         true,
         "V4L2"},
        {"neither", {{"input3::numlock", "1\n"}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTree tree;
        for (const auto& [name, most] : c.leds)
            tree.led(name, most);
        // Every tree holds a webcam node and a subdevice named "flash". The subdevice is a torch
        // only where the controls probe it, that is, where the case sets v4l2Torch.
        tree.file("sys/class/video4linux/video0/name", "webcam\n");
        tree.file("sys/class/video4linux/v4l-subdev1/name", "flash\n");
        auto controls = std::make_shared<FakeV4l2Controls>();
        if (c.v4l2Torch)
            controls->torches[tree.root() + "/dev/v4l-subdev1"] = {0, 200, 25};
        const auto torch = TorchManager::machineTorch(tree.root(), controls);
        // The node path depends on each tree's own root, so the "V4L2" marker is expanded here. An
        // empty string means no torch was found.
        const std::string expected =
            c.chosen == "V4L2" ? "V4L2 " + tree.root() + "/dev/v4l-subdev1" : c.chosen;
        EXPECT_EQ(torch ? torch->name() : "", expected);
        EXPECT_TRUE(!torch || torch->isHardware());
    }
}

TEST(Torch, AnLedTorchIsLitAtTheStepsOfItsMaxBrightness) {
    FakeTree tree;
    tree.led("white:torch", "255\n");
    TorchManager torch(TorchManager::machineTorch(tree.root(), std::make_shared<FakeV4l2Controls>()));
    ASSERT_TRUE(torch.hasTorch());
    EXPECT_TRUE(torch.isTorchAvailable());
    EXPECT_EQ(torch.supportedLevels().size(), 255u);
    EXPECT_FALSE(torch.isTorchOn());

    // 0.01 of 255 steps is 2.55, written as brightness 3. The level read back is therefore 3/255,
    // not the 0.01 asked for.
    ASSERT_TRUE(torch.setTorchModeOnWithLevel(0.01f));
    EXPECT_EQ(tree.read("sys/class/leds/white:torch/brightness"), "3\n");
    EXPECT_TRUE(torch.isTorchOn());
    EXPECT_FLOAT_EQ(torch.torchLevel(), 3.0f / 255);
    ASSERT_TRUE(torch.setTorchModeOnWithLevel(torch.maxAvailableTorchLevel()));
    EXPECT_EQ(tree.read("sys/class/leds/white:torch/brightness"), "255\n");
    ASSERT_TRUE(torch.setTorchMode(TorchMode::Off));
    EXPECT_EQ(tree.read("sys/class/leds/white:torch/brightness"), "0\n");
    EXPECT_EQ(torch.torchMode(), TorchMode::Off);

    // Another program lit it: the manager reads the light as it is.
    tree.file("sys/class/leds/white:torch/brightness", "51\n");
    EXPECT_FLOAT_EQ(torch.torchLevel(), 0.2f);
    // Root ignores the permission bits, so the read-only case runs only for other users. Then the
    // torch reports unavailable and refuses even Off, leaving 51 in place.
    if (::geteuid() != 0) {
        ::chmod((tree.root() + "/sys/class/leds/white:torch/brightness").c_str(), 0444);
        EXPECT_FALSE(torch.isTorchAvailable());
        EXPECT_FALSE(torch.setTorchMode(TorchMode::Off));
        EXPECT_EQ(tree.read("sys/class/leds/white:torch/brightness"), "51\n");
    }
}

TEST(Torch, AV4l2TorchIsLitAtItsIntensitiesAboveZero) {
    FakeTree tree;
    tree.file("sys/class/video4linux/v4l-subdev1/name", "flash\n");
    const std::string node = tree.root() + "/dev/v4l-subdev1";
    auto controls = std::make_shared<FakeV4l2Controls>();
    controls->torches[node] = {0, 200, 25};
    TorchManager torch(TorchManager::machineTorch(tree.root(), controls));
    ASSERT_TRUE(torch.hasTorch());
    // Levels follow the control's intensity steps: 25, 50, …, 200, which is 8 levels, none of them
    // zero.
    EXPECT_EQ(torch.supportedLevels().size(), 8u) << "25 to 200 by 25";
    ASSERT_TRUE(torch.setTorchModeOnWithLevel(0.5f));
    // Half the 200 maximum lights at intensity 100. Plain On lights at the maximum, and Off clears
    // the control to nullopt.
    EXPECT_EQ(controls->lit[node], 100);
    EXPECT_FLOAT_EQ(torch.torchLevel(), 0.5f);
    ASSERT_TRUE(torch.setTorchMode(TorchMode::On));
    EXPECT_EQ(controls->lit[node], 200);
    ASSERT_TRUE(torch.setTorchMode(TorchMode::Off));
    EXPECT_FALSE(controls->lit[node]);

    // A flash control without an intensity: only on and off.
    controls->torches[node] = {};
    TorchManager plain(TorchManager::machineTorch(tree.root(), controls));
    EXPECT_EQ(plain.supportedLevels(), std::vector<float>{1.0f});
    ASSERT_TRUE(plain.setTorchModeOnWithLevel(0.3f));
    EXPECT_FLOAT_EQ(plain.torchLevel(), 1.0f);
}

TEST(Torch, LevelsOutsideTheTorchsRangeAndRefusalsChangeNothing) {
    auto fake = std::make_shared<testing_support::FakeTorch>();
    TorchManager torch(std::make_unique<testing_support::FakeTorchBackend>(fake));
    // With the fake's 10 steps, 0.01 is 0.1 of a step yet lights step 1, 0.55 is 5.5 and lights 6,
    // and 1.0 lights 10.
    const std::pair<float, int> accepted[] = {{0.01f, 1}, {0.55f, 6}, {1.0f, 10}};
    for (auto [level, step] : accepted) {
        EXPECT_TRUE(torch.setTorchModeOnWithLevel(level)) << level;
        EXPECT_EQ(fake->step, step) << level;
    }
    // Zero, negative, above 1 and NaN are refused before anything is written, so the step stays at
    // the 10 set above.
    for (float level : {0.0f, -1.0f, 1.01f, NAN}) {
        EXPECT_FALSE(torch.setTorchModeOnWithLevel(level)) << level;
        EXPECT_EQ(fake->step, 10) << level;
    }
    // Once the light is unavailable, even Off is refused, and the torch is left on.
    fake->available = false;
    EXPECT_FALSE(torch.isTorchAvailable());
    EXPECT_FALSE(torch.setTorchMode(TorchMode::Off));
    EXPECT_TRUE(torch.isTorchOn());

    // With no backend, only Off counts as supported, and no level is offered.
    TorchManager none(nullptr);
    EXPECT_FALSE(none.hasTorch());
    EXPECT_TRUE(none.isTorchModeSupported(TorchMode::Off));
    EXPECT_FALSE(none.isTorchModeSupported(TorchMode::On));
    EXPECT_FALSE(none.setTorchMode(TorchMode::On));
    EXPECT_TRUE(none.supportedLevels().empty());
    EXPECT_EQ(none.backendName(), "no torch");
}

TEST(Torch, AManagerDarkensOnlyALightItLit) {
    auto fake = std::make_shared<testing_support::FakeTorch>();
    fake->step = 4;
    // Made and destroyed without lighting anything, so the step 4 that someone else set is left
    // alone.
    std::make_unique<TorchManager>(std::make_unique<testing_support::FakeTorchBackend>(fake)).reset();
    EXPECT_EQ(fake->step, 4) << "lit by someone else";
    {
        // This manager lights the torch itself, so destroying it at the end of the block turns the
        // light off.
        TorchManager torch(std::make_unique<testing_support::FakeTorchBackend>(fake));
        torch.setTorchModeOnWithLevel(0.5f);
    }
    EXPECT_EQ(fake->step, 0);
}

class SharedTorchTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(SharedTorchTest, TheFrontEndsChoiceServesUntilTheResetAndTheSimulatedTorchTellsItsState) {
    std::vector<std::string> told;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kSimulatedTorchDidChangeNotification,
        [&](const foundation::Notification& n) { told.push_back(n.object.stringValue()); });
    // The front end's choice is a factory. shared() builds its manager from it once and then hands
    // out that same instance, as the next lines check.
    device::torchFacility().choose([] { return std::make_shared<device::SimulatedTorchBackend>(); });
    auto torch = TorchManager::shared();
    EXPECT_EQ(torch->backendName(), "simulated torch");
    EXPECT_EQ(TorchManager::shared(), torch);
    ASSERT_TRUE(torch->isTorchAvailable());
    torch->setTorchModeOnWithLevel(0.4f);
    torch->setTorchMode(TorchMode::Off);
    // The simulated torch posts its state as text, 0.4 showing as "torch on 40%".
    EXPECT_EQ(told, (std::vector<std::string>{"torch on 40%", "torch off"}));

    // The reset drops both the shared manager and the facility's choice, so the next shared() no
    // longer uses the simulated torch.
    foundation::resetSharedInstances();
    EXPECT_NE(TorchManager::shared()->backendName(), "simulated torch");

    auto fake = testing_support::installFakeTorch();
    TorchManager::shared()->setTorchMode(TorchMode::On);
    // Plain On asks the installed fake for step 10.
    EXPECT_EQ(fake->asked, std::vector<int>{10});
}

TEST_F(SharedTorchTest, AChangeFromAnotherThreadIsToldOnTheMainLoopUnlessALaterOneWasTold) {
    std::vector<std::string> told;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kSimulatedTorchDidChangeNotification,
        [&](const foundation::Notification& n) { told.push_back(n.object.stringValue()); });
    TorchManager torch(std::make_shared<device::SimulatedTorchBackend>());
    // The thread is joined before the lambda returns, so the torch and mode it captures by
    // reference outlive it.
    auto fromThread = [&](TorchMode mode) { std::thread([&] { torch.setTorchMode(mode); }).join(); };

    // The change takes effect at once on the other thread. Its notification waits for the main
    // loop, which is why nothing has been told until runOnce.
    fromThread(TorchMode::On);
    EXPECT_TRUE(torch.isTorchOn());
    EXPECT_TRUE(told.empty());
    loop().runOnce();
    EXPECT_EQ(told, std::vector<std::string>{"torch on 100%"});

    // The main thread's own change is told at once; the other thread's earlier one never after it.
    fromThread(TorchMode::Off);
    torch.setTorchModeOnWithLevel(0.5f);
    loop().runOnce();
    EXPECT_EQ(told, (std::vector<std::string>{"torch on 100%", "torch on 50%"}));
}

} // namespace
