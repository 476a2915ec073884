#pragma once
// The stopwatch's screen: the total time on a big LED clock and the current lap on a small one at the
// top, the laps or the splits below them, newest first, and four keys in two recesses at the bottom
// (start/pause and e-mail on the left, lap-or-split/reset and the mode switch on the right). The
// screen owns its model; the model counts wall-clock time, so the stopwatch runs on while the screen
// is hidden or the application is closed (the model's session file), and the screen only shows it.
// In split mode the lap/split key records splits and the lap clock is dark; in lap mode it records
// laps. Each mode keeps its own list; the mode changes only while the stopwatch does not run.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "common/CustomAlertView.h"
#include "common/ToolView.h"
#include "tools/time/CStopWatchDelegate.h"

namespace services {
class MailComposer;
enum class MailResult;
} // namespace services
namespace ui {
class Button;
class ImageView;
} // namespace ui

class CStopWatch;
class DotHoleScreenView;
class HoleScreenView;
class LEDView;

class StopWatchView : public ToolView,
                      public CStopWatchDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public CustomAlertViewDelegate {
public:
    ~StopWatchView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initInfo() override;
    void initSubviews() override;
    void initNotifications() override;
    void layoutSubviews() override;

    // --- the tool-view contract ---------------------------------------------------------------------
    // The stopwatch keeps counting while the tool is paused: it has nothing to stop or start (the base's
    // pause and resume find it not running).
    void stopTimer() {}
    // Writes the model's session file.
    void saveSession();
    void updateSettingsChanged() {}
    // Upright (1) and upside-down (2) portrait turn the screen; other orientations are ignored.
    void onOrientationChanged(int orientation);
    void rotateViewToOrientation(int orientation, bool animated);

    // --- controls -----------------------------------------------------------------------------------
    void onStartStop();
    void onLapSplitReset();
    void onSwitchMode();
    void modeLabelClicked();
    void onMail();
    void onSwitchToTimer();

    // --- the model's reports ------------------------------------------------------------------------
    void stopWatch(CStopWatch& stopWatch, double elapsedSeconds) override;

    void updateButtonsState();
    void updateStartStopButtonState();
    void updateLapSplitButtonState();
    void updateSwitchModeButton();
    void updateFooterViewPosition();

    // --- the list -----------------------------------------------------------------------------------
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  ui::IndexPath indexPath) override;
    // The text of row r: "Lap 03  -  00 : 01 : 02.50", newest first; empty past the entries.
    std::string rowText(int row) const;

    // --- e-mail -------------------------------------------------------------------------------------
    void formatMail();
    void showMailComposer();
    void displayComposerSheet();
    void mailComposeControllerDidFinishWithResult(services::MailComposer& composer,
                                                  services::MailResult result, const std::string& error);
    void alertView(CustomAlertView& alert, int buttonIndex) override;

    // --- what tests and the shell look at -----------------------------------------------------------
    static bool isSplitMode();
    const std::shared_ptr<CStopWatch>& model() const { return mStopWatch; }
    const std::shared_ptr<LEDView>& bigClock() const { return mLEDView; }
    const std::shared_ptr<LEDView>& lapClock() const { return mSmallLEDView; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::shared_ptr<ui::Button>& mailButton() const { return mMailButton; }
    const std::shared_ptr<ui::Button>& lapSplitButton() const { return mLapSplitButton; }
    const std::shared_ptr<ui::Button>& switchModeButton() const { return mSwitchModeButton; }
    const std::shared_ptr<ui::Button>& switchModeTitleButton() const { return mSwitchModeTitleButton; }
    const std::shared_ptr<ui::Button>& switchToolButton() const { return mSwitchToolButton; }
    const std::shared_ptr<ui::TableView>& lapSplitTable() const { return mLapSplitTable; }
    const std::shared_ptr<HoleScreenView>& holeView() const { return mHoleView; }
    const std::shared_ptr<DotHoleScreenView>& ledFrameView() const { return mLedFrameView; }
    const std::shared_ptr<ui::ImageView>& leftDitchView() const { return mLeftDitchView; }
    const std::shared_ptr<ui::ImageView>& rightDitchView() const { return mRightDitchView; }
    const std::string& mailSubject() const { return mMailSubject; }
    const std::string& mailBody() const { return mMailBody; }
    const std::shared_ptr<CustomAlertView>& configMailAccountAlert() const { return mConfigMailAccountAlert; }
    // The image a two-state button shows, by name, for tests of the button states.
    const std::string& startStopImageName() const { return mStartStopImage; }
    const std::string& lapSplitImageName() const { return mLapSplitImage; }

    static constexpr int kFooterTag = 1982;
    static constexpr int kRowLabelTag = 1999;

protected:
    // The bubbles over the keys explain them: they are kept clear of one another and of the keys.
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<StopWatchView> self();
    void setButtonImage(ui::Button& button, const std::string& name, std::string& shownName);
    void playSound(void (*sound)(float));

    std::shared_ptr<CStopWatch> mStopWatch;
    std::shared_ptr<LEDView> mLEDView;
    std::shared_ptr<LEDView> mSmallLEDView;
    std::shared_ptr<ui::Button> mStartStopButton;
    std::shared_ptr<ui::Button> mMailButton;
    std::shared_ptr<ui::Button> mLapSplitButton;
    std::shared_ptr<ui::Button> mSwitchModeButton;
    std::shared_ptr<ui::TableView> mLapSplitTable;
    std::shared_ptr<ui::View> mHeaderFiller;
    std::shared_ptr<ui::View> mFooterFiller;
    std::shared_ptr<ui::ImageView> mLeftDitchView;
    std::shared_ptr<ui::ImageView> mRightDitchView;
    std::shared_ptr<DotHoleScreenView> mLedFrameView;
    std::shared_ptr<HoleScreenView> mHoleView;
    std::shared_ptr<ui::Button> mMenuButton;
    std::shared_ptr<ui::Button> mSwitchModeTitleButton;
    std::shared_ptr<ui::View> mModeTitleDots;
    std::shared_ptr<ui::View> mModeTitleGlow;
    std::shared_ptr<ui::Button> mSwitchToolButton;
    std::string mMailSubject;
    std::string mMailBody;
    std::shared_ptr<CustomAlertView> mConfigMailAccountAlert;
    std::string mStartStopImage;
    std::string mLapSplitImage;
    double mRowHeight = 0;
    foundation::ObserverToken mCloseUnitPickerObserver;
    foundation::ObserverToken mOrientationObserver;
};
