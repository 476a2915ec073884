// The simulated camera through GStreamer: no device is needed, so it runs anywhere (CI included).
// A still image file gives the same picture every time; the test pattern gives pictures too.
#include "platform/media/CameraConfig.h"
#include "platform/media/CameraSession.h"
#include "platform/media/GStreamerCamera.h"

#include "tests/support/TestSupport.h"

#include "platform/graphics/Context.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace {

class GStreamerCameraTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        media::setCameraBackend(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // Starts the backend's first camera and waits (on the virtual clock) for a picture.
    graphics::Image firstPicture(const media::CameraConfig& config, std::shared_ptr<media::CameraSession>& session) {
        auto backend = media::makeGStreamerCameraBackend(config);
        media::setCameraBackend(backend);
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

// Writes a short video (a moving ball, MJPEG in AVI) with GStreamer itself.
bool writeTestVideo(const std::string& path, int frames) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "videotestsrc name=src pattern=ball num-buffers=10 ! video/x-raw,width=64,height=48,framerate=10/1 ! jpegenc ! "
        "avimux ! filesink name=out",
        &error);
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
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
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

TEST_F(GStreamerCameraTest, AFileThatIsNotAPictureGivesNoPictureAndNoCrash) {
    std::string path = home() + "/notes.txt";
    ASSERT_TRUE(foundation::writeFileAtomically(path, std::string("not a picture at all")));
    media::CameraConfig config;
    config.cameraFile = path;
    config.virtualClock = true;
    auto backend = media::makeGStreamerCameraBackend(config);
    media::setCameraBackend(backend);
    auto session = media::CameraSession::create();
    session->addInput(backend->devices().front());
    session->startRunning();
    loop().runFor(1);
    EXPECT_FALSE(session->latestFrame());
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
