#include "settings/SettingsViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "sources/Common/NotificationNames.h"
#include "sources/Common/SettingsStore.h"
#include "sources/Common/ToolHost.h"

namespace {

class SettingsView : public ui::View {
public:
    std::weak_ptr<SettingsViewController> mController;

    void drawRect(graphics::Context& context, const graphics::Rect&) override {
        const double width = bounds().width();
        context.setFillColor(graphics::Color::rgb255(236, 236, 241));
        context.fillRect(bounds());
        context.setFillColor(graphics::Color::rgb255(248, 248, 250));
        context.fillRect({0, 0, width, 64});
        graphics::Font title = graphics::Font::boldSystemFont(17);
        context.setFillColor(graphics::Color::black());
        graphics::drawText(context, foundation::localizedString("Settings"), title,
                           graphics::Rect(0, 32 - title.lineHeight() / 2, width, title.lineHeight()),
                           graphics::LineBreakMode::TruncateTail, graphics::TextAlignment::Center);
        graphics::Rect done = SettingsViewController::doneButtonFrame();
        graphics::Font button = graphics::Font::systemFont(17);
        context.setFillColor(graphics::Color::rgb255(0, 122, 255));
        graphics::drawText(context, foundation::localizedString("Done"), button,
                           graphics::Rect(done.x(), done.midY() - button.lineHeight() / 2, done.width(),
                                          button.lineHeight()),
                           graphics::LineBreakMode::Clip, graphics::TextAlignment::Center);
    }

    void touchEnded(const ui::Touch& touch) override {
        if (SettingsViewController::doneButtonFrame().contains(touch.locationInView(this)))
            if (auto c = mController.lock())
                c->onDone();
    }
};

} // namespace

SettingsViewController::~SettingsViewController() {
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
}

graphics::Rect SettingsViewController::doneButtonFrame() {
    return {ui::Screen::main().bounds().width() - 80, 20, 80, 44};
}

void SettingsViewController::loadView() {
    auto view = ui::View::create<SettingsView>(ui::Screen::main().bounds());
    view->mController = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    setView(view);
}

void SettingsViewController::onDone() {
    saveSettings();
    // The flip back starts at the next turn.
    foundation::RunLoop::main().post([] {
        if (gAppDelegate)
            gAppDelegate->switchFromSettingsToTool();
    });
}
