/*
 * Shows a modal busy box centred over a host view, and finds or removes such boxes later. showOn
 * builds the overlay at the host's bounds and attaches it; overlayOn and hideAllOn search the
 * host's subviews for it. layoutSubviews works out the box, stores it in mBox and places the label
 * and any custom view inside it. drawRect fills that box and, in indeterminate mode, draws a
 * spinner in the slot that layout left above the label. hide marks the overlay as hiding before it
 * leaves.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Color;
using graphics::Rect;
using graphics::Size;

namespace {
constexpr double kBoxMargin = 20;
constexpr double kSpinnerSize = 37;
constexpr double kGap = 8;
constexpr double kMinBoxSide = 120;
} // namespace

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOn(const std::shared_ptr<View>& host, bool animated) {
    // Without a host the overlay gets an empty frame and is returned unattached.
    auto overlay = View::create<ProgressOverlay>(host ? host->bounds() : Rect());
    if (!host)
        return overlay;
    host->addSubview(overlay);
    if (animated) {
        // Alpha is zeroed only after attaching, then animated to 1 over kFadeDuration.
        overlay->setAlpha(0);
        Animation::animate(kFadeDuration, [&] { overlay->setAlpha(1); });
    }
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::overlayOn(const std::shared_ptr<View>& host) {
    if (!host)
        return nullptr;
    const auto& subviews = host->subviews();
    // Walking from the back reaches the last-added, topmost overlay first; overlays already hiding
    // are passed over.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(*it); overlay && !overlay->isHiding())
            return overlay;
    return nullptr;
}

bool ProgressOverlay::hideAllOn(const std::shared_ptr<View>& host, bool animated) {
    bool any = false;
    // The loop ends only because hide sets mHiding at once, so overlayOn skips that overlay next
    // round even while an animated fade keeps it a subview.
    while (auto overlay = overlayOn(host)) {
        overlay->hide(animated);
        any = true;
    }
    return any;
}

void ProgressOverlay::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    // Flexible width and height keep the overlay covering its host when the host resizes.
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    mLabel = View::create<Label>();
    mLabel->setFont(graphics::Font::boldSystemFont(16));
    mLabel->setTextColor(Color::white());
    mLabel->setTextAlignment(graphics::TextAlignment::Center);
    mLabel->setBackgroundColor(std::nullopt);
    addSubview(mLabel);
    setNeedsLayout();
}

const std::string& ProgressOverlay::labelText() const { return mLabel->text(); }

void ProgressOverlay::setLabelText(const std::string& text) {
    mLabel->setText(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::setMode(Mode mode) {
    mMode = mode;
    // The custom view shows only in CustomView mode but stays a subview either way.
    if (mCustomView)
        mCustomView->setHidden(mode != Mode::CustomView);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::setCustomView(const std::shared_ptr<View>& view) {
    // The previous custom view is detached so that only the current one sits in the overlay.
    if (mCustomView)
        mCustomView->removeFromSuperview();
    mCustomView = view;
    if (view) {
        view->setHidden(mMode != Mode::CustomView);
        addSubview(view);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::hide(bool animated) {
    if (mHiding)
        return;
    mHiding = true;
    auto self = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    if (!animated) {
        removeFromSuperview();
        return;
    }
    // The completion keeps the overlay alive until it has faded and left its host.
    Animation::animate(
        kFadeDuration, [&] { setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void ProgressOverlay::layoutSubviews() {
    const Rect b = bounds();
    // Text is measured to the bounds' width less four margins (80 points) with no height limit; an
    // empty label adds no height.
    const Size text = mLabel->text().empty() ? Size{0, 0} : mLabel->sizeThatFits({b.width() - 4 * kBoxMargin, 1e6});
    Size top{kSpinnerSize, kSpinnerSize};
    if (mMode == Mode::CustomView)
        top = mCustomView ? mCustomView->bounds().size : Size{0, 0};
    // The gap is used only when both a top item and text are present.
    const double gap = (top.height > 0 && text.height > 0) ? kGap : 0;
    double w = std::max(top.width, text.width) + 2 * kBoxMargin;
    double h = top.height + gap + text.height + 2 * kBoxMargin;
    // An indeterminate box is square, as a spinner's box usually is; a notice fits its text.
    if (mMode == Mode::Indeterminate) {
        // Example: indeterminate with no text gives 37 + 40 = 77 each way, raised to the 120
        // minimum, so the box is 120 x 120.
        w = std::max({w, h, kMinBoxSide});
        h = std::max(h, w);
    }
    // Only the width is clamped to the bounds, so a short host can get a box taller than itself.
    w = std::min(w, b.width());
    mBox = Rect(std::round((b.width() - w) / 2), std::round((b.height() - h) / 2), w, h);
    // Content is centred vertically in the box; in the 120-point example the spinner's top sits
    // 41.5 points below the box's top.
    const double contentTop = mBox.y() + (h - (top.height + gap + text.height)) / 2;
    if (mMode == Mode::CustomView && mCustomView)
        mCustomView->setFrame(Rect(mBox.midX() - top.width / 2, contentTop, top.width, top.height));
    mLabel->setFrame(Rect(mBox.midX() - text.width / 2, contentTop + top.height + gap, text.width, text.height));
}

void ProgressOverlay::drawRect(graphics::Context& c, const Rect&) {
    c.setFillColor(Color::black(0.8));
    c.beginPath();
    c.addRoundedRect(mBox, 10);
    c.fillPath();
    if (mMode != Mode::Indeterminate)
        return;
    // A still spinner: twelve spokes fading round the circle.
    const double cx = mBox.midX();
    // This repeats layout's contentTop using the label's laid-out height, then adds half the
    // spinner, so the spinner lands in the slot layout left.
    const double cy = mBox.y() + (mBox.height() - (kSpinnerSize + (mLabel->text().empty() ? 0 : kGap) +
                                                   mLabel->frame().height())) /
                                     2 + kSpinnerSize / 2;
    c.setLineWidth(3.5);
    c.setLineCap(graphics::LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        // Spokes sit 30 degrees apart, each running from radius 9 to 17; opacity climbs from 0.25
        // at the top spoke to 1 at the twelfth.
        const double a = i * M_PI / 6;
        c.setStrokeColor(Color::white(0.25 + 0.75 * i / 11.0));
        c.beginPath();
        c.moveTo({cx + 9 * std::sin(a), cy - 9 * std::cos(a)});
        c.lineTo({cx + 17 * std::sin(a), cy - 17 * std::cos(a)});
        c.strokePath();
    }
}

} // namespace ui
