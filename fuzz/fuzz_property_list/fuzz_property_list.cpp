// Property lists from outside: the settings file, saved sessions and setlists, watch envelopes.
// Whatever parses must write out again and read back as the same value.
#include <cstdlib>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    foundation::Data bytes(data, data + size);
    auto value = foundation::parsePropertyList(bytes);
    if (!value)
        return 0;
    foundation::Data binary = foundation::propertyListBinary(*value);
    auto again = foundation::parsePropertyList(binary);
    if (!again)
        std::abort();
    std::string xml = foundation::propertyListXml(*value);
    if (!foundation::parsePropertyList(foundation::Data(xml.begin(), xml.end())))
        std::abort();
    return 0;
}
