#include <cstdio>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/FrontEnd.h"
#include "app/Options.h"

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
    auto host = makeApplicationHost();
    return runFrontEnd(parsed.options, *host);
}
