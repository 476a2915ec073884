/*
 * Builds and runs a modal alert view. create stores the button titles, with the cancel title
 * first, and makes the two labels and one button per title; each button reports its tap by index
 * through pressButtonAtIndex. show covers the host, and layoutSubviews sizes and centres the box
 * and places the buttons. drawRect paints the box and the hairlines. A press takes the dialog off
 * screen first, then posts the delegate call to the main run loop, which holds a strong reference
 * until the call has run.
 */
#include "platform/ui/AlertDialog.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Color;
using graphics::Rect;

namespace {
constexpr double kBoxWidth = 270;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
const Color kButtonColour = Color::rgb255(0, 122, 255);
} // namespace

std::shared_ptr<AlertDialog> AlertDialog::create(const std::string& title, const std::string& message,
                                                 std::weak_ptr<AlertDialogDelegate> delegate,
                                                 const std::string& cancelTitle,
                                                 const std::vector<std::string>& otherTitles) {
    auto alert = View::create<AlertDialog>();
    alert->mTitle = title;
    alert->mMessage = message;
    alert->mDelegate = std::move(delegate);
    // Index 0 belongs to the cancel button only when cancelTitle is non-empty; otherwise the other
    // titles start at 0.
    alert->mHasCancel = !cancelTitle.empty();
    if (alert->mHasCancel)
        alert->mTitles.push_back(cancelTitle);
    alert->mTitles.insert(alert->mTitles.end(), otherTitles.begin(), otherTitles.end());
    alert->setBackgroundColor(Color::black(0.4));
    alert->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);

    auto label = [&](const std::string& text, const graphics::Font& font) {
        auto l = View::create<Label>();
        l->setText(text);
        l->setFont(font);
        l->setTextColor(Color::black());
        l->setBackgroundColor(std::nullopt);
        l->setTextAlignment(graphics::TextAlignment::Center);
        l->setNumberOfLines(0);
        alert->addSubview(l);
        return l;
    };
    alert->mTitleLabel = label(title, graphics::Font::boldSystemFont(17));
    alert->mMessageLabel = label(message, graphics::Font::systemFont(13));
    // Handlers capture a weak pointer: a strong one would let the dialog keep itself alive through
    // its own buttons.
    std::weak_ptr<AlertDialog> weak = alert;
    for (std::size_t i = 0; i < alert->mTitles.size(); ++i) {
        auto button = View::create<Button>();
        button->setTitle(alert->mTitles[i]);
        button->setTitleColor(kButtonColour);
        button->setTitleColor(Color::gray(0.6), ControlStateHighlighted);
        // Only the cancel button gets the bold font.
        button->titleLabel()->setFont(i == 0 && alert->mHasCancel ? graphics::Font::boldSystemFont(17)
                                                                  : graphics::Font::systemFont(17));
        // i is captured by value; with cancel "Cancel" and others {"OK"}, a tap on OK calls
        // pressButtonAtIndex(1).
        button->addTarget(ControlEventTouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock())
                self->pressButtonAtIndex(static_cast<int>(i));
        });
        alert->addSubview(button);
        alert->mButtons.push_back(button);
    }
    return alert;
}

std::string AlertDialog::buttonTitleAtIndex(int index) const {
    // An index out of range gives an empty string.
    return index >= 0 && index < numberOfButtons() ? mTitles[static_cast<std::size_t>(index)] : std::string();
}

void AlertDialog::show(const std::shared_ptr<View>& host) {
    if (!host)
        return;
    // Layout is deferred to layoutSubviews, which reads these bounds.
    setFrame(host->bounds());
    host->addSubview(shared_from_this());
    setNeedsLayout();
}

void AlertDialog::pressButtonAtIndex(int index) {
    // mPressed makes only the first press count, and it also ignores presses after dismiss.
    if (mPressed || index < 0 || index >= numberOfButtons())
        return;
    mPressed = true;
    // The dialog lives until its delegate has heard, which happens after the box has gone.
    auto self = std::static_pointer_cast<AlertDialog>(shared_from_this());
    removeFromSuperview();
    foundation::RunLoop::main().post([self, index] {
        if (auto delegate = self->mDelegate.lock())
            delegate->alertView(*self, index);
    });
}

void AlertDialog::dismiss() {
    // Setting mPressed makes isVisible false and makes later presses do nothing; the delegate is
    // not called.
    mPressed = true;
    removeFromSuperview();
}

std::vector<std::shared_ptr<AlertDialog>> AlertDialog::shownOn(const std::shared_ptr<View>& host) {
    std::vector<std::shared_ptr<AlertDialog>> found;
    if (!host)
        return found;
    const auto& subviews = host->subviews();
    // Walks the subviews from last to first, giving the front-first order.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto alert = std::dynamic_pointer_cast<AlertDialog>(*it); alert && alert->isVisible())
            found.push_back(alert);
    return found;
}

void AlertDialog::layoutSubviews() {
    const Rect b = bounds();
    // Width is capped at 270 and keeps 16 padding on each side of the host; a 240-wide host gives
    // w = 208 and inner = 176.
    const double w = std::min(kBoxWidth, b.width() - 2 * kPadding);
    const double inner = w - 2 * kPadding;
    const double th = mTitle.empty() ? 0 : mTitleLabel->sizeThatFits({inner, 1e6}).height;
    const double mh = mMessage.empty() ? 0 : mMessageLabel->sizeThatFits({inner, 1e6}).height;
    // Up to two buttons share one 44-high row; three or more stack, e.g. 3 buttons take 132.
    const bool row = mButtons.size() <= 2;
    const double buttonsHeight = mButtons.empty() ? 0 : (row ? 1 : mButtons.size()) * kButtonHeight;
    // Title and message share a 4-point gap only when both have height; th 20 and mh 32 give 32 +
    // 20 + 4 + 32 = 88, so two buttons make h 132.
    const double textHeight = 2 * kPadding + th + (th > 0 && mh > 0 ? 4 : 0) + mh;
    const double h = textHeight + buttonsHeight;
    // The box is centred in the host and rounded to whole points.
    mBox = Rect(std::round((b.width() - w) / 2), std::round((b.height() - h) / 2), w, h);
    mTitleLabel->setFrame(Rect(mBox.x() + kPadding, mBox.y() + kPadding, inner, th));
    mMessageLabel->setFrame(Rect(mBox.x() + kPadding, mBox.y() + kPadding + th + (th > 0 ? 4 : 0), inner, mh));
    // Cancel sits at the left of a row and at the bottom of a column, as system alerts put it.
    for (std::size_t i = 0; i < mButtons.size(); ++i) {
        Rect frame;
        if (row) {
            // Row buttons split the width evenly: w 270 with two buttons gives 135 each.
            const double bw = w / static_cast<double>(mButtons.size());
            frame = Rect(mBox.x() + bw * static_cast<double>(i), mBox.y() + textHeight, bw, kButtonHeight);
        } else {
            // With a cancel button and 3 buttons, cancel takes slot 2 and buttons 1 and 2 move up
            // to slots 0 and 1.
            std::size_t slot = mHasCancel ? (i == 0 ? mButtons.size() - 1 : i - 1) : i;
            frame = Rect(mBox.x(), mBox.y() + textHeight + kButtonHeight * static_cast<double>(slot), w, kButtonHeight);
        }
        mButtons[i]->setFrame(frame);
    }
}

void AlertDialog::drawRect(graphics::Context& c, const Rect&) {
    c.setFillColor(Color::white(0.97));
    c.beginPath();
    c.addRoundedRect(mBox, 12);
    c.fillPath();
    // Hairlines above and between the buttons.
    c.setFillColor(Color::gray(0.8));
    for (const auto& button : mButtons) {
        const Rect f = button->frame();
        c.fillRect(Rect(f.x(), f.y(), f.width(), 0.5));
        // Only buttons that do not start at the box's left edge get a vertical divider, so column
        // buttons get none.
        if (f.x() > mBox.x())
            c.fillRect(Rect(f.x(), f.y(), 0.5, f.height()));
    }
}

} // namespace ui
