// The bundle folder for every test, set before any test runs: ctest's ENVIRONMENT property keeps only
// the first entry of its list for discovered tests, and a runner started by hand has none at all.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() { setenv("METROVA_BUNDLE", METROVA_TEST_BUNDLE, 0); }
} gTestEnvironment;

} // namespace

// Fontconfig and Pango keep their caches of font patterns for the life of the process in structures
// that the leak checker cannot see through; what they hold is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n";
}
