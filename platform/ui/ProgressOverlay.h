#pragma once
// A modal progress overlay: a rounded dark box with a spinner and a label in the middle of the view
// it covers, swallowing every touch to that view while it is up. In its custom-view mode the box
// shows a view of the caller's in place of the spinner (an empty one leaves the label alone, for a
// short notice). It fades in and out; hidden, it takes itself off its host.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class Label;

class ProgressOverlay : public View {
public:
    enum class Mode { Indeterminate, CustomView };

    // A new overlay over the whole of host, shown (faded in when animated).
    static std::shared_ptr<ProgressOverlay> showOn(const std::shared_ptr<View>& host, bool animated);
    // Hides every overlay that host carries; true when there was one.
    static bool hideAllOn(const std::shared_ptr<View>& host, bool animated);
    // The overlay host carries, the topmost when there are several.
    static std::shared_ptr<ProgressOverlay> overlayOn(const std::shared_ptr<View>& host);

    void initWithFrame(const graphics::Rect& frame) override;

    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    Mode mode() const { return mMode; }
    void setMode(Mode mode);
    const std::shared_ptr<View>& customView() const { return mCustomView; }
    void setCustomView(const std::shared_ptr<View>& view);

    // Fades out (when animated) and leaves the host at the end; a second call does nothing.
    void hide(bool animated);
    bool isHiding() const { return mHiding; }
    const std::shared_ptr<Label>& label() const { return mLabel; }
    // The box in the middle that holds the spinner (or custom view) and the label.
    graphics::Rect boxFrame() const { return mBox; }

    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // Touches stop here: the overlay is modal.
    void touchBegan(const Touch&) override {}
    void touchMoved(const Touch&) override {}
    void touchEnded(const Touch&) override {}
    void touchCancelled(const Touch&) override {}

    static constexpr double kFadeDuration = 0.3;

private:
    Mode mMode = Mode::Indeterminate;
    std::shared_ptr<Label> mLabel;
    std::shared_ptr<View> mCustomView;
    graphics::Rect mBox;
    bool mHiding = false;
};

} // namespace ui
