#pragma once
// Draws the view tree with Cairo. For each visible view: translate to its place, apply its transform
// about its anchor point, clip if it clips, open a group when its alpha is below 1, paint its
// background, call drawRect, then draw its subviews in order. Presentation values are drawn, so
// running animations show.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace graphics {
class Context;
namespace detail {
class KeptClipRects;
}
} // namespace graphics

namespace ui {

class Renderer {
public:
    // Draws the view where its superview would: the context's user space is the superview's.
    static void drawView(graphics::Context& context, View& view);
    // Background, drawRect and subviews in the view's own bounds coordinates, without its own place,
    // transform or alpha.
    static void drawContent(graphics::Context& context, View& view);
    // The view's content as an image of its bounds at the scale.
    static graphics::Image renderContent(View& view, double scale);
    // The whole window into an ARGB32 surface of its pixel size. `area` (window points) limits what is
    // repainted to the whole pixels it touches; an empty area repaints everything.
    static void renderWindow(Window& window, cairo_surface_t* surface, double scale,
                             const graphics::Rect& area = {});
    // Each part (window points) repainted as above; with `together`, parts near one another are painted
    // in one walk through a clip of all their pixels. Where the inner edges of such a clip cut a stroke,
    // it comes out a few levels apart from the same stroke drawn whole: parts laid out to keep whole
    // strokes apart (the strips of moved pixels) are painted each on its own, unless the views that
    // stroke draw through one rectangle of the clip at a time (LayerContext::movePixels, together).
    // `markers`, when given, names for each part the one view whose changes alone marked it (null for
    // several or none): the parts of a live image view among others are painted as its own frames are.
    // `acrossGaps` (with `together`): parts whose drawing starts at the same place share one walk
    // however far apart they lie, as the strips along the edges of a moved part do, each a sliver of
    // the kept pictures that the walk draws through its own clip rectangles.
    static void renderWindow(Window& window, cairo_surface_t* surface, double scale,
                             const std::vector<graphics::Rect>& areas, bool together,
                             const std::vector<const View*>* markers = nullptr, bool acrossGaps = false);

    // Whether views draw from kept pictures (rasterizing views, and views that keep their own pixels
    // between frames); off, everything is drawn from scratch, which is what the pictures must equal.
    static bool cachesEnabled();
    static void setCachesEnabled(bool enabled);
    // Blends an ARGB32 picture over the context's target, its pixel (0, 0) at device pixel (x, y), through
    // the context's clip: pixel for pixel, as cairo_paint with it placed so leaves them. `clip`, when
    // given, keeps the clip's rectangles (a drawing context's, Context::keptClipRects).
    static void paintPicture(cairo_t* cr, cairo_surface_t* picture, int x, int y,
                             graphics::detail::KeptClipRects* clip = nullptr);
    // How many frames so far were painted without the walk, from what lies beneath a live image view
    // that alone had changed (a needle turning over its dial), and the pictures above it.
    static std::uint64_t liveImageFramesPainted();
    // How many frames so far had a live image view's parts painted that way while other parts, which
    // other views had changed, were walked.
    static std::uint64_t liveImagePartsPainted();
    // How many parts so far were painted from the copy of what lies beneath the window's backdrop movers
    // (Window::keepBackdropBeneath), with their pictures over it, instead of by the walk.
    static std::uint64_t backdropPartsPainted();
    // How many walks of the tree through parts of a window have been made so far.
    static std::uint64_t walksPainted();
    // Lets the copy beneath the backdrop movers go.
    static void releaseBackdrop();
    // How many parts so far were painted as a glowing label drawn live over the kept pictures beneath
    // it (a read-out's new value), instead of by the walk.
    static std::uint64_t liveTextPartsPainted();
    // How many parts so far were painted from the live views that lay their own pixels among their
    // rasterizing view's pictures (a seismograph's paper, trace and lamp), instead of by the walk.
    static std::uint64_t liveViewPartsPainted();

private:
    // Shows a rasterizing view from its pictures (drawing them first when missing or stale) with its
    // live descendants between them; false when it must be drawn as usual.
    static bool drawRasterized(graphics::Context& context, View& view);

    // A frame in which only a live image view has changed (a needle turning over its dial): what lies
    // beneath it and above it, found once and kept while nothing else changes (see Renderer.cpp).
    struct LiveImageFrame;
    static std::unique_ptr<LiveImageFrame> sLiveImageFrame;
    // `room`, when given, is a frame looked for before (emptied of what it held) whose lists' room the
    // new one takes: none is made afresh for a look on every frame.
    static std::unique_ptr<LiveImageFrame> findLiveImageFrame(Window& window, cairo_surface_t* surface,
                                                              double scale, View& live,
                                                              std::unique_ptr<LiveImageFrame> room = nullptr);
    // Whether the views on the frame's way down hold the pictures it was found with.
    static bool holdsPicturesFound(const LiveImageFrame& frame);
    // Whether the frame, found for the window's surface at the scale, still serves: no view but those
    // drawn live in pictures was placed anew since, and the pictures are those it was found with.
    static bool servesAsFound(const LiveImageFrame& frame, const Window& window, cairo_surface_t* surface,
                              double scale);
    // Looks again at where the views drawn live in pictures that the frame lists reach (without `named`,
    // only those of views that `blockedBy` does not name); false where one is gone.
    static bool refreshMovingBlocked(LiveImageFrame& frame, bool named = true);
    // Whether the frame's `blocked` entry b keeps the part (pixels) from being painted from the frame:
    // it meets the part, and where it is the reach of a view drawn live, that view as drawn comes near
    // the part (its box may hold far more: a line aslant).
    static bool blocksPart(const LiveImageFrame& frame, std::size_t b, const graphics::PixelRect& r);
    // Keeps `frame` for the live view where nothing but views drawn live in pictures moved since it was
    // found (where those reach is looked at again), or finds it afresh in its place; false where the
    // walk must draw the live view.
    static bool keepLiveImageFrame(std::unique_ptr<LiveImageFrame>& frame, Window& window,
                                   cairo_surface_t* surface, double scale, View& live);
    // Paints the parts (whole pixels) from what the kept frame holds when only its live view has
    // changed since the last frame, as the walk through the tree would paint them; false, having
    // painted nothing, when the walk must paint them.
    static bool paintLiveImageFrame(Window& window, cairo_surface_t* surface, double scale,
                                    const std::vector<graphics::Rect>& parts, bool together);
    // Where other views changed as well: the parts that the kept frame's live view alone marked are
    // painted from the frame (found again), and `rest` holds the others for the walk; false, having
    // painted nothing, when all parts are left to the walk.
    static bool paintLiveImageBeside(Window& window, cairo_surface_t* surface, double scale,
                                     const std::vector<graphics::Rect>& parts,
                                     const std::vector<const View*>& markers, bool together,
                                     bool textsPainted, std::vector<graphics::Rect>& rest);
    // Paints the parts from the kept frame, its live view as it is now; false, having painted nothing,
    // when the walk must paint them.
    static bool paintLiveImageParts(cairo_surface_t* surface, const std::vector<graphics::Rect>& parts,
                                    bool together, View& live);
    // Keeps in the frame what the upright live view, fading, draws into its group under the matrix (its
    // superview's and its own placement); false where it cannot.
    // The parts that only the window's backdrop movers marked, painted from the kept copy of the window
    // without them (see Renderer.cpp); planBackdrop takes those it can paint so out of `parts` and their
    // markers out of `markers` (the others stay for the walk), paintBackdropParts paints them after the
    // walk.
    struct BackdropPlan;
    static bool planBackdrop(Window& window, cairo_surface_t* surface, double scale,
                             std::vector<graphics::Rect>& parts, std::vector<const View*>& markers,
                             BackdropPlan& plan);
    static void paintBackdropParts(Window& window, cairo_surface_t* surface, double scale,
                                   const BackdropPlan& plan);
    // The parts that a glowing label drawn live alone marked, painted over what lies beneath it in the
    // kept pictures and with the pictures above it laid over it, as the walk paints them (see
    // Renderer.cpp); those painted so are taken out of `parts` and their markers out of `markers`.
    static void paintLiveTextParts(Window& window, cairo_surface_t* surface, double scale,
                                   std::vector<graphics::Rect>& parts, std::vector<const View*>& markers);
    // The frames of the first texts those parts were last painted for, kept for the frames after.
    static std::vector<std::unique_ptr<LiveImageFrame>> sLiveTextFrames;
    // The parts over which only live views that lay their own pixels (View::paintLivePixels) are drawn
    // among their rasterizing view's pictures (the paper moving beneath a seismograph's pictures), painted
    // from the copy beneath the first of them, those views and the pictures between them, as the walk
    // paints them (see Renderer.cpp); those painted so are taken out of `parts` and their markers out of
    // `markers`.
    struct LiveViewFrame;
    static std::unique_ptr<LiveViewFrame> sLiveViewFrame;
    static void paintLiveViewParts(Window& window, cairo_surface_t* surface, double scale,
                                   std::vector<graphics::Rect>& parts, std::vector<const View*>& markers);
    static bool keepFaded(LiveImageFrame& frame, View& live, const cairo_matrix_t& ctm,
                          const graphics::Image& image, const graphics::Rect& rect);
};

} // namespace ui
