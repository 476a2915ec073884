/*
 * Builds the About page: a centred logo, a version label beneath it, and three stacked buttons.
 * Each button is wired through makeButton to a member function. A file-scope
 * SettingsPageRegistration pairs the name "AboutView" with a factory that creates the page for a
 * frame. Sharing goes by mail from the controller given through setMailController. The composer's
 * finish handler and alertViewClickedButtonAtIndex both dismiss it through
 * productViewControllerDidFinish.
 */
#include "settings/AboutView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "settings/SettingsPageRegistry.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/ProductLinks.h"
#include "common/SoundEffects.h"

#include <cmath>

using graphics::Rect;

namespace {

// Plays the click only when interfaceSoundsWanted allows it.
void playClick() {
    if (interfaceSoundsWanted())
        playClickSound(1);
}

SettingsPageRegistration sAboutPage("AboutView",
                                    [](const Rect& frame) { return ui::View::create<AboutView>(frame); });

} // namespace

std::string AboutView::storeLink() {
    return storePageAddress(kApplicationComponentId);
}

std::string AboutView::shareSubject() {
    return bundleInfoString("CFBundleName") + " v" + bundleInfoString("CFBundleShortVersionString");
}

std::string AboutView::shareBody() {
    return foundation::localizedString("Look at this awesome application:\n") + storeLink();
}

void AboutView::initWithFrame(const Rect& rect) {
    BaseView::initWithFrame(rect);
    // A freshly initialised page has no controller until setMailController is called; until then
    // shareWithFriends does nothing.
    mMailController.reset();
    setTile(true);
    setBackgroundFile("settings_background.png");
    // Must follow BaseView::initWithFrame, because the layout reads bounds().
    initSubviews();
    services::UsageAnalytics::shared()->sendScreenView("AboutView");
}

std::shared_ptr<ui::Button> AboutView::makeButton(const std::string& title, double y,
                                                  void (AboutView::*action)()) {
    const graphics::Image image = CS_Extensions::loadImageWithName("settings_button_general.png");
    const graphics::Size s = image.size();
    // Full page width less 20 on each side, with the height of the background image.
    auto button = ui::View::create<ui::Button>({20, y, bounds().width() - 40, s.height});
    button->setBackgroundColor(graphics::Color::clear());
    button->titleLabel()->setFont(graphics::Font::boldSystemFont(dimensFloat("TABLEVIEWCELL_FONT_SIZE")));
    button->setBackgroundImage(
        ui::ResizableImage::stretchable(image, std::floor(s.width / 2), std::floor(s.height / 2)),
        ui::ControlStateNormal);
    button->setTitle(foundation::localizedString(title));
    // shared_from_this needs the page already held by a shared_ptr, as View::create provides. The
    // handler holds it weakly, so the button does not keep the page alive, and a tap after the
    // page is gone does nothing.
    std::weak_ptr<AboutView> weak = std::static_pointer_cast<AboutView>(shared_from_this());
    button->addTarget(ui::ControlEventTouchUpInside, [weak, action](ui::Control&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    addSubview(button);
    return button;
}

void AboutView::initSubviews() {
    const double w = bounds().width();
    const graphics::Image logo = CS_Extensions::loadImageWithName("settings_logo_tovrel.png");
    const graphics::Size ls = logo.size();
    mLogo = ui::ImageView::createWithImage(logo);
    // The logo's top sits one logo height down. A 100-point logo occupies y = 100 to 200.
    mLogo->setFrame({w / 2 - ls.width / 2, ls.height, ls.width, ls.height});
    addSubview(mLogo);

    // Label height equals the font size: 25 on iPad, 15 otherwise.
    const double size = gIsIpad ? 25 : 15;
    mVersionLabel = ui::View::create<ui::Label>({0, mLogo->frame().maxY() + 20, w, size});
    mVersionLabel->setBackgroundColor(graphics::Color::clear());
    mVersionLabel->setTextColor(graphics::Color::gray(2.0 / 3));
    mVersionLabel->setFont(graphics::Font::systemFont(size));
    mVersionLabel->setTextAlignment(graphics::TextAlignment::Center);
    mVersionLabel->setAdjustsFontSizeToFitWidth(true);
    mVersionLabel->setText(localizedFormat("Metrova 2 v%@", {versionString()}));
    addSubview(mVersionLabel);

    const double bh = CS_Extensions::loadImageWithName("settings_button_general.png").size().height;
    const double y1 = mVersionLabel->frame().maxY() + 20;
    // Buttons are 20 apart. With y1 = 300 and bh = 44, they start at 300, 364 and 428.
    makeButton("Rate app", y1, &AboutView::reviewOnStore);
    // The only button given a tag.
    makeButton("Share app", y1 + bh + 20, &AboutView::shareWithFriends)->setTag(kShareButtonTag);
    makeButton("Follow us on Twitter", y1 + 2 * bh + 40, &AboutView::followOnTwitter);
}

void AboutView::reviewOnStore() {
    playClick();
    openStoreReviewPage(kApplicationComponentId);
}

void AboutView::shareWithFriends() {
    playClick();
    auto controller = mailController();
    // Quietly does nothing when no controller was set or it no longer exists.
    if (!controller)
        return;
    // This platform has no share sheet: the invitation goes out as a mail, through the same composer
    // as every other mail of the application.
    auto composer = services::MailComposer::create();
    composer->setSubject(shareSubject());
    composer->setMessageBody(shareBody());
    std::weak_ptr<AboutView> weak = std::static_pointer_cast<AboutView>(shared_from_this());
    // The result and error are ignored; every outcome dismisses the sheet.
    composer->setFinishHandler([weak](services::MailComposer&, services::MailResult, const std::string&) {
        if (auto self = weak.lock())
            self->productViewControllerDidFinish();
    });
    services::presentMailComposer(*controller, composer, true);
}

void AboutView::followOnTwitter() {
    playClick();
    openMakerProfile();
}

void AboutView::productViewControllerDidFinish() {
    if (auto controller = mailController())
        controller->dismissViewController(true);
}

void AboutView::alertViewClickedButtonAtIndex(int) {
    // Any button index dismisses.
    productViewControllerDidFinish();
}
