/*
 * Builds and runs the drawn mail sheet. loadView reads the composer's message into a SheetView: a
 * bar with a title and two buttons, a To and a Subject field, one label row per attachment, and a
 * text view for the body, which SheetView lays out top to bottom. Send copies what the fields hold
 * back into the composer and sends it, and Cancel cancels it; both disable the two buttons first.
 * presentMailComposer chooses between the desktop's mail program and this sheet, and falls back to
 * the sheet when the program does not take the message.
 */
#include "platform/services/MailComposeSheet.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Localization.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace services {

namespace {

using graphics::Color;
using graphics::Font;
using graphics::Rect;

// The bar's height; the first row starts right under it.
constexpr double kBarHeight = 44;
constexpr double kRowHeight = 36;
constexpr double kMargin = 12;
constexpr double kBarButtonWidth = 80;
// Captions share one fixed column, so every value starts at the same x, kMargin + kCaptionWidth.
constexpr double kCaptionWidth = 72;
constexpr double kFontSize = 15;

const Color kSheetColor = Color::white();
const Color kBarColor = Color::gray(0.96);
const Color kRuleColor = Color::gray(0.8);
const Color kCaptionColor = Color::gray(0.45);
const Color kTextColor = Color::black();
const Color kActionColor = Color::rgb255(0, 112, 224);

// Rounds up to whole kilobytes: 1023 gives "1023 bytes", 1024 gives "1 KB", and 1025 gives "2 KB".
std::string sizeText(std::size_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

std::shared_ptr<ui::Label> makeLabel(const std::string& text, const Font& font, const Color& color) {
    auto label = ui::View::create<ui::Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// The bar buttons fade while pressed and turn gray once disabled, which is how disableButtons
// shows that the sheet no longer takes taps.
std::shared_ptr<ui::Button> makeBarButton(const std::string& title, const Font& font) {
    auto button = ui::View::create<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(kActionColor);
    button->setTitleColor(kActionColor.withAlpha(0.4), ui::ControlStateHighlighted);
    button->setTitleColor(kCaptionColor, ui::ControlStateDisabled);
    button->titleLabel()->setFont(font);
    return button;
}

std::shared_ptr<ui::TextField> makeField(const std::string& text) {
    auto field = ui::View::create<ui::TextField>();
    field->setFont(Font::systemFont(kFontSize));
    field->setTextColor(kTextColor);
    field->setText(text);
    return field;
}

// Lays the sheet out from top to bottom whenever its size changes: the bar, one row per header line
// and per attachment, each under a rule, and the body in what is left.
class SheetView : public ui::View {
public:
    struct Row {
        std::shared_ptr<ui::Label> caption;
        std::shared_ptr<ui::View> value;
        std::shared_ptr<ui::View> rule;
    };

    // The row's views are added to the sheet and kept in mRows in order, so layoutSubviews stacks
    // rows in the order they were added.
    void addRow(const std::string& caption, const std::shared_ptr<ui::View>& value) {
        Row row{makeLabel(caption, Font::systemFont(kFontSize), kCaptionColor), value, makeRule()};
        addSubview(row.caption);
        addSubview(row.value);
        addSubview(row.rule);
        mRows.push_back(row);
    }

    std::shared_ptr<ui::View> makeRule() {
        auto rule = ui::View::create();
        rule->setBackgroundColor(kRuleColor);
        return rule;
    }

    // With a width of 320, Cancel takes 0 to 80, Send 240 to 320, and the title the 160 between
    // them. Rows start at 44, so with two header rows and one attachment, y ends at 152. Each
    // value is 320 - 72 - 24 = 224 wide.
    void layoutSubviews() override {
        const double width = bounds().width();
        mBar->setFrame({0, 0, width, kBarHeight});
        mBarRule->setFrame({0, kBarHeight - 1, width, 1});
        mCancel->setFrame({0, 0, kBarButtonWidth, kBarHeight});
        mSend->setFrame({width - kBarButtonWidth, 0, kBarButtonWidth, kBarHeight});
        mTitle->setFrame({kBarButtonWidth, 0, std::max(0.0, width - 2 * kBarButtonWidth), kBarHeight});
        double y = kBarHeight;
        const double valueWidth = std::max(0.0, width - kCaptionWidth - 2 * kMargin);
        for (const Row& row : mRows) {
            row.caption->setFrame({kMargin, y, kCaptionWidth, kRowHeight});
            row.value->setFrame({kMargin + kCaptionWidth, y, valueWidth, kRowHeight});
            y += kRowHeight;
            // The rule is the row's bottom pixel and runs from the margin to the right edge.
            row.rule->setFrame({kMargin, y - 1, width - kMargin, 1});
        }
        // The body takes what is left under the last row; it scrolls when its text is longer.
        mBody->setFrame({kMargin - ui::TextView::kTextInsetX, y + kMargin - ui::TextView::kTextInsetY,
                         std::max(0.0, width - 2 * kMargin + 2 * ui::TextView::kTextInsetX),
                         std::max(0.0, bounds().height() - y - kMargin + ui::TextView::kTextInsetY)});
    }

    std::shared_ptr<ui::View> mBar;
    std::shared_ptr<ui::Label> mTitle;
    std::shared_ptr<ui::Button> mCancel;
    std::shared_ptr<ui::Button> mSend;
    std::shared_ptr<ui::TextView> mBody;
    std::shared_ptr<ui::View> mBarRule;
    // Filled in order by loadView and addRow; layoutSubviews expects the bar, title, buttons and
    // body to be set before it runs.
    std::vector<Row> mRows;
};

} // namespace

// The composer is set before the view is loaded, because loadView reads the message from it.
std::shared_ptr<MailComposeSheet> MailComposeSheet::create(std::shared_ptr<MailComposer> composer) {
    auto sheet = ui::ViewController::create<MailComposeSheet>();
    sheet->mComposer = std::move(composer);
    return sheet;
}

void presentMailComposer(ui::ViewController& presenter, const std::shared_ptr<MailComposer>& composer,
                         bool animated) {
    // Without a mail program, the sheet is presented at once and handOver is never called.
    if (!MailComposer::hasMailClient()) {
        presenter.presentViewController(MailComposeSheet::create(composer), animated);
        return;
    }
    // Should the mail program not take it, the message is offered in the sheet instead of being lost.
    std::weak_ptr<ui::ViewController> weakPresenter = presenter.weak_from_this();
    std::weak_ptr<MailComposer> weakComposer = composer;
    // The fallback holds only weak pointers: if the presenter or the composer is gone when the
    // failure arrives, no sheet is shown. The error text is not used here; handOverFailed has
    // already logged it.
    composer->handOver([weakPresenter, weakComposer, animated](const std::string&) {
        auto owner = weakPresenter.lock();
        auto message = weakComposer.lock();
        if (owner && message)
            owner->presentViewController(MailComposeSheet::create(message), animated);
    });
}

void MailComposeSheet::loadView() {
    const MailMessage& message = mComposer->message();
    // The view starts at the screen's size; layoutSubviews places everything again whenever that
    // size changes.
    auto view = ui::View::create<SheetView>(ui::Screen::main().bounds());
    view->setBackgroundColor(kSheetColor);

    view->mBar = ui::View::create();
    view->mBar->setBackgroundColor(kBarColor);
    view->addSubview(view->mBar);
    view->mBarRule = view->makeRule();
    view->addSubview(view->mBarRule);
    view->mTitle = makeLabel(message.subject, Font::boldSystemFont(kFontSize + 2), kTextColor);
    view->mTitle->setTextAlignment(graphics::TextAlignment::Center);
    view->addSubview(view->mTitle);
    mCancelButton = makeBarButton(foundation::localizedString("Cancel"), Font::systemFont(kFontSize + 2));
    mSendButton = makeBarButton(foundation::localizedString("Send"), Font::boldSystemFont(kFontSize + 2));
    view->mCancel = mCancelButton;
    view->mSend = mSendButton;
    view->addSubview(mCancelButton);
    view->addSubview(mSendButton);

    // Joined with ", " so that splitRecipients gives back the same list if the line is left as it
    // is.
    std::string recipients;
    for (const std::string& recipient : message.recipients)
        recipients += (recipients.empty() ? "" : ", ") + recipient;
    mToField = makeField(recipients);
    mSubjectField = makeField(message.subject);
    view->addRow(foundation::localizedString("To:"), mToField);
    view->addRow(foundation::localizedString("Subject:"), mSubjectField);
    // Attachment rows show a name and size only; they cannot be edited, and Send passes the
    // attachments on unchanged.
    for (const MailAttachment& attachment : message.attachments)
        view->addRow(foundation::localizedString("Attached:"),
                     makeLabel(attachment.fileName + " (" + sizeText(attachment.bytes.size()) + ")",
                               Font::systemFont(kFontSize), kTextColor));

    mBodyView = ui::View::create<ui::TextView>();
    mBodyView->setFont(Font::systemFont(kFontSize));
    mBodyView->setTextColor(kTextColor);
    mBodyView->setText(message.body);
    view->mBody = mBodyView;
    view->addSubview(mBodyView);
    // The bar's title follows the subject as it is typed.
    std::weak_ptr<ui::Label> title = view->mTitle;
    mSubjectField->addTarget(ui::ControlEventEditingChanged, [title](ui::Control& field) {
        if (auto t = title.lock())
            t->setText(static_cast<ui::TextField&>(field).text());
    });

    // The button targets take the sheet as a shared pointer, which only works when the sheet is
    // owned by one, as create makes it.
    auto self = std::static_pointer_cast<MailComposeSheet>(shared_from_this());
    mCancelButton->addTarget(self, &MailComposeSheet::onCancel, ui::ControlEventTouchUpInside);
    mSendButton->addTarget(self, &MailComposeSheet::onSend, ui::ControlEventTouchUpInside);
    setView(view);
}

void MailComposeSheet::onCancel(ui::Control&) {
    disableButtons();
    mComposer->cancel();
}

// The fields are copied into the composer before send, because send formats the composer's
// message, not the fields.
void MailComposeSheet::onSend(ui::Control&) {
    disableButtons();
    mComposer->setToRecipients(splitRecipients(mToField->text()));
    mComposer->setSubject(mSubjectField->text());
    mComposer->setMessageBody(mBodyView->text());
    mComposer->send();
}

// "a@x, ;b@y " gives "a@x" and "b@y": the blank part between the comma and the semicolon is left
// out. An empty line gives no recipients.
std::vector<std::string> MailComposeSheet::splitRecipients(const std::string& line) {
    std::vector<std::string> recipients;
    std::size_t start = 0;
    // The <= lets the text after the last separator count as a part; a trailing separator only
    // adds an empty part, which is dropped.
    while (start <= line.size()) {
        std::size_t end = line.find_first_of(",;", start);
        if (end == std::string::npos)
            end = line.size();
        const std::string part = line.substr(start, end - start);
        const auto first = part.find_first_not_of(" \t");
        if (first != std::string::npos)
            recipients.push_back(part.substr(first, part.find_last_not_of(" \t") - first + 1));
        start = end + 1;
    }
    return recipients;
}

// The sheet stays on screen while it slides away; a second tap must not finish the composer again.
void MailComposeSheet::disableButtons() {
    mCancelButton->setEnabled(false);
    mSendButton->setEnabled(false);
}

} // namespace services
