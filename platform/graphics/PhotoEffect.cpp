/*
 * Builds a recipe for each photo effect (a 3x3 colour matrix, an offset and a four-point tone
 * curve per channel) and applies it to every pixel of an image. applyPhotoEffect gets the recipe,
 * turns each curve into a 1025-entry table, then for each pixel undoes premultiplication, applies
 * the matrix and offset, looks the result up in the tables and premultiplies again with the
 * pixel's own alpha. Fully transparent pixels become zero.
 */
#include "platform/graphics/PhotoEffect.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>

namespace graphics {

namespace {

using Curve = std::array<std::array<double, 2>, 4>;

// Every point lies on y = x, so evaluate gives back its clamped input unchanged.
constexpr Curve kLinear{{{0, 0}, {1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, {1, 1}}};

// Luma weights (Rec. 709): a grey of the same lightness as the colour.
constexpr double kLr = 0.2126, kLg = 0.7152, kLb = 0.0722;

// All three rows hold the luma weights, each scaled by one tint. With the default tints pure red
// (1, 0, 0) becomes 0.2126 in every channel.
std::array<double, 9> greyMatrix(double rTint = 1, double gTint = 1, double bTint = 1) {
    return {kLr * rTint, kLg * rTint, kLb * rTint, kLr * gTint, kLg * gTint, kLb * gTint,
            kLr * bTint, kLg * bTint, kLb * bTint};
}

// Saturation s: 0 grey, 1 unchanged, above 1 more colourful.
std::array<double, 9> saturationMatrix(double s) {
    // Blends the grey matrix (weight 1 - s) with the identity (weight s). The luma weights sum to
    // 1, so each row sums to 1 and a grey input stays the same grey at any s.
    double i = 1 - s;
    return {kLr * i + s, kLg * i,     kLb * i,     kLr * i, kLg * i + s,
            kLb * i,     kLr * i,     kLg * i,     kLb * i + s};
}

// The ends stay at 0 and 1, so only the tones at one third and two thirds move.
Curve sameFor(double a, double b) { return {{{0, 0}, {1.0 / 3, a}, {2.0 / 3, b}, {1, 1}}}; }

// Piecewise linear through the curve's points, clamped to 0..1.
double evaluate(const Curve& curve, double x) {
    x = std::clamp(x, 0.0, 1.0);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        // Takes the first point whose input is at least x, or the last segment. On Noir's curve, x
        // = 0.2 falls in the first segment (t = 0.6) and gives 0.096; x = 0.5 gives t = 0.5 and
        // 0.16 + 0.5 * 0.68 = 0.5.
        if (x <= curve[i][0] || i + 1 == curve.size()) {
            double x0 = curve[i - 1][0], x1 = curve[i][0];
            // Two points with the same input give t = 0 rather than dividing by zero.
            double t = x1 > x0 ? (x - x0) / (x1 - x0) : 0;
            return std::clamp(curve[i - 1][1] + t * (curve[i][1] - curve[i - 1][1]), 0.0, 1.0);
        }
    }
    return x;
}

} // namespace

PhotoEffectRecipe photoEffectRecipe(PhotoEffect effect) {
    PhotoEffectRecipe r;
    // Effects that set only a matrix keep these identity curves, so they change colour but not
    // tone.
    r.curves = {kLinear, kLinear, kLinear};
    switch (effect) {
    case PhotoEffect::None:
        break;
    case PhotoEffect::Mono:
        r.matrix = greyMatrix();
        break;
    case PhotoEffect::Tonal:
        // Grey with the extremes drawn in: soft, even tones.
        r.matrix = greyMatrix();
        r.curves.fill({{{0, 0.08}, {1.0 / 3, 0.38}, {2.0 / 3, 0.66}, {1, 0.92}}});
        break;
    case PhotoEffect::Noir:
        // Grey with hard contrast: deep shadows, bright highlights.
        r.matrix = greyMatrix();
        r.curves.fill({{{0, 0}, {1.0 / 3, 0.16}, {2.0 / 3, 0.84}, {1, 1}}});
        break;
    case PhotoEffect::Fade:
        // Washed-out colour with lifted blacks.
        r.matrix = saturationMatrix(0.55);
        r.curves.fill({{{0, 0.14}, {1.0 / 3, 0.42}, {2.0 / 3, 0.70}, {1, 0.94}}});
        break;
    case PhotoEffect::Chrome:
        // Rich colour and a little more contrast.
        r.matrix = saturationMatrix(1.35);
        r.curves.fill(sameFor(0.29, 0.72));
        break;
    case PhotoEffect::Process:
        // Cool shadows, warm light.
        r.matrix = saturationMatrix(0.9);
        r.curves = {Curve{{{0, 0}, {1.0 / 3, 0.28}, {2.0 / 3, 0.72}, {1, 1}}},
                    Curve{{{0, 0.02}, {1.0 / 3, 0.35}, {2.0 / 3, 0.68}, {1, 0.97}}},
                    Curve{{{0, 0.12}, {1.0 / 3, 0.42}, {2.0 / 3, 0.64}, {1, 0.86}}}};
        break;
    case PhotoEffect::Transfer:
        // Warm, strong colour of old prints.
        r.matrix = saturationMatrix(1.15);
        r.curves = {Curve{{{0, 0.04}, {1.0 / 3, 0.40}, {2.0 / 3, 0.76}, {1, 1}}},
                    Curve{{{0, 0.02}, {1.0 / 3, 0.34}, {2.0 / 3, 0.68}, {1, 0.96}}},
                    Curve{{{0, 0}, {1.0 / 3, 0.24}, {2.0 / 3, 0.56}, {1, 0.84}}}};
        break;
    case PhotoEffect::Instant:
        // A faded instant print: soft colour, yellowed light, lifted blacks.
        r.matrix = saturationMatrix(0.75);
        r.curves = {Curve{{{0, 0.10}, {1.0 / 3, 0.44}, {2.0 / 3, 0.76}, {1, 0.98}}},
                    Curve{{{0, 0.08}, {1.0 / 3, 0.40}, {2.0 / 3, 0.72}, {1, 0.95}}},
                    Curve{{{0, 0.10}, {1.0 / 3, 0.34}, {2.0 / 3, 0.60}, {1, 0.82}}}};
        break;
    }
    return r;
}

Image applyPhotoEffect(const Image& image, PhotoEffect effect) {
    if (!image || effect == PhotoEffect::None)
        return image;
    Image source = image.toARGB();
    const int w = source.pixelWidth(), h = source.pixelHeight();
    Image out = Image::create(w, h, source.scale());
    // If the new surface cannot be made, the input image comes back unchanged.
    if (!out)
        return image;
    auto recipe = photoEffectRecipe(effect);
    // Each channel's curve as a table over 8-bit values: the matrix gives any real value, which the
    // table reads to 1/1024.
    constexpr int kSteps = 1024;
    // With kSteps + 1 entries, a value clamped to 1 indexes entry 1024, which exists.
    std::array<std::array<uint8_t, kSteps + 1>, 3> tables;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i <= kSteps; ++i)
            tables[c][i] = uint8_t(std::lround(evaluate(recipe.curves[c], double(i) / kSteps) * 255));
    const auto& m = recipe.matrix;
    cairo_surface_t* dstSurface = out.surface();
    // Cairo needs the flush before its pixel data is written directly, and mark_dirty after the
    // writes.
    cairo_surface_flush(dstSurface);
    auto* dst = cairo_image_surface_get_data(dstSurface);
    const int dstStride = cairo_image_surface_get_stride(dstSurface);
    const auto* src = source.data();
    const int srcStride = source.stride();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + y * srcStride);
        auto* row = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            uint32_t a = p >> 24;
            // Skipping alpha 0 avoids dividing by zero below.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            // Premultiplied values back to plain colour.
            double r = double((p >> 16) & 0xff) / a, g = double((p >> 8) & 0xff) / a, b = double(p & 0xff) / a;
            // A premultiplied channel is never above its alpha, so channel / a lands in 0..1; for
            // example a = 128 and red = 64 give 0.5.
            double v[3] = {m[0] * r + m[1] * g + m[2] * b + recipe.offset[0],
                           m[3] * r + m[4] * g + m[5] * b + recipe.offset[1],
                           m[6] * r + m[7] * g + m[8] * b + recipe.offset[2]};
            uint32_t result = a << 24;
            for (int c = 0; c < 3; ++c) {
                int index = int(std::lround(std::clamp(v[c], 0.0, 1.0) * kSteps));
                // Premultiplies again with rounding: a table value of 255 with a = 128 gives
                // (32640 + 127) / 255 = 128.
                uint32_t value = (uint32_t(tables[c][index]) * a + 127) / 255;
                // Channel 0 goes to bits 16 to 23 (red), 1 to bits 8 to 15 (green) and 2 to bits 0
                // to 7 (blue).
                result |= value << (16 - 8 * c);
            }
            row[x] = result;
        }
    }
    cairo_surface_mark_dirty(dstSurface);
    return out.withOrientation(source.orientation());
}

} // namespace graphics
