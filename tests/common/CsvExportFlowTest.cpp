/*
 * Exercises the CSV export flow end to end against a scratch home folder, with mail enabled and
 * opened URLs recorded. The fixture wires the flow's callbacks so its notices go through a
 * DataAlertRouter on root, and both the router's resume action and the flow's own resume callback
 * bump one counter. The first test writes a log, exports it twice and checks that the mail sheet's
 * attachment is the archive on disk, with one resume per closed sheet. The second test breaks one
 * step per case and checks that each ends in a notice whose dismissal resumes exactly once.
 */
#include "common/CsvExportFlow.h"

#include <gtest/gtest.h>

#include "common/CsvLogFile.h"
#include "common/CustomAlertView.h"
#include "common/DataAlertRouter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Label.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"

namespace {

using testing_support::Entry;

// A tool that appends its readings to a log file and exports it through the flow, on a window with
// a scratch home folder; the message boxes are answered through the router as a tool screen does.
class CsvExportFlowTest : public PopupKitTest {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        // Points the home folder at mHome, so the log, the archive and the tmp folder all land in
        // the scratch directory.
        foundation::Paths::setHomeOverride(mHome.path());
        // Mail starts enabled; the failure test turns it off per case, and TearDown turns it back
        // on so every test starts alike.
        services::MailComposer::setCanSendMail(true);
        mOpener = std::make_shared<testing_support::RecordingUrlOpener>();
        ui::Application::shared().setUrlOpener(mOpener);
        // The actions are clear graph, clear max and resume, in the order DataAlertRouterTest
        // uses. Clear max is left empty here, and resume bumps the same counter as the flow's own
        // resume callback, so mResumes counts both paths.
        mRouter.setActions({[this] { ++mCleared; }, {}, [this] { ++mResumes; }});
        // The flow gets, in order: the controller to present the mail sheet on, how to show a
        // notice (forwarded to the router on root so a test can find and dismiss it), what to call
        // to resume the tool, and an empty fourth callback.
        mFlow = CsvExportFlow::create("Teslameter",
                                      {[this] { return window->rootViewController(); },
                                       [this](DataAlertRouter::Alert which, const std::string& message,
                                              const std::vector<std::string>& titles) {
                                           mRouter.show(which, message, titles, root, {});
                                       },
                                       [this] { ++mResumes; },
                                       {}});
    }
    void TearDown() override {
        // The flow is released first, while the shared instances and the home override it was
        // created with still exist.
        mFlow.reset();
        services::MailComposer::setCanSendMail(true);
        foundation::resetSharedInstances();
        foundation::Paths::setHomeOverride("");
        PopupKitTest::TearDown();
    }
    // The mail sheet presented on the root controller, or null when nothing or something else is
    // presented, because dynamic_pointer_cast yields null on a type mismatch.
    std::shared_ptr<services::MailComposeSheet> sheet() {
        return std::dynamic_pointer_cast<services::MailComposeSheet>(
            window->rootViewController()->presentedViewController());
    }

    testing_support::TempDir mHome;
    std::shared_ptr<testing_support::RecordingUrlOpener> mOpener;
    DataAlertRouter mRouter;
    std::shared_ptr<CsvExportFlow> mFlow;
    // Uses the same base name as the flow, so mLog's paths are the very files the flow exports.
    CsvLogFile mLog{"Teslameter"};
    int mResumes = 0;
    int mCleared = 0;
};

TEST_F(CsvExportFlowTest, TheLogAsItStandsTravelsZippedAndTheToolResumesWhenTheMailCloses) {
    const std::string header = "Date,Time,X,Y,Z,Total\n";
    ASSERT_TRUE(mLog.initDataFiles(header));
    const std::string row = "2026:12:13,15:00:00.000,1.000000,2.000000,3.000000,3.741657\n";
    ASSERT_TRUE(mLog.appendRow(row));
    ASSERT_TRUE(mLog.appendRow(row));
    // Two passes show that the export can be repeated: each pass rebuilds the archive, and each
    // closed sheet adds exactly one resume.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        mFlow->sendDataViaEmail();
        auto shown = sheet();
        // If a notice appeared instead of the sheet, the failure message shows its text.
        ASSERT_TRUE(shown) << (mRouter.shown() ? mRouter.shown()->messageLabel()->text() : "no notice");
        const auto& message = shown->composer()->message();
        EXPECT_EQ(message.subject, "Metrova data");
        EXPECT_EQ(message.body, "Thanks for using Metrova.\n");
        ASSERT_EQ(message.attachments.size(), 1u);
        EXPECT_EQ(message.attachments[0].fileName, "TeslameterData.zip");
        EXPECT_EQ(message.attachments[0].mimeType, "application/zip");
        // The attachment carries exactly the bytes of the archive file on disk.
        EXPECT_EQ(foundation::readFile(mLog.archivePath()), message.attachments[0].bytes);
        EXPECT_EQ(testing_support::readArchive(mLog.archivePath()),
                  (std::vector<Entry>{{"TeslameterData.csv", header + row + row}}));
        // No resume happens while the sheet is open: pass 1 expects 0, and pass 2 expects only the
        // 1 left over from the first pass.
        EXPECT_EQ(mResumes, pass - 1);
        shown->composer()->cancel();
        // Lets the dismissal finish before the counter and the presented controller are checked.
        advance(1);
        EXPECT_EQ(mResumes, pass);
        EXPECT_FALSE(sheet());
    }
    // A reset leaves the header alone and drops the archive; a log that vanished is not remade.
    ASSERT_TRUE(mLog.initDataFiles(header));
    EXPECT_EQ(foundation::readTextFile(mLog.csvPath()), header);
    EXPECT_FALSE(foundation::fileExists(mLog.archivePath()));
    foundation::removeFile(mLog.csvPath());
    EXPECT_FALSE(mLog.appendRow(row));
    EXPECT_FALSE(foundation::fileExists(mLog.csvPath()));
}

// Whatever goes wrong, the user is told, no mail with a missing or half-made archive goes out, and
// closing the notice resumes the tool exactly once.
TEST_F(CsvExportFlowTest, EveryFailureIsToldAndItsNoticeResumesTheTool) {
    // Each case breaks exactly one step of the export.
    enum class Trouble { MissingLog, ArchiveBlocked, NoMailAccount, MailFailed };
    struct Case {
        Trouble trouble;
        const char* messagePart;
        // The notice button the case presses; on the mail-account notice, 0 opens mailto: and 1
        // does nothing.
        int button;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {Trouble::MissingLog, "could not be exported", 0, {}},
        {Trouble::ArchiveBlocked, "could not be exported", 0, {}},
        {Trouble::NoMailAccount, "You must setup Mail account", 0, {"mailto:"}},
        {Trouble::NoMailAccount, "You must setup Mail account", 1, {}},
        {Trouble::MailFailed, "disk full", 0, {}},
    };
    for (const Case& c : cases) {
        // The case's index in the table, taken from the pointer difference.
        SCOPED_TRACE(int(&c - cases));
        mResumes = 0;
        mOpener->opened.clear();
        // Removing tmp gives every case a fresh start, with no archive, no leftovers and no folder
        // left behind by the ArchiveBlocked case.
        std::system(("rm -rf '" + mHome.path() + "/tmp'").c_str());
        // Only the NoMailAccount cases turn mail off.
        services::MailComposer::setCanSendMail(c.trouble != Trouble::NoMailAccount);
        ASSERT_TRUE(mLog.initDataFiles("Date,Time,X,Y,Z,Total\n"));
        if (c.trouble == Trouble::MissingLog)
            foundation::removeFile(mLog.csvPath());
        if (c.trouble == Trouble::ArchiveBlocked) {
            // A folder in the archive's place: the finished archive cannot be renamed there.
            ASSERT_TRUE(foundation::createFolder(mLog.archivePath()));
        }
        mFlow->sendDataViaEmail();
        // A mail failure still opens the sheet first. The test then reports Failed with an error
        // text, as the composer would, and the notice must carry that text.
        if (c.trouble == Trouble::MailFailed) {
            auto shown = sheet();
            ASSERT_TRUE(shown);
            mFlow->mailComposeControllerDidFinishWithResult(*shown->composer(), services::MailResult::Failed,
                                                            "disk full");
            advance(1);
        }
        // No sheet remains in any case: either it never opened or the failure closed it.
        EXPECT_FALSE(sheet());
        auto alert = mRouter.shown();
        ASSERT_TRUE(alert);
        EXPECT_NE(alert->messageLabel()->text().find(c.messagePart), std::string::npos)
            << alert->messageLabel()->text();
        // The tool resumes only once the notice is dismissed.
        EXPECT_EQ(mResumes, 0);
        mRouter.alertDismissed(*alert, c.button);
        EXPECT_EQ(mResumes, 1);
        EXPECT_EQ(mOpener->opened, c.opened);
        if (c.trouble == Trouble::MissingLog) {
            EXPECT_FALSE(foundation::fileExists(mLog.archivePath()));
        }
        // Nothing half-made is left beside the archive.
        EXPECT_EQ(foundation::listFolder(mHome.path() + "/tmp").size(),
                  c.trouble == Trouble::MissingLog ? 0u : 2u);
    }
}

} // namespace
