#pragma once
// The full-screen notice that this application will no longer be maintained, recommending its
// successor, with a button to the successor's store page and one that closes the notice. The shell
// shows it on every fourth call of MetrovaAppDelegate::initObituaryAlertView, counted across
// launches in the user defaults.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui

class DotHoleScreenView;

// The user-defaults key of the run counter.
inline constexpr const char* kGeneralRunCountToShowObituaryAlert = "kGeneralRunCountToShowObituaryAlert";

class ObituaryAlertView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& rect) override;
    void initSubviews();

    void onGet();
    void onClose();
    void productViewControllerDidFinish();

    // Whether the notice shows for a stored run count: on the first call and on every fourth after.
    static bool showsForRunCount(int count);
    // The successor's page in the desktop's software centre.
    static std::string successorStoreLink();
    static const char* noticeText();

    const std::shared_ptr<DotHoleScreenView>& ledScreen() const { return mLedScreen; }
    const std::shared_ptr<ui::Label>& noticeLabel() const { return mNoticeLabel; }
    const std::shared_ptr<ui::Button>& getButton() const { return mGetButton; }
    const std::shared_ptr<ui::Button>& closeButton() const { return mCloseButton; }

private:
    std::shared_ptr<DotHoleScreenView> mLedScreen;
    std::shared_ptr<ui::Label> mNoticeLabel;
    std::shared_ptr<ui::Button> mGetButton;
    std::shared_ptr<ui::Button> mCloseButton;
};
