#pragma once
// The screen of a tool that the shell carries but that has no screen of its own yet: it keeps the
// contract every tool view keeps with the shell (its tag, its controller; pause and resume, which it
// has nothing to do for), shows the tool's name and an info button that opens the settings.

#include <string>

#include "platform/ui/ViewController.h"
#include "common/BaseView.h"

class CarriedToolView : public BaseView {
public:
    void initWithTitle(const graphics::Rect& frame, std::string title);
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchEnded(const ui::Touch& touch) override;

    graphics::Rect infoButtonFrame() const;
    const std::string& title() const { return mTitle; }

private:
    std::string mTitle;
};

class CarriedToolViewController : public ui::ViewController {
public:
    CarriedToolViewController(std::string title, bool landscape)
        : mTitle(std::move(title)), mLandscape(landscape) {}
    void loadView() override;

private:
    std::string mTitle;
    bool mLandscape;
};
