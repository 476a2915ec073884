#pragma once
// The recessed screens that read-outs sit in: a nine-patch bezel on top, a faint glass highlight over
// the upper half of the inner rectangle, and the contents below both. The inner rectangle is the
// bounds inset by half the bezel's content insets; contents go inside the full content insets.

#include "platform/ui/View.h"
#include "common/CS_Extensions.h"

#include <memory>
#include <string>

class NinePatchImageView;

class HoleScreenView : public ui::View {
public:
    // A screen with a bezel of another image than the default.
    static std::shared_ptr<HoleScreenView> createWithFrameImage(const graphics::Rect& frame,
                                                                const std::string& frameImage);

    // With the bezel "led_screen_hole_ninepatch.png".
    void initWithFrame(const graphics::Rect& frame) override;
    void initWithFrameAndFrameImage(const graphics::Rect& frame, const std::string& frameImage);

    // Keeps added contents under the highlight and the bezel.
    void didAddSubview(ui::View* subview) override;
    void layoutSubviews() override;
    // Puts the view directly below the bezel, above the highlight.
    void addSubviewBelowHoleFrame(const std::shared_ptr<ui::View>& view);

    // The bezel's caps and content insets (left, top, right, bottom); zeros when it failed to load.
    CS_Extensions::SizeList getCapSizes() const;
    CS_Extensions::SizeList getContentSizes() const;
    // Removes the highlight for good.
    void turnOffLightEffect();

    const std::shared_ptr<NinePatchImageView>& frameView() const { return mFrameView; }
    const std::shared_ptr<ui::View>& lightEffectView() const { return mLightEffectView; }
    // The bounds inset by half the content insets.
    graphics::Rect innerRect() const;

protected:
    std::shared_ptr<NinePatchImageView> mFrameView;
    std::shared_ptr<ui::View> mLightEffectView;
};

// A screen with the dotted pixel grid of an LED display behind its contents.
class DotHoleScreenView : public HoleScreenView {
public:
    static std::shared_ptr<DotHoleScreenView> createWithTileImage(const graphics::Rect& frame,
                                                                  const std::string& tileImage);

    // With the dots of "tile_dot.png".
    void initWithFrame(const graphics::Rect& frame) override;
    void initWithFrameAndTileImage(const graphics::Rect& frame, const std::string& tileImage);

    void didAddSubview(ui::View* subview) override;
    void layoutSubviews() override;
    // Puts the dots over the contents, still under the glass and the bezel.
    void bringDotViewToFrontOfContents();

    const std::shared_ptr<ui::View>& dotBackgroundView() const { return mDotBackgroundView; }

private:
    std::shared_ptr<ui::View> mDotBackgroundView;
};

// The small screen for single values, with a dotted background. Unlike the other two, contents added
// with addSubview stay over the highlight and the bezel; addSubviewBelowHoleFrame puts them between.
class LedScreenView : public HoleScreenView {
public:
    // With the bezel "led_screen_hole_small_ninepatch.png" and the dots of "tile_dot.png".
    void initWithFrame(const graphics::Rect& frame) override;

    void didAddSubview(ui::View* subview) override;
    void layoutSubviews() override;
    // Removes the dotted background for good.
    void turnOffDotBackground();

    const std::shared_ptr<ui::View>& dotBackgroundView() const { return mDotBackgroundView; }

private:
    std::shared_ptr<ui::View> mDotBackgroundView;
};
