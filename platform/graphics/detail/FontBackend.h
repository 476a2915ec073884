#pragma once
// The Pango font map built from the bundle's fontconfig file, shared by Font and the text functions.
// Main thread only, like all drawing.

#include "platform/graphics/Font.h"

#include <cstddef>
#include <memory>
#include <pango/pango.h>

namespace graphics::detail {

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

PangoFontMap* fontMap();
// Counts the font maps installed so far, so that caches built on an earlier one can tell they are stale.
unsigned fontMapGeneration();
// Empties a cache of what the fonts give (`generation` is the font map it was built on) when the font
// map has changed since, or when it holds `most` entries: changing texts pass through such a cache,
// and dropping everything now and then bounds it at little cost, as what is on screen is made again
// once.
template <class Cache> void dropWhenStale(Cache& cache, unsigned& generation, std::size_t most) {
    const unsigned current = fontMapGeneration();
    if (generation != current || cache.size() >= most) {
        cache.clear();
        generation = current;
    }
}
// A context for layouts in points: 72 dots an inch, no hinting, so sizes are the same at any scale.
GObjectPtr<PangoContext> newContext();
// The shared context for measuring.
PangoContext* measuringContext();
FontDescriptionPtr describe(const Font& font);
// Whether drawn text takes the glyphs noted from its layout (the default) or Pango's renderer each
// time; both draw the same pixels. For tests.
void setGlyphRunsEnabled(bool enabled);
// Whether a plain one-line text in a face that places each glyph alone is put together from its
// characters' layouts (the default) or shaped whole; both give the same glyphs, places and sizes. The
// layouts kept so far are dropped. For tests.
void setComposedLinesEnabled(bool enabled);

} // namespace graphics::detail
