// The camera mode driven through the program itself, as a user would, on every device class: the
// meter's camera button, a photo from the simulated camera (a picture file), a swipe to the second
// style, then the share button and "Save to Photos" (a stamped JPEG in the Pictures folder) or
// "Mail" and Send (a mail in the outbox with the stamped JPEG). Each step's picture and the saved
// photo are written to the build folder (camera-script-<device>-<step>.png) for a person to look at.
// The run's fixed place is named from the offline city database, so the photo carries "Paris".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/Files.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "common/Dimens.h"
#include "common/SocialShareView.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/tools/decibel/camera/CameraScreenFixture.h"

using graphics::Point;
using graphics::Rect;

namespace {

using namespace camera_test;

// The photo the simulated camera shows: one flat colour, so that the stamp's band tells itself apart.
const graphics::Color kPhotoColour = graphics::Color::rgb255(200, 170, 60);

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

struct Places {
    Point sono, capture, swipeFrom, swipeTo, save, mail, send;
};

class CameraScriptTest : public CameraScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Where the controls are on this device class, read from the same screens built here.
    Places places() {
        openOn(GetParam());
        Places p;
        const Rect sono = inWindow(*view().sonoButton());
        p.sono = sono.center();
        p.capture = inWindow(*camera().captureButton()).center();
        const Rect square = inWindow(*camera().scrollView());
        p.swipeFrom = {square.midX() + square.width() / 4, square.midY()};
        p.swipeTo = {square.midX() - square.width() / 4, square.midY()};
        auto sheet = ui::View::create<SocialShareView>(camera().bounds());
        auto button = [&](const std::shared_ptr<ui::ScrollView>& row, int tag) {
            auto b = row->viewWithTag(tag);
            return b->convertRectToView(b->bounds(), sheet.get()).center();
        };
        p.save = button(sheet->lowerRow(), 1);
        p.mail = button(sheet->upperRow(), 4);
        // The mail sheet's Send button sits at the right of its bar, as the meter's export finds it.
        p.send = {camera().bounds().width() - 25, 22};
        return p;
    }
    // Runs the program headless on this device class; returns its exit status.
    int run(const std::string& script) {
        graphics::Context photo = graphics::Context::bitmap({480, 640}, 1);
        photo.setFillColor(kPhotoColour);
        photo.fillRect(Rect(0, 0, 480, 640));
        const auto jpeg = photo.makeImage().jpegData(0.95);
        std::ofstream(mRun.file("photo.jpg"), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
        std::vector<std::int16_t> tone(44100);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = (i / 50) % 2 ? std::int16_t(-8000) : std::int16_t(8000);
        testing_support::writeWav16(mRun.file("tone.wav"), tone);
        std::ofstream(mRun.file("script.txt")) << script;
        const std::string command =
            "HOME='" + mRun.path() + "' METROVA_HOME='" + mRun.path() + "' XDG_PICTURES_DIR='" +
            mRun.file("Pictures") + "' XDG_RUNTIME_DIR='" + mRun.path() + "' " METROVA_TEST_BINARY_DIR
            "/metrova --headless --virtual-clock --device " + GetParam() + " --duration 30 --audio-file '" +
            mRun.file("tone.wav") + "' --camera-file '" + mRun.file("photo.jpg") +
            "' --location 48.85,2.35 --script '" + mRun.file("script.txt") + "' >'" + mRun.file("out") + "' 2>'" +
            mRun.file("err") + "'";
        return WEXITSTATUS(std::system(command.c_str()));
    }
    std::string snapshot(const char* step) const {
        return std::string(METROVA_TEST_BINARY_DIR) + "/camera-script-" + GetParam() + "-" + step + ".png";
    }
    // Up to the share sheet: the camera mode, a photo, the second style.
    std::string toTheShareSheet(const Places& p) const {
        std::ostringstream s;
        s << "wait 1.5\ntap " << at(p.sono) << "\nwait 1.5\nsnapshot " << snapshot("1-live") << "\ntap "
          << at(p.capture) << "\nwait 2\nsnapshot " << snapshot("2-still") << "\ndrag " << at(p.swipeFrom) << " "
          << at(p.swipeTo) << " 0.1\nwait 1\nsnapshot " << snapshot("3-second-style") << "\ntap " << at(p.capture)
          << "\nwait 1\nsnapshot " << snapshot("4-share-sheet") << "\n";
        return s.str();
    }
    // The composed photo: the band across its top darkens the photo; below it the photo shows.
    static void expectStamped(const graphics::Image& image) {
        ASSERT_FALSE(image.isNull());
        ASSERT_GT(image.pixelWidth(), 100);
        EXPECT_EQ(image.pixelWidth(), image.pixelHeight());
        auto red = [&](int x, int y) { return (image.pixel(x, y) >> 16) & 0xff; };
        const int w = image.pixelWidth();
        // The second style keeps the band's left part free of text.
        EXPECT_NEAR(red(w / 20, 4), 100, 30) << "band";
        EXPECT_NEAR(red(w / 2, w * 3 / 4), 200, 20) << "photo";
    }
    // The second style's band holds, right-aligned, the number, then "<place>, <time>", then the date.
    // Without a place the time line is "12:00 AM" alone, well under half the date's width; with
    // "Paris, " before it, two thirds of it.
    static void expectPlaceBeforeTheTime(const graphics::Image& image) {
        auto red = [&](int x, int y) { return (image.pixel(x, y) >> 16) & 0xff; };
        const int w = image.pixelWidth();
        int bandBottom = 0;
        while (bandBottom < image.pixelHeight() && red(w / 20, bandBottom) < 150)
            ++bandBottom;
        // Runs of rows with white text, each with its leftmost and rightmost text column; the loose
        // ends of descenders, a few rows tall, are no line.
        struct Line {
            int top, bottom, left, right;
        };
        std::vector<Line> lines;
        for (int y = 0; y < bandBottom; ++y) {
            int left = w, right = -1;
            for (int x = 0; x < w; ++x)
                if (red(x, y) > 220)
                    left = std::min(left, x), right = std::max(right, x);
            if (right < 0)
                continue;
            if (lines.empty() || lines.back().bottom != y - 1)
                lines.push_back({y, y, left, right});
            lines.back() = {lines.back().top, y, std::min(lines.back().left, left), std::max(lines.back().right, right)};
        }
        std::erase_if(lines, [&](const Line& l) { return l.bottom - l.top < w / 100; });
        ASSERT_GE(lines.size(), 3u) << "number, time, date";
        const auto time = lines[lines.size() - 2], date = lines.back();
        EXPECT_GT(time.right - time.left, 0.55 * (date.right - date.left)) << "the place leads the time line";
    }
    testing_support::TempDir mRun;
};

TEST_P(CameraScriptTest, SavingThePhotoLeavesAStampedJpegInThePicturesFolder) {
    const Places p = places();
    std::ostringstream script;
    script << toTheShareSheet(p) << "tap " << at(p.save) << "\nwait 2\nsnapshot " << snapshot("5-saved") << "\n";
    ASSERT_EQ(run(script.str()), 0) << readWhole(mRun.file("err"));
    // The fixed place is named offline, so the run never asks the network and always names it alike.
    const std::string err = readWhole(mRun.file("err"));
    EXPECT_NE(err.find("metrova: place names from the offline city database"), std::string::npos) << err;
    const auto pictures = foundation::listFolder(mRun.file("Pictures/Metrova"));
    ASSERT_EQ(pictures.size(), 1u) << readWhole(mRun.file("err"));
    EXPECT_NE(pictures[0].find(".jp"), std::string::npos) << pictures[0];
    const graphics::Image photo = graphics::Image::fromFile(mRun.file("Pictures/Metrova/" + pictures[0]));
    expectStamped(photo);
    expectPlaceBeforeTheTime(photo);
    // The saved photo beside the step pictures, for a person to look at.
    EXPECT_TRUE(photo.writePNG(snapshot("6-saved-photo")));
    for (const char* step : {"1-live", "2-still", "3-second-style", "4-share-sheet", "5-saved"})
        EXPECT_TRUE(foundation::fileExists(snapshot(step))) << step;
}

// The mail path is the same on every class once the sheet is reached: one class is enough.
class CameraMailScriptTest : public CameraScriptTest {};

TEST_P(CameraMailScriptTest, MailingThePhotoLeavesAMailWithTheStampedJpegInTheOutbox) {
    const Places p = places();
    std::ostringstream script;
    script << toTheShareSheet(p) << "tap " << at(p.mail) << "\nwait 1.5\nsnapshot " << snapshot("5-mail") << "\ntap "
           << at(p.send) << "\nwait 2\n";
    ASSERT_EQ(run(script.str()), 0) << readWhole(mRun.file("err"));
    const auto outbox = foundation::listFolder(mRun.file("Outbox"));
    ASSERT_EQ(outbox.size(), 1u) << readWhole(mRun.file("err"));
    const std::string mail = readWhole(mRun.file("Outbox/" + outbox[0]));
    EXPECT_NE(mail.find("Sonoshot.jpg"), std::string::npos);
    EXPECT_NE(mail.find("image/jpeg"), std::string::npos);
    // The body, "My dB here...", travels in base64.
    EXPECT_NE(mail.find("TXkgZEIgaGVy"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Devices, CameraScriptTest, ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));
INSTANTIATE_TEST_SUITE_P(Phone, CameraMailScriptTest, ::testing::Values("iphone6"));

} // namespace
