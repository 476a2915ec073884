#pragma once
// What the setlist's two panels (LoadView, SaveView) share: a framed panel over the layout view whose
// arrow points at its button, a column of buttons under its content, and the delegate told once when
// the panel is done, with whether a record was loaded.

#include <memory>
#include <string>
#include <vector>

#include "common/BaseActionView.h"

namespace ui {
class Button;
class Control;
} // namespace ui
class SetlistPanel;

class SetlistPanelDelegate {
public:
    virtual ~SetlistPanelDelegate() = default;
    virtual void setlistPanelDidChangedValue(SetlistPanel& panel, bool changed) = 0;
};

class SetlistPanel : public BaseActionView {
public:
    void setDelegate(std::weak_ptr<SetlistPanelDelegate> delegate) { mDelegate = std::move(delegate); }
    void touchBegan(const ui::Touch& touch) override;
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return mButtons; }

protected:
    // Buttons stacked from top, tagged 1 upward, each calling onClick with its tag.
    void addButtons(const std::vector<std::string>& titles, double top);
    virtual void onClick(int tag) = 0;
    // Tells the delegate once.
    void finish(bool changed);
    static void click();
    double contentWidth() const;
    double cornerCap() const;

    std::vector<std::shared_ptr<ui::Button>> mButtons;

private:
    std::weak_ptr<SetlistPanelDelegate> mDelegate;
    bool mFinished = false;
};
