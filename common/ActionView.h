#pragma once
// The anchored menu: a column of titled buttons in a BaseActionView. The chosen index goes to the
// delegate; a touch on the dimmed area around the frame reports the last index (the "Close" entry of
// the standard list). The delegate removes the panel.

#include "common/BaseActionView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Control;
}

class ActionView;

class ActionViewDelegate {
public:
    virtual ~ActionViewDelegate() = default;
    // actionId: the chosen entry's index, counting from 0.
    virtual void actionView(ActionView& view, int actionId) = 0;
};

class ActionView : public BaseActionView {
public:
    static std::shared_ptr<ActionView> create(const graphics::Rect& frame, int leftMargin, int rightMargin,
                                              graphics::Point anchorPoint, std::vector<std::string> titles);

    using BaseActionView::initWithFrame;
    void initWithFrame(const graphics::Rect& frame, int leftMargin, int rightMargin,
                       graphics::Point anchorPoint, std::vector<std::string> titles);

    void initSubviewsOfBorderView() override;
    void onClick(ui::Control& button);
    void touchBegan(const ui::Touch& touch) override;

    // "Export Data via Email", "Clear Graph", "Close", localised.
    static std::vector<std::string> getStandardActionTitles();

    std::shared_ptr<ActionViewDelegate> delegate() const { return mDelegate.lock(); }
    void setDelegate(const std::weak_ptr<ActionViewDelegate>& delegate) { mDelegate = delegate; }

    const std::vector<std::string>& titleList() const { return mTitleList; }

private:
    void report(int actionId);

    std::vector<std::string> mTitleList;
    std::weak_ptr<ActionViewDelegate> mDelegate;
};
