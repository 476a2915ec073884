#pragma once
// The base of the tool screens that follow the device's tilt with a centring beep (the levels, the
// plumb bob): the tilt sensor and its samples, the beep that speeds up towards the centre, the
// orientation and unit-picker notifications, the lock that freezes the reading, and pause and resume.
//
// Without an accelerometer the screen says so once and stays silent. A lock freezes the reading and
// outlasts pauses: a resume starts the sensor again only on an unlocked screen.
//
// Creation as ToolView's: a subclass's initWithFrame calls ToolView::initWithFrame, then initTilt
// before it adds observers of its own and builds its screen, then startTilt.

#include <memory>
#include <string>
#include <vector>

#include "common/CentringBeep.h"
#include "common/TiltSensor.h"
#include "common/ToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Label.h"

namespace ui {
class Button;
} // namespace ui

class TiltToolView : public ToolView {
public:
    ~TiltToolView() override;

    // --- sensing -------------------------------------------------------------------------------------
    void initAccelerometer();
    void startAccelerometer();
    void stopAccelerometer();
    // One raw sample (g).
    virtual void outputAccelerationData(double x, double y, double z) = 0;
    bool hasSensor() const { return mHasSensor; }
    bool isSensing() const;

    // --- controls ------------------------------------------------------------------------------------
    void onToogleLock();
    void touchEnded(const ui::Touch& touch) override;
    // A unit picker closed: the screen takes the new values at once.
    virtual void updateSettingsChanged() = 0;
    virtual void onOrientationChanged(int orientation) = 0;

    void relayoutSubviews() override;

    // --- what tests look at ------------------------------------------------------------------------
    CentringBeep& beep() { return *mBeep; }
    double distanceFromCentre() const { return mR; }
    const std::shared_ptr<ui::Button>& lockButton() const { return mLockButton; }

protected:
    // The beep, then the orientation and unit-picker observers.
    void initTilt();
    // The sensor, the beep's chain and the orientation notifications; then the layout.
    void startTilt();
    // How far the indicator travels from the centre, points: the beep's pace is mR over it.
    virtual double travel() const = 0;
    // The lock button's picture for a state.
    virtual std::string lockButtonImage(bool locked) const = 0;
    // The read-out's labels drawn live over their screen's pictures, which hold their view: each keeps
    // pictures of the values it shows, a value shown again is copied, not drawn, and a new value
    // (ReadoutChange) paints the labels alone over the screen.
    void drawReadoutLive();
    // A glowing text lights past its label's bounds, which are all that a new text, font or frame
    // marks for repainting. Held over a change of the read-out's labels (mReadoutLabels, all in one
    // view of texts): what each showed before it is kept, and after it their view is repainted where
    // the changes light: where a new value in the same place changed its glyphs and their glows
    // (setText shows it without marking its bounds), and all of it when a font or a place changed.
    // A new value is marked in the window alone, by their view: the texts are live, drawn over the
    // screen's pictures, which hold none of them and stay. Changes inside changes are one.
    class ReadoutChange {
    public:
        explicit ReadoutChange(TiltToolView& view);
        ~ReadoutChange();
        ReadoutChange(const ReadoutChange&) = delete;
        ReadoutChange& operator=(const ReadoutChange&) = delete;
        // A new text for one of the read-out's labels.
        static void setText(ui::Label& label, const std::string& text);

    private:
        TiltToolView& mView;
    };

    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;

    double mR = 0;
    std::shared_ptr<ui::Button> mLockButton;
    std::vector<std::shared_ptr<ui::Label>> mReadoutLabels;

private:
    std::unique_ptr<TiltSensor> mSensor;
    bool mHasSensor = false;
    std::unique_ptr<CentringBeep> mBeep;
    foundation::ObserverToken mOrientationObserver;
    foundation::ObserverToken mPickerObserver;
    bool mGeneratingOrientation = false;
    // What each read-out label showed before a change.
    struct ReadoutPlace {
        ui::Label::TextPlace shown;
        graphics::Font font;
        graphics::Rect frame;
    };
    std::vector<ReadoutPlace> mReadoutPlaces;
    int mReadoutChanges = 0;
};
