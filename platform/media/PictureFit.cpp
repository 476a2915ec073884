#include "platform/media/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace media {

PictureFit fitPicture(int width, int height, double pixelAspect, int viewWidth, int viewHeight) {
    PictureFit fit;
    if (!(pixelAspect > 0))
        pixelAspect = 1;
    fit.width = std::max(1, int(std::lround(width * pixelAspect)));
    fit.height = std::max(1, height);
    if (width <= 0 || height <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return fit;
    const double view = double(viewWidth) / viewHeight;
    // Kept part in the picture's own pixels: its full height and a centred strip of its width, or
    // the other way round, shaped like the view.
    int keptWidth = width, keptHeight = height;
    if (width * pixelAspect / height > view)
        keptWidth = std::clamp(int(std::lround(height * view / pixelAspect)), 1, width);
    else
        keptHeight = std::clamp(int(std::lround(width * pixelAspect / view)), 1, height);
    fit.left = (width - keptWidth) / 2;
    fit.right = width - keptWidth - fit.left;
    fit.top = (height - keptHeight) / 2;
    fit.bottom = height - keptHeight - fit.top;
    const double keptDisplayWidth = keptWidth * pixelAspect;
    if (keptDisplayWidth >= viewWidth && keptHeight >= viewHeight) {
        fit.width = viewWidth;
        fit.height = viewHeight;
    } else {
        // Smaller than the view on one side at least: kept at its own size, drawn larger.
        fit.width = std::max(1, int(std::lround(keptDisplayWidth)));
        fit.height = keptHeight;
    }
    return fit;
}

} // namespace media
