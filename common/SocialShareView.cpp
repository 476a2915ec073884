/*
 * Builds a share sheet: initWithFrame installs a tap recogniser, and initSubviews stacks, bottom
 * up, a Cancel button, a lower row of two targets and an upper row of six, each a TargetRow filled
 * by buildRow. Choosing a target posts kNotifySocialShareSelection with its caption text. Cancel,
 * a tap above the sheet, or a choice all end in close, which disables touches, slides the view
 * down, and posts kNotifyCloseSocialShareView when the animation stops. mClosing lets close and
 * choose act once. drawRect fills only the rectangle under the rows and Cancel, leaving the rest
 * clear.
 */
#include "common/SocialShareView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"

using foundation::localizedString;
using graphics::Rect;

namespace {

// Image and caption of each target, left to right. A caption marked for localisation is looked up;
// the names of the services are shown as they are.
constexpr const char* kLowerTargets[][2] = {
    {"sonoshot_button_share_save.png", "Save to Photos"},
    {"sonoshot_button_share_other_apps.png", "Send to other apps"},
};
// The null caption marks the last entry, for which captionFor builds the localised "More..." text.
constexpr const char* kUpperTargets[][2] = {
    {"sonoshot_button_share_instagram.png", "Instagram"}, {"sonoshot_button_share_facebook.png", "Facebook"},
    {"sonoshot_button_share_twitter.png", "Twitter"},     {"sonoshot_button_share_mail.png", "Mail"},
    {"sonoshot_button_share_message.png", "Message"},     {"sonoshot_button_share_more.png", nullptr},
};

// A row of targets: a finger that drags scrolls the row also when it came down on a target, whose
// touch is then cancelled; a tap still chooses the target.
class TargetRow final : public ui::ScrollView {
public:
    // Returning true for every content view lets a drag take the touch away from a button.
    bool touchesShouldCancelInContentView(const ui::View&) const override { return true; }
};

constexpr int kCancelTag = 1;
// Captions are tagged with their button's tag plus this offset; tags stay distinct while a row has
// at most ten targets (here two and six).
constexpr int kCaptionTagOffset = 10;
const graphics::Color kCaptionColor = graphics::Color::gray(0.45);

// The text built here is also the text choose posts, so it names the chosen target to listeners.
std::string captionFor(const char* caption, bool lowerRow) {
    if (!caption)
        return localizedString("More") + "...";
    return lowerRow ? localizedString(caption) : std::string(caption);
}

} // namespace

// Needs the view already owned by a shared_ptr, since shared_from_this is used; the recogniser
// holds only a weak reference back to the view.
void SocialShareView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    std::weak_ptr<SocialShareView> weakSelf = std::static_pointer_cast<SocialShareView>(shared_from_this());
    auto tap = ui::TapGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->onTap(recognizer);
    });
    // The targets and Cancel still take their own taps; the recogniser only watches for taps above.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);
    // Runs after the frame is set, because the layout is computed from bounds().
    initSubviews();
}

void SocialShareView::initSubviews() {
    const double w = bounds().width();
    const double h = bounds().height();
    const double cancelHeight = dimensInt("SONOSHOT_SHARE_BUTTON_CANCEL_HEIGHT");
    auto self = std::static_pointer_cast<SocialShareView>(shared_from_this());

    auto cancel = ui::View::create<ui::Button>({0, h - cancelHeight, w, cancelHeight});
    cancel->setTag(kCancelTag);
    cancel->setTitleColor(kCaptionColor);
    cancel->setTitle(localizedString("Cancel"));
    cancel->titleLabel()->setFont(graphics::Font::systemFont(dimensInt("SONOSHOT_SHARE_BUTTON_CANCEL_FONT_SIZE")));
    std::weak_ptr<SocialShareView> weakSelf = self;
    cancel->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (auto sheet = weakSelf.lock())
            sheet->close();
    });
    addSubview(cancel);

    scrollView = ui::View::create<TargetRow>();
    addSubview(scrollView);
    // Two caption lines for the lower row, whose localised captions are longer; scrollView must be
    // assigned before this call, since buildRow recognises the lower row by it.
    const double lowerHeight = buildRow(scrollView, kLowerTargets, 2, 2, &SocialShareView::onClick);
    // The row's frame is set only after buildRow, when its height is known.
    scrollView->setFrame({0, cancel->frame().minY() - lowerHeight, w, lowerHeight});

    scrollView2 = ui::View::create<TargetRow>();
    addSubview(scrollView2);
    const double upperHeight = buildRow(scrollView2, kUpperTargets, 6, 1, &SocialShareView::onClick2);
    scrollView2->setFrame({0, scrollView->frame().minY() - upperHeight, w, upperHeight});
}

// Button i sits at x = s + i*(s + icon width), y = s: with s 10 and 60-wide icons, at 10, 80, 150.
// The content width is count*60 + (count+1)*10, so 150 for two. The height returned is s/2 + icon
// height + 2s + caption height, truncated to int: 5 + 60 + 20 + 14 = 99.
double SocialShareView::buildRow(const std::shared_ptr<ui::ScrollView>& row, const char* const (*targets)[2],
                                 int count, int maxLines, void (SocialShareView::*action)(ui::Control&)) {
    const int s = dimensInt("SONOSHOT_SHARE_BUTTON_SPACE");
    const graphics::Font captionFont = graphics::Font::systemFont(dimensInt("SONOSHOT_SHARE_TITLE_FONT_SIZE"));
    const bool lowerRow = row == scrollView;
    auto self = std::static_pointer_cast<SocialShareView>(shared_from_this());
    // Each button's tag is its index plus one, which choose and the measurements below rely on.
    for (int i = 0; i < count; ++i) {
        const graphics::Image image = CS_Extensions::loadImageWithName(targets[i][0]);
        const graphics::Size is = image.size();
        auto button = ui::View::create<ui::Button>({s + i * (s + is.width), double(s), is.width, is.height});
        button->setTag(i + 1);
        button->setImage(ui::ResizableImage(image));
        button->addTarget(self, action, ui::ControlEventTouchUpInside);
        row->addSubview(button);

        auto caption = ui::View::create<ui::Label>();
        caption->setTag(i + 1 + kCaptionTagOffset);
        caption->setFont(captionFont);
        caption->setTextColor(kCaptionColor);
        caption->setTextAlignment(graphics::TextAlignment::Center);
        caption->setNumberOfLines(maxLines);
        caption->setText(captionFor(targets[i][1], lowerRow));
        // Two-line captions wrap within the pitch of the icons, so neighbours never overlap.
        if (maxLines != 1)
            caption->setFrame({0, 0, is.width + s, 0});
        // sizeToFit, then centring on the button, then placing the top s/2 below the icon: the
        // order matters, since each step reads the frame the last one left.
        caption->sizeToFit();
        caption->setCenter({button->center().x, caption->center().y});
        Rect frame = caption->frame();
        frame.origin.y = button->frame().maxY() + s / 2;
        caption->setFrame(frame);
        row->addSubview(caption);
    }
    // The first button and caption stand for the whole row, so all icons are taken to match in
    // size.
    const Rect first = row->viewWithTag(1)->frame();
    const double labelHeight = row->viewWithTag(1 + kCaptionTagOffset)->frame().height();
    row->setContentSize({count * first.width() + (count + 1) * s, first.height() + 2 * s});
    return int(s / 2 + first.height() + 2 * s + labelHeight);
}

void SocialShareView::drawRect(graphics::Context& context, const Rect&) {
    Rect sheet = scrollView->frame().unionWith(scrollView2->frame());
    // Cancel is found by its tag; without it, only the two rows are painted.
    if (auto cancel = viewWithTag(kCancelTag))
        sheet = sheet.unionWith(cancel->frame());
    context.setFillColor(graphics::Color::white());
    context.fillRect(sheet);
}

// Only a finished tap counts. The test also covers the top s points of the upper row, the gap
// above its icons, so a tap there closes the sheet as well.
void SocialShareView::onTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended)
        return;
    const double s = dimensInt("SONOSHOT_SHARE_BUTTON_SPACE");
    if (recognizer.locationInView(this).y < scrollView2->frame().minY() + s)
        close();
}

void SocialShareView::onClick(ui::Control& sender) { choose(sender, scrollView); }

void SocialShareView::onClick2(ui::Control& sender) { choose(sender, scrollView2); }

// A second choice is ignored once closing has begun. The caption is found by tag in the same row;
// if it is missing or not a label, an empty string is posted.
void SocialShareView::choose(ui::Control& sender, const std::shared_ptr<ui::ScrollView>& row) {
    if (mClosing)
        return;
    auto caption = std::dynamic_pointer_cast<ui::Label>(row->viewWithTag(sender.tag() + kCaptionTagOffset));
    foundation::NotificationCenter::defaultCenter().post(kNotifySocialShareSelection,
                                                         caption ? caption->text() : std::string());
    close();
}

// Touches are disabled for the slide. The view's top moves to y equal to its height, e.g. 568 for
// a view 568 tall, so a view that starts at 0 ends just below its former bottom edge.
void SocialShareView::close() {
    // A second finger on another target while the sheet slides away would share the photo twice.
    if (mClosing)
        return;
    mClosing = true;
    setUserInteractionEnabled(false);
    std::weak_ptr<SocialShareView> weakSelf = std::static_pointer_cast<SocialShareView>(shared_from_this());
    ui::Animation::begin("close");
    ui::Animation::setDuration(0.4);
    ui::Animation::setDidStopHandler([weakSelf](const std::string& name, bool finished) {
        if (auto self = weakSelf.lock())
            self->transitionDidStop(name, finished);
    });
    Rect frame = this->frame();
    frame.origin.y = frame.height();
    setFrame(frame);
    ui::Animation::commit();
}

// Posts whether or not the animation finished, so the owner always hears of the close and can
// remove the sheet.
void SocialShareView::transitionDidStop(const std::string&, bool) {
    foundation::NotificationCenter::defaultCenter().post(kNotifyCloseSocialShareView);
}
