#pragma once
// A push button: a background image, an image and a title, each chosen per control state (normal,
// highlighted, disabled, selected; a state without its own value shows the normal one). The image and
// the title sit side by side, centred within the bounds less the content insets.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <string>

namespace ui {

class Button : public Control {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    void setTitle(const std::string& title, unsigned state = ControlStateNormal);
    std::string titleForState(unsigned state) const;
    void setTitleColor(const graphics::Color& color, unsigned state = ControlStateNormal);
    graphics::Color titleColorForState(unsigned state) const;
    void setImage(const ResizableImage& image, unsigned state = ControlStateNormal);
    ResizableImage imageForState(unsigned state) const;
    void setBackgroundImage(const ResizableImage& image, unsigned state = ControlStateNormal);
    ResizableImage backgroundImageForState(unsigned state) const;

    std::string currentTitle() const { return titleForState(state()); }
    ResizableImage currentImage() const { return imageForState(state()); }
    ResizableImage currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The title's font and alignment are set on the title label.
    const std::shared_ptr<Label>& titleLabel() const { return mTitleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return mImageView; }

    const graphics::EdgeInsets& contentEdgeInsets() const { return mContentInsets; }
    void setContentEdgeInsets(const graphics::EdgeInsets& insets);
    // Whether the image darkens while the button is pressed and has no highlighted image of its own.
    bool adjustsImageWhenHighlighted() const { return mAdjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { mAdjustsImageWhenHighlighted = adjusts; }

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

protected:
    void stateDidChange() override;

private:
    void refresh();

    std::map<unsigned, std::string> mTitles;
    std::map<unsigned, graphics::Color> mTitleColors;
    std::map<unsigned, ResizableImage> mImages;
    std::map<unsigned, ResizableImage> mBackgrounds;
    std::shared_ptr<Label> mTitleLabel;
    std::shared_ptr<ImageView> mImageView;
    graphics::EdgeInsets mContentInsets;
    bool mAdjustsImageWhenHighlighted = true;
};

} // namespace ui
