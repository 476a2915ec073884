#pragma once
// A rectangle of the retained view tree. A view owns its subviews; its link to its superview is weak.
//
// Geometry follows the usual model: `center` is where the view's anchor point lies in its
// superview's coordinates, `bounds` its own coordinate space, `transform` turns and scales it about
// the anchor point, and `frame` is the box that results (meaningful while the transform is the
// identity). Setting a value changes the model at once; inside an open animation transaction the
// drawn (presentation) value follows over time (see Animation.h).
//
// Views are made in two phases: a constructor that only sets members, then `initWithFrame`, both done
// by View::create<T>(frame). Subclasses override `initWithFrame` (calling the base first) instead of
// doing work in their constructor.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace graphics {
class Context;
}

namespace ui {

namespace detail {
struct Presentation;
struct RasterCache;
} // namespace detail

class View : public std::enable_shared_from_this<View> {
public:
    View();
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    template <class T = View> static std::shared_ptr<T> create(const graphics::Rect& frame = {}) {
        auto view = std::make_shared<T>();
        view->initWithFrame(frame);
        return view;
    }
    virtual void initWithFrame(const graphics::Rect& frame);

    // --- geometry -------------------------------------------------------------------------------
    graphics::Rect frame() const;
    virtual void setFrame(const graphics::Rect& frame);
    const graphics::Rect& bounds() const { return mBounds; }
    virtual void setBounds(const graphics::Rect& bounds);
    graphics::Point center() const { return mCenter; }
    void setCenter(graphics::Point center);
    const graphics::AffineTransform& transform() const { return mTransform; }
    void setTransform(const graphics::AffineTransform& transform);
    // In unit coordinates of the bounds; (0.5, 0.5) by default. Changing it keeps the center and so
    // moves the frame, as layers do.
    graphics::Point anchorPoint() const { return mAnchorPoint; }
    void setAnchorPoint(graphics::Point anchor);

    // --- appearance -----------------------------------------------------------------------------
    double alpha() const { return mAlpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return mHidden; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return mClipsToBounds; }
    void setClipsToBounds(bool clips);
    // A mask: the view and its subviews show only through the image's alpha, the image placed at the
    // bounds' origin at its own size (outside it nothing shows). No image (the default) masks nothing.
    const graphics::Image& maskImage() const { return mMaskImage; }
    void setMaskImage(graphics::Image image);
    // A plain colour or a pattern colour (Color::pattern) painted over the bounds; none by default.
    const std::optional<graphics::Color>& backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(std::optional<graphics::Color> color);
    // A view that rasterizes keeps what it and its descendants draw as pictures at the drawing scale
    // and shows those until it or a descendant changes, instead of drawing the whole subtree again:
    // for a stack of artwork that rarely changes with something small moving over or inside it.
    bool shouldRasterize() const { return mShouldRasterize; }
    void setShouldRasterize(bool rasterize);
    // A view that changes often inside a rasterizing ancestor (a needle over its dial): it is left
    // out of the ancestor's pictures and drawn live between the one below it and the one above, so
    // its changes cost only its own drawing.
    bool drawsLiveInRasterizedAncestor() const { return mDrawsLive; }
    void setDrawsLiveInRasterizedAncestor(bool live);
    // A screen whose still parts are kept: this view rasterizes, each of `live` is drawn live over its
    // pictures, and each of `screens` keeps pictures of its own among them (rasterizes and is live).
    void keepStillPartsAsPictures(std::initializer_list<std::shared_ptr<View>> live,
                                  std::initializer_list<std::shared_ptr<View>> screens = {});
    // Where a window leaves out animation steps too small to see: the least move (window points) of
    // any point of this view that is worth drawing, when more than the window's own (a large face
    // turned by a fraction of a degree at a time). 0, the default, keeps the window's.
    double smallestShownMove() const { return mSmallestShownMove; }
    void setSmallestShownMove(double points) { mSmallestShownMove = points > 0 ? points : 0; }
    // A view that draws nothing outside the oval inscribed in its bounds grown by a margin (its own
    // units), such as a round dial's face: turned, it repaints the box of that oval, not of its turned
    // bounds. Negative, the default: it may draw anywhere in its bounds.
    double drawnOvalMargin() const { return mDrawnOvalMargin; }
    void setDrawnOvalMargin(double margin);
    // How far (its own units) a view that does not clip may draw past its bounds, as a glowing label's
    // light does: where it is drawn, and whether a repaint reaches it, take that in. 0, the default.
    double drawnOverhang() const { return mDrawnOverhang; }
    // The presentation bounds with what it draws past them.
    graphics::Rect drawnBounds() const;
    // Drops the pictures of every rasterizing ancestor (and this view) that holds this view's drawing.
    void invalidateRasterizedAncestors();
    // The kept pictures, if any (for the renderer).
    const detail::RasterCache* rasterCache() const { return mRasterCache.get(); }

    // Opaque views promise to cover their bounds; only a hint for the renderer.
    bool isOpaque() const { return mOpaque; }
    void setOpaque(bool opaque) { mOpaque = opaque; }

    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    // This view or the first descendant carrying the tag, depth first in subview order.
    std::shared_ptr<View> viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return mUserInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { mUserInteractionEnabled = enabled; }
    // How the view follows a change of its superview's size: which of its margins and sizes stretch.
    enum AutoresizingMask : unsigned {
        AutoresizingNone = 0,
        AutoresizingFlexibleLeftMargin = 1u << 0,
        AutoresizingFlexibleWidth = 1u << 1,
        AutoresizingFlexibleRightMargin = 1u << 2,
        AutoresizingFlexibleTopMargin = 1u << 3,
        AutoresizingFlexibleHeight = 1u << 4,
        AutoresizingFlexibleBottomMargin = 1u << 5,
    };
    unsigned autoresizingMask() const { return mAutoresizingMask; }
    void setAutoresizingMask(unsigned mask) { mAutoresizingMask = mask; }

    bool isMultipleTouchEnabled() const { return mMultipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { mMultipleTouchEnabled = enabled; }

    // --- hierarchy ------------------------------------------------------------------------------
    std::shared_ptr<View> superview() const { return mSuperview.lock(); }
    // The same view without taking a share in it, for walks up the tree that only look (several on
    // every frame): null where superview() is.
    View* superviewPointer() const { return mSuperview.expired() ? nullptr : mParent; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return mSubviews; }
    // The window at the root of this view's tree, if it is in one.
    Window* window() const;
    // Adding a view that has another superview moves it; adding a view to itself or to one of its own
    // descendants is refused.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    void removeFromSuperview();
    // Where the view stands among its superview's subviews (0 at the back); -1 without a superview.
    int indexInSuperview() const;
    bool isDescendantOfView(const View* view) const;

    // Hooks, called after the change.
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);
    virtual void didMoveToSuperview();
    virtual void didMoveToWindow();

    // --- coordinates ----------------------------------------------------------------------------
    // Between this view and another in the same window; a null view means the window (or the root
    // of this tree when it has no window).
    graphics::Point convertPointToView(graphics::Point point, const View* view) const;
    graphics::Point convertPointFromView(graphics::Point point, const View* view) const;
    graphics::Rect convertRectToView(const graphics::Rect& rect, const View* view) const;
    graphics::Rect convertRectFromView(const graphics::Rect& rect, const View* view) const;
    // Maps this view's bounds coordinates to its superview's, through transform and anchor point.
    graphics::AffineTransform transformToSuperview() const;

    // --- hit testing ----------------------------------------------------------------------------
    // Whether the point (in this view's coordinates) lies inside it.
    virtual bool pointInside(graphics::Point point) const;
    // The deepest visible, interactive descendant (or this view) under the point, front to back;
    // null when none.
    virtual std::shared_ptr<View> hitTest(graphics::Point point);

    // --- layout and drawing ---------------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const { return mNeedsLayout; }
    // Lays out this view and its descendants now if marked.
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual graphics::Size sizeThatFits(graphics::Size size) const;
    virtual void sizeToFit();

    void setNeedsDisplay();
    void setNeedsDisplayInRect(const graphics::Rect& rect);
    bool needsDisplay() const { return mNeedsDisplay; }
    // Draws the view's own content over its background; `rect` is the part that needs drawing, in
    // bounds coordinates. The context is already translated, transformed and clipped.
    virtual void drawRect(graphics::Context& context, const graphics::Rect& rect);
    // Where in its bounds drawRect draws, in the view's own coordinates, for a view that knows it leaves
    // much of them clear (an image with transparent sides): turned, it repaints along these alone.
    // `pixelsPerPoint` is the density it is drawn at. Empty, the default: anywhere in its bounds. The list
    // is the view's own (asked on every frame of a turning view), good until it is asked again.
    virtual const std::vector<graphics::Rect>& drawnPartsOfBounds(double pixelsPerPoint) const;
    // Paints the background colour; the renderer calls it before drawRect.
    virtual void drawBackground(graphics::Context& context, const graphics::Rect& rect);
    // True when drawRect covers each pixel at most once and honours the context's global alpha: with
    // no subviews, background or mask, the view's alpha below 1 is then given to drawRect as the global
    // alpha instead of a transparency group (the same pixels without clearing and blending a group).
    virtual bool drawsOnceAtGlobalAlpha() const { return false; }
    // For a view whose drawRect fills rectangles of one colour without smoothing and nothing else (a
    // dashed line): those rectangles (bounds coordinates) and the colour, so that a frame painted without
    // the walk can fill them as drawRect does. False, the default: it draws otherwise.
    virtual bool drawsAliasedRects(std::vector<graphics::Rect>& rects, graphics::Color& color) const {
        (void)rects;
        (void)color;
        return false;
    }
    // For a view drawn live among its rasterizing ancestor's pictures that can lay what it draws (and its
    // subviews) straight into a window's pixels, as the walk draws it there: a frame in which such views
    // and nothing else changed is then painted without the walk. `target` draws into the window's
    // pixels, `toDevice` places the view's bounds on them, and nothing outside `clip` (device pixels)
    // is touched. False, the default, where it cannot: the part is then walked and painted over.
    virtual bool paintsLivePixels() const { return false; }
    virtual bool paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                                 const graphics::PixelRect& clip) {
        (void)target;
        (void)toDevice;
        (void)clip;
        return false;
    }

    // --- touches (the responder chain: unhandled touches go to the superview) ----------------------
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);

    // --- focus (the window's first responder receives typed text and keys) ----------------------------
    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the focus from whichever view holds it; false when this view cannot take it or is in no
    // window.
    virtual bool becomeFirstResponder();
    // Gives the focus up; false when this view did not hold it.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Called by the window once the focus has come or gone.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    // --- gesture recognisers --------------------------------------------------------------------
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return mGestureRecognizers;
    }

    // --- animation ------------------------------------------------------------------------------
    // The values being drawn: the model values unless an animation runs on them.
    graphics::Point presentationCenter() const;
    graphics::Rect presentationBounds() const;
    graphics::AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    graphics::Rect presentationFrame() const;
    // The part of the window that this view and its visible descendants cover as drawn now, with
    // running animations, less what clipping ancestors hide; empty outside a window.
    graphics::Rect drawnRectInWindow() const;
    // The same area as a few boxes: one for each view in it that draws (a plain container without a
    // background draws nothing of its own), and a long turned view in pieces along its length, so that
    // a swinging string repaints a thin band rather than the wide box around it.
    std::vector<graphics::Rect> drawnPartsInWindow() const;
    // The same into `parts`, which keeps its room from one call to the next (an animation's steps).
    void drawnPartsInWindow(std::vector<graphics::Rect>& parts) const;
    // Whether what the view draws, as drawn now, comes within `margin` of the area (window points): its
    // drawn bounds turned into the window, where a box around them would hold far more (a thin line
    // aslant passes by a corner that its box covers). A view with subviews, or drawn round, is asked
    // by the box of what it draws.
    bool drawnMeets(const graphics::Rect& area, double margin) const;
    // Turns the view at once (setTransform), marking for repainting the parts it was and is drawn in
    // (drawnPartsInWindow) instead of the boxes around its bounds: a long view turned aslant by a drag
    // repaints a band along itself, as its animated turn does.
    void setTransformMarkingParts(const graphics::AffineTransform& transform);
    // Turns the view at once without marking anything for repainting: for a caller that marks where the
    // view was and is drawn itself (several views turned together, in a few boxes along them).
    void setTransformUnmarked(const graphics::AffineTransform& transform);
    // Places the view at once without marking anything for repainting, for the same kind of caller.
    void setFrameUnmarked(const graphics::Rect& frame);
    // The box that this view and its visible descendants cover as drawn now, where toTarget places the
    // view's bounds coordinates.
    graphics::Rect drawnRect(const graphics::AffineTransform& toTarget) const;
    // Stops every animation of this view (their handlers report not finished).
    void removeAllAnimations();
    detail::Presentation* presentation() const { return mPresentation.get(); }
    detail::Presentation& ensurePresentation();
    void clearPresentationIfIdle();

    // The controller whose view this is, if any (set by ViewController).
    std::shared_ptr<ViewController> viewController() const { return mViewController.lock(); }
    void setViewController(const std::weak_ptr<ViewController>& controller) { mViewController = controller; }

protected:
    // Marks the part of the window this view covers for repainting.
    // What changed: anything; what the view draws moved inside it, and no view with it (its bounds'
    // origin, without subviews); the view (and its subviews) moved, turned or placed anew.
    enum class ScreenChange { Any, ContentMove, Move };
    void invalidateOnScreen(ScreenChange change = ScreenChange::Any);
    // The same, for a view added to or taken out of a tree: its own kept pictures stay.
    void invalidateForMove();
    // Shows another part of the content (the bounds' origin) without marking anything for
    // repainting: for a caller that has the window move the pixels already drawn instead.
    void setBoundsOriginUnmarked(graphics::Point origin);
    void setDrawnOverhang(double overhang);

private:
    friend class Window;
    friend class Renderer;
    void detachSubview(std::size_t index);
    void insertNextTo(const std::shared_ptr<View>& view, const View* sibling, std::size_t offset);
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void propagateWindowChange();
    void resizeSubviews(graphics::Size oldSize);

    graphics::Point mCenter;
    graphics::Rect mBounds;
    graphics::AffineTransform mTransform;
    graphics::Point mAnchorPoint{0.5, 0.5};
    double mAlpha = 1;
    bool mHidden = false;
    bool mClipsToBounds = false;
    bool mOpaque = false;
    bool mUserInteractionEnabled = true;
    bool mMultipleTouchEnabled = false;
    bool mNeedsLayout = true;
    bool mNeedsDisplay = true;
    int mTag = 0;
    unsigned mAutoresizingMask = AutoresizingNone;
    std::optional<graphics::Color> mBackgroundColor;
    graphics::Image mMaskImage;
    std::weak_ptr<View> mSuperview;
    // What mSuperview points to, set and cleared with it; read only while mSuperview holds.
    View* mParent = nullptr;
    std::vector<std::shared_ptr<View>> mSubviews;
    std::vector<std::shared_ptr<GestureRecognizer>> mGestureRecognizers;
    std::weak_ptr<ViewController> mViewController;
    std::unique_ptr<detail::Presentation> mPresentation;
    bool mShouldRasterize = false;
    bool mDrawsLive = false;
    double mSmallestShownMove = 0;
    double mDrawnOvalMargin = -1;
    double mDrawnOverhang = 0;
    // While the bounds' origin changes without marks (setBoundsOriginUnmarked).
    bool mUnmarked = false;
    std::shared_ptr<detail::RasterCache> mRasterCache;
};

} // namespace ui
