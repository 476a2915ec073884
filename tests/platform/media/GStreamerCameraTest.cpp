// The simulated camera through GStreamer: no device is needed, so it runs anywhere (CI included).
// A still image file gives the same picture every time; the test pattern gives pictures too.
#include "platform/media/GStreamerCamera.h"
#include "platform/media/CameraConfig.h"
#include "platform/media/CameraSession.h"

#include "platform/ui/Screen.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

#include "platform/graphics/Context.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace {

class GStreamerCameraTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        media::cameraFacility().choose(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // Starts the backend's first camera and waits (on the virtual clock) for a picture.
    graphics::Image firstPicture(const media::CameraConfig& config,
                                 std::shared_ptr<media::CameraSession>& session) {
        auto backend = media::makeGStreamerCameraBackend(config);
        media::cameraFacility().chooseBackend(backend);
        auto devices = backend->devices();
        EXPECT_FALSE(devices.empty());
        if (devices.empty())
            return {};
        EXPECT_TRUE(devices.front().simulated);
        session = media::CameraSession::create();
        std::string error;
        EXPECT_TRUE(session->addInput(devices.front(), &error)) << error;
        session->addStillOutput();
        session->startRunning();
        loop().runUntil([&] { return static_cast<bool>(session->latestFrame()); }, 10);
        return session->latestFrame();
    }
};

TEST_F(GStreamerCameraTest, AnImageFileIsThePictureAndStaysTheSame) {
    auto context = graphics::Context::bitmap({64, 48}, 1);
    context.setFillColor(graphics::Color::rgb255(200, 40, 20));
    context.fillRect({0, 0, 32, 48});
    context.setFillColor(graphics::Color::rgb255(20, 40, 200));
    context.fillRect({32, 0, 32, 48});
    std::string path = home() + "/photo.png";
    ASSERT_TRUE(context.makeImage().writePNG(path));

    media::CameraConfig config;
    config.cameraFile = path;
    config.virtualClock = true;
    std::shared_ptr<media::CameraSession> session;
    auto picture = firstPicture(config, session);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.pixelWidth(), 64);
    EXPECT_EQ(picture.pixelHeight(), 48);
    EXPECT_EQ(picture.pixel(5, 5), 0xffc82814u);
    EXPECT_EQ(picture.pixel(60, 40), 0xff1428c8u);

    // A still is that picture as JPEG; later turns bring no other picture.
    std::optional<std::vector<uint8_t>> jpeg;
    bool answered = false;
    session->captureStillImage([&](std::optional<std::vector<uint8_t>> bytes) {
        jpeg = std::move(bytes);
        answered = true;
    });
    loop().runUntil([&] { return answered; }, 5);
    ASSERT_TRUE(jpeg);
    auto still = graphics::Image::decode(*jpeg);
    ASSERT_TRUE(still);
    EXPECT_EQ(still.pixelWidth(), 64);
    loop().runFor(1);
    EXPECT_TRUE(session->latestFrame().sameStorage(picture));
    session->stopRunning();
}

TEST_F(GStreamerCameraTest, WithoutACameraTheTestPatternShows) {
    media::CameraConfig config;
    config.virtualClock = true;
    // The machine's cameras are asked first; on a machine that has one this test has nothing to say.
    auto backend = media::makeGStreamerCameraBackend(config);
    auto devices = backend->devices();
    ASSERT_FALSE(devices.empty());
    if (!devices.front().simulated)
        GTEST_SKIP() << "this machine has a camera";
    std::shared_ptr<media::CameraSession> session;
    auto picture = firstPicture(config, session);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture.pixelWidth(), 0);
    // Colour bars: the left and right edges differ.
    EXPECT_NE(picture.pixel(2, 2), picture.pixel(picture.pixelWidth() - 3, 2));
    session->stopRunning();
}

// Writes a short video (a moving ball, or colour bars; MJPEG in AVI) with GStreamer itself.
bool writeTestVideo(const std::string& path, int frames, int width = 64, int height = 48,
                    const char* pattern = "ball") {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    const std::string description = "videotestsrc name=src pattern=" + std::string(pattern) +
                                    " num-buffers=10 ! video/x-raw,width=" + std::to_string(width) +
                                    ",height=" + std::to_string(height) +
                                    ",framerate=10/1 ! jpegenc quality=95 ! avimux ! filesink name=out";
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        if (error)
            g_error_free(error);
        return false;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    if (source) {
        g_object_set(source, "num-buffers", frames, nullptr);
        gst_object_unref(source);
    }
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(out, "location", path.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

TEST_F(GStreamerCameraTest, AVideoFilePlaysAtTheRunLoopsPaceAndLoops) {
    std::string path = home() + "/clip.avi";
    ASSERT_TRUE(writeTestVideo(path, 6));
    media::CameraConfig config;
    config.cameraFile = path;
    config.virtualClock = true;
    std::shared_ptr<media::CameraSession> session;
    auto first = firstPicture(config, session);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.pixelWidth(), 64);
    int pictures = 0;
    session->addFrameObserver([&](const graphics::Image&) { ++pictures; });
    // Twice the clip's length: it starts again at its end instead of stopping.
    loop().runFor(1.5);
    EXPECT_GE(pictures, 15);
    session->stopRunning();
}

// A preview asks for no more than it shows: the video's pictures come cut to the preview's shape
// around their centre and at its pixels (never more than the video has), in the drawing layer's
// opaque pixels, and follow the preview when its size changes while the video plays.
TEST_F(GStreamerCameraTest, AVideoComesCutAndScaledToThePixelsThePreviewShows) {
    const std::string path = home() + "/bars.avi";
    // Colour bars, 16:9: seven bars across, white at the left, blue at the right.
    ASSERT_TRUE(writeTestVideo(path, 20, 160, 90, "smpte75"));
    media::CameraConfig config;
    config.cameraFile = path;
    config.virtualClock = true;
    auto backend = media::makeGStreamerCameraBackend(config);
    media::cameraFacility().chooseBackend(backend);
    auto session = media::CameraSession::create();
    std::string error;
    ASSERT_TRUE(session->addInput(backend->devices().front(), &error)) << error;
    session->setPreviewPixelSize(30, 60);
    session->startRunning();
    auto pictureOfSize = [&](int width, int height) {
        loop().runUntil(
            [&] {
                const auto& p = session->latestFrame();
                return p && p.pixelWidth() == width && p.pixelHeight() == height;
            },
            10);
        return session->latestFrame();
    };
    struct Case {
        const char* what;
        int previewWidth, previewHeight;
        int width, height;
    };
    const Case cases[] = {
        // The middle 45 of the 160 columns, scaled to 30 x 60.
        {"a narrow preview", 30, 60, 30, 60},
        // A preview larger than the video gets the middle 45 columns at the video's own 90 rows.
        {"a preview larger than the video", 300, 600, 45, 90},
        {"a preview not yet laid out", 0, 0, 160, 90},
    };
    for (const auto& c : cases) {
        session->setPreviewPixelSize(c.previewWidth, c.previewHeight);
        const graphics::Image picture = pictureOfSize(c.width, c.height);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture.pixelWidth(), c.width) << c.what;
        EXPECT_EQ(picture.pixelHeight(), c.height) << c.what;
        const int y = picture.pixelHeight() / 3;
        const std::uint32_t left = picture.pixel(1, y), right = picture.pixel(picture.pixelWidth() - 2, y);
        EXPECT_EQ(left >> 24, 0xffu) << c.what;
        if (c.width < 160) {
            // Cyan or green (the third and fourth bars) on the left, magenta (the fifth) on the right:
            // the centre was kept, not the white and yellow of the left edge.
            EXPECT_GT((left >> 8) & 0xff, 0x80u) << c.what << std::hex << " " << left;
            EXPECT_LT((left >> 16) & 0xff, 0x40u) << c.what << std::hex << " " << left;
            EXPECT_GT((right >> 16) & 0xff, 0x80u) << c.what << std::hex << " " << right;
            EXPECT_LT((right >> 8) & 0xff, 0x40u) << c.what << std::hex << " " << right;
        }
    }
    session->stopRunning();
}

// Whether GStreamer could decode H.264 on this machine (then a clip of it is no missing decoder).
bool hasH264Decoder() {
    gst_init(nullptr, nullptr);
    GList* decoders =
        gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL);
    GstCaps* h264 = gst_caps_from_string("video/x-h264");
    GList* able = gst_element_factory_list_filter(decoders, h264, GST_PAD_SINK, FALSE);
    const bool found = able != nullptr;
    gst_plugin_feature_list_free(able);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(h264);
    return found;
}

// A few H.264 units in a raw stream, enough for GStreamer to know what it is.
std::vector<std::uint8_t> h264Stream() {
    const std::vector<std::uint8_t> units[] = {
        {0x67, 0x42, 0xc0, 0x1e, 0xda, 0x02, 0x80, 0xbf, 0xe5, 0xc0, 0x44, 0x00, 0x00,
         0x03, 0x00, 0x04, 0x00, 0x00, 0x03, 0x00, 0xc8, 0x3c, 0x58, 0xb9, 0x20},
        {0x68, 0xce, 0x3c, 0x80},
        {0x65, 0x88, 0x84, 0x00, 0x33, 0x21, 0x10, 0x08},
    };
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 20; ++i)
        for (const auto& unit : units) {
            out.insert(out.end(), {0, 0, 0, 1});
            out.insert(out.end(), unit.begin(), unit.end());
            out.resize(out.size() + 64, 0x5a);
        }
    return out;
}

// A camera file that cannot be shown says why, on standard error and to the session's owner (who
// says it on screen), once; there is no picture, and a still is refused at once.
TEST_F(GStreamerCameraTest, AFileThatCannotBeShownSaysWhy) {
    std::vector<std::uint8_t> garbageJpeg = {0xff, 0xd8, 0xff};
    for (int i = 0; i < 2000; ++i)
        garbageJpeg.push_back(std::uint8_t(i * 37));
    auto png = testsupport::flatPng(64, 48, 10, 20, 30);
    png.resize(png.size() - 20);
    const std::vector<std::uint8_t> gif = {'G', 'I',  'F',  '8',  '9', 'a', 1, 0,   1, 0, 0x80, 0,
                                           0,   0xff, 0xff, 0xff, 0,   0,   0, ',', 0, 0, 0,    0,
                                           1,   0,    1,    0,    0,   2,   2, 'D', 1, 0, ';'};
    const std::string text = "not a picture at all";
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"noise.jpg", garbageJpeg, "'noise.jpg': the picture is damaged or cut short"},
        {"cut.png", png, "'cut.png': the picture is damaged or cut short"},
        {"huge.png", testsupport::flatPng(1000000, 1000000, 1, 2, 3, false),
         "'huge.png': the picture is too large (1000000 x 1000000 pixels)"},
        {"tiny.gif", gif, "'tiny.gif': only PNG and JPEG pictures can be shown, not image/gif"},
        {"notes.txt", {text.begin(), text.end()}, "'notes.txt': "},
    };
    if (!hasH264Decoder())
        cases.push_back(
            {"clip.h264", h264Stream(), "'clip.h264': the H.264 decoder it needs is not installed"});
    for (const auto& c : cases) {
        const std::string path = home() + "/" + c.file;
        ASSERT_TRUE(foundation::writeFileAtomically(path, c.bytes));
        media::CameraConfig config;
        config.cameraFile = path;
        config.virtualClock = true;
        std::string error;
        ASSERT_TRUE(media::configureCamera(config, error)) << error;
        auto backend = media::makeGStreamerCameraBackend(config);
        media::cameraFacility().chooseBackend(backend);
        auto session = media::CameraSession::create();
        std::vector<std::string> told;
        session->setFailureHandler([&](const std::string& reason) { told.push_back(reason); });
        ASSERT_TRUE(session->addInput(backend->devices().front(), &error)) << c.file << ": " << error;
        session->addStillOutput();
        testing::internal::CaptureStderr();
        session->startRunning();
        loop().runUntil([&] { return !told.empty(); }, 10);
        loop().runFor(0.5);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(told.size(), 1u) << c.file;
        EXPECT_EQ(told[0].rfind(c.reason, 0), 0u) << c.file << ": " << told[0];
        EXPECT_EQ(session->failure(), told[0]) << c.file;
        EXPECT_NE(said.find("the camera file cannot be shown: " + told[0]), std::string::npos) << said;
        EXPECT_FALSE(session->latestFrame()) << c.file;
        std::optional<std::optional<std::vector<std::uint8_t>>> still;
        session->captureStillImage(
            [&](std::optional<std::vector<std::uint8_t>> jpeg) { still = std::move(jpeg); });
        loop().runFor(0.1);
        ASSERT_TRUE(still.has_value()) << c.file << ": the still is answered at once";
        EXPECT_FALSE(still->has_value()) << c.file;
        session->stopRunning();
    }
}

// The preview needs no more pixels than the screen has: a large picture is read scaled down, as far
// as it still covers the screen.
TEST_F(GStreamerCameraTest, ALargePictureIsReadAtTheScreensSize) {
    auto context = graphics::Context::bitmap({4000, 3000}, 1);
    context.setFillColor(graphics::Color::rgb255(30, 90, 200));
    context.fillRect({0, 0, 4000, 3000});
    const std::string path = home() + "/large.jpg";
    ASSERT_TRUE(foundation::writeFileAtomically(path, context.makeImage().jpegData(0.8)));
    media::CameraConfig config;
    config.cameraFile = path;
    config.virtualClock = true;
    std::shared_ptr<media::CameraSession> session;
    auto picture = firstPicture(config, session);
    ASSERT_TRUE(picture);
    const ui::Screen& screen = ui::Screen::main();
    EXPECT_LT(picture.pixelWidth(), 4000);
    EXPECT_GE(picture.pixelWidth(), screen.pixelWidth());
    EXPECT_GE(picture.pixelHeight(), screen.pixelHeight());
    EXPECT_LT(picture.pixelHeight(), 2 * screen.pixelHeight());
    session->stopRunning();
}

TEST_F(GStreamerCameraTest, AMissingCameraFileIsRefusedAtStart) {
    media::CameraConfig config;
    config.cameraFile = home() + "/nothing-here.jpg";
    std::string error;
    EXPECT_FALSE(media::configureCamera(config, error));
    EXPECT_NE(error.find("nothing-here.jpg"), std::string::npos);
    EXPECT_TRUE(media::configureCamera(media::CameraConfig{}, error));
}

} // namespace
