// The environment every test runs in, set before any test starts: SDL's dummy drivers (no window or
// sound card is needed) and the bundle of this build. Set here rather than by CTest because CTest
// passes only the first of several variables to discovered tests; values already set are kept.

#include <cstdlib>

namespace {

const bool gEnvironmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("METROVA_BUNDLE", METROVA_TEST_BUNDLE, 0);
    return true;
}();

} // namespace
