#include "platform/ui/ImageView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/TurnedImage.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

using graphics::Rect;
using graphics::Size;

ResizableImage ResizableImage::stretchable(const graphics::Image& image, double leftCap, double topCap) {
    Size s = image.size();
    graphics::EdgeInsets caps;
    caps.left = std::max(0.0, leftCap);
    caps.top = std::max(0.0, topCap);
    caps.right = leftCap > 0 ? std::max(0.0, s.width - caps.left - 1) : 0;
    caps.bottom = topCap > 0 ? std::max(0.0, s.height - caps.top - 1) : 0;
    return {image, caps};
}

void ResizableImage::draw(graphics::Context& context, const Rect& rect) const {
    if (!image || rect.isEmpty())
        return;
    const graphics::EdgeInsets& c = capInsets;
    if (c == graphics::EdgeInsets{}) {
        context.drawImage(image, rect);
        return;
    }
    Size s = image.size();
    // At its own size nothing stretches: drawn whole, no seams open between the pieces where the
    // rectangle does not sit on whole pixels.
    if (std::abs(rect.width() - s.width) < 1e-6 && std::abs(rect.height() - s.height) < 1e-6) {
        context.drawImage(image, rect);
        return;
    }
    // Drawn one after another through the same clip.
    if (!context.cairo())
        return;
    std::array<graphics::Image, 9> pieces;
    std::array<Rect, 9> places;
    cairo_matrix_t m;
    cairo_get_matrix(context.cairo(), &m);
    const int count = laidPieces({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, rect, pieces, places);
    context.drawImages(pieces.data(), places.data(), count);
}

int ResizableImage::laidPieces(const graphics::AffineTransform& toDevice, const Rect& rect,
                               std::array<graphics::Image, 9>& pieces, std::array<Rect, 9>& places) const {
    const graphics::EdgeInsets& c = capInsets;
    Size s = image.size();
    // Source and destination columns and rows: cap, middle, cap. When the rectangle is smaller than
    // the caps, they shrink in proportion.
    double fx = std::min(1.0, rect.width() / std::max(1e-9, c.left + c.right));
    double fy = std::min(1.0, rect.height() / std::max(1e-9, c.top + c.bottom));
    double sx[4] = {0, c.left, s.width - c.right, s.width};
    double sy[4] = {0, c.top, s.height - c.bottom, s.height};
    double dx[4] = {rect.x(), rect.x() + c.left * fx, rect.x() + rect.width() - c.right * fx,
                    rect.x() + rect.width()};
    double dy[4] = {rect.y(), rect.y() + c.top * fy, rect.y() + rect.height() - c.bottom * fy,
                    rect.y() + rect.height()};
    // Neighbouring pieces meet on whole pixels: two antialiased edges sharing a pixel each cover only
    // part of it, and what lies beneath shows through as a line between them.
    for (int i = 1; i <= 2; ++i) {
        const graphics::Point aligned = graphics::Context::alignedToPixels(toDevice, {dx[i], dy[i]});
        dx[i] = std::clamp(aligned.x, dx[0], dx[3]);
        dy[i] = std::clamp(aligned.y, dy[0], dy[3]);
    }
    if (!mPieces || !mPieces->source.sameStorage(image) || mPieces->caps != c) {
        mPieces = std::make_shared<Pieces>(Pieces{image, c, {}});
        double k = image.scale();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                int x0 = int(std::lround(sx[col] * k)), x1 = int(std::lround(sx[col + 1] * k));
                int y0 = int(std::lround(sy[row] * k)), y1 = int(std::lround(sy[row + 1] * k));
                if (x1 > x0 && y1 > y0)
                    mPieces->images[size_t(row * 3 + col)] = image.subImage({x0, y0, x1 - x0, y1 - y0});
            }
    }
    int count = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            if (dw > 0 && dh > 0) {
                pieces[std::size_t(count)] = mPieces->images[size_t(row * 3 + col)];
                places[std::size_t(count++)] = Rect(dx[col], dy[row], dw, dh);
            }
        }
    return count;
}

std::shared_ptr<ImageView> ImageView::createWithImage(const ResizableImage& image) {
    auto view = View::create<ImageView>(Rect(graphics::Point{}, image.size()));
    view->setImage(image);
    return view;
}

void ImageView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const ResizableImage& image) {
    mImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const ResizableImage& image) {
    mHighlightedImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    mHighlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    mContentMode = mode;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const {
    return mImage.size();
}

bool ImageView::drawsOneImage(graphics::Image& image, Rect& rect) const {
    const ResizableImage& shown = mHighlighted && mHighlightedImage ? mHighlightedImage : mImage;
    image = {};
    if (!shown)
        return true;
    Rect b = bounds();
    Size s = shown.size();
    image = shown.image;
    switch (mContentMode) {
    case ContentMode::ScaleToFill:
        // With caps, only at the image's own size is it drawn whole.
        rect = b;
        return shown.capInsets == graphics::EdgeInsets{} ||
               (std::abs(b.width() - s.width) < 1e-6 && std::abs(b.height() - s.height) < 1e-6);
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (s.width <= 0 || s.height <= 0) {
            image = {};
            return true;
        }
        double fx = b.width() / s.width, fy = b.height() / s.height;
        double f = mContentMode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        Size d{s.width * f, s.height * f};
        rect = Rect(b.midX() - d.width / 2, b.midY() - d.height / 2, d.width, d.height);
        return true;
    }
    case ContentMode::Center:
        rect = Rect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height);
        return true;
    case ContentMode::TopLeft:
        rect = Rect(b.origin, s);
        return true;
    }
    return false;
}

int ImageView::drawnImages(const graphics::AffineTransform& toDevice, std::array<graphics::Image, 9>& images,
                           std::array<Rect, 9>& rects) const {
    if (drawsOneImage(images[0], rects[0]))
        return images[0] ? 1 : 0;
    const ResizableImage& shown = mHighlighted && mHighlightedImage ? mHighlightedImage : mImage;
    if (!shown || mContentMode != ContentMode::ScaleToFill || bounds().isEmpty())
        return 0;
    return shown.laidPieces(toDevice, bounds(), images, rects);
}

const std::vector<Rect>& ImageView::drawnPartsOfBounds(double pixelsPerPoint) const {
    static const std::vector<Rect> none;
    const ResizableImage& shown = mHighlighted && mHighlightedImage ? mHighlightedImage : mImage;
    const graphics::Image& image = shown.image;
    if (!shown || mContentMode != ContentMode::ScaleToFill || !(pixelsPerPoint > 0) ||
        image.orientation() != graphics::ImageOrientation::Up)
        return none;
    const Rect b = bounds();
    const graphics::EdgeInsets& c = shown.capInsets;
    DrawnParts& kept = mDrawnParts;
    // A turn changes the density's last bits (from its matrix's determinant), and nothing else. The
    // pixels' format is looked up only for a new surface (it never changes): the look reads the
    // surface's own memory, which a swinging needle's frames otherwise leave alone.
    const bool sameImage = kept.surface == image.surface() && kept.caps == c;
    if (sameImage && kept.bounds == b &&
        std::abs(kept.pixelsPerPoint - pixelsPerPoint) <= 1e-9 * pixelsPerPoint)
        return kept.parts;
    if (image.format() != graphics::PixelFormat::ARGB32)
        return none;
    if (!sameImage)
        kept.held = {};
    kept.surface = image.surface();
    kept.caps = c;
    kept.bounds = b;
    kept.pixelsPerPoint = pixelsPerPoint;
    kept.parts.clear();
    // The pieces as ResizableImage::draw lays them out, before it sets their edges on whole pixels.
    const Size s = image.size();
    const double k = image.scale();
    const double fx = std::min(1.0, b.width() / std::max(1e-9, c.left + c.right));
    const double fy = std::min(1.0, b.height() / std::max(1e-9, c.top + c.bottom));
    const double sx[4] = {0, c.left, s.width - c.right, s.width};
    const double sy[4] = {0, c.top, s.height - c.bottom, s.height};
    const double dx[4] = {b.x(), b.x() + c.left * fx, b.maxX() - c.right * fx, b.maxX()};
    const double dy[4] = {b.y(), b.y() + c.top * fy, b.maxY() - c.bottom * fy, b.maxY()};
    double area = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x0 = int(std::lround(sx[col] * k)), x1 = int(std::lround(sx[col + 1] * k));
            const int y0 = int(std::lround(sy[row] * k)), y1 = int(std::lround(sy[row + 1] * k));
            const double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            if (x1 <= x0 || y1 <= y0 || dw <= 0 || dh <= 0)
                continue;
            std::optional<graphics::PixelRect>& piece = kept.held[std::size_t(row * 3 + col)];
            if (!piece)
                piece = graphics::detail::heldPixels(image.data(), image.stride(), x0, y0, x1, y1);
            const graphics::PixelRect held = *piece;
            if (held.width <= 0)
                continue;
            // A pixel of the piece in the bounds, or of the coarser copy drawn at the density the piece
            // is shown at: making the copy and filtering it spread what it holds by up to one of them
            // each. Setting the pieces' edges on whole pixels moves them by half a pixel of the device at
            // most, which the point that each turned part is grown by takes in.
            const double stretchX = dw * k / (x1 - x0), stretchY = dh * k / (y1 - y0);
            const double copy = 1 / (pixelsPerPoint * std::min(stretchX, stretchY));
            const double unitX = std::max(1 / k, copy) * stretchX, unitY = std::max(1 / k, copy) * stretchY;
            const double marginX = 2 * unitX, marginY = 2 * unitY;
            const Rect part(dx[col] + (held.x - x0) * dw / (x1 - x0) - marginX,
                            dy[row] + (held.y - y0) * dh / (y1 - y0) - marginY,
                            held.width * dw / (x1 - x0) + 2 * marginX,
                            held.height * dh / (y1 - y0) + 2 * marginY);
            kept.parts.push_back(part);
            area += part.width() * part.height();
        }
    // Parts that leave little of the bounds clear save nothing.
    if (kept.parts.empty() || area > 0.9 * b.width() * b.height())
        kept.parts.clear();
    return kept.parts;
}

void ImageView::drawRect(graphics::Context& context, const Rect&) {
    graphics::Image image;
    Rect rect;
    if (drawsOneImage(image, rect)) {
        if (image)
            context.drawImage(image, rect);
        return;
    }
    const ResizableImage& shown = mHighlighted && mHighlightedImage ? mHighlightedImage : mImage;
    if (shown && mContentMode == ContentMode::ScaleToFill)
        shown.draw(context, bounds());
}

} // namespace ui
