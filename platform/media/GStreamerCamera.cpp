#include "platform/media/GStreamerCamera.h"

#include "platform/media/PictureFit.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/ui/Screen.h"

#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <cairo.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace media {

namespace {

constexpr const char* kSimulatedId = "simulated";
// The simulated camera's pace; a still image is delivered once.
constexpr double kSimulatedFrameInterval = 1.0 / 15;
// How long a stepped pull may wait for the decoder.
constexpr GstClockTime kPullTimeout = 2 * GST_SECOND;
// The largest PNG or JPEG camera file read.
constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;
// How much of a camera file tells what it holds.
constexpr std::size_t kHeadBytes = 4096;

void ensureGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        gst_pb_utils_init();
    });
}

// The camera file's name as the user gave it, without its folders, for messages.
std::string fileLabel(const std::string& path) {
    return foundation::quotedForMessage(std::filesystem::path(path).filename().string(), 80);
}

// Says on standard error that the simulated camera's source ("the camera file") cannot be shown,
// and tells the feed's owner why.
void reportUnshowable(const std::string& subject, const std::string& reason,
                      const CameraFeed::FailureHandler& onFailure) {
    foundation::logError(subject + " cannot be shown: " + reason);
    if (onFailure)
        onFailure(reason);
}

// Everything after the source: decoded, cut to the part the preview shows and scaled to its pixels
// while the picture is still in the decoder's (smaller) format, then converted to the drawing layer's
// pixel order (BGRA in memory on little-endian machines is Cairo's ARGB32) and handed to the app sink.
// The cut takes the formats listed; a source in another one (rare: cameras and decoders send these)
// is converted first, and the converter passes the others through untouched.
constexpr const char* kSinkChain =
    "decodebin name=dec ! videoconvert ! "
    "video/x-raw,format={ I420, YV12, NV12, NV21, YUY2, UYVY, YVYU, Y42B, Y444, BGRx, BGRA, RGBx, RGBA, "
    "xRGB, "
    "ARGB, xBGR, ABGR, RGB, BGR, GRAY8 } ! "
    "videocrop name=crop ! videoscale ! capsfilter name=size ! videoconvert ! video/x-raw,format=BGRA ! "
    "appsink name=sink";

// What the pictures are cut and scaled to: the shown size, set from the main thread at any time, and
// the decoded picture's, learnt on a streaming thread when its format arrives. Either change sets the
// cut and the size anew. The elements belong to the pipeline, which outlives every use here.
struct Sizing {
    std::mutex mutex;
    int shownWidth = 0, shownHeight = 0;
    int width = 0, height = 0;
    double pixelAspect = 1;
    GstElement* crop = nullptr;
    GstElement* size = nullptr;
    // Whether the decoded pictures carry an alpha channel, which the converter may pass on as it is.
    std::atomic<bool> translucent{false};

    // Called with the mutex held.
    void apply() {
        if (!crop || !size)
            return;
        const PictureFit fit = fitPicture(width, height, pixelAspect, shownWidth, shownHeight);
        g_object_set(crop, "left", fit.left, "right", fit.right, "top", fit.top, "bottom", fit.bottom,
                     nullptr);
        GstCaps* caps =
            width > 0 && shownWidth > 0
                ? gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, fit.width, "height", G_TYPE_INT,
                                      fit.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr)
                : gst_caps_new_any();
        g_object_set(size, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    void setShown(int w, int h) {
        std::lock_guard lock(mutex);
        if (w == shownWidth && h == shownHeight)
            return;
        shownWidth = w;
        shownHeight = h;
        if (width > 0)
            apply();
    }
    // On a streaming thread, before the cut sees the decoded format.
    static GstPadProbeReturn onFormat(GstPad*, GstPadProbeInfo* info, gpointer data) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
            return GST_PAD_PROBE_OK;
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        GstVideoInfo video;
        if (!caps || !gst_video_info_from_caps(&video, caps))
            return GST_PAD_PROBE_OK;
        auto& self = **static_cast<std::shared_ptr<Sizing>*>(data);
        std::lock_guard lock(self.mutex);
        self.translucent = GST_VIDEO_INFO_HAS_ALPHA(&video);
        self.width = GST_VIDEO_INFO_WIDTH(&video);
        self.height = GST_VIDEO_INFO_HEIGHT(&video);
        self.pixelAspect = GST_VIDEO_INFO_PAR_D(&video) > 0 && GST_VIDEO_INFO_PAR_N(&video) > 0
                               ? double(GST_VIDEO_INFO_PAR_N(&video)) / GST_VIDEO_INFO_PAR_D(&video)
                               : 1.0;
        self.apply();
        return GST_PAD_PROBE_OK;
    }
};

// A picture from the sink. Its mapped memory becomes the image's pixels, kept until the image goes;
// the buffer then returns to GStreamer's pool. Only a picture whose converter may have left alpha in
// it is copied, and made opaque: a camera's pictures are opaque.
graphics::Image imageFromSample(GstSample* sample, bool translucent) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    auto frame = std::make_unique<GstVideoFrame>();
    if (!gst_video_frame_map(frame.get(), &info, buffer, GST_MAP_READ))
        return {};
    const int width = GST_VIDEO_FRAME_WIDTH(frame.get()), height = GST_VIDEO_FRAME_HEIGHT(frame.get());
    auto* src = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame.get(), 0));
    const int srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(frame.get(), 0);
    if (!translucent) {
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(src, CAIRO_FORMAT_ARGB32, width, height, srcStride);
        static cairo_user_data_key_t mappedFrame;
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_set_user_data(surface, &mappedFrame, frame.get(), [](void* mapped) {
                auto* f = static_cast<GstVideoFrame*>(mapped);
                gst_video_frame_unmap(f);
                delete f;
            }) == CAIRO_STATUS_SUCCESS) {
            frame.release();
            graphics::Image image = graphics::Image::fromSurface(surface);
            cairo_surface_destroy(surface);
            return image;
        }
        cairo_surface_destroy(surface);
    }
    auto image = graphics::Image::create(width, height);
    if (image) {
        cairo_surface_t* surface = image.surface();
        cairo_surface_flush(surface);
        auto* dst = cairo_image_surface_get_data(surface);
        int dstStride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            auto* row = dst + y * dstStride;
            std::memcpy(row, src + y * srcStride, std::size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                row[x * 4 + 3] = 0xff;
        }
        cairo_surface_mark_dirty(surface);
    }
    gst_video_frame_unmap(frame.get());
    return image;
}

// The first bytes of a camera file (configureCamera has checked that it is a regular file).
std::vector<std::uint8_t> readHead(const std::string& path) {
    std::vector<std::uint8_t> head(kHeadBytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return head;
}

// A still picture that GStreamer would decode whole, at whatever size its header claims: only PNG
// and JPEG are shown, through the application's own bounded reader.
std::optional<std::string> otherPictureType(const std::vector<std::uint8_t>& head) {
    if (head.empty())
        return std::nullopt;
    GstCaps* caps = gst_type_find_helper_for_data(nullptr, head.data(), head.size(), nullptr);
    if (!caps)
        return std::nullopt;
    std::optional<std::string> type;
    if (gst_caps_get_size(caps) > 0) {
        const std::string name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        if (name.rfind("image/", 0) == 0)
            type = name;
    }
    gst_caps_unref(caps);
    return type;
}

// A PNG or JPEG camera file, read once with the application's own reader and scaled down to what a
// picture filling the screen needs; or a camera file refused before it is read. Either way the answer
// comes at a later turn of the main run loop, as a camera's first picture would.
class PictureFeed final : public CameraFeed {
public:
    PictureFeed(std::string path, std::optional<std::string> refusal)
        : mPath(std::move(path)), mRefusal(std::move(refusal)) {}
    ~PictureFeed() override { stop(); }

    bool start(FrameHandler onFrame, FailureHandler onFailure) override {
        stop();
        mAlive = std::make_shared<int>(0);
        std::weak_ptr<int> alive = mAlive;
        foundation::RunLoop::main().post([alive, path = mPath, refusal = mRefusal,
                                          onFrame = std::move(onFrame), onFailure = std::move(onFailure)] {
            if (alive.expired())
                return;
            std::string reason;
            graphics::Image picture = refusal ? graphics::Image() : read(path, reason);
            if (!picture) {
                reportUnshowable("the camera file", refusal.value_or(reason), onFailure);
                return;
            }
            if (onFrame)
                onFrame(picture);
        });
        return true;
    }
    void stop() override { mAlive.reset(); }
    bool setFlashMode(CameraFlashMode) override { return false; }

private:
    static graphics::Image read(const std::string& path, std::string& reason) {
        foundation::ReadFailure failure;
        auto bytes = foundation::readFile(path, kMaxPictureFileBytes, &failure);
        if (!bytes) {
            reason = fileLabel(path) + " " + (failure.reason.empty() ? "cannot be read" : failure.reason);
            return {};
        }
        // The preview fills the screen at most: more pixels than the screen's are never shown.
        const ui::Screen& screen = ui::Screen::main();
        graphics::DecodeLimits limits;
        limits.coverWidth = screen.pixelWidth();
        limits.coverHeight = screen.pixelHeight();
        graphics::Image picture = graphics::Image::decode(*bytes, limits, 1, &reason);
        if (!picture)
            reason = fileLabel(path) + ": " + reason;
        return picture;
    }

    std::string mPath;
    std::optional<std::string> mRefusal;
    std::shared_ptr<int> mAlive;
};

// The V4L2 controls of a device node: which way it looks and whether it has a flash.
struct V4l2Controls {
    CameraPosition position = CameraPosition::Unspecified;
    std::vector<CameraFlashMode> flashModes;
};

V4l2Controls readV4l2Controls(const std::string& path) {
    V4l2Controls out;
    if (path.empty())
        return out;
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    v4l2_control control{};
    control.id = V4L2_CID_CAMERA_ORIENTATION;
    if (::ioctl(fd, VIDIOC_G_CTRL, &control) == 0) {
        if (control.value == V4L2_CAMERA_ORIENTATION_BACK)
            out.position = CameraPosition::Back;
        else if (control.value == V4L2_CAMERA_ORIENTATION_FRONT)
            out.position = CameraPosition::Front;
    }
    v4l2_queryctrl query{};
    query.id = V4L2_CID_FLASH_LED_MODE;
    if (::ioctl(fd, VIDIOC_QUERYCTRL, &query) == 0 && !(query.flags & V4L2_CTRL_FLAG_DISABLED))
        out.flashModes = {CameraFlashMode::Off, CameraFlashMode::On};
    ::close(fd);
    return out;
}

bool writeV4l2Flash(const std::string& path, CameraFlashMode mode) {
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_control control{};
    control.id = V4L2_CID_FLASH_LED_MODE;
    control.value = mode == CameraFlashMode::On ? V4L2_FLASH_LED_MODE_FLASH : V4L2_FLASH_LED_MODE_NONE;
    bool ok = ::ioctl(fd, VIDIOC_S_CTRL, &control) == 0;
    ::close(fd);
    return ok;
}

std::string deviceNodePath(GstDevice* device) {
    std::string path;
    if (GstStructure* props = gst_device_get_properties(device)) {
        for (const char* key : {"api.v4l2.path", "device.path", "object.path"}) {
            if (const char* value = gst_structure_get_string(props, key)) {
                if (std::strncmp(value, "/dev/", 5) == 0) {
                    path = value;
                    break;
                }
            }
        }
        gst_structure_free(props);
    }
    return path;
}

// A running pipeline whose pictures are either pushed by the source (a real camera, as fast as it
// delivers) or pulled on the run loop's timers (the simulated camera, so a virtual clock paces it).
class GStreamerFeed final : public CameraFeed {
public:
    enum class Pace { Pushed, Stepped, Once };

    // The simulated camera's source, for messages: its subject ("the camera file") and what names it
    // to the user ("'clip.mp4'"); empty for a camera.
    struct Source {
        std::string subject, label;
        std::string reason(const std::string& why) const { return label.empty() ? why : label + ": " + why; }
    };

    GStreamerFeed(GstElement* pipeline, Pace pace, std::string flashPath, Source source = {})
        : mPipeline(pipeline), mPace(pace), mFlashPath(std::move(flashPath)), mSource(std::move(source)) {
        mSink = gst_bin_get_by_name(GST_BIN(mPipeline), "sink");
        GstElement* crop = gst_bin_get_by_name(GST_BIN(mPipeline), "crop");
        GstElement* size = gst_bin_get_by_name(GST_BIN(mPipeline), "size");
        if (crop && size) {
            mSizing->crop = crop;
            mSizing->size = size;
            GstPad* pad = gst_element_get_static_pad(crop, "sink");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Sizing::onFormat,
                              new std::shared_ptr<Sizing>(mSizing),
                              [](gpointer p) { delete static_cast<std::shared_ptr<Sizing>*>(p); });
            gst_object_unref(pad);
        }
        // The pipeline holds the elements for as long as the sizing may use them.
        if (crop)
            gst_object_unref(crop);
        if (size)
            gst_object_unref(size);
    }
    ~GStreamerFeed() override {
        stop();
        if (mSink)
            gst_object_unref(mSink);
        gst_object_unref(mPipeline);
    }

    bool start(FrameHandler onFrame, FailureHandler onFailure) override {
        stop();
        mShared = std::make_shared<Shared>();
        mShared->sizing = mSizing;
        mShared->onFrame = std::move(onFrame);
        mShared->onFailure = std::move(onFailure);
        if (!mSink)
            return false;
        GstAppSink* sink = GST_APP_SINK(mSink);
        gst_app_sink_set_max_buffers(sink, 2);
        if (mPace == Pace::Pushed) {
            gst_app_sink_set_drop(sink, TRUE);
            g_object_set(mSink, "sync", FALSE, nullptr);
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = &GStreamerFeed::onNewSample;
            // The sink holds a reference to the shared state until the callbacks are replaced.
            auto* holder = new std::weak_ptr<Shared>(mShared);
            gst_app_sink_set_callbacks(sink, &callbacks, holder,
                                       [](gpointer p) { delete static_cast<std::weak_ptr<Shared>*>(p); });
        } else {
            g_object_set(mSink, "sync", FALSE, nullptr);
        }
        if (gst_element_set_state(mPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            std::string missing;
            const std::string why = popError(mPipeline, missing).value_or("it does not start");
            if (mSource.subject.empty())
                foundation::logError("cannot start the camera: " + why);
            else
                reportUnshowable(mSource.subject, mSource.reason(why), mShared->onFailure);
            return false;
        }
        if (mPace != Pace::Pushed) {
            std::weak_ptr<Shared> weak = mShared;
            GstElement* sinkElement = mSink;
            Pace pace = mPace;
            GstElement* pipeline = mPipeline;
            auto pull = [weak, sinkElement, pipeline, pace, source = mSource] {
                auto shared = weak.lock();
                if (!shared || shared->stopped || shared->failed)
                    return;
                // A source that cannot play (not a picture, an unknown format, a decoder missing)
                // stops here, said once.
                if (auto error = popError(pipeline, shared->missingDecoder)) {
                    shared->failed = true;
                    reportUnshowable(source.subject, source.reason(*error), shared->onFailure);
                    return;
                }
                GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sinkElement), kPullTimeout);
                if (!sample && pace == Pace::Stepped && gst_app_sink_is_eos(GST_APP_SINK(sinkElement))) {
                    // A video file plays on in a loop.
                    gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                    sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sinkElement), kPullTimeout);
                }
                if (!sample)
                    return;
                auto image = imageFromSample(sample, shared->sizing->translucent);
                gst_sample_unref(sample);
                if (image && shared->onFrame)
                    shared->onFrame(image);
            };
            auto& loop = foundation::RunLoop::main();
            if (mPace == Pace::Once)
                loop.post(pull);
            else
                mTimer =
                    foundation::Timer::scheduled(kSimulatedFrameInterval, true, std::function<void()>(pull));
        }
        return true;
    }

    void stop() override {
        if (mTimer) {
            mTimer->invalidate();
            mTimer.reset();
        }
        if (mShared)
            mShared->stopped = true;
        if (mSink && mPace == Pace::Pushed) {
            GstAppSinkCallbacks none{};
            gst_app_sink_set_callbacks(GST_APP_SINK(mSink), &none, nullptr, nullptr);
        }
        // Returns once the streaming threads have stopped.
        gst_element_set_state(mPipeline, GST_STATE_NULL);
        mShared.reset();
    }

    void setShownPixelSize(int width, int height) override { mSizing->setShown(width, height); }

    bool setFlashMode(CameraFlashMode mode) override {
        if (mFlashPath.empty() || mode == CameraFlashMode::Auto)
            return false;
        return writeV4l2Flash(mFlashPath, mode);
    }

private:
    struct Shared {
        std::shared_ptr<Sizing> sizing;
        FrameHandler onFrame;
        FailureHandler onFailure;
        std::string missingDecoder;
        std::atomic<bool> stopped{false};
        bool failed = false;
        std::mutex mutex;
        graphics::Image latest;
        bool posted = false;
    };

    // On a streaming thread: keep the newest picture and have the main thread take it; pictures that
    // come faster than the main thread takes them replace each other.
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data) {
        auto shared = static_cast<std::weak_ptr<Shared>*>(data)->lock();
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!shared || !sample) {
            if (sample)
                gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        auto image = imageFromSample(sample, shared->sizing->translucent);
        gst_sample_unref(sample);
        bool post = false;
        {
            std::lock_guard lock(shared->mutex);
            shared->latest = std::move(image);
            post = !std::exchange(shared->posted, true);
        }
        if (post) {
            std::weak_ptr<Shared> weak = shared;
            foundation::RunLoop::main().post([weak] {
                auto s = weak.lock();
                if (!s || s->stopped)
                    return;
                graphics::Image frame;
                {
                    std::lock_guard lock(s->mutex);
                    frame = std::move(s->latest);
                    s->posted = false;
                }
                if (frame && s->onFrame)
                    s->onFrame(frame);
            });
        }
        return GST_FLOW_OK;
    }

    // The first error the pipeline reported, if any. GStreamer's own error only says that a plug-in
    // is missing; the decoder it lacks, named in a message before the error, is kept in missing and
    // said instead.
    static std::optional<std::string> popError(GstElement* pipeline, std::string& missing) {
        std::optional<std::string> out;
        GstBus* bus = gst_element_get_bus(pipeline);
        if (!bus)
            return out;
        while (!out) {
            GstMessage* message =
                gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT));
            if (!message)
                break;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                out = missing.empty() ? std::string(error ? error->message : "unknown error")
                                      : "the " + missing + " it needs is not installed";
                if (error)
                    g_error_free(error);
            } else if (gst_is_missing_plugin_message(message) && missing.empty()) {
                gchar* what = gst_missing_plugin_message_get_description(message);
                if (what)
                    missing = what;
                g_free(what);
            }
            gst_message_unref(message);
        }
        gst_object_unref(bus);
        return out;
    }

    GstElement* mPipeline;
    GstElement* mSink = nullptr;
    Pace mPace;
    std::string mFlashPath;
    Source mSource;
    std::shared_ptr<Shared> mShared;
    std::shared_ptr<Sizing> mSizing = std::make_shared<Sizing>();
    std::shared_ptr<foundation::Timer> mTimer;
};

// Parses the chain after the source and puts the source in front of it.
GstElement* buildPipeline(GstElement* source, std::string& error) {
    if (!source) {
        error = "cannot make the camera's source";
        return nullptr;
    }
    GError* parseError = nullptr;
    GstElement* chain = gst_parse_bin_from_description(kSinkChain, FALSE, &parseError);
    if (!chain) {
        error = parseError ? parseError->message : "cannot build the camera pipeline";
        if (parseError)
            g_error_free(parseError);
        gst_object_unref(gst_object_ref_sink(source));
        return nullptr;
    }
    GstElement* pipeline = gst_pipeline_new("camera");
    gst_bin_add_many(GST_BIN(pipeline), source, chain, nullptr);
    GstElement* decoder = gst_bin_get_by_name(GST_BIN(chain), "dec");
    GstPad* decoderPad = gst_element_get_static_pad(decoder, "sink");
    GstPad* ghost = gst_ghost_pad_new("sink", decoderPad);
    gst_element_add_pad(chain, ghost);
    gst_object_unref(decoderPad);
    gst_object_unref(decoder);
    if (!gst_element_link(source, chain)) {
        error = "cannot link the camera's source";
        gst_object_unref(pipeline);
        return nullptr;
    }
    // The sink is looked up by name from the pipeline.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(chain), "sink");
    gst_object_unref(sink);
    return pipeline;
}

class GStreamerBackend final : public CameraBackend {
public:
    explicit GStreamerBackend(CameraConfig config) : mConfig(std::move(config)) { ensureGStreamer(); }
    ~GStreamerBackend() override {
        for (auto& [id, device] : mDevices)
            gst_object_unref(device);
    }

    std::vector<CameraDevice> devices() override {
        std::vector<CameraDevice> out;
        if (mConfig.cameraFile.empty())
            out = listMachineCameras();
        if (out.empty() && gstreamerCanSimulateCamera()) {
            CameraDevice simulated;
            simulated.uniqueId = kSimulatedId;
            simulated.name = "Simulated camera";
            simulated.position = CameraPosition::Back;
            simulated.simulated = true;
            out.push_back(simulated);
            announceSimulation();
        }
        return out;
    }

    std::unique_ptr<CameraFeed> open(const CameraDevice& device, std::string& error) override {
        if (device.uniqueId == kSimulatedId)
            return openSimulated(error);
        auto found = mDevices.find(device.uniqueId);
        if (found == mDevices.end()) {
            error = "no such camera";
            return nullptr;
        }
        GstElement* pipeline = buildPipeline(gst_device_create_element(found->second, nullptr), error);
        if (!pipeline)
            return nullptr;
        return std::make_unique<GStreamerFeed>(pipeline, GStreamerFeed::Pace::Pushed,
                                               device.flashModes.empty() ? "" : mPaths[device.uniqueId]);
    }

private:
    std::vector<CameraDevice> listMachineCameras() {
        std::vector<CameraDevice> out;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
        GList* list = gst_device_monitor_get_devices(monitor);
        int index = 0;
        for (GList* item = list; item; item = item->next) {
            auto* gstDevice = GST_DEVICE(item->data);
            CameraDevice device;
            std::string path = deviceNodePath(gstDevice);
            device.uniqueId = path.empty() ? "camera-" + std::to_string(index) : path;
            ++index;
            gchar* name = gst_device_get_display_name(gstDevice);
            device.name = name ? name : device.uniqueId;
            g_free(name);
            auto controls = readV4l2Controls(path);
            device.position = controls.position;
            device.flashModes = controls.flashModes;
            if (auto old = mDevices.find(device.uniqueId); old != mDevices.end())
                gst_object_unref(old->second);
            mDevices[device.uniqueId] = GST_DEVICE(gst_object_ref(gstDevice));
            mPaths[device.uniqueId] = path;
            out.push_back(device);
        }
        g_list_free_full(list, gst_object_unref);
        gst_object_unref(monitor);
        // Cameras of desktops rarely say which way they look: without a back camera, the first one
        // that does not say is the main (back) camera, so that the usual choice finds it.
        bool hasBack = std::any_of(out.begin(), out.end(),
                                   [](const CameraDevice& d) { return d.position == CameraPosition::Back; });
        if (!hasBack)
            for (auto& device : out)
                if (device.position == CameraPosition::Unspecified) {
                    device.position = CameraPosition::Back;
                    break;
                }
        return out;
    }

    std::unique_ptr<CameraFeed> openSimulated(std::string& error) {
        GstElement* source = nullptr;
        auto pace = GStreamerFeed::Pace::Stepped;
        GStreamerFeed::Source named;
        if (mConfig.cameraFile.empty()) {
            // The colour bars stand still: one picture is enough.
            pace = GStreamerFeed::Pace::Once;
            named = {"the test pattern", ""};
            source = gst_element_factory_make("videotestsrc", nullptr);
            if (source)
                g_object_set(source, "is-live", FALSE, nullptr);
        } else {
            const std::vector<std::uint8_t> head = readHead(mConfig.cameraFile);
            if (graphics::looksLikePicture(head))
                return std::make_unique<PictureFeed>(mConfig.cameraFile, std::nullopt);
            if (auto type = otherPictureType(head))
                return std::make_unique<PictureFeed>(
                    mConfig.cameraFile, fileLabel(mConfig.cameraFile) +
                                            ": only PNG and JPEG pictures can be shown, not " + *type);
            named = {"the camera file", fileLabel(mConfig.cameraFile)};
            source = gst_element_factory_make("filesrc", nullptr);
            // Set as a property, never spliced into a pipeline description.
            if (source)
                g_object_set(source, "location", mConfig.cameraFile.c_str(), nullptr);
        }
        GstElement* pipeline = buildPipeline(source, error);
        if (!pipeline)
            return nullptr;
        return std::make_unique<GStreamerFeed>(pipeline, pace, "", named);
    }

    void announceSimulation() {
        if (mAnnounced)
            return;
        mAnnounced = true;
        if (mConfig.cameraFile.empty())
            std::fprintf(stderr, "metrova: no camera found; the camera shows a test pattern\n");
        else
            std::fprintf(stderr, "metrova: the camera shows %s\n",
                         foundation::quotedForMessage(mConfig.cameraFile, 200).c_str());
    }

    CameraConfig mConfig;
    std::map<std::string, GstDevice*> mDevices;
    std::map<std::string, std::string> mPaths;
    bool mAnnounced = false;
};

} // namespace

std::shared_ptr<CameraBackend> makeGStreamerCameraBackend(const CameraConfig& config) {
    return std::make_shared<GStreamerBackend>(config);
}

bool gstreamerCanSimulateCamera() {
    ensureGStreamer();
    for (const char* name : {"videotestsrc", "filesrc", "decodebin", "videocrop", "videoscale", "capsfilter",
                             "videoconvert", "appsink"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory)
            return false;
        gst_object_unref(factory);
    }
    return true;
}

} // namespace media
