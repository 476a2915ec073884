// Input scripts given with --script. A script parses to commands or to one error about one line.
#include <cstdlib>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ScriptParseResult result = parseScript(text);
    if (result.error && result.error->rfind("line ", 0) != 0)
        std::abort();
    for (const auto& c : result.commands)
        if (c.line < 1 || c.seconds < 0)
            std::abort();
    return 0;
}
