#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

using namespace services;

namespace {

class MailComposeSheetTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        useScreen(ui::Screen({320, 480}, 1));
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::RunLoop::setMain(
            std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
        mRoot = ui::ViewController::create();
        window->setRootViewController(mRoot);
    }
    void TearDown() override {
        foundation::RunLoop::setMain(nullptr);
        foundation::Paths::setHomeOverride("");
        UiTest::TearDown();
    }

    // The sheet as a tool presents it: its finish handler dismisses it, as the tool's does.
    std::shared_ptr<MailComposeSheet> present() {
        auto composer = MailComposer::create();
        composer->setSubject("Metrova data");
        composer->setMessageBody("Thanks for using Metrova.\n");
        composer->setToRecipients({"someone@example.com"});
        composer->addAttachment({foundation::Data(3000, 7), "application/zip", "DecibelData.zip"});
        composer->setFinishHandler([this](MailComposer&, MailResult result, const std::string&) {
            mResults.push_back(result);
            mRoot->dismissViewController(false);
        });
        auto sheet = MailComposeSheet::create(composer);
        mRoot->presentViewController(sheet, false);
        window->layoutTree();
        return sheet;
    }

    void tap(const ui::View& view) {
        graphics::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        touch(1, ui::TouchPhase::Began, p);
        touch(1, ui::TouchPhase::Ended, p);
    }

    static void collectTexts(const ui::View& view, std::vector<std::string>& texts) {
        if (auto label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
            texts.push_back(label->text());
        if (auto field = dynamic_cast<const ui::TextField*>(&view); field && !field->text().empty())
            texts.push_back(field->text());
        if (auto body = dynamic_cast<const ui::TextView*>(&view); body && !body->text().empty())
            texts.push_back(body->text());
        for (const auto& subview : view.subviews())
            collectTexts(*subview, texts);
    }

    testing_support::TempDir mHome;
    std::shared_ptr<ui::ViewController> mRoot;
    std::vector<MailResult> mResults;
};

} // namespace

TEST_F(MailComposeSheetTest, ShowsTheMessageUnderCancelAndSend) {
    auto sheet = present();
    std::vector<std::string> texts;
    collectTexts(*sheet->view(), texts);
    for (const char* expected : {"Cancel", "Send", "someone@example.com", "Metrova data",
                                 "DecibelData.zip (3 KB)", "Thanks for using Metrova.\n"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

    // The bar's buttons sit at its two ends, the sheet covers the window.
    EXPECT_EQ(sheet->view()->frame(), window->bounds());
    EXPECT_EQ(sheet->cancelButton()->frame().minX(), 0);
    EXPECT_EQ(sheet->sendButton()->frame().maxX(), 320);
    EXPECT_EQ(pixelAt(300, 470), testsupport::kWhite);
    // Both titles are drawn in the action colour on the grey bar.
    window->render();
    graphics::Image snapshot = window->snapshot();
    for (const auto& button : {sheet->cancelButton(), sheet->sendButton()}) {
        int tinted = 0;
        graphics::Rect r = button->frame();
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
                graphics::Color c = graphics::Color::fromPremultipliedARGB(snapshot.pixel(x, y));
                tinted += c.blue > c.red + 0.3;
            }
        EXPECT_GT(tinted, 20) << button->currentTitle();
    }
}

TEST_F(MailComposeSheetTest, CancelAndSendFinishOnceAndCloseTheSheet) {
    struct Case {
        bool send;
        MailResult result;
        std::size_t files;
    };
    for (const Case& c : {Case{false, MailResult::Cancelled, 0}, Case{true, MailResult::Sent, 1}}) {
        mResults.clear();
        auto sheet = present();
        ASSERT_EQ(mRoot->presentedViewController(), sheet);
        const ui::Button& button = c.send ? *sheet->sendButton() : *sheet->cancelButton();
        tap(button);
        tap(button);
        EXPECT_EQ(mResults, std::vector<MailResult>{c.result});
        EXPECT_EQ(mRoot->presentedViewController(), nullptr);
        EXPECT_EQ(sheet->view()->superview(), nullptr);
        EXPECT_EQ(foundation::listFolder(mHome.path() + "/Outbox").size(), c.files);
    }
}

TEST_F(MailComposeSheetTest, SendSendsWhatWasTyped) {
    auto sheet = present();
    ui::Window& w = *window;
    // Into the recipients: tap, go to the end, add two more however they are separated.
    tap(*sheet->toField());
    ASSERT_TRUE(sheet->toField()->isFirstResponder());
    w.keyDown(ui::Key::End);
    w.insertText(" ;second@example.com,  third@example.org ; ,");
    // The subject is replaced; the body gets a line at its end.
    tap(*sheet->subjectField());
    w.keyDown(ui::Key::A, ui::KeyModifierCtrl);
    w.insertText("Levels of the night");
    tap(*sheet->bodyView());
    ASSERT_TRUE(sheet->bodyView()->isFirstResponder());
    w.keyDown(ui::Key::Down);
    w.keyDown(ui::Key::End);
    w.insertText("Measured at home.");
    w.render();
    ASSERT_TRUE(w.snapshot().writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/mail-sheet-typed.png"));
    tap(*sheet->sendButton());

    ASSERT_EQ(mResults, std::vector<MailResult>{MailResult::Sent});
    const MailMessage& sent = sheet->composer()->message();
    EXPECT_EQ(sent.recipients,
              (std::vector<std::string>{"someone@example.com", "second@example.com", "third@example.org"}));
    EXPECT_EQ(sent.subject, "Levels of the night");
    EXPECT_EQ(sent.body, "Thanks for using Metrova.\nMeasured at home.");
    auto outbox = foundation::listFolder(mHome.path() + "/Outbox");
    ASSERT_EQ(outbox.size(), 1u);
    auto written = foundation::readTextFile(mHome.path() + "/Outbox/" + outbox[0], 1 << 20);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("third@example.org"), std::string::npos);
}

TEST_F(MailComposeSheetTest, RecipientsSplitAtCommasAndSemicolons) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}},
        {"  ", {}},
        {"a@x.org", {"a@x.org"}},
        {" a@x.org ,b@y.org;c@z.org ", {"a@x.org", "b@y.org", "c@z.org"}},
        {";;a@x.org,,", {"a@x.org"}},
        {"Ann <a@x.org>; b@y.org", {"Ann <a@x.org>", "b@y.org"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(MailComposeSheet::splitRecipients(line), expected) << line;
}
