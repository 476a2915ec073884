/*
 * Computes the square crops: a camera still is cut by undoing the preview's aspect fill, and a
 * gallery photo is cut from the crop editor's zoom and offset; every result is clamped into its
 * image.
 */
#include "tools/decibel/camera/CameraStillGeometry.h"

#include "platform/media/CameraPreviewView.h"

#include <algorithm>
#include <cmath>

namespace CameraStillGeometry {

using graphics::Point;
using graphics::Rect;
using graphics::Size;

// The side is capped by both bounds and kept at or above zero; the origin is then clamped. For
// example, origin (900, -10), side 800 and bounds 1000×1500 give (200, 0, 800, 800).
Rect clampedSquare(Point origin, double side, Size bounds) {
    side = std::max(0.0, std::min({side, bounds.width, bounds.height}));
    return {std::clamp(origin.x, 0.0, bounds.width - side), std::clamp(origin.y, 0.0, bounds.height - side),
            side, side};
}

Rect squareCropRect(Size still, const Rect& previewFrame, const Rect& window) {
    if (still.width <= 0 || still.height <= 0)
        return {};
    Rect shown = media::CameraPreviewView::aspectFillRect(still, previewFrame);
    // With no usable fill rectangle, the crop falls back to the top-left square of the still's
    // shorter side.
    if (shown.width() <= 0 || shown.height() <= 0)
        return clampedSquare({0, 0}, std::min(still.width, still.height), still);
    // Still points per view point, the same on both axes under an aspect fill.
    double ratio = still.width / shown.width();
    // For example, a still 3000 wide shown 750 wide gives a ratio of 4, and a window at y 100 over
    // a fill starting at y -50 begins at still y 600.
    Point origin{(window.x() - shown.x()) * ratio, (window.y() - shown.y()) * ratio};
    double side = std::min(window.width(), window.height()) * ratio;
    return clampedSquare(origin, side, still);
}

EditorGeometry editorGeometry(Size editor, Size photo) {
    EditorGeometry g;
    g.side = std::trunc(editor.width);
    if (g.side <= 0 || photo.width <= 0 || photo.height <= 0)
        return g;
    if (photo.height > photo.width) {
        // For example, a 3000×4000 photo in a 320-point editor gives an image of 320×426, with
        // unitsPerPoint 9.375 and maximumZoom 9.375.
        g.imageSize = {g.side, std::trunc(g.side * photo.height / photo.width)};
        g.unitsPerPoint = photo.width / g.side;
    } else {
        g.imageSize = {std::trunc(g.side * photo.width / photo.height), g.side};
        g.unitsPerPoint = photo.height / g.side;
    }
    // A photo smaller than the square still zooms from 1 to 1, never below its minimum.
    g.maximumZoom = std::max(1.0, g.unitsPerPoint);
    return g;
}

Rect editorCropRect(const EditorGeometry& geometry, Size photo, double editorWidth, Point offset, double zoom) {
    // A zoom that is zero, negative or NaN, or a geometry with no units, gives an empty rect.
    if (!(zoom > 0) || geometry.unitsPerPoint <= 0)
        return {};
    // For example, at zoom 2 with 9.375 units per point, r is 4.6875: a 320 width gives side 1500,
    // and offset (100, 200) gives origin (468.75, 937.5).
    double r = geometry.unitsPerPoint / zoom;
    double side = std::trunc(r * editorWidth);
    return clampedSquare({offset.x * r, offset.y * r}, side, photo);
}

} // namespace CameraStillGeometry
