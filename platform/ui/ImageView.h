#pragma once
// A view that shows an image: stretched over its bounds, fitted, centred, or, for a stretchable image,
// with its caps drawn at their size and its middle stretched.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// An image with cap insets (points): the caps keep their size and the part between them stretches.
// Insets of zero on an axis stretch the whole image along it.
struct ResizableImage {
    graphics::Image image;
    graphics::EdgeInsets capInsets;

    ResizableImage() = default;
    ResizableImage(graphics::Image i, graphics::EdgeInsets caps = {})
        : image(std::move(i)), capInsets(caps) {}
    // Left and top caps as given; the right and bottom caps leave one point in the middle to stretch
    // (no cap when the given cap is 0).
    static ResizableImage stretchable(const graphics::Image& image, double leftCap, double topCap);

    explicit operator bool() const { return static_cast<bool>(image); }
    graphics::Size size() const { return image.size(); }
    void draw(graphics::Context& context, const graphics::Rect& rect) const;
    // The pieces that draw lays over a rectangle that it stretches (not drawn whole) through `toDevice`
    // (user space to device pixels), in drawing order, with their places: how many.
    int laidPieces(const graphics::AffineTransform& toDevice, const graphics::Rect& rect,
                   std::array<graphics::Image, 9>& pieces, std::array<graphics::Rect, 9>& places) const;

private:
    // The nine pieces cut from the image, made on the first draw: each piece is drawn from its own
    // pixels, so that stretching never blends in the neighbouring piece's edge.
    struct Pieces {
        graphics::Image source;
        graphics::EdgeInsets caps;
        std::array<graphics::Image, 9> images;
    };
    mutable std::shared_ptr<Pieces> mPieces;
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, TopLeft };

class ImageView : public View {
public:
    // A view the size of the image at the origin.
    static std::shared_ptr<ImageView> createWithImage(const ResizableImage& image);
    void initWithFrame(const graphics::Rect& frame) override;

    const ResizableImage& image() const { return mImage; }
    void setImage(const ResizableImage& image);
    const ResizableImage& highlightedImage() const { return mHighlightedImage; }
    void setHighlightedImage(const ResizableImage& image);
    bool isHighlighted() const { return mHighlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return mContentMode; }
    void setContentMode(ContentMode mode);

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // The image that drawRect draws whole into one rectangle (bounds coordinates), and that rectangle
    // (an empty image when it draws nothing); false when it draws a stretched image in pieces.
    bool drawsOneImage(graphics::Image& image, graphics::Rect& rect) const;
    // The images that drawRect draws through `toDevice` (user space to device pixels), in drawing
    // order, and their rectangles: the one image, or a stretched image's pieces. How many (none when it
    // draws nothing).
    int drawnImages(const graphics::AffineTransform& toDevice, std::array<graphics::Image, 9>& images,
                    std::array<graphics::Rect, 9>& rects) const;
    // Where the image (stretched over the bounds) holds anything: a hand whose shaft is a few of its
    // columns repaints along the shaft when it turns.
    const std::vector<graphics::Rect>& drawnPartsOfBounds(double pixelsPerPoint) const override;

private:
    ResizableImage mImage;
    ResizableImage mHighlightedImage;
    bool mHighlighted = false;
    ContentMode mContentMode = ContentMode::ScaleToFill;
    // What drawnPartsOfBounds found last, and for what.
    struct DrawnParts {
        cairo_surface_t* surface = nullptr;
        graphics::EdgeInsets caps;
        graphics::Rect bounds;
        double pixelsPerPoint = 0;
        std::vector<graphics::Rect> parts;
        // Where each of the nine pieces of the image holds anything, once looked at: the same for
        // the same image and caps, however the piece is stretched (a bob swinging through its scales).
        std::array<std::optional<graphics::PixelRect>, 9> held;
    };
    mutable DrawnParts mDrawnParts;
};

} // namespace ui
