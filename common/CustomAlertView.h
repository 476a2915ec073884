#pragma once
// The drawn message box: a controller whose view dims the whole window and shows a UIBorderView frame
// with a centred message over a column of image buttons. It pops in on show, fades out when a button
// is pressed and then tells its delegate which button it was (tags 1000 + index). A shown box is kept
// alive until it has faded out (or every shared instance is released). Callers localise the texts.

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Control;
class Label;
class View;
} // namespace ui

class CustomAlertView;
class UIBorderView;

class CustomAlertViewDelegate {
public:
    virtual ~CustomAlertViewDelegate() = default;
    // buttonIndex counts from 0 in the order of the titles.
    virtual void alertView(CustomAlertView& alert, int buttonIndex) = 0;
};

// Buttons carry the tags kAlertButtonTagBase + index.
inline constexpr int kAlertButtonTagBase = 1000;

class CustomAlertView : public ui::ViewController {
public:
    // host: the view the box covers; by default the view of the main window's root controller.
    static std::shared_ptr<CustomAlertView> create(const std::string& message,
                                                   const std::vector<std::string>& buttonTitles,
                                                   const std::shared_ptr<ui::View>& host = nullptr);

    // Builds the box, hidden.
    void initWithMessage(const std::string& message, const std::vector<std::string>& buttonTitles,
                         const std::shared_ptr<ui::View>& host = nullptr);
    void initSubviews(const std::vector<std::string>& buttonTitles);
    void layoutSubviews();

    void show();
    // The buttons' action. Only the first press counts: the box is already on its way out after it.
    void dismiss(ui::Control& button);
    void animationStopped(const std::string& animationId, bool finished);
    void alertDidFadeOut();
    // The end of the pop-in; nothing to do.
    void animationDidStop(bool finished);

    std::shared_ptr<CustomAlertViewDelegate> delegate() const { return mDelegate.lock(); }
    // Set it before show.
    void setDelegate(const std::weak_ptr<CustomAlertViewDelegate>& delegate) { mDelegate = delegate; }

    const std::shared_ptr<UIBorderView>& alertFrame() const { return mAlertView; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return mMessageLabel; }
    int clickedIndex() const { return mClickedIndex; }
    bool isDismissing() const { return mDismissing; }

private:
    std::shared_ptr<UIBorderView> mAlertView;
    std::shared_ptr<ui::Label> mMessageLabel;
    int mClickedIndex = -1;
    std::weak_ptr<CustomAlertViewDelegate> mDelegate;
    std::weak_ptr<ui::View> mHost;
    bool mDismissing = false;
    bool mFadedOut = false;
};
