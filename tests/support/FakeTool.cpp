/*
 * Builds a fake tool for each catalog index, wired into the shell's tool descriptions. Each fake's
 * hooks and every screen its controller makes share one FakeToolCalls, so counts add up over all
 * screens of that tool. The controller loads a FakeToolView the size of the main screen, with an
 * info button that asks the app delegate to switch to settings. FakeTools holds the descriptions
 * by index; use() replaces one, and registry() copies them all into a new ToolRegistry.
 * ownDescription() looks up what a tool registered for itself.
 */
#include "tests/support/FakeTool.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "common/ToolHost.h"
#include "shell/ToolRegistry.h"

namespace testing_support {

namespace {

class FakeToolViewController : public ui::ViewController {
public:
    explicit FakeToolViewController(std::shared_ptr<FakeToolCalls> calls) : mCalls(std::move(calls)) {}
    void loadView() override {
        auto view = ui::View::create<FakeToolView>(ui::Screen::main().bounds());
        view->setTag(ViewTagToolView);
        // Replaces the view's own counter, so pauses and resumes count toward the tool's shared
        // counter.
        view->mCalls = mCalls;
        view->setController(shared_from_this());
        // The info button in the corner, as every tool has one: it flips to the settings at the next
        // turn.
        const graphics::Rect bounds = view->bounds();
        auto info = ui::View::create<ui::Button>({bounds.width() - 44, bounds.height() - 44, 44, 44});
        info->setTag(ViewTagSettingAnchor);
        // Held weakly, so a controller that is gone by the posted turn is skipped rather than kept
        // alive by its own button.
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        info->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
            foundation::RunLoop::main().post([weak] {
                if (auto controller = weak.lock(); controller && gAppDelegate)
                    gAppDelegate->switchToSettingsFromTool(controller);
            });
        });
        view->addSubview(info);
        setView(view);
        ++mCalls->created;
    }

private:
    std::shared_ptr<FakeToolCalls> mCalls;
};

} // namespace

FakeTools::FakeTools() {
    for (const ToolFacts& facts : ToolCatalog::all()) {
        // Made before the description, so the create lambda and every hook capture the same
        // counter.
        auto calls = std::make_shared<FakeToolCalls>();
        mCalls[facts.index] = calls;
        ToolDescription d = ToolDescription::fromCatalog(facts.index);
        d.create = [calls] { return std::make_shared<FakeToolViewController>(calls); };
        d.isToolView = [](const ui::View* v) { return dynamic_cast<const FakeToolView*>(v) != nullptr; };
        d.sessionSaver = [calls](ui::ViewController&) { ++calls->sessionSaves; };
        d.timerStopper = [calls](ui::ViewController&) { ++calls->timerStops; };
        d.onRelease = [calls] { ++calls->releases; };
        d.onTerminate = [calls] { ++calls->terminations; };
        mDescriptions[facts.index] = std::move(d);
    }
}

ToolDescription FakeTools::fake(int index) const {
    // at() throws for an index the catalog lacks.
    return mDescriptions.at(index);
}

void FakeTools::use(ToolDescription description) {
    const int index = description.facts.index;
    // The index comes from the description's own facts, so it replaces whatever stood at that
    // index.
    mDescriptions[index] = std::move(description);
}

std::shared_ptr<const ToolRegistry> FakeTools::registry() const {
    std::vector<ToolDescription> all;
    // std::map iterates indices in ascending order, so the registry gets descriptions in index
    // order.
    for (const auto& [index, d] : mDescriptions)
        all.push_back(d);
    return std::make_shared<const ToolRegistry>(std::move(all));
}

FakeToolView* FakeTools::viewOf(const std::shared_ptr<ui::ViewController>& controller) {
    // Null for a null controller, a view not yet loaded, or a view that is not a FakeToolView.
    return controller && controller->isViewLoaded() ? dynamic_cast<FakeToolView*>(controller->view().get())
                                                    : nullptr;
}

ToolDescription ownDescription(int index) {
    for (const ToolDescription& d : registeredToolDescriptions())
        if (d.facts.index == index && !d.standIn)
            return d;
    // ADD_FAILURE marks the test failed but lets it go on, with a catalog description that has no
    // hooks.
    ADD_FAILURE() << "no description of its own for tool " << index;
    return ToolDescription::fromCatalog(index);
}

} // namespace testing_support
