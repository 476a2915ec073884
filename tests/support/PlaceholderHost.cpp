/*
 * Builds a tiny test application: a delegate that, on launch, makes a window whose controller lays
 * out a title, a subtitle, a button and a label that counts the button's taps. The host owns the
 * shared State, while the delegate, the controller and the button's handler hold it only weakly,
 * so dropping the host ends the state they fill in. The accessors read what launching and loadView
 * stored there, so window() is null until the delegate has been launched.
 */
#include "tests/support/PlaceholderHost.h"

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using graphics::Color;
using graphics::Font;
using graphics::Rect;

// Draws its text centred in its bounds and cuts off the tail when it is too long. setText asks for
// a redraw, but setting font or color directly does not, so those are set before the text.
class TextView : public ui::View {
public:
    void setText(std::string text) {
        mText = std::move(text);
        setNeedsDisplay();
    }
    const std::string& text() const { return mText; }
    Font font = Font::systemFont(17);
    Color color = Color::white();

    void drawRect(graphics::Context& context, const Rect&) override {
        context.setFillColor(color);
        graphics::drawText(context, mText, font, bounds(), graphics::LineBreakMode::TruncateTail,
                           graphics::TextAlignment::Center);
    }

private:
    std::string mText;
};

// Lights up while pressed; a finger lifted inside it is a tap.
class TapButton : public ui::View {
public:
    // May be left empty, and then a tap only clears the pressed look.
    std::function<void()> onTap;

    void drawRect(graphics::Context& context, const Rect&) override {
        context.setFillColor(mPressed ? Color::rgb255(10, 96, 200) : Color::rgb255(10, 132, 255));
        context.beginPath();
        context.addRoundedRect(bounds(), 12);
        context.fillPath();
        Font font = Font::boldSystemFont(20);
        // Centres one line of text vertically. For example, a height of 50 and a line height of 24
        // give a top of 13.
        double top = (bounds().height() - font.lineHeight()) / 2;
        context.setFillColor(Color::white());
        graphics::drawText(context, "Tap", font, Rect(0, top, bounds().width(), font.lineHeight()),
                           graphics::LineBreakMode::Clip, graphics::TextAlignment::Center);
    }
    void touchBegan(const ui::Touch&) override { setPressed(true); }
    // Dragging out of the button turns the highlight off and dragging back in turns it on again,
    // matching touchEnded, which counts a lift only when it is inside.
    void touchMoved(const ui::Touch& touch) override { setPressed(pointInside(touch.locationInView(this))); }
    void touchEnded(const ui::Touch& touch) override {
        setPressed(false);
        if (pointInside(touch.locationInView(this)) && onTap)
            onTap();
    }
    void touchCancelled(const ui::Touch&) override { setPressed(false); }

private:
    // Asks for a redraw only on a change, so a run of moves inside the button does not repaint it
    // each time.
    void setPressed(bool pressed) {
        if (pressed != mPressed) {
            mPressed = pressed;
            setNeedsDisplay();
        }
    }
    bool mPressed = false;
};

} // namespace

// Shared by the host, the delegate and the controller. The button and countLabel are set by
// loadView, and taps is raised by the button's handler.
struct PlaceholderHost::State {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TapButton> button;
    std::shared_ptr<TextView> countLabel;
    int taps = 0;
};

namespace {

class PlaceholderController : public ui::ViewController {
public:
    std::weak_ptr<PlaceholderHost::State> state;

    void loadView() override {
        auto s = state.lock();
        Rect screen = ui::Screen::main().bounds();
        auto root = ui::View::create(screen);
        root->setBackgroundColor(Color::rgb255(28, 28, 30));

        auto title = ui::View::create<TextView>(Rect(0, screen.height() * 0.25, screen.width(), 40));
        title->font = Font::boldSystemFont(30);
        title->setText("Metrova");
        root->addSubview(title);

        auto subtitle = ui::View::create<TextView>(Rect(0, screen.height() * 0.25 + 44, screen.width(), 24));
        subtitle->color = Color::gray(0.6);
        subtitle->setText("Sound-level meter");
        root->addSubview(subtitle);

        s->button =
            ui::View::create<TapButton>(Rect((screen.width() - 160) / 2, screen.height() * 0.55, 160, 50));
        root->addSubview(s->button);

        s->countLabel = ui::View::create<TextView>(Rect(0, screen.height() * 0.55 + 66, screen.width(), 24));
        s->countLabel->color = Color::gray(0.8);
        s->countLabel->setText("No taps yet");
        root->addSubview(s->countLabel);

        // A weak capture avoids a cycle, since State owns the button, the button owns onTap, and a
        // strong capture would have onTap own State.
        std::weak_ptr<PlaceholderHost::State> weak = s;
        s->button->onTap = [weak] {
            if (auto s = weak.lock()) {
                ++s->taps;
                // The first tap shows "Tapped once", and the third shows "Tapped 3 times".
                s->countLabel->setText(s->taps == 1 ? "Tapped once"
                                                    : "Tapped " + std::to_string(s->taps) + " times");
            }
        };
        setView(root);
    }
};

class PlaceholderDelegate : public ui::ApplicationDelegate {
public:
    explicit PlaceholderDelegate(std::weak_ptr<PlaceholderHost::State> state) : mState(std::move(state)) {}

    bool didFinishLaunchingWithOptions(const foundation::Dictionary&) override {
        auto s = mState.lock();
        // Launch fails when the host, and with it the state, is already gone.
        if (!s)
            return false;
        auto controller = ui::ViewController::create<PlaceholderController>();
        controller->state = s;
        s->window = ui::Window::create();
        s->window->setRootViewController(controller);
        s->window->makeKeyAndVisible();
        return true;
    }

private:
    std::weak_ptr<PlaceholderHost::State> mState;
};

} // namespace

PlaceholderHost::PlaceholderHost() : mState(std::make_shared<State>()) {}
PlaceholderHost::~PlaceholderHost() = default;

std::shared_ptr<ui::ApplicationDelegate> PlaceholderHost::makeDelegate() {
    return std::make_shared<PlaceholderDelegate>(mState);
}

std::shared_ptr<ui::Window> PlaceholderHost::window() const {
    return mState->window;
}

int PlaceholderHost::tapCount() const {
    return mState->taps;
}

graphics::Rect PlaceholderHost::buttonFrame() const {
    // Gives an empty rect until the controller's view has loaded and made the button.
    return mState->button ? mState->button->frame() : Rect();
}
