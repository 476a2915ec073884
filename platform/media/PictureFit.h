#pragma once
// How a camera's picture is cut and scaled before it reaches the screen: a preview fills its view and
// crops the rest, so the pipeline keeps only the part that shows, at no more pixels than the view has.
// Converting colours, copying and drawing then cost what the view costs, not what the camera sends.

namespace media {

struct PictureFit {
    // Columns and rows cut from each side of the picture as it comes.
    int left = 0, right = 0, top = 0, bottom = 0;
    // The picture delivered, in square pixels: the view's pixels, or the part kept where that is
    // smaller (a picture is never scaled up on the way: drawing does that).
    int width = 0, height = 0;
};

// The fit of a picture of width x height pixels whose pixels are pixelAspect times as wide as high,
// shown filling a view of viewWidth x viewHeight pixels. A view of no size yet keeps the picture
// whole and as it is.
PictureFit fitPicture(int width, int height, double pixelAspect, int viewWidth, int viewHeight);

} // namespace media
