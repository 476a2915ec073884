/*
 * Builds the full-screen notice that the application is ending: a dimmed overlay holding an
 * LED-style panel with the notice text, a button that opens the successor's store page and a close
 * button, all over a rounded grey backing panel. initWithFrame sets the dim colour, then
 * initSubviews lays everything out from the bounds and the dimension table, so the frame must be
 * set before it runs. The label is sized to its text first, the LED screen grows around it, and
 * only then is the whole group centred vertically and the backing drawn to the group's size. Both
 * buttons reach the view through weak references, so closing it is enough to let it go.
 */
#include "shell/ObituaryAlertView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/ProductLinks.h"
#include "common/SoundEffects.h"
#include "common/UIDeviceHardware.h"
#include "common/compare_additional.h"

#include <cmath>

using graphics::Color;
using graphics::Rect;

namespace {

// The notice text and the buttons' titles are used as they are, untranslated.
constexpr const char* kNotice =
    "We will discontinue supporting and updating this app soon. It will be replaced by “Metrova 2”. We "
    "recommend you to upgrade to the new app. The benefits are:\n\n“Metrova 2” will be universal. It means "
    "there is no separated apps for iPhone and iPad any more.\n\n- Regular future updates and new tools "
    "added.\n\n- It’s free with ads supported.\n\nPlease keep in mind that in case you do want to keep this "
    "app, do not delete it or it might not be available on the store to dowload again in the future. Thank "
    "you for your understanding.";

void playClick() {
    if (interfaceSoundsWanted())
        playClickSound(1);
}

// The lit-metal colour of the buttons' titles: white at the top of the letters to grey at the foot.
Color titleColor(const std::string& title, const graphics::Font& font) {
    // A zero or negative measured size returns plain white instead of building an empty bitmap.
    const graphics::Size size = compare_additional::_sizeWithFont(title, font);
    if (size.width <= 0 || size.height <= 0)
        return Color::white();
    // The gradient is drawn into a bitmap of the title's own measured size and made into a pattern
    // colour, so the letters take the shading.
    graphics::Context context = graphics::Context::bitmap(size, 2);
    fillLinearGradient(context, {0, 0, size.width, size.height}, Color::white(), Color::gray(164 / 255.0),
                       false);
    return Color::pattern(context.makeImage());
}

// The panel behind the notice: a grey gradient with a faint white edge and round corners.
graphics::Image backingImage(graphics::Size size, double radius) {
    graphics::Context c = graphics::Context::bitmap(size, 2);
    const Rect r{0, 0, size.width, size.height};
    // The clip is saved and restored so the edge stroked next is not cut by the fill's clip path.
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.clip();
    c.drawLinearGradient({{0, Color::gray(192 / 255.0)}, {1, Color::gray(160 / 255.0)}}, {0, 0},
                         {0, size.height});
    c.restoreState();
    c.beginPath();
    // Insetting half a point and shrinking the radius by the same keeps the whole 1-point line
    // inside the image on the same curve.
    c.addRoundedRect(r.insetBy(0.5, 0.5), std::max(0.0, radius - 0.5));
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(0.5));
    c.strokePath();
    return c.makeImage();
}

std::shared_ptr<ui::Button> makeButton(const std::string& image, const std::string& title,
                                       const graphics::Font& font, const Color& colour) {
    const graphics::Image background = CS_Extensions::loadImageWithName(image);
    // The frame height is half the background image's height; the width stays zero until the
    // frames are set further down.
    auto button = ui::View::create<ui::Button>({0, 0, 0, background.size().height / 2});
    Extensions::setBackgroundImage(*button, background);
    button->setBackgroundColor(Color::clear());
    button->setTitle(title);
    button->titleLabel()->setFont(font);
    button->setTitleColor(colour);
    return button;
}

} // namespace

// Counts 0, 4 and 8 show the notice and 1 to 3 do not; a count of -4 also gives 0 and shows.
bool ObituaryAlertView::showsForRunCount(int count) {
    // The low two bits: the first call and every fourth after it, whatever the sign of a damaged count.
    return (count & 3) == 0;
}

std::string ObituaryAlertView::successorStoreLink() {
    return storePageAddress(kSuccessorComponentId);
}

const char* ObituaryAlertView::noticeText() {
    return kNotice;
}

void ObituaryAlertView::initWithFrame(const Rect& rect) {
    ui::View::initWithFrame(rect);
    setBackgroundColor(Color::black(0.4));
    initSubviews();
    services::UsageAnalytics::shared()->sendScreenView("ObituaryAlertView");
}

void ObituaryAlertView::initSubviews() {
    const double W = bounds().width(), H = bounds().height();
    const double s = dimensInt("OBITUARY_VIEW_SPACE");
    const double L = dimensInt("OBITUARY_VIEW_LED_SCREEN_WIDTH");

    // The screen starts with zero height, centred across the width: W 320 and L 300 give x 10.
    mLedScreen = ui::View::create<DotHoleScreenView>({std::trunc((W - L) / 2), 0, L, 0});
    const auto insets = mLedScreen->getContentSizes();
    // The first two content sizes serve as the left and top insets of the screen's drawing area.
    const double left = std::round(insets[0]), top = std::round(insets[1]);

    const graphics::Font noticeFont("EurostileLT", UIDeviceHardware::isSmallScreen()
                                                       ? dimensFloat("OBITUARY_VIEW_IPHONE4_NOTICE_FONT_SIZE")
                                                       : dimensFloat("OBITUARY_VIEW_NOTICE_FONT_SIZE"));
    // With L 300, left 10 and s 8 the label is 264 wide, and its x of trunc(36 / 2) = 18 equals
    // left plus s.
    const double labelWidth = std::trunc(L - 2 * left - 2 * s);
    mNoticeLabel = ui::View::create<ui::Label>();
    mNoticeLabel->setFont(noticeFont);
    mNoticeLabel->setBackgroundColor(Color::clear());
    mNoticeLabel->setNumberOfLines(99);
    mNoticeLabel->setLineBreakMode(graphics::LineBreakMode::WordWrap);
    mNoticeLabel->setTextColor(Color::rgb255(109, 160, 226));
    mNoticeLabel->setText(kNotice);
    const double fitted = std::trunc(mNoticeLabel->sizeThatFits({labelWidth, 1000}).height);
    mNoticeLabel->setFrame({std::trunc((L - labelWidth) / 2), top + s, labelWidth, fitted + 1});
    mLedScreen->addSubview(mNoticeLabel);
    // The screen's height adds top plus s above and below the fitted text, giving it equal
    // margins.
    mLedScreen->setFrame({mLedScreen->frame().x(), 0, L, fitted + 2 * (top + s)});
    addSubview(mLedScreen);

    const graphics::Font buttonFont("EurostileLT-Demi", dimensFloat("OBITUARY_VIEW_BUTTON_FONT_SIZE"));
    const std::string getTitle = "GET 'METROVA 2' FREE";
    // One colour, measured from the get button's title, is used for both buttons' titles.
    const Color colour = titleColor(getTitle, buttonFont);
    const Rect screen = mLedScreen->frame();
    mGetButton = makeButton("ad_button_rs.png", getTitle, buttonFont, colour);
    mCloseButton = makeButton("ad_button_b.png", "CLOSE", buttonFont, colour);
    for (auto* button : {&mGetButton, &mCloseButton}) {
        (*button)->titleLabel()->setShadowColor(Color::black());
        (*button)->titleLabel()->setShadowOffset({0, 1});
    }
    // shared_from_this needs a shared_ptr to own the view already; the weak captures keep the
    // buttons' handlers from holding it alive.
    std::weak_ptr<ObituaryAlertView> weak = std::static_pointer_cast<ObituaryAlertView>(shared_from_this());
    mGetButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->onGet();
    });
    mCloseButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->onClose();
    });

    // The group stands in the middle of the screen: text, then the get button, then the close button.
    const double getHeight = mGetButton->bounds().height(), closeHeight = mCloseButton->bounds().height();
    // Screen 200, s 8 and both buttons 40 give 200 + 16 + 40 + 8 + 40 = 304; with H 480 the group
    // starts at y 88.
    const double groupHeight = screen.height() + 2 * s + getHeight + s + closeHeight;
    const double y = std::trunc((H - groupHeight) / 2);
    mLedScreen->setFrame({screen.x(), y, screen.width(), screen.height()});
    mGetButton->setFrame({screen.x(), y + screen.height() + 2 * s, screen.width(), getHeight});
    mCloseButton->setFrame({screen.x(), mGetButton->frame().maxY() + s, screen.width(), closeHeight});
    addSubview(mGetButton);
    addSubview(mCloseButton);

    // The backing reaches s beyond the group on every side and goes in at index 0, behind the
    // screen and buttons.
    const Rect group = Rect(screen.x(), y, screen.width(), groupHeight).insetBy(-s, -s);
    auto backing =
        ui::ImageView::createWithImage(backingImage(group.size, dimensFloat("OBITUARY_VIEW_CORNER_RADIUS")));
    backing->setFrame(group);
    insertSubviewAtIndex(backing, 0);
}

void ObituaryAlertView::onGet() {
    playClick();
    // This platform has no store sheet inside the application: the successor's page opens in the
    // desktop's software centre.
    openStoreReviewPage(kSuccessorComponentId);
    services::UsageAnalytics::shared()->sendScreenView("Get it for free");
}

void ObituaryAlertView::productViewControllerDidFinish() {}

// The delegate keeps only a weak reference, so once the superview releases the view nothing else
// holds it.
void ObituaryAlertView::onClose() {
    playClick();
    removeFromSuperview();
}
