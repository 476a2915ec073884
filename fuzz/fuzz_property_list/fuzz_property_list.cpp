// Property lists from outside: the settings file, saved sessions and setlists, watch envelopes.
// Whatever parses must write out and read back, and from then on read back unchanged: a file the
// application saves never becomes one it cannot read or one that drifts at every save.
#include <cstdlib>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    foundation::Data bytes(data, data + size);
    auto value = foundation::parsePropertyList(bytes);
    if (!value)
        return 0;
    // Dates may settle on the nearest microsecond the binary form holds in the first save.
    auto saved = foundation::parsePropertyList(foundation::propertyListBinary(*value));
    if (!saved)
        std::abort();
    auto again = foundation::parsePropertyList(foundation::propertyListBinary(*saved));
    if (!again || !(*again == *saved))
        std::abort();
    std::string xml = foundation::propertyListXml(*value);
    if (!foundation::parsePropertyList(foundation::Data(xml.begin(), xml.end())))
        std::abort();
    return 0;
}
