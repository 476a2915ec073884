#pragma once
// The window: the root of the view tree, the surface it is rendered into and the door for input.
//
// How a front end drives it (the SDL window and the headless runner alike):
//
//   ui::Screen::setMain(ui::Screen({375, 667}, 2));       // from the device profile
//   auto window = ui::Window::create();                    // fills Screen::main()
//   window->setRootViewController(controller);             // its view becomes the window's content
//   window->makeKeyAndVisible();
//   for (;;) {
//       window->sendTouch({id, ui::TouchPhase::Began, {x, y}, loop.now()});   // window points
//       if (window->runFrame(loop))                         // one frame step, see below
//           present(window->surface());                    // ARGB32 premultiplied, screen pixels
//   }
//
// runFrame(loop) does, in this order: deliver the queued touches (gesture recognisers first, then the
// views), run the loop's posted calls and due timers (loop.runOnce(0)), advance animations to
// loop.now() and run the finished ones' handlers, lay out the views marked with setNeedsLayout, and
// render if anything changed or an animation runs. It returns whether the surface was repainted.
// Each piece is public as well, for tests and for front ends that need finer control.
// runFrame never moves a virtual clock: a front end on one advances it between frames (by a frame
// interval while LayerContext::current().hasAnimations(), else to loop.nextTimerDue()).
//
// The surface is a Cairo image surface of Screen::main()'s pixel size (points x scale), kept by the
// window between frames; snapshot() copies it into an Image for PNG files.

#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace foundation {
class RunLoop;
}

namespace ui {

class Window : public View {
public:
    Window();
    ~Window() override;

    // A window over the whole of the given screen (the main screen by default).
    static std::shared_ptr<Window> create(const Screen& screen = Screen::main());

    const Screen& screen() const { return mScreen; }

    std::shared_ptr<ViewController> rootViewController() const { return mRootViewController; }
    // Loads the controller's view if needed, sizes it to the window and puts it in as the only content.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    void makeKeyAndVisible();
    bool isVisible() const { return mVisible; }

    // --- input ----------------------------------------------------------------------------------
    // Queues a finger event for the next frame step.
    void sendTouch(const TouchInput& input);
    // Delivers a finger event at once.
    void dispatchTouch(const TouchInput& input);
    // Delivers every queued finger event.
    void deliverPendingTouches();
    bool hasPendingTouches() const { return !mPendingTouches.empty(); }
    // Cancels every finger in progress (a front end losing focus, an alert covering the screen).
    void cancelAllTouches(double timestamp);
    std::size_t activeTouchCount() const;
    // A mouse wheel turned over a window point, in points (positive dy shows what is above, positive
    // dx what is to the left): the deepest scroll view under the point that can still move that way
    // scrolls, clamped to its content. Returns whether one did.
    bool scrollWheel(graphics::Point windowPoint, double dx, double dy);
    // The wheel with Ctrl, a pinch: the deepest zoomable scroll view under the point multiplies its
    // zoom by the factor about that point. Returns whether one did.
    bool zoomWheel(graphics::Point windowPoint, double factor);

    // --- keyboard -------------------------------------------------------------------------------
    // The view that receives typed text and keys; held weakly. A finger coming down outside it
    // takes the focus away.
    std::shared_ptr<View> firstResponder() const;
    // Moves the focus (null clears it): the view losing it hears didResignFirstResponder, then the
    // one gaining it didBecomeFirstResponder. Views call it through becomeFirstResponder().
    void setFirstResponder(const std::shared_ptr<View>& view);
    // Delivered at once to the first responder when it takes text; nothing happens otherwise.
    void insertText(const std::string& utf8);
    void setMarkedText(const std::string& utf8, int cursor);
    // Returns whether the first responder used the key.
    bool keyDown(Key key, unsigned modifiers = KeyModifierNone);
    // Whether a view that takes text has the focus: the front end then turns its text input on.
    bool isTextInputWanted() const;
    // The first responder's caret in window points; empty without one.
    graphics::Rect textInputRect() const;
    // Told each time text input becomes wanted or not, with the caret's place when it is.
    using TextInputObserver = std::function<void(bool wanted, const graphics::Rect& caret)>;
    void setTextInputObserver(TextInputObserver observer) { mTextInputObserver = std::move(observer); }

    // --- the frame step -------------------------------------------------------------------------
    bool runFrame(foundation::RunLoop& loop);
    // The part of a frame step that does not draw: input, due timers and deferred calls. A front end
    // runs it between frames, so that work done then is drawn with the next frame.
    void runEvents(foundation::RunLoop& loop);
    // Lays out every marked view of the tree, parents before children.
    void layoutTree();
    // Renders when something is dirty or animating; returns whether it did.
    bool renderIfNeeded();
    // Renders now what changed since the last render: the dirty rectangle only, or the whole window
    // when nothing is marked or the surface is new. Pixels outside the dirty rectangle stay as they
    // were drawn before.
    void render();
    // The part of the window that changed since the last render, in window points (empty when
    // nothing did).
    graphics::Rect dirtyRect() const;
    // The part of the window the last render repainted, in window points; a front end need only
    // show that part again.
    graphics::Rect lastRenderedRect() const { return mLastRenderedRect; }
    // The same, part by part.
    const std::vector<graphics::Rect>& lastRenderedRects() const { return mLastRenderedRects; }
    // The part whose pixels the last render moved rather than repainted (a scrolled list); a front
    // end shows it again as well. Empty when none moved.
    graphics::Rect lastMovedRect() const { return mLastMovedRect; }

    // A front end that shows the window through a copy of its own (an X server's window) may move the
    // pixels of a scrolled part there instead of in the surface: the render then leaves the part's
    // pixels in the surface where they were, paints only what it repaints, and names the move
    // (lastShownMove), which the front end makes on its copy before it shows the repainted parts. The
    // front end sends the parts that cross the part last moved (lastMovedRect) from copies that it
    // keeps until they are shown, and the render leaves a move to it only where the render before
    // moved the same part (else it moves the surface's pixels, and the front end shows all of the
    // part). The part's pixels in the surface stay stale until they are painted again: at the next
    // render that does not leave the same move to the front end, by snapshot(), by
    // restoreMovedPixels(), or when this is turned off.
    void setMovesShownPixels(bool moves);
    bool movesShownPixels() const { return mMovesShownPixels; }
    // A move of whole pixels: those of the part at (x, y) of the size go (dx, dy) pixels further.
    struct ShownMove {
        int x = 0, y = 0, width = 0, height = 0, dx = 0, dy = 0;
    };
    // The move the last render left to the front end; none when it moved nothing that way.
    const std::optional<ShownMove>& lastShownMove() const { return mLastShownMove; }
    // Paints the pixels that moves left to the front end made stale, as they are now shown, without
    // touching what is due for the next frame: before the whole surface is shown or read.
    void restoreMovedPixels();

    // Views that move over a still scene while nothing beneath them changes (a hand dragged over a
    // scale), in drawing order: while they are named, a copy of what the window shows without them is
    // kept, and a part that only their moves marked is painted from it, with their pictures over it,
    // instead of drawing the scene beneath again. An empty list lets the copy go.
    void keepBackdropBeneath(const std::vector<std::shared_ptr<View>>& movers);
    const std::vector<std::weak_ptr<View>>& backdropMovers() const { return mBackdropMovers; }

    cairo_surface_t* surface();
    // Has the window draw into pixels that a front end owns (its window's own), when they have the
    // screen's pixel size; null goes back to a surface of the window's own. The window keeps a
    // reference; everything is drawn anew into the new surface.
    void setTargetSurface(cairo_surface_t* surface);
    graphics::Image snapshot();
    int frameCount() const { return mFrameCount; }

    bool pointInside(graphics::Point point) const override;

private:
    graphics::Rect mLastRenderedRect;
    graphics::Rect mLastMovedRect;
    bool mMovesShownPixels = false;
    std::optional<ShownMove> mLastShownMove;
    // The part (window points) whose pixels in the surface are stale after moves left to the front end.
    graphics::Rect mStaleRect;
    std::vector<graphics::Rect> mLastRenderedRects;
    // Which view alone marked each of them, as LayerContext::dirtyRectMarkers says.
    std::vector<const View*> mLastRenderedMarkers;
    // Moves the surface's pixels inside the part (window points) by (dx, dy) points, except into rows
    // that one of the parts to repaint (window points) crosses from side to side: the repaint replaces
    // them whatever they hold.
    void movePixels(const graphics::Rect& area, double dx, double dy,
                    const std::vector<graphics::Rect>& repainted);
    // The whole pixels that a move of the part (window points) by (dx, dy) points carries, and where
    // they go; none when nothing of the part is left to move.
    std::optional<ShownMove> pixelsMoved(const graphics::Rect& area, double dx, double dy) const;
    // Makes the surface when it is missing or the screen changed size; true when it is new.
    bool ensureSurface();

    Screen mScreen;
    std::shared_ptr<ViewController> mRootViewController;
    bool mVisible = false;
    std::deque<TouchInput> mPendingTouches;
    std::weak_ptr<View> mFirstResponder;
    TextInputObserver mTextInputObserver;
    bool mTextInputWanted = false;
    void updateTextInputWanted();
    // Drops a first responder that has left the window.
    void checkFirstResponder();
    TextInput* textInput() const;
    cairo_surface_t* mSurface = nullptr;
    // mSurface's size in pixels (an image surface keeps the size it was made with): asked for on every
    // frame, read once.
    int mSurfaceWidth = 0, mSurfaceHeight = 0;
    int mFrameCount = 0;
    std::vector<std::weak_ptr<View>> mBackdropMovers;
};

} // namespace ui
