/*
 * Sets up one process-wide Pango font map, loaded either from a fontconfig file or from the
 * system's own setup, and measures fonts through it. The first call to fontMap configures the map
 * lazily, unless useFontConfiguration has already installed one. Each install replaces the map,
 * drops the shared measuring context and increments a generation counter. Ascent, descent and line
 * height are read through that shared context and cached per name and size, while cap height and
 * resolved family are worked out again on each call.
 */
#include "platform/graphics/Font.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/detail/FontBackend.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <iostream>
#include <map>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace graphics {

namespace detail {

namespace {

// Process-wide font state. The map and the measuring context are owned references that install
// releases. The configured flag separates "not set up yet" from a map installed without a config
// file.
struct Backend {
    PangoFontMap* map = nullptr;
    PangoContext* measuring = nullptr;
    bool configured = false;
    // Incremented by every install, so it is 1 after the first configuration; a caller holding an
    // older value knows the map was replaced.
    unsigned generation = 0;
};

Backend& backend() {
    // Never destroyed: fonts may be measured from static destructors, and Pango's caches live as long.
    static Backend* instance = new Backend;
    return *instance;
}

// Returns a config whose one reference belongs to the caller, or null when creating, parsing or
// building the fonts fails; a half-built config is destroyed so it does not leak.
FcConfig* loadConfig(const std::string& path) {
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void install(FcConfig* config) {
    Backend& b = backend();
    // A null config leaves this map on its own default fontconfig setup. The new map is made
    // before the old one is released.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config)
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    if (b.measuring)
        g_object_unref(b.measuring);
    if (b.map)
        g_object_unref(b.map);
    b.map = map;
    // The old context was created from the old map, so it is dropped here; measuringContext builds
    // a fresh one on next use.
    b.measuring = nullptr;
    b.configured = true;
    ++b.generation;
}

// A successful useFontConfiguration installs through install, which sets configured. The fallback
// installs too, so fontMap does not retry and warn on every call.
void configureByDefault() {
    if (useFontConfiguration(foundation::Paths::bundleResource("fonts/fonts.conf")))
        return;
    std::cerr << "metrova: the bundle's font configuration was not found; using the system's fonts\n";
    install(nullptr);
}

} // namespace

PangoFontMap* fontMap() {
    if (!backend().configured)
        configureByDefault();
    return backend().map;
}

unsigned fontMapGeneration() {
    // Called only for its side effect: it guarantees configuration has run, so the generation
    // returned is never 0.
    fontMap();
    return backend().generation;
}

GObjectPtr<PangoContext> newContext() {
    PangoContext* context = pango_font_map_create_context(fontMap());
    // At 72 dpi one point is one device unit. Turning off hinting, metric hinting and glyph
    // rounding keeps measurements fractional and independent of the pixel grid.
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return GObjectPtr<PangoContext>(context);
}

PangoContext* measuringContext() {
    Backend& b = backend();
    fontMap();
    if (!b.measuring)
        b.measuring = newContext().release();
    return b.measuring;
}

FontDescriptionPtr describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.name().c_str());
    // Absolute size is in Pango units: 12 points gives 12 × PANGO_SCALE = 12288. A non-positive
    // size falls back to one Pango unit.
    pango_font_description_set_absolute_size(d, font.pointSize() > 0 ? font.pointSize() * PANGO_SCALE : 1);
    return FontDescriptionPtr(d);
}

} // namespace detail

namespace {

struct Metrics {
    double ascent = 0, descent = 0, height = 0;
};

Metrics loadMetrics(const Font& font) {
    auto description = detail::describe(font);
    // A null language asks Pango for metrics in its default language.
    PangoFontMetrics* m = pango_context_get_metrics(detail::measuringContext(), description.get(), nullptr);
    Metrics result;
    result.ascent = double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    result.descent = double(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    // The distance at which layouts stack wrapped lines, so that a measured height is whole lines.
    result.height = result.ascent + result.descent;
    pango_font_metrics_unref(m);
    return result;
}

// Pango works metrics out from a sample text each time it is asked, and labels ask on every frame;
// a font's metrics never change while its font map stays, so they are kept.
Metrics metricsOf(const Font& font) {
    // Keyed on the exact name and size, so 12 and 12.5 points are separate entries. Like the
    // backend, the cache is never freed.
    static auto* cache = new std::map<std::pair<std::string, double>, Metrics>;
    static unsigned generation = 0;
    // Label fitting walks through sizes; a bound keeps that from growing the cache without end.
    detail::dropWhenStale(*cache, generation, 513);
    auto key = std::make_pair(font.name(), font.pointSize());
    auto found = cache->find(key);
    if (found == cache->end())
        found = cache->emplace(std::move(key), loadMetrics(font)).first;
    return found->second;
}

} // namespace

bool useFontConfiguration(const std::string& path) {
    // Checking that the file exists first means a missing file returns false without touching
    // fontconfig, and the current map stays.
    FcConfig* config = foundation::fileExists(path) ? detail::loadConfig(path) : nullptr;
    if (!config)
        return false;
    detail::install(config);
    // The font map holds its own reference.
    FcConfigDestroy(config);
    return true;
}

double Font::lineHeight() const {
    return metricsOf(*this).height;
}
double Font::ascender() const {
    return metricsOf(*this).ascent;
}
double Font::descender() const {
    // Pango reports descent as a positive distance below the baseline, so a descent of 3 becomes
    // -3 here.
    return -metricsOf(*this).descent;
}

// Cap height is the baseline minus the top of the ink of "H". For example, a baseline of 9.5 and
// an ink top of 2.5 give 7.0 points. A new layout is built and freed on each call.
double Font::capHeight() const {
    PangoLayout* layout = pango_layout_new(detail::measuringContext());
    auto description = detail::describe(*this);
    pango_layout_set_font_description(layout, description.get());
    pango_layout_set_text(layout, "H", 1);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    g_object_unref(layout);
    return baseline - double(ink.y) / PANGO_SCALE;
}

// Returns an empty string when no font loads for the description or the loaded face reports no
// family.
std::string Font::resolvedFamily() const {
    auto description = detail::describe(*this);
    PangoFont* font =
        pango_font_map_load_font(detail::fontMap(), detail::measuringContext(), description.get());
    if (!font)
        return {};
    PangoFontDescription* actual = pango_font_describe(font);
    std::string family =
        pango_font_description_get_family(actual) ? pango_font_description_get_family(actual) : "";
    pango_font_description_free(actual);
    g_object_unref(font);
    return family;
}

} // namespace graphics
