#pragma once
// The drawn mail sheet: a bar with Cancel and Send over the message's recipients, subject,
// attachments and body. Presented modally by the tool that offers mail; Cancel and Send finish the
// composer, whose finish handler then dismisses the sheet. The recipients, the subject and the body
// can be edited; Send sends what they hold then (recipients apart at commas or semicolons).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {
class Button;
class Control;
class TextField;
class TextView;
} // namespace ui

namespace services {

class MailComposer;

class MailComposeSheet : public ui::ViewController {
public:
    static std::shared_ptr<MailComposeSheet> create(std::shared_ptr<MailComposer> composer);

    const std::shared_ptr<MailComposer>& composer() const { return mComposer; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return mCancelButton; }
    const std::shared_ptr<ui::Button>& sendButton() const { return mSendButton; }
    const std::shared_ptr<ui::TextField>& toField() const { return mToField; }
    const std::shared_ptr<ui::TextField>& subjectField() const { return mSubjectField; }
    const std::shared_ptr<ui::TextView>& bodyView() const { return mBodyView; }

    // The recipients in a line as typed: apart at commas and semicolons, without blanks around them,
    // empty ones left out.
    static std::vector<std::string> splitRecipients(const std::string& line);

    void loadView() override;

private:
    void onCancel(ui::Control& sender);
    void onSend(ui::Control& sender);
    void disableButtons();

    std::shared_ptr<MailComposer> mComposer;
    std::shared_ptr<ui::Button> mCancelButton;
    std::shared_ptr<ui::Button> mSendButton;
    std::shared_ptr<ui::TextField> mToField;
    std::shared_ptr<ui::TextField> mSubjectField;
    std::shared_ptr<ui::TextView> mBodyView;
};

// Offers the composer's message: to the desktop's mail program where there is one, otherwise (and
// when that program does not take it) in the drawn sheet, presented by the presenter.
void presentMailComposer(ui::ViewController& presenter, const std::shared_ptr<MailComposer>& composer,
                         bool animated);

} // namespace services
