#pragma once
// Picks a photo where no desktop file chooser runs: a drawn sheet of the album's images, three to a
// row under a title bar with a Cancel button. A tap on a picture hands that picture over.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ScrollView;
} // namespace ui

namespace media {

class PhotoPickerView : public ui::View {
public:
    struct Texts {
        std::string title = "Photos";
        std::string cancel = "Cancel";
        std::string empty = "No photos";
    };
    // Called once: the picked photo, or no image when the user cancelled.
    using Handler = std::function<void(const graphics::Image& photo)>;

    // A sheet over frame showing the images at the paths (unreadable ones are left out).
    static std::shared_ptr<PhotoPickerView> create(const graphics::Rect& frame,
                                                   const std::vector<std::string>& paths, const Texts& texts,
                                                   Handler handler);

    // The paths whose pictures are shown, in order.
    const std::vector<std::string>& shownPaths() const { return mPaths; }
    const std::vector<std::shared_ptr<ui::Button>>& thumbnails() const { return mThumbnails; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return mCancelButton; }
    // Picks the photo at the index of the shown paths, as a tap on it does.
    void pick(std::size_t index);
    void cancel();

    void layoutSubviews() override;

private:
    void finish(const graphics::Image& photo);

    std::vector<std::string> mPaths;
    std::vector<std::shared_ptr<ui::Button>> mThumbnails;
    std::shared_ptr<ui::Button> mCancelButton;
    std::shared_ptr<ui::View> mBar;
    std::shared_ptr<ui::View> mTitle;
    std::shared_ptr<ui::ScrollView> mScroll;
    std::shared_ptr<ui::View> mEmptyLabel;
    Handler mHandler;
};

} // namespace media
