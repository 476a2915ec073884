/*
 * Tests the mail compose sheet that a composer is shown in when no mail program takes it,
 * presented over a root view controller in a 320 by 480 test window. The fixture points home at a
 * temporary folder, where a sent message is written into Outbox, and drives the main run loop from
 * a virtual clock. The composer's finish handler records each result and dismisses the sheet, so
 * tests check both what was reported and that the sheet is gone. The last test installs a mail
 * client backed by scripts on PATH and shows that presenting never waits for its slow availability
 * check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailClient.h"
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
        // Scale 1 on 320 points: button frames and pixel positions below are in these units, so
        // the send button ends at x 320.
        useScreen(ui::Screen({320, 480}, 1));
        // Home goes to the temporary folder, so the Outbox written on send lands there.
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));
        mRoot = ui::ViewController::create();
        window->setRootViewController(mRoot);
    }
    void TearDown() override {
        foundation::RunLoop::setMain(nullptr);
        foundation::Paths::setHomeOverride("");
        UiTest::TearDown();
    }

    // The composer as a tool makes it: its finish handler dismisses the sheet, as the tool's does.
    std::shared_ptr<MailComposer> makeComposer() {
        auto composer = MailComposer::create();
        composer->setSubject("Metrova data");
        composer->setMessageBody("Thanks for using Metrova.\n");
        composer->setToRecipients({"someone@example.com"});
        composer->addAttachment({foundation::Data(3000, 7), "application/zip", "DecibelData.zip"});
        composer->setFinishHandler([this](MailComposer&, MailResult result, const std::string&) {
            mResults.push_back(result);
            // Dismissed without animation, so the presented controller is gone as soon as the
            // handler returns.
            mRoot->dismissViewController(false);
        });
        return composer;
    }

    std::shared_ptr<MailComposeSheet> present() {
        auto sheet = MailComposeSheet::create(makeComposer());
        mRoot->presentViewController(sheet, false);
        window->layoutTree();
        return sheet;
    }

    void tap(const ui::View& view) {
        // The view's centre, taken out of its own coordinates with a null target, receives one
        // began and one ended touch under the same touch id.
        graphics::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        touch(1, ui::TouchPhase::Began, p);
        touch(1, ui::TouchPhase::Ended, p);
    }

    // Walks the tree depth first, keeping the non-empty text of every label, text field and text
    // view.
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
    std::shared_ptr<foundation::VirtualClock> mClock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<ui::ViewController> mRoot;
    std::vector<MailResult> mResults;
};

} // namespace

TEST_F(MailComposeSheetTest, ShowsTheMessageUnderCancelAndSend) {
    auto sheet = present();
    std::vector<std::string> texts;
    collectTexts(*sheet->view(), texts);
    // The 3000-byte attachment is listed as 3 KB next to its name.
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
                // A pixel counts as tinted when blue exceeds red by more than 0.3, which a grey
                // bar with equal channels never does; each button needs more than 20.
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
        // A second tap on the same button must add no second result, as the sheet is already gone.
        tap(button);
        tap(button);
        EXPECT_EQ(mResults, std::vector<MailResult>{c.result});
        EXPECT_EQ(mRoot->presentedViewController(), nullptr);
        EXPECT_EQ(sheet->view()->superview(), nullptr);
        // Cancel writes nothing; send writes one message file into Outbox.
        EXPECT_EQ(foundation::listFolder(mHome.path() + "/Outbox").size(), c.files);
    }
}

TEST_F(MailComposeSheetTest, SendSendsWhatWasTyped) {
    auto sheet = present();
    ui::Window& w = *window;
    // Into the recipients: tap, go to the end, add two more however they are separated.
    tap(*sheet->toField());
    ASSERT_TRUE(sheet->toField()->isFirstResponder());
    // End moves the caret after the recipient already there, so the typed text is appended.
    w.keyDown(ui::Key::End);
    // Spaces, semicolons, commas and empty pieces around the two addresses are dropped when the
    // line is split.
    w.insertText(" ;second@example.com,  third@example.org ; ,");
    // The subject is replaced; the body gets a line at its end.
    tap(*sheet->subjectField());
    // Ctrl+A selects the whole subject, so the typed text replaces it.
    w.keyDown(ui::Key::A, ui::KeyModifierCtrl);
    w.insertText("Levels of the night");
    tap(*sheet->bodyView());
    ASSERT_TRUE(sheet->bodyView()->isFirstResponder());
    w.keyDown(ui::Key::Down);
    // Down then End reach the end of the empty line after the body's newline, giving the body
    // checked below.
    w.keyDown(ui::Key::End);
    w.insertText("Measured at home.");
    w.render();
    // Saves what the window shows to the test binary folder.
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
    // Each line to split is paired with the recipients expected: blanks give none, empty pieces
    // vanish, and a name with its address in angle brackets stays whole.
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

// The desktop's mail check is slow (xdg-mime runs a second and more on some desktops): here a stand-in
// that sleeps until the test lets it answer. Asking never holds up the screen: the sheet comes at
// once, the loop keeps turning and a tap lands where it was made; once the answer is in, the next
// message goes to the mail program.
TEST_F(MailComposeSheetTest, ASlowMailCheckNeverHoldsUpTheSheet) {
    const std::string bin = mHome.file("bin");
    foundation::createFolder(bin);
    auto script = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(foundation::writeFileAtomically(bin + "/" + name, "#!/bin/sh\n" + text));
        ::chmod((bin + "/" + name).c_str(), 0755);
    };
    // asked shows the check began, release lets it answer, and handed gets what the mail program
    // received.
    const std::string asked = mHome.file("asked"), release = mHome.file("release"),
                      handed = mHome.file("handed");
    // It gives up after half a minute, so that a check on the main thread fails the test instead of
    // hanging it.
    script("xdg-mime", "touch '" + asked + "'\nn=0\nwhile [ ! -e '" + release +
                           "' ] && [ $n -lt 3000 ]; do\n" +
                           "sleep 0.01; n=$((n+1))\ndone\necho thunderbird.desktop\n");
    // The fake mail program writes each argument on its own line into handed.
    script("xdg-email", "printf '%s\\n' \"$@\" > '" + handed + "'\n");
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "/usr/bin:/bin";
    // bin goes first on PATH so both scripts are found before any installed ones; the old value is
    // put back at the end.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    auto client = std::make_shared<XdgMailClient>();
    services::mailClientFacility().chooseBackend(client);
    // refresh starts the check, which runs the fake xdg-mime away from the main thread; the wait
    // below sees it touch asked.
    client->refresh();
    auto exists = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    };
    auto waitFor = [&](const std::function<bool()>& done) {
        // Up to 2000 turns of 5 ms; the condition is read once more on return, so a timeout reads
        // as false.
        for (int turn = 0; turn < 2000 && !done(); ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            foundation::RunLoop::main().runOnce();
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return exists(asked); })) << "the stand-in never started";

    presentMailComposer(*mRoot, makeComposer(), false);
    // With the check still out, the client is not available, so the composer is shown in the
    // sheet.
    auto sheet = std::dynamic_pointer_cast<MailComposeSheet>(mRoot->presentedViewController());
    ASSERT_TRUE(sheet) << "the sheet is up while the check is still out";
    EXPECT_FALSE(exists(release));
    bool ticked = false;
    // The timer firing after a 0.25 s advance and one turn shows the loop runs while the check is
    // out.
    auto timer = foundation::RunLoop::main().callAfter(0.25, [&ticked] { ticked = true; });
    mClock->advanceBy(0.25);
    foundation::RunLoop::main().runOnce();
    EXPECT_TRUE(ticked);
    window->layoutTree();
    // Layout first, so the tap lands on the cancel button's current frame.
    tap(*sheet->cancelButton());
    EXPECT_EQ(mResults, std::vector<MailResult>{MailResult::Cancelled});
    EXPECT_EQ(mRoot->presentedViewController(), nullptr);

    // Releasing lets xdg-mime print a desktop file, after which the client reports itself
    // available.
    ASSERT_TRUE(foundation::writeFileAtomically(release, std::string()));
    EXPECT_TRUE(waitFor([&] { return client->isAvailable(); }));
    mResults.clear();
    presentMailComposer(*mRoot, makeComposer(), false);
    // An available mail program takes the message, so no sheet is presented and the result arrives
    // later on the loop.
    EXPECT_EQ(mRoot->presentedViewController(), nullptr) << "the mail program takes it";
    EXPECT_TRUE(waitFor([&] { return !mResults.empty(); }));
    EXPECT_EQ(mResults, std::vector<MailResult>{MailResult::HandedOver});
    auto arguments = foundation::readTextFile(handed);
    ASSERT_TRUE(arguments);
    // The subject reaches xdg-email as one argument line of its own.
    EXPECT_NE(arguments->find("Metrova data\n"), std::string::npos);
    services::mailClientFacility().choose(nullptr);
    setenv("PATH", savedPath.c_str(), 1);
}
