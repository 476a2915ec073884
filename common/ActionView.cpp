/*
 * Builds the anchored menu and routes its choices. create owns the panel in a shared_ptr and runs
 * initWithFrame, whose base step calls initSubviewsOfBorderView here to stack one button per title
 * and fit the frame. A button's tag is its index plus 1; onClick takes the 1 off, and report hands
 * the index to the delegate if it still exists.
 */
#include "common/ActionView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"

std::shared_ptr<ActionView> ActionView::create(const graphics::Rect& frame, int leftMargin, int rightMargin,
                                               graphics::Point anchorPoint, std::vector<std::string> titles) {
    auto view = std::make_shared<ActionView>();
    view->initWithFrame(frame, leftMargin, rightMargin, anchorPoint, std::move(titles));
    return view;
}

void ActionView::initWithFrame(const graphics::Rect& frame, int leftMargin, int rightMargin,
                               graphics::Point anchorPoint, std::vector<std::string> titles) {
    mDelegate.reset();
    // The base initialisation builds the buttons, so the titles must be in place before it runs.
    mTitleList = std::move(titles);
    BaseActionView::initWithFrame(frame, leftMargin, rightMargin, anchorPoint);
}

void ActionView::initSubviewsOfBorderView() {
    const int c = int(mBorderView->getCornerCapSize());
    const graphics::Image image = CS_Extensions::imageWithName("button_general.png");
    const ui::ResizableImage background =
        ui::ResizableImage::stretchable(image, int(image.size().width / 2), int(image.size().height / 2));
    const double h = background.size().height;
    const double width = mWidth - 2 * c - mLeftMargin - mRightMargin;
    const double space = dimensInt("ACTION_VIEW_SPACE_BTW_BUTTONS");
    const graphics::Font font = graphics::Font::boldSystemFont(dimensInt("ACTION_VIEW_FONT_SIZE"));
    // This needs the panel already owned by a shared_ptr, as create arranges. Capturing it weakly
    // keeps the buttons, which the panel holds through mBorderView, from keeping the panel alive.
    std::weak_ptr<ActionView> weakSelf = std::static_pointer_cast<ActionView>(shared_from_this());
    double bottom = 0;
    for (size_t i = 0; i < mTitleList.size(); ++i) {
        // Buttons stack down from c, each h tall with space between: with c 10, h 40 and space 8,
        // three titles sit at 10, 58 and 106, so bottom ends at 146.
        auto button = ui::View::create<ui::Button>({double(c), c + double(i) * (h + space), width, h});
        button->setTag(int(i) + 1);
        button->setBackgroundImage(background);
        button->setTitle(mTitleList[i]);
        button->setTitleColor(graphics::Color::white());
        button->titleLabel()->setFont(font);
        button->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control& sender) {
            if (auto self = weakSelf.lock())
                self->onClick(sender);
        });
        mBorderView->addSubview(button);
        bottom = button->frame().maxY();
    }
    graphics::Rect frame = mBorderView->frame();
    // Adds the bottom cap, so 146 + 10 gives 156; with no titles the height is only c.
    frame.size.height = (mTitleList.empty() ? 0 : int(bottom)) + c;
    mBorderView->setFrame(frame);
}

// A delegate already released drops the choice, and the panel stays up.
void ActionView::report(int actionId) {
    if (auto delegate = mDelegate.lock())
        delegate->actionView(*this, actionId);
}

void ActionView::onClick(ui::Control& button) {
    report(button.tag() - 1);
}

void ActionView::touchBegan(const ui::Touch& touch) {
    // Only the dimmed area itself closes the panel; touches that the frame or a button pass up do not.
    if (touch.view.lock().get() == this)
        report(int(mTitleList.size()) - 1);
}

// Close comes last, so a touch on the dimmed area reports it.
std::vector<std::string> ActionView::getStandardActionTitles() {
    return {foundation::localizedString("Export Data via Email"), foundation::localizedString("Clear Graph"),
            foundation::localizedString("Close")};
}
