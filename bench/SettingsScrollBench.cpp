// One frame of scrolling the settings screen's own root list on the iPhone 6 class (375 x 667 points
// at scale 2), on the 6 Plus class at scales 2 and 3, and on the iPhone and iPad classes: the real bundle's artwork and layout table, the list of seventeen rows with their icons
// opened on the settings screen under its bar, as a tap on a row would open it. The list moves by a
// few points, the rows in view are placed again, and the window repaints what changed. The counter
// "repainted" is the share of the window the frame repainted; the bar does not change while the list
// scrolls, and "bar" is the share of the bar that was repainted all the same (0 unless something
// marks it needlessly).
#include <benchmark/benchmark.h>

#include "app/DeviceScreen.h"
#include "bench/ScrollFrame.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewController.h"
#include "settings/UINavigationBar_CustomBackground.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/UIDeviceHardware.h"
#include "common/UIViewStackManager.h"

#include <memory>
#include <vector>

namespace {

double area(const graphics::Rect& r) {
    return r.width() * r.height();
}

// The settings screen as the window's content with the root list on top, and everything it reads
// (device class, layout table, settings, row images, run loop on a virtual clock) set up for it and
// put away afterwards.
class SettingsListScreen {
public:
    // scale 0: the device class's own.
    explicit SettingsListScreen(const char* device = "iphone6", double scale = 0) {
        // Artwork is loaded in the density of the current device; another benchmark may have left
        // a different one behind.
        device::DeviceProfile::setCurrent(device);
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        mClock = std::make_shared<foundation::VirtualClock>();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        const ui::Screen screen = deviceScreen(device::DeviceProfile::current(), scale);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        buildListItemImages();

        window = ui::Window::create(screen);
        mController = ui::ViewController::create<SettingsViewController>();
        window->setRootViewController(mController);
        window->makeKeyAndVisible();
        frame();

        foundation::Dictionary request;
        request.set("class", foundation::Value("SettingsView"));
        request.set("title", foundation::Value(foundation::localizedString("Settings")));
        request.set("noAnimation", foundation::Value(true));
        foundation::NotificationCenter::defaultCenter().post(kNotifyOpenSettings,
                                                             foundation::Value(std::move(request)));
        // The bar's new item slides in; the list is measured once it has settled.
        do {
            mClock->advanceTo(mClock->now() + 1.0 / 60);
            frame();
        } while (ui::LayerContext::current().hasAnimations());

        if (auto list = std::dynamic_pointer_cast<SettingsView>(mController->viewStack()->headView()))
            table = list->settingsTable();
        const auto& bar = mController->navigationBar();
        barRect = bar->convertRectToView(bar->bounds(), nullptr);
        window->render(); // the first frame loads fonts and measures, as on screen
    }
    ~SettingsListScreen() {
        table.reset();
        mController.reset(); // tells the tools to read their settings again: the centre is still there
        window.reset();
        releaseListItemImages();
        gSettings.reset();
        ui::LayerContext::setCurrent(nullptr);
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::RunLoop::setMain(nullptr);
    }
    SettingsListScreen(const SettingsListScreen&) = delete;
    SettingsListScreen& operator=(const SettingsListScreen&) = delete;

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table; // null when the list did not open
    graphics::Rect barRect;               // in window points

private:
    void frame() { window->runFrame(foundation::RunLoop::main()); }

    std::shared_ptr<foundation::VirtualClock> mClock;
    std::shared_ptr<SettingsViewController> mController;
};

void settingsListScroll(benchmark::State& state, const char* device, double scale) {
    SettingsListScreen s(device, scale);
    if (!s.table) {
        state.SkipWithError("the settings list did not open");
        return;
    }
    const double most = s.table->maximumContentOffset().y;
    if (most <= 0) {
        state.SkipWithError("the settings list fits the screen: nothing to scroll");
        return;
    }
    const double windowArea = area(s.window->bounds());
    TableScroller scroller;
    double repainted = 0, bar = 0;
    for (auto _ : state) {
        scroller.frame(*s.window, *s.table);
        repainted = bar = 0;
        for (const graphics::Rect& r : s.window->lastRenderedRects()) {
            repainted += area(r);
            bar += area(r.intersection(s.barRect));
        }
    }
    state.counters["repainted"] = repainted / windowArea;
    state.counters["bar"] = bar / area(s.barRect);
    state.counters["range"] = most;
}

void BM_SettingsListScrollStep(benchmark::State& state) {
    settingsListScroll(state, "iphone6", 0);
}
BENCHMARK(BM_SettingsListScrollStep)->Unit(benchmark::kMillisecond);
// The 6 Plus class at its own scale (3) and as a window drawing it at 2.
void BM_SettingsListScrollStep6PlusScale2(benchmark::State& state) {
    settingsListScroll(state, "iphone6plus", 2);
}
void BM_SettingsListScrollStep6PlusScale3(benchmark::State& state) {
    settingsListScroll(state, "iphone6plus", 3);
}
BENCHMARK(BM_SettingsListScrollStep6PlusScale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsListScrollStep6PlusScale3)->Unit(benchmark::kMillisecond);
// The two other classes at their own scales: the iPhone class (320 x 480 points) and the iPad.
void BM_SettingsListScrollStepIphone(benchmark::State& state) {
    settingsListScroll(state, "iphone", 0);
}
void BM_SettingsListScrollStepIpad(benchmark::State& state) {
    settingsListScroll(state, "ipad", 0);
}
BENCHMARK(BM_SettingsListScrollStepIphone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsListScrollStepIpad)->Unit(benchmark::kMillisecond);

// The same screen repainted whole, for comparison.
void BM_SettingsListFullRepaint(benchmark::State& state) {
    SettingsListScreen s;
    for (auto _ : state) {
        ui::LayerContext::current().markAllDirty();
        s.window->render();
    }
}
BENCHMARK(BM_SettingsListFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
