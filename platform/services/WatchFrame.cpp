/*
 * Turns a message into a frame of a 4-byte big-endian length followed by a binary property-list
 * envelope, and cuts such frames back out of an accumulating byte buffer. The reader keeps mStart
 * as the offset of the first unconsumed byte and compacts the buffer only on the next append. An
 * error string, once set, is sticky: append() and next() then do nothing, so one bad frame ends
 * the stream.
 */
#include "platform/services/WatchFrame.h"

#include <algorithm>

#include "platform/foundation/PropertyList.h"

namespace services {

namespace {

constexpr const char* kTypeMessage = "message";
constexpr const char* kTypeContext = "context";

} // namespace

foundation::Data encodeWatchFrame(const WatchMessage& message) {
    foundation::Dictionary envelope;
    // Any kind other than Message is written as a context.
    envelope.set("type", message.kind == WatchMessage::Kind::Message ? kTypeMessage : kTypeContext);
    envelope.set("payload", message.payload);
    foundation::Data body = foundation::propertyListBinary(envelope);
    // The length is the body size cut to 32 bits; a 300-byte body gives the prefix 00 00 01 2C.
    std::uint32_t n = std::uint32_t(body.size());
    foundation::Data frame(4 + body.size());
    frame[0] = std::uint8_t(n >> 24);
    frame[1] = std::uint8_t(n >> 16);
    frame[2] = std::uint8_t(n >> 8);
    frame[3] = std::uint8_t(n);
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

void WatchFrameReader::append(const std::uint8_t* bytes, std::size_t count) {
    if (failed())
        return;
    // Drop what was consumed before growing, so a long-lived link does not keep every frame.
    if (mStart > 0) {
        // Compaction happens only here, so the pointer next() takes into mBuffer stays valid for
        // that whole call.
        mBuffer.erase(mBuffer.begin(), mBuffer.begin() + std::ptrdiff_t(mStart));
        mStart = 0;
    }
    mBuffer.insert(mBuffer.end(), bytes, bytes + count);
}

std::optional<WatchMessage> WatchFrameReader::next() {
    if (failed() || buffered() < 4)
        return std::nullopt;
    const std::uint8_t* p = mBuffer.data() + mStart;
    // Rebuilds the big-endian prefix at mStart; bytes 00 00 01 2C give 300.
    std::size_t length =
        (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | p[3];
    // Judged before the body arrives, so an oversized frame is refused without buffering it.
    if (length == 0 || length > mMaxFrame) {
        mError =
            "frame of " + std::to_string(length) + " bytes (allowed 1 to " + std::to_string(mMaxFrame) + ")";
        return std::nullopt;
    }
    if (buffered() < 4 + length)
        return std::nullopt;
    foundation::Data body(p + 4, p + 4 + length);
    // The frame counts as consumed before it is parsed; if parsing fails, the sticky error stops
    // the stream anyway.
    mStart += 4 + length;

    std::string why;
    // Parsing is capped at mMaxFrame bytes and the library's nesting depth.
    auto root = foundation::parsePropertyList(body, &why, {mMaxFrame, foundation::kMaxPropertyListDepth});
    if (!root || root->kind() != foundation::Value::Kind::Dictionary) {
        // The parser's reason is used only when it returned nothing.
        mError = root ? "frame is not a property-list dictionary" : "frame that " + why;
        return std::nullopt;
    }
    const foundation::Dictionary& envelope = root->dictionaryValue();
    const foundation::Value* type = envelope.find("type");
    const foundation::Value* payload = envelope.find("payload");
    WatchMessage message;
    // The type must be a string equal to one of the two names; anything else, or a missing type,
    // is an error.
    if (type && type->kind() == foundation::Value::Kind::String && type->stringValue() == kTypeMessage)
        message.kind = WatchMessage::Kind::Message;
    else if (type && type->kind() == foundation::Value::Kind::String && type->stringValue() == kTypeContext)
        message.kind = WatchMessage::Kind::ApplicationContext;
    else {
        mError = "envelope without a known type";
        return std::nullopt;
    }
    if (!payload || payload->kind() != foundation::Value::Kind::Dictionary) {
        mError = "envelope without a dictionary payload";
        return std::nullopt;
    }
    message.payload = payload->dictionaryValue();
    return message;
}

} // namespace services
