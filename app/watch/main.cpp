// metrova-watch: asks a running Metrova for its latest readings, as the paired watch does, and prints
// the answer as one line of JSON.
//
//   metrova-watch            sends a message (an empty dictionary), prints the reply, exits 0;
//                            exits 1 when no reply comes within 5 seconds
//   metrova-watch --context  sends an application context instead; prints whatever comes back within
//                            a second, or {} when nothing does
//   --socket PATH            another socket than the application's default one

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/services/WatchClient.h"
#include "platform/services/WatchSession.h"

namespace {

// Seconds to wait for the reply to a plain message; the timeout error prints this value with %g.
constexpr double kReplyTimeout = 5;
// Seconds to wait after sending an application context. Getting no reply is not an error in that
// mode.
constexpr double kContextWait = 1;

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// JSON has no NaN or infinity, so those become null. std::to_chars with no format gives the
// shortest text that reads back as the same double, and 32 bytes holds any such text.
void appendNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, result.ptr);
}

// Compact JSON; data becomes its length in bytes and dates their seconds since 1970, as nothing the
// application sends carries either.
void appendJson(std::string& out, const foundation::Value& v) {
    using Kind = foundation::Value::Kind;
    switch (v.kind()) {
    case Kind::None:
        out += "null";
        break;
    case Kind::Boolean:
        out += v.boolValue() ? "true" : "false";
        break;
    case Kind::Integer:
        out += std::to_string(v.integerValue());
        break;
    case Kind::Real:
        appendNumber(out, v.doubleValue());
        break;
    case Kind::String:
        appendJsonString(out, v.stringValue());
        break;
    case Kind::Data:
        out += std::to_string(v.dataValue().size());
        break;
    case Kind::Date:
        appendNumber(out, v.dateValue().secondsSince1970);
        break;
    case Kind::Array: {
        out += '[';
        bool first = true;
        // A comma goes before every item except the first, so an empty array is written as [].
        for (const auto& item : v.arrayValue()) {
            if (!first)
                out += ',';
            first = false;
            appendJson(out, item);
        }
        out += ']';
        break;
    }
    case Kind::Dictionary: {
        out += '{';
        bool first = true;
        // Keys are escaped like strings. Entries are written in the dictionary's own iteration
        // order, and nested values recurse without any depth limit.
        for (const auto& [key, item] : v.dictionaryValue()) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            appendJson(out, item);
        }
        out += '}';
        break;
    }
    }
}

// Returns the exit code so that callers can write `return usage(...)`: --help writes to stdout and
// exits 0, anything unrecognised writes to stderr and exits 2.
int usage(FILE* to, int code) {
    std::fprintf(to, "usage: metrova-watch [--context] [--socket PATH]\n"
                     "Asks a running Metrova for its latest sound levels, as the paired watch does.\n");
    return code;
}

} // namespace

int main(int argc, char** argv) {
    bool context = false;
    std::string socketPath = services::WatchSession::defaultSocketPath();
    // A trailing --socket with no path after it falls through to the usage error. If --socket is
    // given more than once, the last path wins.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--context")
            context = true;
        else if (arg == "--socket" && i + 1 < argc)
            socketPath = argv[++i];
        else if (arg == "--help" || arg == "-h")
            return usage(stdout, 0);
        else
            return usage(stderr, 2);
    }

    services::WatchClient client;
    if (!client.connect(socketPath)) {
        std::fprintf(stderr, "metrova-watch: no watch link at %s (is Metrova running?): %s\n",
                     socketPath.c_str(), client.error().c_str());
        return 1;
    }
    services::WatchMessage request;
    // Only the kind is set, and the request keeps its default payload.
    request.kind =
        context ? services::WatchMessage::Kind::ApplicationContext : services::WatchMessage::Kind::Message;
    if (!client.send(request)) {
        std::fprintf(stderr, "metrova-watch: %s\n", client.error().c_str());
        return 1;
    }

    // A missing reply shows up as an empty optional. Any reason for it is read afterwards from the
    // client.
    auto reply = client.receive(context ? kContextWait : kReplyTimeout);
    // In context mode a missing reply falls through and prints {}. In message mode the checks run
    // in order: an error text means the reply could not be read, then a closed link, and otherwise
    // a timeout.
    if (!reply && !context) {
        if (!client.error().empty())
            std::fprintf(stderr, "metrova-watch: Metrova sent something unreadable (%s)\n",
                         client.error().c_str());
        else if (client.closedByPeer())
            std::fprintf(stderr, "metrova-watch: Metrova closed the watch link without answering\n");
        else
            std::fprintf(stderr, "metrova-watch: no answer from Metrova within %g seconds\n", kReplyTimeout);
        return 1;
    }
    std::string line;
    // The payload is wrapped as a Value, so the top level prints as a JSON object.
    appendJson(line, reply ? foundation::Value(reply->payload) : foundation::Value(foundation::Dictionary{}));
    std::printf("%s\n", line.c_str());
    return 0;
}
