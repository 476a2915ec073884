#pragma once
// A drawing context over Cairo, in points with the y axis pointing down. It keeps its own drawing state
// (fill and stroke colours, global alpha, blend mode) beside Cairo's and saves both together.
// A context either wraps a cairo_t that someone else owns (the renderer's screen surface) or owns an
// offscreen bitmap from which it makes images.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace graphics {
namespace detail {
class KeptClipRects;
}

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    Luminosity,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    Xor,
    PlusLighter,
};
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { Winding, EvenOdd };

struct GradientStop {
    double location = 0;
    Color color;
};

// Whether a gradient's end colours carry on beyond its start and end.
enum class GradientExtend { None, Both };

class Context {
public:
    // Wraps a context that another part owns; scale is the number of pixels a point has on its surface.
    explicit Context(cairo_t* cr, double scale = 1);
    // An offscreen bitmap of the size in points at the scale (its pixel size rounded up), cleared to
    // transparent, with the origin at its top left. A size that gives no pixels makes an invalid context
    // on which every drawing call does nothing and whose image is no image.
    static Context bitmap(Size size, double scale = 1, PixelFormat format = PixelFormat::ARGB32);

    // A context that draws on another cairo context (one that records what this one would draw) as
    // this one draws now: at its scale, reporting transforms against its base, in its colours, alpha
    // and blend mode. Cairo's own state (matrix, clip) is the other context's.
    Context drawingOn(cairo_t* cr) const;

    Context(Context&& other) noexcept;
    Context& operator=(Context&& other) noexcept;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    bool isValid() const { return mCairo != nullptr; }
    cairo_t* cairo() const { return mCairo; }
    double scale() const { return mScale; }
    // The bitmap's size in points (offscreen contexts only).
    Size size() const { return mSize; }
    // A copy of what an offscreen context holds, at its scale; no image for a wrapping context.
    Image makeImage() const;
    // What an offscreen context holds, handed over without a copy: the context draws nothing more.
    Image takeImage();

    void saveState();
    void restoreState();
    // The clip's whole-pixel rectangles, kept by a caller that has just set the clip (a repaint of parts
    // of a window) for what is drawn through it: turned images and aliased fills list them once rather
    // than at each drawing. A change of the clip through this context drops them, until the state
    // saved before it is restored.
    void keepClipRects(detail::KeptClipRects* rects) { mState.keptClip = rects; }
    detail::KeptClipRects* keptClipRects() const { return mState.keptClip; }

    void translate(double x, double y);
    void rotate(double radians);
    void scaleBy(double sx, double sy);
    void concat(const AffineTransform& transform);
    // The user-space transform relative to the context's points (excluding the pixel scale).
    AffineTransform transform() const;
    // The nearest point that lies on a corner of whole device pixels, so that pieces drawn side by side
    // meet without a seam; the point itself where the drawing is turned.
    Point alignedToPixels(Point p) const;
    // The same for a drawing through `toDevice` (user space to device pixels).
    static Point alignedToPixels(const AffineTransform& toDevice, Point p);

    // Paths; filling and stroking consume the current path.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void quadCurveTo(Point control, Point end);
    // An arc about the centre from angle a0 to a1 (radians, measured from the x axis towards the y axis,
    // which points down, so increasing angles turn clockwise on screen). A span of a whole turn or
    // more is the full circle, drawn in the direction asked for.
    void addArc(Point center, double radius, double a0, double a1, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    void closePath();
    bool isPathEmpty() const;

    void fillPath(FillRule rule = FillRule::Winding);
    // Fills what the function paints with Cairo's current source (glyphs, for one) in the fill colour,
    // with the global alpha and blend mode, as fillPath fills a path. The function may leave a path.
    void fillUsing(const std::function<void(cairo_t*)>& paint);
    void strokePath();
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& rect);
    // Calls draw with the part of rect (user coordinates) that the clip shows, once; where the clip is
    // several rectangles (parts of a window painted together), once for each of them, the clip narrowed
    // to it alone. A stroke that an inner edge of such a clip cuts comes out a few levels apart from the
    // same stroke drawn whole; cut across by the top or bottom of one rectangle on whole pixels, it does
    // not (a part that cuts it at its side does: parts are marked across the whole stroke).
    // `reaches`, when given, tells the parts where draw has anything to draw: the others are passed by
    // without narrowing the clip to them.
    // `layOn`, when given, is asked first for each part, the clip not yet narrowed: where it lays on
    // pixels of its own through the part's rectangle (soleClipRect) and returns true, draw is not called.
    void drawThroughEachClipRect(const Rect& rect, const std::function<void(const Rect&)>& draw,
                                 const std::function<bool(const Rect&)>& reaches = {},
                                 const std::function<bool(const Rect&)>& layOn = {});
    // While layOn and draw run (before draw changes the clip), the one rectangle (user coordinates) the
    // clip is, or is narrowed to, where it is one: pixels laid on through it need not ask cairo. Null
    // elsewhere.
    const Rect* soleClipRect() const { return mSoleClip ? &*mSoleClip : nullptr; }
    // Clears to transparent whatever the blend mode is.
    void clearRect(const Rect& rect);
    void fillRect(const Rect& rect);
    // Fills the rectangles with the fill colour without smoothing, as fillPath fills a path of their
    // corners with antialiasing off (a thin dashed line turned with its view, one rectangle a dash).
    void fillRectsWithoutSmoothing(const std::vector<Rect>& rects);
    void strokeRect(const Rect& rect);
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);
    void strokeLine(Point from, Point to);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const { return mState.fill; }
    const Color& strokeColor() const { return mState.stroke; }
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setAlpha(double alpha);
    double alpha() const { return mState.alpha; }
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const { return mState.blend; }
    void setShouldAntialias(bool antialias);

    // Gradients paint the current clip (not the path), without or with extension beyond their ends.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                            GradientExtend extend = GradientExtend::None);
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                            Point endCenter, double endRadius, GradientExtend extend = GradientExtend::None);

    // Images in their displayed orientation. No image draws nothing.
    void drawImage(const Image& image, Point at);
    void drawImage(const Image& image, const Rect& rect);
    // Each image into its rectangle, the clip left as it is between them (the pieces of one stretched
    // image): where they are turned, the clip's rectangles are listed once for them all.
    void drawImages(const Image* images, const Rect* rects, int count);
    // Fills the rectangle with copies of the image at its size, the first at the rectangle's origin.
    void drawTiledImage(const Image& image, const Rect& rect);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        detail::KeptClipRects* keptClip = nullptr;
    };

    Context() = default;
    // The lists of states left by contexts gone, kept for the next ones' room (null once the thread's
    // own are gone, at its end): as many as are alive at once in a frame (a walk's, a picture's inside it).
    static std::vector<std::vector<State>>* spareStates();
    static constexpr std::size_t kSpareStateLists = 4;
    void applyBlendMode();
    // Sets the colour as Cairo's source; true when the global alpha is already in it.
    bool setSource(const Color& color);
    void paintSource(bool alphaApplied);
    // Runs the painting function with the colour as source, in the blend mode and at the global alpha.
    void paintWith(const Color& color, const std::function<void(cairo_t*)>& paint);
    // Paints and releases the pattern over the clip, within the rectangle when one is given.
    void paintPattern(cairo_pattern_t* pattern, const Rect* clip, bool alphaApplied);
    // drawImage, a turned image through the clip's rectangles kept in `clip` when given.
    void drawImageKeeping(const Image& image, const Rect& rect, detail::KeptClipRects* clip);
    void release();

    cairo_t* mCairo = nullptr;
    cairo_surface_t* mOwnedSurface = nullptr;
    double mScale = 1;
    Size mSize;
    AffineTransform mBase; // the device transform at creation, so transform() reports points only
    State mState;
    std::vector<State> mSaved;
    std::optional<Rect> mSoleClip;
};

} // namespace graphics
