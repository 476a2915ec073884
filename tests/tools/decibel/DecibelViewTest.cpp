#include "tools/decibel/DecibelViewController.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/DeviceScreen.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UIDeviceHardware.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/media/AudioSession.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/services/FakeMailClient.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/decibel/MeterScreenFixture.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelGraphHistory.h"
#include "tools/decibel/DecibelGraphView.h"
#include "tools/decibel/DecibelGridView.h"
#include "tools/decibel/DecibelLEDView.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

TEST(DecibelTables, NeedleAngleFollowsTheScaleAndIsNotLimited) {
    const std::pair<double, double> cases[] = {{0, -0.966643893412244},
                                               {55, 0},
                                               {110, 0.966643893412244},
                                               {130, 0.966643893412244 * 130 / 55 - 0.966643893412244}};
    for (auto [level, angle] : cases)
        EXPECT_NEAR(DecibelView::needleAngle(level), angle, 1e-12) << level;
}

TEST(DecibelTables, LoudnessReferenceIsTheFirstRowWhoseBoundExceedsTheLevel) {
    const std::pair<double, const char*> cases[] = {
        {-3, "Avg Threshold of Hearing"}, {19.99, "Avg Threshold of Hearing"},
        {20, "Avg Rustling Leaves"},      {74.9, "Avg Inside Car"},
        {116, "Avg Pneumatic Riveter"},   {129.9, "Avg Amplified Rock and Roll"},
        {130, "Avg Jet Plane"},           {300, "Avg Jet Plane"}};
    for (auto [level, text] : cases)
        EXPECT_STREQ(DecibelView::soundLevelReferenceKey(level), text) << level;
}

TEST(DecibelTables, ReadOutLeavesLeadingZerosUnlit) {
    const std::pair<int, std::array<int, 3>> cases[] = {
        {7, {-1, -1, 7}}, {70, {-1, 7, 0}}, {100, {1, 0, 0}}, {0, {-1, -1, 0}}, {1234, {9, 3, 4}}};
    for (auto& [value, digits] : cases)
        EXPECT_EQ(DecibelLEDView::digitsFor(value, 3), digits) << value;
}

TEST(DecibelTables, GraphMapsLevelsAndStepsAcrossInFifteenSeconds) {
    EXPECT_DOUBLE_EQ(DecibelGraphView::pointY(113, 0), 110);
    EXPECT_DOUBLE_EQ(DecibelGraphView::pointY(113, 110), 0);
    EXPECT_DOUBLE_EQ(DecibelGraphView::stepForInterval(300, 0.1), 2);
    EXPECT_DOUBLE_EQ(DecibelGraphView::stepForInterval(300, 0.5), 10);
}

// A tick repaints only the height the old and the new line pass through, column by column.
TEST(DecibelTables, ATickRepaintsOnlyWhereTheOldAndTheNewLinePass) {
    const graphics::Size size{300, 113};
    const double margin = 2;
    auto history = [](std::initializer_list<double> levels) {
        DecibelGraphHistory h;
        for (double level : levels)
            h.append(level, 280, 20);
        return h;
    };
    struct Case {
        const char* what;
        DecibelGraphHistory before, after;
        // Each band as {x, top level, bottom level}: its height spans those levels, plus the margin.
        std::vector<std::array<double, 3>> bands;
    };
    const Case cases[] = {
        {"nothing kept", {}, {}, {}},
        {"a flat line moves within its own height", history({50, 50, 50}), history({50, 50, 50, 50}),
         {{150, 50, 50}, {225, 50, 50}}},
        {"a new peak repaints its band to the peak, and the join", history({50, 50, 50}),
         history({50, 50, 50, 100}), {{150, 50, 50}, {225, 100, 50}}},
        {"an old peak leaving a band repaints where it was", history({50, 100, 50}), history({50, 100, 50, 50}),
         {{150, 100, 50}, {225, 100, 50}}},
        // Oldest first, 20 points apart up to 280: the 0 dB levels lie at -60 and -40 and further left
        // once a level is added, their segments no nearer than -20.
        {"levels scrolled out past the left edge repaint nothing",
         history({0, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}),
         history({0, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}),
         {{0, 50, 50}, {75, 50, 50}, {150, 50, 50}, {225, 50, 50}}},
        // The 10 dB level at -20, its segment to the level at 0 inside the first band.
        {"the first level past the left edge counts by its segment into the panel",
         history({0, 10, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}),
         history({0, 10, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}),
         {{0, 50, 10}, {75, 50, 50}, {150, 50, 50}, {225, 50, 50}}},
    };
    for (const Case& c : cases) {
        const auto rects = DecibelGraphView::changedBands(c.before, c.after, size, margin, 4);
        ASSERT_EQ(rects.size(), c.bands.size()) << c.what;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const double top = DecibelGraphView::pointY(size.height, c.bands[i][1]) - margin;
            const double bottom = DecibelGraphView::pointY(size.height, c.bands[i][2]) + margin;
            EXPECT_EQ(rects[i], graphics::Rect(c.bands[i][0], top, 75, bottom - top)) << c.what << ", band " << i;
        }
    }
}

// A meter screen in a window, with the level engine fed by the built-in recording on a virtual clock.
class DecibelViewTest : public testing_support::MeterScreenTest {
protected:
    void SetUp() override {
        MeterScreenTest::SetUp();
        loadDimens();
        openMeter(ui::Screen({375, 667}, 2), false);
        services::MailComposer::setCanSendMail(true);
        run(0.5);
    }
    void TearDown() override {
        services::MailComposer::setCanSendMail(true);
        services::mailClientFacility().choose(nullptr);
        MeterScreenTest::TearDown();
    }
    void run(double seconds) {
        const double end = loop().now() + seconds;
        while (loop().now() < end) {
            mWindow->runFrame(loop());
            mClock->advanceTo(std::min(end, loop().now() + 1.0 / 30));
        }
        mWindow->runFrame(loop());
    }
    bool running() { return DecibelCore::sharedInstance()->isRunning(); }
    // Presses a button of the message box and lets it fade out.
    void press(int index) {
        auto alert = view().alertShown();
        ASSERT_TRUE(alert);
        auto button = std::dynamic_pointer_cast<ui::Control>(alert->view()->viewWithTag(1000 + index));
        ASSERT_TRUE(button);
        alert->dismiss(*button);
        run(1);
    }
};

TEST_F(DecibelViewTest, UpdatesMoveTheReadOutsGraphAndReferenceTogether) {
    ASSERT_TRUE(running());
    run(2);
    const auto& graph = *view().graphView();
    const DecibelGraphHistory& history = graph.history();
    EXPECT_GT(history.count(), 10);
    const double level = view().currentValue();
    EXPECT_EQ(history.value(0), level);
    EXPECT_EQ(view().soundLevelReferenceLabel()->text(), DecibelView::soundLevelReferenceKey(level));
    const auto digits = DecibelLEDView::digitsFor(std::int32_t(std::trunc(level)), 3);
    EXPECT_EQ(view().currentLabel()->shownDigits(), digits);
    EXPECT_NEAR(std::atan2(view().handView()->transform().b, view().handView()->transform().a),
                DecibelView::needleAngle(level), 1e-6);
    const double width = graph.frame().width();
    EXPECT_DOUBLE_EQ(history.position(0), width - graph.getGraphOffsetX());
    EXPECT_NEAR(history.position(0) - history.position(1), graph.step(), 1e-9);
    EXPECT_DOUBLE_EQ(graph.step(), DecibelGraphView::stepForInterval(width, decibelUpdateInterval()));
}

TEST_F(DecibelViewTest, TheUsersStopHoldsAcrossEveryResume) {
    ASSERT_TRUE(running());
    view().startStopDecibel();
    EXPECT_FALSE(running());
    EXPECT_TRUE(view().isUserStopped());
    // The shell's pause and resume, a menu closed, a dismissed box: none restarts it.
    view().pause();
    view().resume();
    view().openActionView();
    ASSERT_TRUE(view().actionViewShown());
    view().actionView(*view().actionViewShown(), 2);
    run(0.5);
    EXPECT_FALSE(running());
    view().startStopDecibel();
    EXPECT_TRUE(running());
    // A pause that found it running is undone by the resume.
    view().pause();
    EXPECT_FALSE(running());
    view().resume();
    EXPECT_TRUE(running());
}

TEST_F(DecibelViewTest, AnInterruptionDuringThePauseLeavesTheMicrophoneOffUntilTheResume) {
    using Type = media::AudioSession::InterruptionType;
    auto& session = media::AudioSession::shared();
    ASSERT_TRUE(running());
    session.postInterruption(Type::Began);
    run(0.1);
    EXPECT_FALSE(running());
    // The shell pauses for the background; the interruption then ends there.
    view().pause();
    session.postInterruption(Type::Ended, true);
    run(0.1);
    EXPECT_FALSE(running());
    // Back in the foreground, the meter that ran before the interruption runs again.
    view().resume();
    EXPECT_TRUE(running());
}

// The application leaves and comes back while the graph menu is up: the meter stays paused under the
// menu, and closing the menu runs it again, as it ran when the menu opened.
TEST_F(DecibelViewTest, AShellPauseWhileTheMenuIsUpLeavesTheMenusResumeToRestartIt) {
    ASSERT_TRUE(running());
    view().openActionView();
    ASSERT_FALSE(running());
    view().pause();
    view().resume();
    run(0.5);
    EXPECT_FALSE(running());
    view().actionView(*view().actionViewShown(), 2);
    run(0.5);
    EXPECT_TRUE(running());
}

TEST_F(DecibelViewTest, ClosingTheMenuResumesOnlyWhatRan) {
    view().pause(); // the shell: the meter ran
    view().openActionView();
    view().actionView(*view().actionViewShown(), 2);
    EXPECT_FALSE(running()); // the menu found it paused
    EXPECT_EQ(view().actionViewShown(), nullptr);
}

// The zip attachment's only entry.
std::pair<std::string, std::string> onlyEntry(const foundation::Data& bytes, const std::string& scratch) {
    {
        std::ofstream out(scratch, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    unzFile zip = unzOpen64(scratch.c_str());
    if (!zip)
        return {};
    char name[256];
    unz_file_info64 info{};
    std::string content;
    if (unzGoToFirstFile(zip) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            content.append(buffer, std::size_t(n));
        unzCloseCurrentFile(zip);
    }
    EXPECT_NE(unzGoToNextFile(zip), UNZ_OK);
    unzClose(zip);
    return {name, content};
}

TEST_F(DecibelViewTest, ExportAttachesTheRunsLogAndResumesWhenTheSheetCloses) {
    run(1);
    view().openActionView();
    ASSERT_FALSE(running());
    std::string expected;
    for (const auto& row : *DecibelCore::sharedInstance()->decibelData())
        expected += row;
    view().actionView(*view().actionViewShown(), 0);
    auto sheet =
        std::dynamic_pointer_cast<services::MailComposeSheet>(mController->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    EXPECT_EQ(message.subject, "Metrova data");
    EXPECT_EQ(message.body, "Thanks for using Metrova.\n");
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "DecibelData.zip");
    EXPECT_EQ(message.attachments[0].mimeType, "application/zip");
    auto [name, content] = onlyEntry(message.attachments[0].bytes, home() + "/copy.zip");
    EXPECT_EQ(name, "DecibelData.csv");
    EXPECT_EQ(content, expected);
    EXPECT_EQ(content.rfind("Date,Time,Level,Peak\n", 0), 0u);
    sheet->composer()->send();
    run(1);
    EXPECT_TRUE(running());
    EXPECT_EQ(mController->presentedViewController(), nullptr);
}

// With a desktop mail program the archive goes to it by path instead of the drawn sheet; the meter
// stays paused until the program has taken the message, or until the sheet that stands in for a
// program that would not take it closes.
TEST_F(DecibelViewTest, ADesktopMailProgramTakesTheExportAndTheMeterThenResumes) {
    auto client = std::make_shared<testing_support::FakeMailClient>();
    services::mailClientFacility().chooseBackend(client);
    run(1);
    view().openActionView();
    view().actionView(*view().actionViewShown(), 0);
    EXPECT_EQ(mController->presentedViewController(), nullptr);
    ASSERT_EQ(client->messages.size(), 1u);
    EXPECT_EQ(client->messages[0].subject, "Metrova data");
    EXPECT_EQ(client->messages[0].body, "Thanks for using Metrova.\n");
    EXPECT_EQ(client->attachmentPaths,
              (std::vector<std::string>{foundation::Paths::temporary() + "/DecibelData.zip"}));
    EXPECT_FALSE(running());
    client->pending("");
    run(0.5);
    EXPECT_TRUE(running());

    // A program that does not take the message leaves it to the drawn sheet.
    view().openActionView();
    view().actionView(*view().actionViewShown(), 0);
    client->pending("xdg-email ended with status 3");
    auto sheet =
        std::dynamic_pointer_cast<services::MailComposeSheet>(mController->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->composer()->message().attachments.size(), 1u);
    EXPECT_FALSE(running());
    sheet->composer()->cancel();
    run(1);
    EXPECT_TRUE(running());
}

TEST_F(DecibelViewTest, AFailedExportSaysSoOffersNoMailAndResumes) {
    // A file where the temporary folder should be: nothing can be written there.
    std::system(("rm -rf '" + home() + "/tmp'").c_str());
    foundation::writeFileAtomically(home() + "/tmp", std::string("x"));
    view().openActionView();
    view().actionView(*view().actionViewShown(), 0);
    EXPECT_EQ(mController->presentedViewController(), nullptr);
    auto alert = view().alertShown();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->messageLabel()->text().find("could not be exported"), std::string::npos);
    EXPECT_FALSE(running());
    press(0);
    EXPECT_TRUE(running());
}

TEST_F(DecibelViewTest, WithoutAMailAccountTheNoticeShowsAndCloseResumes) {
    services::MailComposer::setCanSendMail(false);
    view().openActionView();
    view().actionView(*view().actionViewShown(), 0);
    EXPECT_EQ(mController->presentedViewController(), nullptr);
    auto alert = view().alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageLabel()->text(),
              "You must setup Mail account on your device to use this feature");
    press(1);
    EXPECT_TRUE(running());
}

TEST_F(DecibelViewTest, ClearGraphConfirmationEmptiesHistoryAndLog) {
    run(1);
    view().openActionView();
    view().actionView(*view().actionViewShown(), 1);
    const DecibelGraphHistory& history = view().graphView()->history();
    const int before = history.count();
    press(0);
    EXPECT_TRUE(running());
    // What is kept now came after the clearing: the log holds its header and one row per level.
    EXPECT_LT(history.count(), before);
    EXPECT_EQ(int(DecibelCore::sharedInstance()->decibelData()->size()), history.count() + 1);
    // Whoever clears the engine's session, the screen's graph goes with it.
    run(1);
    ASSERT_GT(history.count(), 0);
    DecibelCore::sharedInstance()->resetSessionData();
    EXPECT_EQ(history.count(), 0);
}

// A tick strokes only the levels whose line reaches where its repaint starts; right of there it must
// leave exactly the pixels that stroking every level leaves, sharp joins with long miters included.
TEST_F(DecibelViewTest, TheTraceDrawnFromAPointMatchesTheWholeTraceRightOfIt) {
    auto graph = view().graphView();
    graph->clearHistory();
    // Spikes of every height up and down, near-reversals among them, between flat and stepping runs.
    for (int i = 0; i < 120; ++i) {
        const int d = 5 * (i % 22);
        graph->appendLevel(i % 3 == 1 ? 50 + d : i % 3 == 2 ? 50 - d / 2 : 50 + (i % 7));
    }
    const double scale = 2;
    const graphics::Size size = graph->bounds().size;
    const int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    auto draw = [&](double fromX) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        {
            graphics::Context context(cr, scale);
            graph->drawTrace(context, size.height, fromX);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        return surface;
    };
    cairo_surface_t* whole = draw(0);
    for (double fromX = 3.25; fromX < size.width; fromX += 7.5) {
        cairo_surface_t* part = draw(fromX);
        const int stride = cairo_image_surface_get_stride(whole);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = int(std::ceil(fromX * scale)); x < w; ++x) {
                const auto at = [&](cairo_surface_t* s) {
                    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                  y * stride)[x];
                };
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(
                        worst, std::abs(int((at(whole) >> shift) & 0xff) - int((at(part) >> shift) & 0xff)));
            }
        // Cairo's smoothing of a row may round up to three levels apart when the row holds other edges;
        // a missing join or segment end is tens of levels.
        EXPECT_LE(worst, 3) << "from " << fromX;
        cairo_surface_destroy(part);
    }
    cairo_surface_destroy(whole);
}

// The kept trace is stroked in full white and dimmed to the trace's strength afterwards: drawn whole
// (after a clearing, when it stands where a fresh drawing puts it) it must be, to the bit, the
// translucent trace that drawing afresh strokes over the black panel, on every smoothed edge.
TEST_F(DecibelViewTest, TheKeptTraceDrawnWholeIsTheTraceDrawnAfresh) {
    DecibelCore::sharedInstance()->pauseDecibel();
    auto graph = view().graphView();
    graph->clearHistory();
    // Spikes to both ends of the scale, shallow slopes and flat runs: edges at every coverage.
    for (int i = 0; i < 200; ++i)
        graph->appendLevel(i % 5 == 0 ? 110 : i % 5 == 1 ? 0 : 40 + (i % 37) * 0.7);
    const auto [shown, fresh] = testsupport::shownAndFresh(*mWindow);
    const double s = shown.pixelWidth() / mWindow->bounds().width();
    const graphics::Rect g = graph->convertRectToView(graph->bounds(), nullptr);
    const graphics::Rect pixels(std::ceil(g.x() * s), std::ceil(g.y() * s), std::floor(g.width() * s) - 1,
                                std::floor(g.height() * s) - 1);
    EXPECT_EQ(testsupport::largestDifference(shown, fresh, pixels), 0);
}

// The grid laid on from its picture pixel for pixel, as frames lay it on, leaves what drawing its
// picture as an image leaves: at each density, on whole pixels and between them, through a repaint's
// clip that cuts its lines and numbers.
TEST_F(DecibelViewTest, TheGridLaidOnPixelByPixelLeavesWhatItsImageLeaves) {
    struct Case {
        double scale, x, y;
        graphics::Rect clip;
    };
    const Case cases[] = {{1, 3, 5, {}},
                          {2, 3, 5, {10, 20, 60, 31}},
                          {3, 1, 2, {}},
                          {2, 3.25, 5, {}},
                          {1, 0, 0, {40, 7, 23, 90}}};
    auto grid = ui::View::create<DecibelGridView>(graphics::Rect(0, 0, 150, 113));
    for (const auto& c : cases) {
        auto draw = [&](bool caches) {
            ui::Renderer::setCachesEnabled(caches);
            auto context = graphics::Context::bitmap({170, 130}, c.scale);
            context.setFillColor(graphics::Color(0.2, 0.1, 0.05, 1));
            context.fillRect({0, 0, 170, 130});
            if (!c.clip.isEmpty())
                context.clipToRect(c.clip);
            context.translate(c.x, c.y);
            grid->drawRect(context, grid->bounds());
            ui::Renderer::setCachesEnabled(true);
            return context.takeImage();
        };
        const graphics::Image laid = draw(true), drawn = draw(false);
        int differing = 0;
        for (int y = 0; y < drawn.pixelHeight(); ++y)
            for (int x = 0; x < drawn.pixelWidth(); ++x)
                differing += laid.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differing, 0) << "scale " << c.scale << " at " << c.x << ", " << c.y;
    }
}

// After every reading of a spiky run (jumps, lone peaks, the top of the scale), the kept trace copied
// in through a frame's kept clip rectangles is, to the bit, the kept trace painted by cairo through its
// clip where no rectangles are kept; and, at a step of whole pixels, the trace drawn afresh but for a
// few of its pixels where new segments joined the kept ones (a sharp join's point).
TEST_F(DecibelViewTest, TheKeptTraceCopiedInIsTheKeptTracePaintedByCairo) {
    gSettings->set(kSettingDecibelSensitivity, foundation::Value(0.25));
    auto graph = ui::View::create<DecibelGraphView>(graphics::Rect(0, 0, 300, 150));
    graph->changeSumPoint();
    ASSERT_EQ(graph->step(), 5);
    const std::vector<graphics::PixelRect> parts = {
        {10, 10, 140, 150}, {150, 10, 160, 40}, {150, 50, 160, 110}};
    for (int reading = 0; reading < 220; ++reading) {
        const double level =
            (reading % 5 < 2 ? 40 : 75) + 4 * std::sin(reading * 0.7) + (reading % 13 == 0 ? 35 : 0);
        graph->appendLevel(level);
        auto draw = [&](bool keptRects, bool caches = true) {
            ui::Renderer::setCachesEnabled(caches);
            auto context = graphics::Context::bitmap({320, 170}, 1);
            context.setFillColor(graphics::Color(0.2, 0.1, 0.05, 1));
            context.fillRect({0, 0, 320, 170});
            graphics::detail::KeptClipRects kept;
            for (const auto& r : parts)
                cairo_rectangle(context.cairo(), r.x, r.y, r.width, r.height);
            cairo_clip(context.cairo());
            if (keptRects) {
                kept.assume(parts.data(), parts.size());
                context.keepClipRects(&kept);
            }
            context.translate(10, 10);
            graph->drawRect(context, graph->bounds());
            ui::Renderer::setCachesEnabled(true);
            return context.takeImage();
        };
        const graphics::Image copied = draw(true), painted = draw(false), fresh = draw(false, false);
        // The trace lights grey pixels, the panel's black none.
        int apart = 0, unlikeFresh = 0, lit = 0;
        for (int y = 0; y < painted.pixelHeight(); ++y)
            for (int x = 0; x < painted.pixelWidth(); ++x) {
                const std::uint32_t p = fresh.pixel(x, y);
                lit += (p & 0xff) > 0 && (p & 0xff) == ((p >> 8) & 0xff) && (p & 0xff) == ((p >> 16) & 0xff);
                apart += copied.pixel(x, y) != painted.pixel(x, y);
                unlikeFresh += !testsupport::near(copied.pixel(x, y), p, 2);
            }
        ASSERT_EQ(apart, 0) << "reading " << reading;
        ASSERT_LE(unlikeFresh * 20, lit) << "reading " << reading;
    }
}

// The screen as shown after a run, where the still artwork comes from kept pictures and the graph
// from its scrolled pixels, against the same screen drawn from scratch.
TEST_F(DecibelViewTest, KeptPicturesAndTheScrolledGraphShowWhatDrawingAfreshShows) {
    // A change of the update rate midway changes the step of the scrolling; two levels may come
    // between two frames; a lone peak and a lone dip at the panel's edges scroll on with the rest;
    // clearing starts it anew.
    const std::pair<std::function<void()>, double> phases[] = {
        {[] {}, 35}, // past 300 levels: the oldest drop off
        {[] {
             gSettings->set(kSettingDecibelSensitivity, foundation::Value(0.3));
             foundation::NotificationCenter::defaultCenter().post(kNotifyDecibelSensitivityChanged);
         },
         4},
        {[this] {
             view().updateWithCurrentValue(80, 80, 80, 99);
             view().updateWithCurrentValue(20, 20, 80, 99);
         },
         0},
        {[this] { view().updateWithCurrentValue(110, 110, 110, 110); }, 2},
        {[this] { view().updateWithCurrentValue(0, 0, 110, 110); }, 3},
        {[this] { view().graphView()->clearHistory(); }, 4},
    };
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        phases[i].first();
        run(phases[i].second);
        const auto [shown, fresh] = testsupport::shownAndFresh(*mWindow);
        // The trace may sit up to half a pixel off where a full drawing puts it; nothing else may
        // differ.
        EXPECT_LE(testsupport::blockDifference(shown, fresh, 4), 64) << "phase " << i;
        const graphics::Rect graph = view().graphView()->convertRectToView(view().graphView()->bounds(), nullptr);
        int differing = 0;
        for (int y = 0; y < shown.pixelHeight(); ++y)
            for (int x = 0; x < shown.pixelWidth(); ++x)
                if (!graph.contains({x / 2.0, y / 2.0}) && !testsupport::near(shown.pixel(x, y), fresh.pixel(x, y), 1))
                    ++differing;
        EXPECT_EQ(differing, 0) << "phase " << i;
    }
}

} // namespace

namespace {

// A zoomed window (0.95 to fit the iPad class on a 1080-line screen, 1.5 to enlarge) draws between
// whole pixels. After seconds of frames that each repaint only what changed (graph, needle, digits),
// the screen must be what one full repaint draws.
class DecibelZoomTest : public testing_support::MeterScreenTest {
protected:
    void TearDown() override {
        MeterScreenTest::TearDown();
        device::DeviceProfile::setCurrent(mSavedProfile);
        gIsIpad = mSavedIpad;
        loadDimens();
    }
    // The phone class's meter at the window's own scale, its levels coming from the test alone.
    void openMeterAtWindowScale() {
        ASSERT_TRUE(device::DeviceProfile::setCurrent("iphone6"));
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        openMeter(deviceScreen(device::DeviceProfile::current(), 1), false);
        DecibelCore::sharedInstance()->pauseDecibel();
    }
    device::DeviceProfile mSavedProfile = device::DeviceProfile::current();
    bool mSavedIpad = gIsIpad;
};

TEST_F(DecibelZoomTest, PartialRepaintsAtAnyZoomShowWhatAFullRepaintShows) {
    const std::pair<const char*, double> cases[] = {
        {"iphone6", 0.95}, {"iphone6", 1.5}, {"iphone6plus", 0.95}, {"iphone6plus", 1.5}, {"ipad", 0.95}};
    for (auto [device, zoom] : cases) {
        SCOPED_TRACE(testing::Message() << device << " at zoom " << zoom);
        ASSERT_TRUE(device::DeviceProfile::setCurrent(device));
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        const auto& profile = device::DeviceProfile::current();
        openMeter(deviceScreen(profile, profile.scale * zoom), false);
        double t = loop().now();
        for (int frame = 0; frame < 90; ++frame) {
            if (frame % 3 == 0) {
                const float level = float(55 + 40 * std::sin(t));
                view().updateWithCurrentValue(level, level, level + 3, 99);
            }
            t += 1.0 / 30;
            mClock->advanceTo(t);
            mWindow->runFrame(loop());
        }
        const graphics::Image partial = mWindow->snapshot();
        ui::LayerContext::current().markAllDirty();
        mWindow->render();
        // Cairo may round a level or two apart where a repaint's edge cuts a scaled picture or an
        // outline; a seam is tens of levels darker.
        EXPECT_LE(testsupport::neighbourhoodDifference(partial, mWindow->snapshot()), 4);
        mController.reset();
        mWindow.reset();
        DecibelCore::destroyInstance();
    }
}

// At the window's own scale a loud source swings the needle aslant and changes the graph, both read-outs
// and the reference text with every reading: each frame that brings one shows its pictures (the
// glass over the graph, the unlit digits) through a clip of several parts. After every such frame the
// screen must be, to the bit, what a full repaint with the same pictures draws.
TEST_F(DecibelZoomTest, ReadingsOfALoudSourceRepaintWhatAFullRepaintDraws) {
    openMeterAtWindowScale();
    double t = loop().now();
    for (int frame = 0; frame < 240; ++frame) {
        const bool reading = frame % 6 == 0;
        if (reading) {
            const float level = float((int(t * 4) % 2 ? 96 : 78) + 3 * std::sin(t * 7));
            view().updateWithCurrentValue(level, level, level + 3, 99);
        }
        t += 1.0 / 60;
        mClock->advanceTo(t);
        mWindow->runFrame(loop());
        if (!reading || frame < 120)
            continue;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const graphics::Image partial = mWindow->snapshot();
        ui::LayerContext::current().markAllDirty();
        mWindow->render();
        const graphics::Image whole = mWindow->snapshot();
        ASSERT_EQ(testsupport::neighbourhoodDifference(partial, whole), 0);
    }
}

// The reference text names the level's range: each of its texts is drawn once and then shown from a
// kept picture, which must be the text drawn afresh, to the bit, wherever the levels take it.
TEST_F(DecibelZoomTest, TheReferenceTextFromItsKeptPicturesIsTheTextDrawnAfresh) {
    openMeterAtWindowScale();
    const auto& label = view().soundLevelReferenceLabel();
    double t = loop().now();
    // Each level twice, the second time from the kept picture.
    for (const float level : {25.f, 62.f, 78.f, 92.f, 25.f, 62.f, 78.f, 92.f, 125.f}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        view().updateWithCurrentValue(level, level, level + 3, 130);
        t += 1.0 / 60;
        mClock->advanceTo(t);
        mWindow->runFrame(loop());
        const graphics::Rect area = label->convertRectToView(label->bounds(), nullptr);
        auto [left, fresh] = testsupport::leftAndFresh(*mWindow);
        EXPECT_EQ(testsupport::largestDifference(left, fresh, area), 0);
        mWindow->render();
    }
    // The text it opened with, and one for each range.
    EXPECT_EQ(label->keptTextCount(), 6u);
}

} // namespace
