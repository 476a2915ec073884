#pragma once
// Binary property lists built byte by byte, in shapes no writer makes: nested beyond any limit,
// referring to themselves, or sharing one object many times.

#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"

namespace testing_support {

// A binary property list by hand: objects[i] lists the objects that object i refers to (an array),
// or is empty for a leaf (the integer 1). References and offsets take four bytes.
inline foundation::Data binaryOfArrays(const std::vector<std::vector<std::uint32_t>>& objects,
                                       std::uint32_t top = 0) {
    foundation::Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    auto put = [&](std::uint64_t v, int size) {
        for (int i = size - 1; i >= 0; --i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    std::vector<std::uint32_t> offsets;
    for (const auto& refs : objects) {
        offsets.push_back(std::uint32_t(out.size()));
        if (refs.empty()) {
            out.push_back(0x10);
            out.push_back(1);
            continue;
        }
        out.push_back(0xAF);
        out.push_back(0x12);
        put(refs.size(), 4);
        for (auto r : refs)
            put(r, 4);
    }
    const std::uint64_t table = out.size();
    for (auto o : offsets)
        put(o, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    put(objects.size(), 8);
    put(top, 8);
    put(table, 8);
    return out;
}

// Arrays nested n deep around the integer 1.
inline foundation::Data nestedBinary(std::uint32_t n) {
    std::vector<std::vector<std::uint32_t>> objects(n + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        objects[i] = {i + 1};
    return binaryOfArrays(objects);
}

} // namespace testing_support
