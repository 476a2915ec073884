#pragma once
// A stand-in application for the front-end tests: a title, a button and a line that counts the
// button's taps, enough to see the window, the input and the snapshots work.

#include <memory>

#include "app/AppHost.h"
#include "platform/graphics/Geometry.h"

class PlaceholderHost : public AppHost {
public:
    PlaceholderHost();
    ~PlaceholderHost() override;
    std::shared_ptr<ui::ApplicationDelegate> makeDelegate() override;
    std::shared_ptr<ui::Window> window() const override;

    // How often the button was tapped, and where it is (window points).
    int tapCount() const;
    graphics::Rect buttonFrame() const;

    struct State;

private:
    std::shared_ptr<State> mState;
};
