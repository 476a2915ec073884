/*
 * Tests how watch messages are framed and read back: a four-byte big-endian length, then a
 * property-list envelope with a string "type" and a dictionary "payload". Helpers build frames
 * whose header may disagree with the body, and a table pairs each byte stream with the messages it
 * must yield and whether the reader fails after them. Every stream is fed both whole and one byte
 * at a time, and both must give the same outcome. Separate tests cover the nesting limit, the
 * encoder's layout, and that consumed frames are not kept.
 */
#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/services/WatchFrame.h"
#include "tests/support/HostilePropertyLists.h"

using namespace foundation;
using services::WatchFrameReader;
using services::WatchMessage;

namespace {

// Writes the length most significant byte first: the shift runs 24, 16, 8, 0, so a length of 19
// becomes bytes 0, 0, 0, 19. The length is taken apart from the body, so headers that lie about
// the body can be built.
Data withLength(const Data& body, std::uint32_t length) {
    Data frame(4 + body.size());
    for (int i = 0; i < 4; ++i)
        frame[i] = std::uint8_t(length >> (24 - 8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}
Data frameOf(const Data& body) {
    return withLength(body, std::uint32_t(body.size()));
}
Data frameBytesOf(const std::string& s) {
    return Data(s.begin(), s.end());
}
// The type and payload are any Value, so envelopes with fields of the wrong kind can be built.
Data binaryEnvelope(Value type, Value payload) {
    Dictionary envelope;
    envelope.set("type", std::move(type));
    envelope.set("payload", std::move(payload));
    return propertyListBinary(envelope);
}

const Dictionary kReadings{{"decibelData", Array{61, 62, 63}}};

struct FrameCase {
    const char* name;
    Data stream;
    std::vector<WatchMessage> messages; // what comes out, in order
    bool fails;                         // the stream is rejected after those messages
};

std::vector<FrameCase> frameCases() {
    Data message = services::encodeWatchFrame({WatchMessage::Kind::Message, kReadings});
    Data context = services::encodeWatchFrame({WatchMessage::Kind::ApplicationContext, {}});
    // Encoded as XML with the type "context", which the reader must accept and map to
    // ApplicationContext.
    Data xmlContext =
        frameOf(frameBytesOf(propertyListXml(Dictionary{{"type", "context"}, {"payload", kReadings}})));
    Data two = message;
    two.insert(two.end(), context.begin(), context.end());
    // Drops the last body byte, so the reader keeps waiting instead of failing.
    Data truncated(message.begin(), message.end() - 1);
    Data goodThenGarbage = message;
    // 19 is the exact length of "not a property list", so this is a complete frame whose body does
    // not parse.
    for (auto b : withLength(frameBytesOf("not a property list"), 19))
        goodThenGarbage.push_back(b);

    return {
        {"binary message", message, {{WatchMessage::Kind::Message, kReadings}}, false},
        {"xml context", xmlContext, {{WatchMessage::Kind::ApplicationContext, kReadings}}, false},
        {"two frames in one read",
         two,
         {{WatchMessage::Kind::Message, kReadings}, {WatchMessage::Kind::ApplicationContext, {}}},
         false},
        {"header not complete", Data{0, 0, 1}, {}, false},
        {"body not complete", truncated, {}, false},
        {"zero length", withLength({}, 0), {}, true},
        {"oversized, refused from the header alone",
         withLength({}, std::uint32_t(services::kMaxWatchFrame + 1)),
         {},
         true},
        {"length of 4 GiB", Data{0xff, 0xff, 0xff, 0xff}, {}, true},
        {"garbage after a good frame", goodThenGarbage, {{WatchMessage::Kind::Message, kReadings}}, true},
        {"root is not a dictionary", frameOf(propertyListBinary(Array{1, 2})), {}, true},
        {"unknown type", frameOf(binaryEnvelope("reply", Dictionary{})), {}, true},
        {"type is not a string", frameOf(binaryEnvelope(1, Dictionary{})), {}, true},
        {"payload is not a dictionary", frameOf(binaryEnvelope("message", Array{})), {}, true},
        {"payload missing", frameOf(propertyListBinary(Dictionary{{"type", "message"}})), {}, true},
        // Within the size of a frame (56 KB), and refused for its nesting.
        {"body nested 4,000 deep", frameOf(testing_support::nestedBinary(4000)), {}, true},
        {"body nested 100,000 deep, refused by its length",
         frameOf(testing_support::nestedBinary(100000)),
         {},
         true},
    };
}

// Calls next() until it returns nothing, keeping the messages in the order they came out.
std::vector<WatchMessage> drain(WatchFrameReader& reader) {
    std::vector<WatchMessage> out;
    while (auto m = reader.next())
        out.push_back(*m);
    return out;
}

TEST(WatchFrame, StreamsAreCutIntoMessagesOrRejected) {
    for (const auto& c : frameCases()) {
        SCOPED_TRACE(c.name);
        WatchFrameReader whole;
        whole.append(c.stream.data(), c.stream.size());
        EXPECT_EQ(drain(whole), c.messages);
        EXPECT_EQ(whole.failed(), c.fails) << whole.error();

        // Socket reads split frames anywhere; byte by byte must give the same result.
        WatchFrameReader bytewise;
        std::vector<WatchMessage> got;
        // Drains after every single byte, so a message must come out exactly when its last byte
        // arrives.
        for (auto b : c.stream) {
            bytewise.append(&b, 1);
            for (auto& m : drain(bytewise))
                got.push_back(m);
        }
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(bytewise.failed(), c.fails);
    }
}

TEST(WatchFrame, ADeeplyNestedBodyIsRefusedForItsNesting) {
    WatchFrameReader reader;
    Data frame = frameOf(testing_support::nestedBinary(4000));
    // Keeps the frame under the size limit, so the refusal can only come from the nesting.
    ASSERT_LT(frame.size(), services::kMaxWatchFrame);
    reader.append(frame.data(), frame.size());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.error(), "frame that is nested deeper than 64 levels");
}

TEST(WatchFrame, EncodesABigEndianLengthBeforeABinaryEnvelope) {
    Data frame = services::encodeWatchFrame({WatchMessage::Kind::Message, kReadings});
    ASSERT_GT(frame.size(), 8u);
    // Rebuilds the big-endian header; it must count the body alone, not the four header bytes.
    std::uint32_t length = (frame[0] << 24) | (frame[1] << 16) | (frame[2] << 8) | frame[3];
    EXPECT_EQ(length, frame.size() - 4);
    // The six bytes after the header must be the magic of a binary property list.
    EXPECT_EQ(std::string(frame.begin() + 4, frame.begin() + 10), "bplist");
    auto envelope = parsePropertyList(Data(frame.begin() + 4, frame.end()));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->dictionaryValue()["type"].stringValue(), "message");
    EXPECT_EQ(envelope->dictionaryValue()["payload"].dictionaryValue(), kReadings);
}

TEST(WatchFrame, ALongLivedStreamDoesNotKeepConsumedFrames) {
    WatchFrameReader reader;
    Data frame = services::encodeWatchFrame({WatchMessage::Kind::Message, kReadings});
    // Each frame is read out before the next arrives; buffered() being zero afterwards shows that
    // consumed bytes are dropped rather than piled up.
    for (int i = 0; i < 1000; ++i) {
        reader.append(frame.data(), frame.size());
        ASSERT_TRUE(reader.next());
    }
    EXPECT_EQ(reader.buffered(), 0u);
}

} // namespace
