#pragma once
// The camera mode's settings slide: the settings panel laid under the screen, in the same superview,
// uncovered by sliding the screen aside to the left; the panel itself never moves. Open, a tap on the
// screen closes it, and a pan drags the screen back toward its place: past half the panel, or
// flicked, it closes; otherwise it springs open again. A closed slide removes its panel.

#include <memory>

namespace ui {
class TapGestureRecognizer;
class ViewController;
} // namespace ui
class BaseView;
class SonoshotSettingsView;

class CameraSettingsSlide {
public:
    // The screen that slides; held weakly (the screen owns its slide).
    void attach(const std::shared_ptr<BaseView>& screen);

    // The settings button: opens the slide, or closes it when open.
    void onSettings();
    bool isOpen() const { return mSettingsView != nullptr; }

    // A pan while open, measured in the screen's superview: it follows the finger while it moves,
    // then, once it ends, closes (flicked to the right, or dragged past half the panel) or springs
    // open.
    void panMoved(double translation);
    void panEnded(double translation, bool flicked);

    const std::shared_ptr<SonoshotSettingsView>& settingsView() const { return mSettingsView; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGesture() const { return mTapGesture; }

private:
    void closeSettings(double duration);
    // Moves the screen to x (animated); a closing slide removes the panel at its end.
    void slideTo(double x, double duration, bool closing);
    void transitionDidStop(bool closed);
    std::shared_ptr<ui::ViewController> settingsPanelController(BaseView& screen) const;
    static double panelWidth();

    std::weak_ptr<BaseView> mScreen;
    std::shared_ptr<SonoshotSettingsView> mSettingsView;
    std::shared_ptr<ui::TapGestureRecognizer> mTapGesture;
};
