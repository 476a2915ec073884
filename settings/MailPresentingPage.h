#pragma once
// A settings page that presents a mail composer (the About page) from the controller the settings
// screen gives it.

#include <memory>

namespace ui {
class ViewController;
}

class MailPresentingPage {
public:
    virtual ~MailPresentingPage() = default;
    virtual void setMailController(const std::shared_ptr<ui::ViewController>& controller) = 0;
};
