#pragma once
// The wire format of the watch link, shared by the application's side (WatchSession) and the watch's
// side (WatchClient).
//
// The link is a stream of frames over a Unix-domain socket. Each frame is
//
//     length   4 bytes, big-endian, the number of bytes that follow (1 .. kMaxWatchFrame)
//     body     a property list, binary or XML, whose root is the envelope dictionary
//
// and the envelope is
//
//     { "type": "message" | "context", "payload": { ...the dictionary being sent... } }
//
// "message" is a regular message; "context" is an application context (the latest state the watch
// wants the application to know). Both sides accept binary and XML bodies and send binary ones.
// A frame that is empty, longer than kMaxWatchFrame, not a property list, or whose envelope lacks
// a known type or a dictionary payload is a protocol error: the receiver drops the peer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace services {

// A watch asks with an empty or near-empty dictionary and the application answers with three
// integers: both fit in a few hundred bytes. 64 KiB leaves room for any small dictionary a newer
// watch may add while keeping what a peer can make the application buffer (a frame per peer, eight
// peers) and hand to the property-list reader small. The body's nesting is checked as well.
constexpr std::size_t kMaxWatchFrame = 64 * 1024;

struct WatchMessage {
    enum class Kind { Message, ApplicationContext };
    Kind kind = Kind::Message;
    foundation::Dictionary payload;
    bool operator==(const WatchMessage&) const = default;
};

// One frame, length prefix included, ready to write.
foundation::Data encodeWatchFrame(const WatchMessage& message);

// Cuts a byte stream into messages. Feed it what the socket gave, then take messages until it has
// none; once it reports an error the stream is beyond repair and the peer is to be dropped.
class WatchFrameReader {
public:
    explicit WatchFrameReader(std::size_t maxFrame = kMaxWatchFrame) : mMaxFrame(maxFrame) {}

    void append(const std::uint8_t* bytes, std::size_t count);
    // The next whole message, if one has arrived; nothing when more bytes are needed or on error.
    std::optional<WatchMessage> next();
    // Why the stream was rejected; empty while it is sound.
    const std::string& error() const { return mError; }
    bool failed() const { return !mError.empty(); }
    // Bytes received but not yet taken as a message.
    std::size_t buffered() const { return mBuffer.size() - mStart; }

private:
    std::size_t mMaxFrame;
    foundation::Data mBuffer;
    std::size_t mStart = 0;
    std::string mError;
};

} // namespace services
