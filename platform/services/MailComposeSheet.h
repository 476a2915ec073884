#pragma once
// The drawn mail sheet: a bar with Cancel and Send over the message's recipients, subject,
// attachments and body. Presented modally by the tool that offers mail; Cancel and Send finish the
// composer, whose finish handler then dismisses the sheet.

#include <memory>

#include "platform/ui/ViewController.h"

namespace ui {
class Button;
class Control;
} // namespace ui

namespace services {

class MailComposer;

class MailComposeSheet : public ui::ViewController {
public:
    static std::shared_ptr<MailComposeSheet> create(std::shared_ptr<MailComposer> composer);

    const std::shared_ptr<MailComposer>& composer() const { return mComposer; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return mCancelButton; }
    const std::shared_ptr<ui::Button>& sendButton() const { return mSendButton; }

    void loadView() override;

private:
    void onCancel(ui::Control& sender);
    void onSend(ui::Control& sender);
    void disableButtons();

    std::shared_ptr<MailComposer> mComposer;
    std::shared_ptr<ui::Button> mCancelButton;
    std::shared_ptr<ui::Button> mSendButton;
};

// Offers the composer's message: to the desktop's mail program where there is one, otherwise (and
// when that program does not take it) in the drawn sheet, presented by the presenter.
void presentMailComposer(ui::ViewController& presenter, const std::shared_ptr<MailComposer>& composer,
                         bool animated);

} // namespace services
