#pragma once
// The base of every tool screen and of several panels. A view builds itself in stages that
// subclasses fill in (initNotifications, initImages, initInfo, initSubviews); the base initialiser
// runs only initImages, each subclass's initialiser runs the rest in its own order. The shell talks to
// a tool only through its view, by these operations and the tags below.

#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class NinePatchImageView;

enum ViewTag : int {
    ViewTagToolView = 7282,
    ViewTagSettingAnchor = 1357,
};

class BaseView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    virtual void initNotifications() {}
    virtual void initImages() {}
    virtual void initInfo() {}
    virtual void initSubviews() {}

    // Draws the background image: mBackgroundFile when set, else "tile_canvas" tiled when mTile is
    // set, else "background" once at the top left. A missing image draws nothing.
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    virtual void onTouchDown(graphics::Point point) { (void)point; }
    virtual void onTouchMove(graphics::Point point) { (void)point; }
    virtual void onTouchUp(graphics::Point point) { (void)point; }

    virtual void pause() {}
    virtual void resume() {}

    // The middle of the bottom edge of the info button (the subview tagged ViewTagSettingAnchor), or
    // (0, 0) without one.
    graphics::Point getIpadSettingAnchorPoint();

    int orientation() const { return mViewOrientation; }
    std::shared_ptr<ui::ViewController> getController() const { return mController.lock(); }
    void setController(const std::shared_ptr<ui::ViewController>& controller) { mController = controller; }
    bool getTile() const { return mTile; }
    void setTile(bool tile);
    std::string getBackgroundFile() const;
    void setBackgroundFile(const std::string& name);
    bool isLocked() const { return mIsLocked; }
    void setLock(bool locked) { mIsLocked = locked; }

protected:
    std::shared_ptr<ui::View> mLayoutView;
    std::shared_ptr<NinePatchImageView> mFrameView;
    bool mIsLocked = false;
    bool mIsMoved = false;
    int mViewOrientation = 0;
    bool mTile = false;

private:
    mutable std::mutex mBackgroundFileMutex;
    std::string mBackgroundFile;
    std::weak_ptr<ui::ViewController> mController;
};
