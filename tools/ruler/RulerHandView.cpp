#include "tools/ruler/RulerHandView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/detail/TurnedImage.h"

std::shared_ptr<RulerHandView> RulerHandView::createWithArtwork(const graphics::Image& artwork) {
    graphics::Image shown = artwork;
    double cutX = 0, cutY = 0;
    if (artwork && artwork.format() == graphics::PixelFormat::ARGB32 && artwork.scale() > 0) {
        const int w = artwork.pixelWidth(), h = artwork.pixelHeight();
        const graphics::PixelRect held =
            graphics::detail::heldPixels(artwork.data(), artwork.stride(), 0, 0, w, h);
        if (held.width > 0 && held.height > 0) {
            // Whole points on either side, the fewer of the two sides' clear ones: cut at whole points, the
            // part is laid on the same pixels at any density, and filtering it to the screen's density
            // reads the same clear pixels beyond its edges as the whole artwork's.
            const double k = artwork.scale();
            cutX = std::floor(std::min(held.x, w - held.x - held.width) / k);
            cutY = std::floor(std::min(held.y, h - held.y - held.height) / k);
            const int px = int(std::lround(cutX * k)), py = int(std::lround(cutY * k));
            graphics::Image part;
            if (px > 0 || py > 0)
                part = artwork.subImage({px, py, w - 2 * px, h - 2 * py});
            if (part)
                shown = part;
            else
                cutX = cutY = 0;
        }
    }
    auto view = View::create<RulerHandView>(graphics::Rect(graphics::Point{}, shown.size()));
    view->setImage(ui::ResizableImage(shown));
    view->mCutX = cutX;
    view->mCutY = cutY;
    return view;
}

bool RulerHandView::pointInside(graphics::Point point) const {
    return bounds().insetBy(-mCutX, -mCutY).contains(point);
}
