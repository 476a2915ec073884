/*
 * Builds an on-screen number pad of nine-patch keys set in a grid: three columns and five rows for
 * mode 0, and four columns and four rows with a dot key for any other mode. Initialisation fixes
 * the client frame between the margins and creates the keys once. A touch down on a key beeps and
 * passes the key's title to the delegate, and a touch outside the client frame passes the
 * localized "Done". show and hide slide the pad in and out over its parent. Both refuse while a
 * slide is running, and the slide's stop handler clears that busy flag and, after a hide, hides
 * the view and tells the delegate.
 */
#include "common/NumpadView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Touch.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"

#include <cmath>
#include <vector>

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// One key of the grid: its title (a localization key for "C" and "Done"), its place, and how many
// places it spans across and down.
struct Key {
    const char* title;
    int column, row;
    // Most keys take one cell; "0", "C" and "Done" set a span of two.
    int across = 1, down = 1;
    bool localized = false;
};

const std::vector<Key>& keysForMode(int mode) {
    static const std::vector<Key> threeColumns = {
        {"1", 0, 0}, {"2", 1, 0},       {"C", 2, 0, 1, 2, true},    {"3", 0, 1}, {"4", 1, 1},
        {"5", 0, 2}, {"6", 1, 2},       {"Done", 2, 2, 1, 2, true}, {"7", 0, 3}, {"8", 1, 3},
        {"9", 0, 4}, {"0", 1, 4, 2, 1},
    };
    static const std::vector<Key> fourColumns = {
        {"1", 0, 0},
        {"2", 1, 0},
        {"3", 2, 0},
        {"C", 3, 0, 1, 2, true},
        {"4", 0, 1},
        {"5", 1, 1},
        {"6", 2, 1},
        {"7", 0, 2},
        {"8", 1, 2},
        {"9", 2, 2},
        {"Done", 3, 2, 1, 2, true},
        {"0", 0, 3, 2, 1},
        {".", 2, 3},
    };
    // Any mode other than 0 gets the four-column layout.
    return mode == 0 ? threeColumns : fourColumns;
}

} // namespace

std::shared_ptr<NumpadView> NumpadView::create(int mode, int width, int height, int topMargin,
                                               int bottomMargin) {
    auto view = std::make_shared<NumpadView>();
    view->initWithModeWidthHeightTopMarginBottomMargin(mode, width, height, topMargin, bottomMargin);
    return view;
}

std::shared_ptr<NumpadView> NumpadView::create(int mode, const Rect& rect, int topMargin, int bottomMargin) {
    auto view = std::make_shared<NumpadView>();
    view->initWithModeRectTopMarginBottomMargin(mode, rect, topMargin, bottomMargin);
    return view;
}

void NumpadView::initWithModeWidthHeightTopMarginBottomMargin(int mode, int width, int height, int topMargin,
                                                              int bottomMargin) {
    initWithModeRectTopMarginBottomMargin(mode, Rect(0, 0, width, height), topMargin, bottomMargin);
}

void NumpadView::initWithModeRectTopMarginBottomMargin(int mode, const Rect& rect, int topMargin,
                                                       int bottomMargin) {
    BaseView::initWithFrame(rect);
    setBackgroundColor(graphics::Color::clear());
    // The pad starts hidden, and show() is the only method shown that reveals it.
    setHidden(true);
    mNumpadMode = mode;
    // The client frame is the full width between the top and bottom margins; keys and the dark
    // panel lie inside it.
    mClientFrame = Rect(0, topMargin, rect.width(), rect.height() - topMargin - bottomMargin);
    mTransitionDirection = 0;
    // The sound setting is read once here; later changes to it do not reach an existing pad.
    mSoundEnable = interfaceSoundsWanted();
    mAnimating = false;
    initSubviews();
}

void NumpadView::initSubviews() {
    const graphics::Image key = CS_Extensions::loadImageWithName("button_keyboard_ninepatch.png");
    // Each cell takes the key image's size less two, the one-pixel marker border on each side of a
    // nine-patch, truncated to whole points.
    const double w = std::trunc(key.size().width - 2), k = std::trunc(key.size().height - 2);
    const bool threeColumns = mNumpadMode == 0;
    const int rows = threeColumns ? 5 : 4, columns = threeColumns ? 3 : 4;
    // The rows have rows + 1 equal vertical gaps. For example, a client height of 300, k 40 and 5
    // rows give trunc(100 / 6) = 16.
    const double g = std::trunc((mClientFrame.height() - rows * k) / (rows + 1));
    // In four-column mode the horizontal gap reuses the vertical one rather than being derived
    // from the width.
    const double h = threeColumns ? std::trunc((mClientFrame.width() - columns * w) / (columns + 1)) : g;
    const double y0 = std::trunc(mClientFrame.y() + g);
    // This centres the key block across the width. For example, width 320, w 80 and 3 columns give
    // h = trunc(80 / 4) = 20 and x0 = (320 − 280) / 2 = 20.
    const double x0 = std::trunc((mClientFrame.width() - (columns * w + (columns - 1) * h)) / 2);

    const graphics::Font font("EurostileLT", dimensInt("NUMPAD_VIEW_FONT_SIZE"));
    // One rendering of the key per size, shared by the keys of that size.
    std::map<std::pair<double, double>, std::pair<graphics::Image, graphics::Image>> backgrounds;
    std::weak_ptr<NumpadView> weak = std::static_pointer_cast<NumpadView>(shared_from_this());
    for (const Key& spec : keysForMode(mNumpadMode)) {
        // A spanning key also covers the gaps it crosses. For example, "0" in mode 0 is 2 × 80 +
        // 20 = 180 wide.
        const Size size{spec.across * w + (spec.across - 1) * h, spec.down * k + (spec.down - 1) * g};
        auto& pair = backgrounds[{size.width, size.height}];
        // When the key image fails to load, both backgrounds stay empty and the keys show only
        // their titles.
        if (!pair.first && key) {
            pair.first = CS_Extensions::createBitmapFrom9PatchBitmap(key, size);
            // The highlighted background is the same rendering at 0.4 alpha.
            pair.second = CS_Extensions::imageByApplyingAlpha(pair.first, 0.4);
        }
        auto button = ui::View::create<ui::Button>(
            {x0 + spec.column * (w + h), y0 + spec.row * (k + g), size.width, size.height});
        button->setBackgroundImage(pair.first, ui::ControlStateNormal);
        button->setBackgroundImage(pair.second, ui::ControlStateHighlighted);
        // "C" and "Done" show localized titles, and those localized strings are what the delegate
        // receives.
        const std::string title = spec.localized ? foundation::localizedString(spec.title) : spec.title;
        button->setTitle(title, ui::ControlStateNormal);
        button->setTitle(title, ui::ControlStateHighlighted);
        button->titleLabel()->setFont(font);
        button->setTitleColor(graphics::Color::white(0.75), ui::ControlStateNormal);
        button->setTitleColor(graphics::Color::white(0.3), ui::ControlStateHighlighted);
        // Rows stay below 10, so the tag is unique per key; for example, "Done" in mode 0 is 10 ×
        // 2 + 2 = 22.
        button->setTag(10 * spec.column + spec.row);
        // The key fires on touch down, and the weak capture keeps the buttons from holding the pad
        // alive.
        button->addTarget(ui::ControlEventTouchDown, [weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->onButton(sender);
        });
        addSubview(button);
    }
}

void NumpadView::onButton(ui::Control& key) {
    if (mSoundEnable)
        playBeepSound(1);
    auto* button = dynamic_cast<ui::Button*>(&key);
    if (auto delegate = mDelegate.lock(); delegate && button)
        delegate->numpadKeycode(*this, button->titleForState(ui::ControlStateNormal));
}

void NumpadView::touchBegan(const ui::Touch& touch) {
    // Keys take their own touches; what reaches here fell between the keys or on a margin.
    if (mClientFrame.contains(touch.locationInView(this)))
        return;
    if (auto delegate = mDelegate.lock())
        delegate->numpadKeycode(*this, foundation::localizedString("Done"));
}

void NumpadView::drawRect(graphics::Context& context, const Rect&) {
    context.setFillColor(graphics::Color::black(0.78));
    context.fillRect(mClientFrame);
}

bool NumpadView::show() {
    if (mAnimating || !isHidden())
        return false;
    mAnimating = true;
    if (mSoundEnable)
        playNumpadSound();
    const Rect frame = this->frame();
    auto parent = superview();
    // Direction 1 starts the pad just off the left edge; any other value starts it at the parent's
    // bottom edge, or at its own y when it has no parent.
    if (mTransitionDirection == 1)
        setFrame({{-frame.width(), frame.y()}, frame.size});
    else
        setFrame({{frame.x(), parent ? parent->bounds().height() : frame.y()}, frame.size});
    if (parent)
        parent->bringSubviewToFront(this);
    setHidden(false);
    // Sliding by its own width or height brings the pad to x = 0, or up until its bottom meets the
    // parent's bottom.
    slide("show", 0.3, mTransitionDirection == 1 ? Point{frame.width(), 0} : Point{0, -frame.height()});
    return true;
}

bool NumpadView::hide() {
    if (mAnimating || isHidden())
        return false;
    mAnimating = true;
    if (mSoundEnable)
        playNumpadSound();
    const Size size = bounds().size;
    // Hiding slides the pad the opposite way, a little slower than showing; it stays visible until
    // the slide ends.
    slide("hide", 0.45, mTransitionDirection == 1 ? Point{-size.width, 0} : Point{0, size.height});
    return true;
}

void NumpadView::slide(const std::string& name, double duration, Point by) {
    // The handler holds the keypad until the slide has ended.
    auto self = std::static_pointer_cast<NumpadView>(shared_from_this());
    ui::Animation::begin(name);
    ui::Animation::setDuration(duration);
    // Starting from the current state lets a slide continue from wherever the pad is on screen.
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDidStopHandler(
        [self](const std::string& stopped, bool finished) { self->animationStopped(stopped, finished); });
    setCenter({center().x + by.x, center().y + by.y});
    ui::Animation::commit();
}

void NumpadView::animationStopped(const std::string& name, bool) {
    // The busy flag is cleared whether or not the slide finished.
    mAnimating = false;
    // Only a hide ends by hiding the view and telling the delegate.
    if (name != "hide")
        return;
    setHidden(true);
    if (auto delegate = mDelegate.lock())
        delegate->numpadDidClosed();
}
