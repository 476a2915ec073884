#pragma once
// The base of every tool screen, of the tool menu and of several panels: the stages in which a view
// builds itself, the touch and pause hooks that the shell and subclasses call, the background, and a
// few fields that many subclasses share. The shell talks to a tool only through these names.
//
// Building is two-phase: View::create<T>(frame) constructs (members only) and then runs
// initWithFrame, in which the base clears its fields and runs initImages; a subclass's initWithFrame
// calls the base first and then, as it needs them, initNotifications, initInfo, initImages again and
// initSubviews. initImages therefore runs once before the subclass has set any field of its own.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class NinePatchImageView;

namespace ui {
class ViewController;
}

// View tags with a shared meaning.
enum ViewTag {
    ViewTagToolView = 7282,      // the root view of every tool
    ViewTagSettingAnchor = 1357, // the view under which the settings open on an iPad: a tool's info button
    ViewTagInfoButton = 1358,    // the view whose centre getInfoCenterPoint gives
};

class BaseView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    virtual void initNotifications() {}
    virtual void initImages() {}
    virtual void initInfo() {}
    virtual void initSubviews() {}

    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // Points in the view's coordinates; subclasses that forward their touches call these.
    virtual void onTouchDown(graphics::Point) {}
    virtual void onTouchMove(graphics::Point) {}
    virtual void onTouchUp(graphics::Point) {}

    virtual void pause() {}
    virtual void resume() {}

    // The bottom centre of the subview tagged ViewTagSettingAnchor, or (0, 0) without one.
    graphics::Point getIpadSettingAnchorPoint();
    // The centre of the subview tagged ViewTagInfoButton, or (0, 0) without one.
    graphics::Point getInfoCenterPoint();

    int orientation() const { return mViewOrientation; }
    std::shared_ptr<ui::ViewController> getController() const { return mController.lock(); }
    void setController(const std::shared_ptr<ui::ViewController>& controller) { mController = controller; }
    bool getTile() const { return mTile != 0; }
    void setTile(bool tile);
    std::string getBackgroundFile() const;
    void setBackgroundFile(const std::string& name);
    bool isLocked() const { return mIsLocked; }
    void setLock(bool locked) { mIsLocked = locked; }

protected:
    // Upright (1) or upside-down (2) portrait: the whole view turns, animated over half a second from
    // where it is; other orientations leave it as it is.
    void turnToPortraitOrientation(int orientation, bool animated);
    // For a landscape-shaped view in the portrait window: landscape left (3) or right (4) turns it a
    // quarter turn one way or the other about the window's centre; other orientations leave it.
    void turnToLandscapeOrientation(int orientation, bool animated);

    std::shared_ptr<ui::View> mLayoutView;
    std::shared_ptr<NinePatchImageView> mFrameView;
    bool mIsLocked = false;
    std::uint8_t mIsMoved = 0;
    std::int32_t mViewOrientation = 0;
    std::uint8_t mTile = 0;

private:
    mutable std::mutex mBackgroundFileLock; // the name may be read from any thread
    std::string mBackgroundFile;
    std::weak_ptr<ui::ViewController> mController;
    graphics::Image mBackgroundImage;
    std::string mBackgroundImageName;
};
