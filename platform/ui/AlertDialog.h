#pragma once
// The system's own alert: a title, a message and a row (or, past two, a column) of text buttons in a
// white rounded box over a dimmed host. Buttons count from 0: the cancel button first when there is
// one, then the others in order. The pressed button reaches the delegate after the box has gone; the
// dialog keeps itself alive while it is shown. Callers tell their alerts apart by tag.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertDialog;
class Button;
class Label;

class AlertDialogDelegate {
public:
    virtual ~AlertDialogDelegate() = default;
    virtual void alertView(AlertDialog& alert, int buttonIndex) { (void)alert, (void)buttonIndex; }
};

class AlertDialog : public View {
public:
    // cancelTitle may be empty (no cancel button).
    static std::shared_ptr<AlertDialog> create(const std::string& title, const std::string& message,
                                               std::weak_ptr<AlertDialogDelegate> delegate,
                                               const std::string& cancelTitle,
                                               const std::vector<std::string>& otherTitles);

    // Covers host (its whole bounds) until a button is pressed.
    void show(const std::shared_ptr<View>& host);
    // As if the button had been pressed; only the first press counts.
    void pressButtonAtIndex(int index);
    // Takes the dialog away without telling the delegate.
    void dismiss();

    const std::string& title() const { return mTitle; }
    const std::string& message() const { return mMessage; }
    int numberOfButtons() const { return static_cast<int>(mTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return mHasCancel ? 0 : -1; }
    bool isVisible() const { return static_cast<bool>(superview()) && !mPressed; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return mButtons; }
    graphics::Rect boxFrame() const { return mBox; }

    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchBegan(const Touch&) override {}
    void touchEnded(const Touch&) override {}

    // The dialogs on screen under host, front first (for tests and scripts).
    static std::vector<std::shared_ptr<AlertDialog>> shownOn(const std::shared_ptr<View>& host);

private:
    std::string mTitle;
    std::string mMessage;
    std::vector<std::string> mTitles;
    bool mHasCancel = false;
    bool mPressed = false;
    std::weak_ptr<AlertDialogDelegate> mDelegate;
    std::shared_ptr<Label> mTitleLabel;
    std::shared_ptr<Label> mMessageLabel;
    std::vector<std::shared_ptr<Button>> mButtons;
    graphics::Rect mBox;
};

} // namespace ui
