#pragma once
// The shared photo of the camera mode: the square still with a dark band across its top that carries
// the stamped levels, in one of three styles (one per read-out page), and a faint credit line in the
// bottom-right corner. Everything the photo shows is frozen with the stamp, so a photo shared twice
// in the same style comes out the same.

#include "platform/graphics/Image.h"

#include <string>

struct SonoshotStamp {
    int current = 0;
    int average = 0;
    int peak = 0;
    int max = 0;
    // The place-and-time text and the full date, as the read-outs showed them at the freeze.
    std::string timeString;
    std::string dateString;
    // The place name shown at the freeze (page-2 style); empty when none was known.
    std::string placeName;
};

// Sizes in points of the layout table; the composer multiplies them by its scale factor.
struct SonoshotTypeSizes {
    double margin = 0;
    double bigValue = 0;
    double unit = 0;
    double smallValue = 0;
    double time = 0;
    double date = 0;
    double copyright = 0;

};

enum class SonoshotStyle { Detailed = 0, RightAligned = 1, Compact = 2 };

// The style of a read-out page: 0 and 1 their own, any other the compact one.
SonoshotStyle sonoshotStyleForPage(int page);

// The factor c for a still shown in a square window of the given width: the texts keep the share of
// the photo that they have of the window. That is the screen's scale on phones and 1 on tablets when
// the still is as many points wide as the window has pixels on a phone and points on a tablet; without
// a window or a still, those two are used.
double sonoshotTextScale(double stillWidth, double windowWidth, bool tablet, double screenScale);

// Draws the photo over the base image, laid out in the base image's points and keeping its pixels;
// the photo has scale 1. The texts and the margin are c times their sizes. No base image gives no
// photo.
graphics::Image composeSonoshot(const graphics::Image& base, const SonoshotStamp& stamp, SonoshotStyle style,
                                const SonoshotTypeSizes& sizes, double c);
