#pragma once
// Where the square photo is cut: from a camera still, through the preview's aspect fill, and from a
// gallery photo, through the crop editor's zoom and offset. Every rectangle stays inside its image.

#include "platform/graphics/Geometry.h"

namespace CameraStillGeometry {

// The part of a still (points of the still) that the square window showed: the window (camera view
// coordinates) mapped through the same aspect fill that drew the preview over previewFrame, then
// kept square and moved inside the still.
graphics::Rect squareCropRect(graphics::Size still, const graphics::Rect& previewFrame,
                              const graphics::Rect& window);

// A square of the given side (at most the shorter side of the bounds) moved inside them.
graphics::Rect clampedSquare(graphics::Point origin, double side, graphics::Size bounds);

// The crop editor's numbers for a photo of the given size in a square of side S.
struct EditorGeometry {
    double side = 0;          // S: the editor's width, truncated
    graphics::Size imageSize; // the image view at zoom 1: the shorter side of the photo fills S
    double unitsPerPoint = 0; // photo units under one point of the square at zoom 1
    double maximumZoom = 1;   // one point shows one unit, and never below 1
};
EditorGeometry editorGeometry(graphics::Size editor, graphics::Size photo);

// The square of the photo under the editor's window at the given offset and zoom.
graphics::Rect editorCropRect(const EditorGeometry& geometry, graphics::Size photo, double editorWidth,
                              graphics::Point offset, double zoom);

} // namespace CameraStillGeometry
