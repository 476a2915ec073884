#include <cstdio>
#include <string>
#include <vector>

#include "app/MetrovaHost.h"
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "shell/ToolRegistry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "metrova: %s\n", parsed.error->c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(optionsHelp().c_str(), stdout);
        return 0;
    }
    // Every tool registered itself as the program started; the shell gets them all.
    MetrovaHost host(ToolRegistry::fromRegistrations());
    std::string error;
    if (!host.configure(parsed.options, error)) {
        std::fprintf(stderr, "metrova: %s\n", error.c_str());
        return 2;
    }
    return runFrontEnd(parsed.options, host);
}

// Fontconfig and Pango keep their caches of font patterns for the life of the process; the leak
// checker of a sanitizer build cannot see through them, and what they hold is not ours to free. The
// same goes for the D-Bus library's read buffer of the session bus that SDL's video opens (for the
// screen saver) and lets go of without freeing it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libdbus-1.so\n";
}
