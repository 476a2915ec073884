#pragma once
// The bottom sheet from which the camera mode shares a photo: two horizontally scrolling rows of
// targets over a full-width Cancel button, on a transparent cover. It knows nothing of sharing: a
// chosen target is posted by its caption, and when the sheet has slid away it says so, for its owner
// to remove it. The sheet takes the first choice or close only; what follows it is ignored, so the
// owner hears of one choice and one close at most.

#include "platform/ui/View.h"
#include "common/NotificationNames.h"

#include <memory>
#include <string>

namespace ui {
class Control;
class GestureRecognizer;
class ScrollView;
} // namespace ui


class SocialShareView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews();
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    void onTap(ui::GestureRecognizer& recognizer);
    void onClick(ui::Control& sender);
    void onClick2(ui::Control& sender);
    void close();
    void transitionDidStop(const std::string& animationID, bool finished);

    const std::shared_ptr<ui::ScrollView>& lowerRow() const { return scrollView; }
    const std::shared_ptr<ui::ScrollView>& upperRow() const { return scrollView2; }
    bool isClosing() const { return mClosing; }

private:
    // Builds one row of targets in a scroll view and returns its height.
    double buildRow(const std::shared_ptr<ui::ScrollView>& row, const char* const (*targets)[2], int count,
                    int maxLines, void (SocialShareView::*action)(ui::Control&));
    void choose(ui::Control& sender, const std::shared_ptr<ui::ScrollView>& row);

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::ScrollView> scrollView2;
    bool mClosing = false;
};
