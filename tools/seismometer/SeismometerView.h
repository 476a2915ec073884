#pragma once
// The seismometer's screen: a header with the alarm and info buttons, a frame with a recessed screen
// in which squared paper scrolls under the seismograph's trace, a laser lamp over the paper whose beam
// follows the current value, a picture of the device with the axes switched on, the three axis
// buttons and the start/stop button; the alarm's count-down, Stop button and threshold lines; the
// data menu on a tap of the trace.
//
// The accelerometer runs while the screen runs: the user's stop outlasts every pause, and nothing is
// sampled or logged while stopped. Each sample is filtered (SeismometerSampler), logged, and, once the
// filter has settled and while running, added to the trace, tested against the alarm and shown by the
// lamp and the paper.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/ActionView.h"
#include "common/CustomAlertView.h"
#include "common/DataAlertRouter.h"
#include "common/DataMenu.h"
#include "common/SettingsStore.h"
#include "common/ToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerContext.h"
#include "tools/seismometer/CountDownClockView.h"
#include "tools/seismometer/SeismometerDataLog.h"
#include "tools/seismometer/SeismometerSampler.h"

namespace device {
struct Acceleration;
template <class Sample> class SensorManager;
} // namespace device
namespace ui {
class Button;
class ImageView;
} // namespace ui
class CsvExportFlow;
class HoleScreenView;
class NinePatchImageView;
class OxyzView;
class SeismometerGraphView;
class TvMultiStateButton;

class SeismometerView : public ToolView,
                        public CountDownDelegate,
                        public ActionViewDelegate,
                        public CustomAlertViewDelegate {
public:
    ~SeismometerView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void initNotifications() override;
    void relayoutSubviews() override;
    void layoutSubviews() override;

    // --- sampling -------------------------------------------------------------------------------------
    void initAccelerometer();
    void startAccelerometer();
    void stopAccelerometer();
    // One raw sample, in g.
    void outputAccelerationData(double x, double y, double z);
    void updateAcceleration(const AccelerationRecord& record);

    // --- controls -------------------------------------------------------------------------------------
    void onStartStop();
    void toggleAxisX();
    void toggleAxisY();
    void toggleAxisZ();
    void updateAxisButtonState();
    bool isSeismometerWriting() const;
    void pause() override;
    void resume() override;
    void updateSettingsChanged();

    // --- alarm ----------------------------------------------------------------------------------------
    void onToogleAlarm();
    void onAlarm();
    void startCountdown();
    void stopCountdown();
    void countDownFinished() override;
    void showAlarmBigButton();
    void hideAlarmBigButton();
    void countDownClicked() override;
    void showAlarmLine(bool show);

    // --- laser and paper ------------------------------------------------------------------------------
    void startWriting();
    void stopWriting();
    // The paper and the trace on it move on with the clock between samples, at every frame, the
    // newest sample coming out from under the pen until the next is due; then they stand still until
    // a sample comes. A step moves the pixels already drawn and paints only what it uncovers.
    void advancePaper(double now);
    // Shows the history where the graph now says (after a drag through it, or the user's start).
    void followGraph();

    // --- data menu ------------------------------------------------------------------------------------
    void openActionView();
    void actionView(ActionView& view, int actionId) override;
    void showClearGraphConfirmView();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    // Empties the history and the log; the trace settles again.
    void clearHistory();
    void sendDataViaEmail();
    // The message box on screen, if any.
    std::shared_ptr<CustomAlertView> alertShown() const { return mAlertRouter.shown(); }

    // --- what tests look at ---------------------------------------------------------------------------
    bool isLockedByUser() const { return runGuard().isUserStopped(); }
    bool isAlarmReady() const { return mAlarmReady; }
    bool isMachineReady() const { return mMachineReady; }
    const std::shared_ptr<SeismometerGraphView>& graphView() const { return mGraphView; }
    const std::shared_ptr<CountDownClockView>& countDownClock() const { return mClock; }
    const std::shared_ptr<CountDownClockView>& stopButton() const { return mStopButton; }
    const std::shared_ptr<AlarmLineView>& alarmLine() const { return mAlarmLine; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::shared_ptr<ui::Button>& alarmButton() const { return mAlarmButton; }
    const std::array<std::shared_ptr<TvMultiStateButton>, 3>& axisButtons() const { return mAxisButton; }
    const std::shared_ptr<ui::View>& paperView() const { return mPaperView; }
    const std::shared_ptr<ui::ImageView>& laserLamp() const { return mLaserLamp; }
    const std::shared_ptr<NinePatchImageView>& laser() const { return mLaser; }
    const std::shared_ptr<HoleScreenView>& holeView() const { return mHoleView; }
    const std::shared_ptr<OxyzView>& oxyzView() const { return mOxyzView; }
    const std::shared_ptr<ActionView>& actionViewShown() const { return mDataMenu.shown(); }
    const SeismometerDataLog& dataLog() const { return mDataLog; }
    const SeismometerSampler& sampler() const { return mSampler; }
    const std::shared_ptr<device::SensorManager<device::Acceleration>>& motionManager() const {
        return mMotionManager;
    }
    // How far the squared paper is pulled down, points, within one repeat of its squares.
    double paperPulled() const;
    double paperRepeatLength() const { return mPaperRepeatLength; }
    // Whether the paper's last drawing copied its pixels from the squares drawn once.
    bool paperDrawnFromSheet() const;
    // The rows of the paper's sheet kept: one repeat of the squares where they go round exactly.
    int paperSheetRows() const;
    // Whether the lamp's last drawing copied its picture, filtered once where it stands.
    bool lampDrawnFromPicture() const;
    // The pictures of the lamp and of its beam drawn afresh so far (others were shown again as kept at
    // another part of a pixel), those of them drawn to check a kept one that proved equal to it, and
    // whether one did not.
    struct LampPictures {
        std::uint64_t made = 0, checked = 0;
        bool failed = false;
    };
    LampPictures lampPictures() const;
    // Whether every picture of the lamp kept at another part of a pixel is drawn afresh as well and
    // compared (for tests; else only the first few are).
    static void setChecksEveryLampPictureKept(bool checks);
    // Whether the paper moves on at every frame.
    bool isPaperMoving() const { return mPaperStep != nullptr; }
    // The count-down's and Stop button's place in the layout view.
    graphics::Rect countDownArea() const;

protected:
    bool isRunning() const override;
    void startRunning() override { startAccelerometer(); }
    void stopRunning() override { stopAccelerometer(); }
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<SeismometerView> self();
    void showStartStopPicture(bool stopped);
    void toggleAxis(const char* key);
    // How far the paper has come through the interval after the newest sample, running a little
    // behind the clock (below 0 while the sample is still further under the pen; 1 at rest).
    double paperProgress(double now) const;
    // Draws the trace and paper where the history and the clock say.
    void placePaper();
    // The paper's pull within a repeat of its squares, points, for the paper's way in device pixels.
    double paperPulledFor(std::int64_t pixels, double scale) const;
    // How the graph is placed in the window, worked out once for the many parts a frame marks.
    struct GraphPlace {
        graphics::AffineTransform toWindow, fromWindow;
        graphics::Rect box; // the graph's bounds in the window
        // Whether the graph is only shifted into the window (as it is while the paper moves): its
        // rectangles then move by adding the shift, to the same bits as transforming their corners.
        bool shifted = false;
        graphics::Rect inWindow(const graphics::Rect& r) const;
        graphics::Rect inGraph(const graphics::Rect& r) const;
    };
    GraphPlace graphPlace() const;
    // Shows the paper pulled this far (device pixels), by moving the pixels drawn where that can be.
    void scrollPaperTo(std::int64_t pixels, const GraphPlace& graph);
    // The part of the window the paper shows, where its pixels can be moved (`area`; empty when they
    // cannot: a running animation, a fade or a turn on the way up, drawing without pictures), with the
    // paper's drawn rectangle and the bezel's bottom (window points) it was worked out from.
    struct MovablePaper {
        graphics::Rect area, paper;
        double bezelBottom = 0;
    };
    MovablePaper movablePaperArea() const;
    // What lies over the paper, in the order drawn, as found in the window: parts that stay where they
    // are, parts alike all along the paper's way, the graph's drawn rectangle. Found again only after
    // something that places views changed (most frames only the paper moves, which places none of them).
    struct OverPaper {
        enum class Kind { Still, Alike, Graph };
        struct Part {
            Kind kind;
            graphics::Rect rect;
            // A plain fill (the glass): the pixels it leaves differ from row to row only in the row
            // each of its edges crosses.
            bool plain = false;
        };
        std::vector<Part> parts;
        // Where the lamp's parts lie among them: it moves at every sample, and nothing else with it.
        std::size_t lampFirst = 0, lampCount = 0;
        MovablePaper movable;
        std::uint64_t stamp = ~std::uint64_t(0);
    };
    void findOverPaper(OverPaper& over) const;
    // Marks the part for drawing again, across the whole trace where it reaches the trace's rows: a
    // stroke cut off at the side of a part comes out a shade apart from the same stroke drawn whole.
    // `marked`: the part is marked already, and only its widening across the trace is added.
    // `by`: the view whose change the mark shows (the paper moved under the part, the lamp moved), if any.
    void markAcrossTrace(const graphics::Rect& part, const GraphPlace& graph, const ui::View* by,
                         bool marked = false) const;
    // Where the bezel's picture ends at the bottom, window points, from its hole's rectangle there.
    static double bezelBottom(const graphics::Rect& hole);
    // Marks for drawing again what lies over the paper and did not move with it.
    void markOverMovedPaper(const MovablePaper& moved, double dy, const GraphPlace& graph) const;
    // The message boxes' router and the export, which reach the screen through weak links.
    void initDialogs();
    // The settings each sample looks at, read again only after the settings changed.
    struct SampleSettings {
        int axisMask = 0;
        int scaleType = 0;
        bool alarmEnabled = false;
    };
    const SampleSettings& sampleSettings();
    SampleSettings mSampleSettings;
    SettingsWatch mSampleSettingsWatch;

    std::shared_ptr<device::SensorManager<device::Acceleration>> mMotionManager;
    SeismometerSampler mSampler;
    SeismometerDataLog mDataLog;
    bool mMachineReady = false;
    bool mAlarmReady = false;

    std::shared_ptr<ui::View> mHeaderBarView;
    std::shared_ptr<ui::Button> mAlarmButton;
    std::shared_ptr<HoleScreenView> mHoleView;
    std::shared_ptr<ui::View> mPaperView;
    std::shared_ptr<SeismometerGraphView> mGraphView;
    std::shared_ptr<ui::ImageView> mLaserLamp;
    std::shared_ptr<NinePatchImageView> mLaser;
    std::shared_ptr<OxyzView> mOxyzView;
    std::array<std::shared_ptr<TvMultiStateButton>, 3> mAxisButton;
    std::shared_ptr<ui::Button> mStartStopButton;
    std::shared_ptr<CountDownClockView> mClock;
    std::shared_ptr<CountDownClockView> mStopButton;
    std::shared_ptr<AlarmLineView> mAlarmLine;
    DataMenu mDataMenu;
    DataAlertRouter mAlertRouter;
    std::shared_ptr<CsvExportFlow> mExportFlow;
    double mPaperRepeatLength = 0;
    // The rows at the bezel's top and bottom that hide the paper (points).
    std::pair<double, double> mBezelOpaque{0, 0};
    double mLastSampleTime = 0;
    std::shared_ptr<ui::LayerContext::FrameStep> mPaperStep;
    // The parts marked before a step of the paper, looked at once each frame.
    std::vector<graphics::Rect> mMarkedScratch;
    // The parts of a view over the moved paper, looked at when they are found again.
    mutable std::vector<graphics::Rect> mOverPaperScratch;
    OverPaper mOverPaper;
    std::vector<graphics::Rect> mLampParts;
    graphics::Size mStartStopSize, mAxisSize, mAlarmSize;

    foundation::ObserverToken mCloseUnitPickerObserver;
    foundation::ObserverToken mSettingsChangedObserver;
    foundation::ObserverToken mMoveGraphObserver;
    foundation::ObserverToken mOpenActionViewObserver;
};

// The small picture of the device with the axes switched on drawn over it; its artwork is decoded
// once, not at every drawing.
class OxyzView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    graphics::Image mDevice;
    std::array<graphics::Image, 3> mAxes;
};
