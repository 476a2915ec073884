#pragma once
// The settings screen's About page: the maker's logo, the version line, and buttons that rate the
// application in the desktop's software centre, share it by mail and open the maker's profile page.

#include "settings/MailPresentingPage.h"
#include "common/BaseView.h"

#include <memory>

namespace services {
class MailComposer;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
} // namespace ui

class AboutView : public BaseView, public MailPresentingPage {
public:
    static constexpr int kShareButtonTag = 123;

    void initWithFrame(const graphics::Rect& rect) override;
    void initSubviews() override;

    void reviewOnStore();
    void shareWithFriends();
    void followOnTwitter();
    // A presented screen (the mail sheet) has finished: the presenting controller takes it away.
    void productViewControllerDidFinish();
    void alertViewClickedButtonAtIndex(int index);

    std::shared_ptr<ui::ViewController> mailController() const { return mMailController.lock(); }
    void setMailController(const std::shared_ptr<ui::ViewController>& controller) override {
        mMailController = controller;
    }

    // What the share mail holds: the subject "<name> v<version>" from the bundle, and the body.
    static std::string shareSubject();
    static std::string shareBody();
    // The application's page in the desktop's software centre.
    static std::string storeLink();

    const std::shared_ptr<ui::ImageView>& logo() const { return mLogo; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return mVersionLabel; }

private:
    std::shared_ptr<ui::Button> makeButton(const std::string& title, double y, void (AboutView::*action)());

    // The controller that presents the mail sheet; the settings screen's, not owned.
    std::weak_ptr<ui::ViewController> mMailController;
    std::shared_ptr<ui::ImageView> mLogo;
    std::shared_ptr<ui::Label> mVersionLabel;
};
