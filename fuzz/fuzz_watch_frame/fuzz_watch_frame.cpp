// The byte stream a watch peer sends. The first byte chooses how the stream is cut into reads, as a
// socket may cut it anywhere; the result must not depend on the cut.
#include <cstdlib>

#include "platform/services/WatchFrame.h"

namespace {

std::vector<services::WatchMessage> readAll(const std::uint8_t* data, std::size_t size, std::size_t chunk,
                                            bool& failed) {
    services::WatchFrameReader reader;
    std::vector<services::WatchMessage> out;
    for (std::size_t pos = 0; pos < size; pos += chunk) {
        reader.append(data + pos, std::min(chunk, size - pos));
        while (auto m = reader.next())
            out.push_back(std::move(*m));
    }
    failed = reader.failed();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    std::size_t chunk = std::size_t(data[0] % 16) + 1;
    bool wholeFailed = false, cutFailed = false;
    auto whole = readAll(data + 1, size - 1, size, wholeFailed);
    auto cut = readAll(data + 1, size - 1, chunk, cutFailed);
    // Compared as the bytes they encode to: a message may carry a NaN, which equals nothing, not even
    // itself.
    auto encoded = [](const std::vector<services::WatchMessage>& messages) {
        std::vector<foundation::Data> frames;
        for (const auto& m : messages)
            frames.push_back(services::encodeWatchFrame(m));
        return frames;
    };
    if (encoded(whole) != encoded(cut) || wholeFailed != cutFailed)
        std::abort();
    // What the application would send back reads as sent once dates have settled on the
    // microsecond the binary form holds.
    auto resend = [](const services::WatchMessage& m) {
        services::WatchFrameReader reader;
        auto frame = services::encodeWatchFrame(m);
        reader.append(frame.data(), frame.size());
        return reader.next();
    };
    for (const auto& m : whole) {
        auto once = resend(m);
        if (!once)
            std::abort();
        auto twice = resend(*once);
        if (!twice || services::encodeWatchFrame(*twice) != services::encodeWatchFrame(*once))
            std::abort();
    }
    return 0;
}
