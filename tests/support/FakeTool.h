#pragma once
// Tools for the shell's tests. A fake stands at every index of the tool catalog with that tool's
// facts and rules, shows a plain screen tagged as a tool's, and counts what the shell sends it; a
// test may put a tool's own description in the place of one fake.

#include <map>
#include <memory>

#include "platform/ui/ViewController.h"
#include "common/BaseView.h"
#include "common/ToolDescription.h"

class ToolRegistry;

namespace testing_support {

// What the shell has sent one fake tool, over all the screens it made of it.
struct FakeToolCalls {
    int created = 0;
    int pauses = 0;
    int resumes = 0;
    int sessionSaves = 0;
    int timerStops = 0;
    int releases = 0;
    int terminations = 0;
};

class FakeToolView : public BaseView {
public:
    void pause() override { ++mCalls->pauses; }
    void resume() override { ++mCalls->resumes; }

    std::shared_ptr<FakeToolCalls> mCalls = std::make_shared<FakeToolCalls>();
};

class FakeTools {
public:
    // A fake at every index of the catalog, each with every hook.
    FakeTools();

    // The fake's description at an index, to change before use().
    ToolDescription fake(int index) const;
    // Puts a description (a changed fake, a tool's own) in place of the fake at its index.
    void use(ToolDescription description);
    // The registry for a shell: the fakes with the descriptions put in their places.
    std::shared_ptr<const ToolRegistry> registry() const;

    FakeToolCalls& calls(int index) { return *mCalls.at(index); }
    // The fake screen of a controller, or null.
    static FakeToolView* viewOf(const std::shared_ptr<ui::ViewController>& controller);

private:
    std::map<int, std::shared_ptr<FakeToolCalls>> mCalls;
    std::map<int, ToolDescription> mDescriptions;
};

// A tool's own description as it registered itself at start-up (not a stand-in); one that has none
// fails the test and gives a description without hooks.
ToolDescription ownDescription(int index);

} // namespace testing_support
