/*
 * Tests the MIME writer, the mail composer's outbox and hand-over paths, and the xdg-based mail
 * client. A small MIME reader in the anonymous namespace reparses the writer's output, so the
 * assertions check what a mail program would read rather than the writer's exact bytes. Composer
 * tests are built through a fixture helper that records every finish-handler call in an Outcome.
 * Hand-over tests put a FakeMailClient into the mail client facility in SetUp and clear it in
 * TearDown. The xdg tests point PATH and the XDG_* variables at folders under the test home,
 * restore them afterwards, and turn the loop until answers from background threads arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/services/MailClient.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MimeWriter.h"
#include "tests/platform/services/FakeMailClient.h"
#include "tests/support/TestSupport.h"

using namespace services;

namespace {

// Just enough of a MIME reader to check what a mail program would see.
struct Part {
    // Name and value pairs in the order they appear. A continuation line is appended whole,
    // leading whitespace included, to the value before it.
    std::vector<std::pair<std::string, std::string>> headers; // unfolded
    std::string body;

    // Matches names case-insensitively, as mail headers require, and keeps every match so a
    // duplicated header can be detected.
    std::vector<std::string> all(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& [n, v] : headers)
            if (strcasecmp(n.c_str(), name.c_str()) == 0)
                values.push_back(v);
        return values;
    }
    // Gives a marker such as "<0 headers>" or "<2 headers>" in place of a value, so a missing or
    // repeated header fails an equality check with a readable message instead of passing on the
    // first copy.
    std::string header(const std::string& name) const {
        auto values = all(name);
        return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " headers>";
    }
};

Part parsePart(const std::string& text) {
    Part part;
    // The first blank line ends the headers. Without one, the whole text is the head and the body
    // is empty.
    auto end = text.find("\r\n\r\n");
    std::string head = text.substr(0, end);
    part.body = end == std::string::npos ? "" : text.substr(end + 4);
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto eol = head.find("\r\n", pos);
        std::string line = head.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        // When no CRLF remains, the last line runs to the end of the head and the loop stops.
        pos = eol == std::string::npos ? head.size() : eol + 2;
        // A continuation line that comes before any header has nothing to join, so it is dropped.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!part.headers.empty())
                part.headers.back().second += line;
            continue;
        }
        auto colon = line.find(':');
        // EXPECT only records the failure. With npos, colon + 1 wraps to 0, so the whole line
        // becomes both the name and the value, and parsing goes on.
        EXPECT_NE(colon, std::string::npos) << "not a header line: " << line;
        std::string value = line.substr(colon + 1);
        // Strips only leading spaces. A value made only of spaces becomes empty, because erase(0,
        // npos) clears it.
        value.erase(0, value.find_first_not_of(' '));
        part.headers.emplace_back(line.substr(0, colon), value);
    }
    return part;
}

// Packs 6 bits per alphabet character and emits a byte whenever 8 or more are pending. Characters
// outside the alphabet, such as '=' padding and CRLF, are skipped, so wrapped bodies decode as
// they stand. For example, "QUI=" gives bits 16, then 1044 with count 12, which emits 65 ('A'),
// then count 10, which emits 66 ('B'). The last 2 bits are dropped.
foundation::Data base64Decode(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    foundation::Data out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        auto index = kAlphabet.find(c);
        if (index == std::string::npos)
            continue;
        // bits is never masked, so high bits simply shift out of the 32-bit value. Only the low
        // byte is taken by the cast below.
        bits = bits << 6 | std::uint32_t(index);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(std::uint8_t(bits >> count));
        }
    }
    return out;
}

std::string asText(const foundation::Data& d) {
    return std::string(d.begin(), d.end());
}

// RFC 2047 encoded-words (B encoding only, which is all the writer emits) and plain text.
std::string decodeHeader(const std::string& value) {
    static const std::regex kWord(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=\s*)");
    // A value that does not start with an encoded word is returned unchanged. Otherwise only the
    // matched words are decoded and joined. The \s* in the pattern swallows the whitespace between
    // adjacent words, so it never reaches the output.
    if (value.rfind("=?", 0) != 0)
        return value;
    std::string out;
    for (std::sregex_iterator it(value.begin(), value.end(), kWord), end; it != end; ++it)
        out += asText(base64Decode((*it)[1]));
    return out;
}

// The value of a parameter such as boundary or filename: quoted-string or RFC 2231 form.
std::string parameter(const std::string& headerValue, const std::string& name) {
    // Tries the quoted form first, where a backslash makes the next character literal. The offset
    // of 2 skips the `="` characters.
    auto at = headerValue.find(name + "=\"");
    if (at != std::string::npos) {
        std::string out;
        for (std::size_t i = at + name.size() + 2; i < headerValue.size() && headerValue[i] != '"'; ++i)
            out += headerValue[i] == '\\' ? headerValue[++i] : headerValue[i];
        return out;
    }
    // The extended form name*=UTF-8''value. Its prefix after the name is 9 characters long, and
    // the value runs to the next ';' or to the end.
    at = headerValue.find(name + "*=UTF-8''");
    if (at == std::string::npos)
        return "<missing>";
    std::string out;
    for (std::size_t i = at + name.size() + 9; i < headerValue.size() && headerValue[i] != ';'; ++i) {
        if (headerValue[i] == '%') {
            // Reads the two hex digits after '%'. The i += 2 here plus the loop's ++i steps past
            // all three characters, so "a%20b" gives "a b".
            out += char(std::stoi(headerValue.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += headerValue[i];
        }
    }
    return out;
}

// top is the whole message, with everything after its headers as body. parts holds the multipart
// children in order.
struct ParsedMail {
    Part top;
    std::vector<Part> parts;
};

ParsedMail parseMail(const std::string& text) {
    ParsedMail mail{parsePart(text), {}};
    // The boundary comes from the top-level Content-Type. Each part ends where a CRLF followed by
    // "--" and the boundary begins.
    std::string boundary = parameter(mail.top.header("Content-Type"), "boundary");
    const std::string delimiter = "\r\n--" + boundary;
    auto pos = mail.top.body.find("--" + boundary + "\r\n");
    EXPECT_NE(pos, std::string::npos);
    // Skips the opening "--", the boundary and its CRLF, which is 4 characters more than the
    // boundary.
    pos += boundary.size() + 4;
    for (;;) {
        auto next = mail.top.body.find(delimiter, pos);
        if (next == std::string::npos) {
            ADD_FAILURE() << "no closing boundary";
            break;
        }
        // Each part keeps the CRLF that precedes the delimiter, so its final line ends in CRLF
        // like every other line.
        mail.parts.push_back(parsePart(mail.top.body.substr(pos, next - pos + 2)));
        pos = next + delimiter.size();
        // "--" right after a delimiter closes the multipart. Otherwise the CRLF ending the
        // delimiter line is skipped and the next part begins.
        if (mail.top.body.compare(pos, 4, "--\r\n") == 0)
            break;
        pos += 2;
    }
    return mail;
}

// Deterministic bytes that are not text. i * 7 walks through all byte values, and i / 256 shifts
// each later block of 256. For example, i = 300 gives 2101, which is stored as 53.
foundation::Data binaryBytes(std::size_t n) {
    foundation::Data d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = std::uint8_t(i * 7 + i / 256);
    return d;
}

} // namespace

TEST(MimeWriterTest, MessageReadsBackWithHeadersBodyAndAttachments) {
    MailMessage message;
    // Non-ASCII and long, so the Subject must be split across several encoded words and
    // decodeHeader must rejoin them exactly.
    message.subject = "Données du sonomètre ✓ — a subject long enough to need more than one encoded word";
    message.body = "Thanks for using Metrova.\nLine two\n";
    message.recipients = {"a@example.com", "b@example.com"};
    // Three attachments: 1000 bytes spanning many base64 lines, an empty one, and 57 bytes, which
    // encode to exactly 76 characters and fill one line with none left over.
    message.attachments = {{binaryBytes(1000), "application/zip", "DecibelData.zip"},
                           {{}, "text/plain", "empty.txt"},
                           {binaryBytes(57), "application/octet-stream", "exact-line.bin"}};
    std::string text = MimeWriter::format(message, 1767225600.5);

    // Every line ends in CRLF and stays inside the 998-character limit.
    for (std::size_t pos = 0, eol; pos < text.size(); pos = eol + 2) {
        eol = text.find("\r\n", pos);
        ASSERT_NE(eol, std::string::npos) << "last line not ended";
        EXPECT_LE(eol - pos, 998u);
        EXPECT_EQ(text.substr(pos, eol - pos).find_first_of("\r\n"), std::string::npos);
    }

    ParsedMail mail = parseMail(text);
    EXPECT_EQ(mail.top.header("Date"), "Thu, 01 Jan 2026 00:00:00 +0000");
    // One address in angle brackets: a single '@' with no whitespace or brackets on either side.
    EXPECT_TRUE(std::regex_match(mail.top.header("Message-ID"), std::regex(R"(<[^<>@\s]+@[^<>@\s]+>)")));
    EXPECT_EQ(mail.top.header("MIME-Version"), "1.0");
    EXPECT_EQ(mail.top.header("To"), "a@example.com, b@example.com");
    EXPECT_EQ(decodeHeader(mail.top.header("Subject")), message.subject);
    EXPECT_EQ(mail.top.header("Content-Type").rfind("multipart/mixed;", 0), 0u);

    // The text body comes first, then one part for each attachment in order.
    ASSERT_EQ(mail.parts.size(), 4u);
    EXPECT_EQ(mail.parts[0].header("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(mail.parts[0].header("Content-Transfer-Encoding"), "base64");
    // The body's LF line endings come back as CRLF.
    EXPECT_EQ(asText(base64Decode(mail.parts[0].body)), "Thanks for using Metrova.\r\nLine two\r\n");
    for (std::size_t i = 0; i < message.attachments.size(); ++i) {
        const Part& part = mail.parts[i + 1];
        const MailAttachment& attachment = message.attachments[i];
        SCOPED_TRACE(attachment.fileName);
        // Only the start is compared, because parameters such as name follow the type.
        EXPECT_EQ(part.header("Content-Type").substr(0, attachment.mimeType.size()), attachment.mimeType);
        EXPECT_EQ(parameter(part.header("Content-Type"), "name"), attachment.fileName);
        EXPECT_EQ(parameter(part.header("Content-Disposition"), "filename"), attachment.fileName);
        EXPECT_EQ(part.header("Content-Transfer-Encoding"), "base64");
        EXPECT_EQ(base64Decode(part.body), attachment.bytes);
        std::size_t pos = 0;
        // Encoded attachment lines are held to 76 characters.
        for (std::size_t eol; (eol = part.body.find("\r\n", pos)) != std::string::npos; pos = eol + 2)
            EXPECT_LE(eol - pos, 76u);
    }
}

TEST(MimeWriterTest, HostileTextCannotAddHeaders) {
    struct Case {
        std::string fileName;
        std::string expectedName;
    };
    // Each file name and the name expected back. CR and LF are removed, and '/' and a trailing
    // backslash become '_'. Tab and DEL are dropped, quotes survive through quoting, and a name
    // left empty falls back to "attachment".
    const Case cases[] = {
        {"evil.zip\r\nBcc: victim@example.com", "evil.zipBcc: victim@example.com"},
        {"evil.zip\"\r\nBcc: victim@example.com", "evil.zip\"Bcc: victim@example.com"},
        {"say \"hi\".zip", "say \"hi\".zip"},
        {"ends with backslash\\", "ends with backslash_"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"tab\tand\x7f"
         "del.zip",
         "tabanddel.zip"},
        {"\r\n", "attachment"},
        {"Mesures été.zip", "Mesures été.zip"},
        {"naïve\"\nBcc: x.zip", "naïve\"Bcc: x.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        MailMessage message;
        // The subject, recipient and MIME type also carry CRLF. The subject's CRLF becomes two
        // spaces, while the recipient's is removed.
        message.subject = "Report\r\nBcc: victim@example.com";
        message.recipients = {"a@example.com\r\nBcc: victim@example.com"};
        message.attachments = {{{1, 2, 3}, "application/zip\r\nBcc: victim@example.com", c.fileName}};
        ParsedMail mail = parseMail(MimeWriter::format(message, 0));
        EXPECT_TRUE(mail.top.all("Bcc").empty());
        EXPECT_EQ(mail.top.header("To"), "a@example.comBcc: victim@example.com");
        EXPECT_EQ(decodeHeader(mail.top.header("Subject")), "Report  Bcc: victim@example.com");
        ASSERT_EQ(mail.parts.size(), 2u);
        const Part& part = mail.parts[1];
        // Exactly three headers in the attachment part, so nothing carried in the text could add a
        // fourth.
        EXPECT_EQ(part.headers.size(), 3u);
        // A MIME type containing CRLF is replaced by application/octet-stream.
        EXPECT_EQ(part.header("Content-Type").rfind("application/octet-stream;", 0), 0u);
        EXPECT_EQ(parameter(part.header("Content-Type"), "name"), c.expectedName);
        EXPECT_EQ(parameter(part.header("Content-Disposition"), "filename"), c.expectedName);
        EXPECT_EQ(base64Decode(part.body), (foundation::Data{1, 2, 3}));
    }
}

class MailComposerTest : public testing_support::AppEnvironmentTest {
protected:
    // calls tells a reported Cancelled apart from the default value. result and error keep only
    // the last report.
    struct Outcome {
        int calls = 0;
        MailResult result = MailResult::Cancelled;
        std::string error;
    };

    // The handler captures outcome by reference, so the Outcome must outlive any finish call on
    // the returned composer.
    std::shared_ptr<MailComposer> composer(Outcome& outcome) {
        auto c = MailComposer::create();
        c->setSubject("Metrova data");
        c->setMessageBody("Thanks for using Metrova.\n");
        c->addAttachment({{'P', 'K', 5, 6}, "application/zip", "DecibelData.zip"});
        c->setFinishHandler([&outcome](MailComposer&, MailResult result, const std::string& error) {
            ++outcome.calls;
            outcome.result = result;
            outcome.error = error;
        });
        return c;
    }
    std::vector<std::string> outbox() { return foundation::listFolder(home() + "/Outbox"); }
};

TEST_F(MailComposerTest, SendsInOneSecondGetNamesOfTheirOwn) {
    // A wall clock a quarter second into its second. The three sends below, at .25, .45 and .65,
    // all share one second's name.
    mClock->setWallOrigin(1767225600.0 + 0.25);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        Outcome outcome;
        auto c = composer(outcome);
        c->send();
        // The second send must neither report again nor write a second file.
        c->send(); // a second press does nothing
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, MailResult::Sent);
        EXPECT_TRUE(outcome.error.empty());
        paths.push_back(c->sentPath());
        mClock->advanceBy(0.2);
    }
    std::vector<std::string> names;
    for (const auto& path : paths)
        names.push_back(path.substr(path.rfind('/') + 1));
    const std::string stamp = foundation::DateFormatter("yyyyMMdd-HHmmss").format(1767225600.25);
    // Names that collide within one second get "-2" and "-3" suffixes, in the order of sending.
    EXPECT_EQ(names, (std::vector<std::string>{stamp + ".eml", stamp + "-2.eml", stamp + "-3.eml"}));
    // Nothing but the messages is left behind.
    std::sort(names.begin(), names.end());
    // The listing must hold only the three messages, so no temporary file may remain in the
    // outbox.
    EXPECT_EQ(outbox(), names);

    auto text = foundation::readTextFile(paths[1]);
    ASSERT_TRUE(text);
    ParsedMail mail = parseMail(*text);
    EXPECT_EQ(mail.top.header("Subject"), "Metrova data");
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(base64Decode(mail.parts[1].body), (foundation::Data{'P', 'K', 5, 6}));
}

TEST_F(MailComposerTest, CancelAndFailureAreReported) {
    Outcome cancelled;
    auto c = composer(cancelled);
    c->cancel();
    // A send after cancel changes nothing: the count stays at one and the outbox stays empty.
    c->send();
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.result, MailResult::Cancelled);
    EXPECT_TRUE(outbox().empty());

    // A plain file where the outbox folder belongs: no message can be stored, even as root.
    ASSERT_TRUE(foundation::writeFileAtomically(home() + "/Outbox", std::string("not a folder")));
    Outcome failed;
    // The failure still goes through the finish handler, with a non-empty error.
    composer(failed)->send();
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.result, MailResult::Failed);
    EXPECT_FALSE(failed.error.empty());
}

TEST(MailComposerAvailabilityTest, FollowsTheApplicationsSetting) {
    // The setting is put back to true at the end, so later tests see it as it was.
    EXPECT_TRUE(MailComposer::canSendMail());
    MailComposer::setCanSendMail(false);
    EXPECT_FALSE(MailComposer::canSendMail());
    MailComposer::setCanSendMail(true);
    EXPECT_TRUE(MailComposer::canSendMail());
}

namespace {

using testing_support::FakeMailClient;

class MailHandOverTest : public MailComposerTest {
protected:
    void SetUp() override {
        MailComposerTest::SetUp();
        // The fake backend is chosen after the base setup. TearDown clears it before the base
        // teardown, so the facility does not keep it past the test.
        services::mailClientFacility().chooseBackend(mClient);
    }
    void TearDown() override {
        services::mailClientFacility().choose(nullptr);
        MailComposerTest::TearDown();
    }
    std::shared_ptr<FakeMailClient> mClient = std::make_shared<FakeMailClient>();
};

TEST_F(MailHandOverTest, TheMailProgramTakesTheMessageWithItsAttachmentByPath) {
    EXPECT_TRUE(MailComposer::hasMailClient());
    // hasMailClient is false both when the chosen backend is unavailable and when no backend is
    // chosen.
    mClient->available = false;
    EXPECT_FALSE(MailComposer::hasMailClient());
    services::mailClientFacility().choose(nullptr);
    EXPECT_FALSE(MailComposer::hasMailClient());
    services::mailClientFacility().chooseBackend(mClient);

    // An attachment held only in memory is written to the private temporary folder first; one that
    // came from a file goes by that file.
    Outcome outcome;
    auto c = composer(outcome);
    // An attachment that names a file path. That path is passed on unchanged, whatever the
    // attachment's file name.
    c->addAttachment({{1, 2}, "text/csv", "../../Log.csv", "/data/DecibelData.zip"});
    c->handOver();
    c->handOver(); // once only
    ASSERT_EQ(mClient->messages.size(), 1u);
    EXPECT_EQ(mClient->messages[0].subject, "Metrova data");
    ASSERT_EQ(mClient->attachmentPaths.size(), 2u);
    EXPECT_EQ(mClient->attachmentPaths[0], foundation::Paths::temporary() + "/DecibelData.zip");
    // The in-memory attachment was written to the temporary folder before the client received its
    // path.
    EXPECT_EQ(foundation::readFile(mClient->attachmentPaths[0]), (foundation::Data{'P', 'K', 5, 6}));
    EXPECT_EQ(mClient->attachmentPaths[1], "/data/DecibelData.zip");
    // Taken is not sent: the user may still send it, or not, from the mail program.
    EXPECT_EQ(outcome.calls, 0);
    // The fake reports the outcome only now. An empty error means the mail program took the
    // message, which is reported as HandedOver and stores nothing in the outbox.
    mClient->pending("");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, MailResult::HandedOver);
    EXPECT_TRUE(outbox().empty());

    Outcome refused;
    auto d = composer(refused);
    d->handOver();
    // A non-empty error is reported as Failed, carrying that exact text.
    mClient->pending("xdg-email ended with status 3");
    EXPECT_EQ(refused.result, MailResult::Failed);
    EXPECT_EQ(refused.error, "xdg-email ended with status 3");

    // With a fallback the composer stays open for another way out, and reports only that one.
    Outcome offered;
    auto e = composer(offered);
    std::string why;
    e->handOver([&why](const std::string& error) { why = error; });
    mClient->pending("xdg-email ended with status 3");
    EXPECT_EQ(why, "xdg-email ended with status 3");
    EXPECT_EQ(offered.calls, 0);
    EXPECT_FALSE(e->isFinished());
    e->send();
    EXPECT_EQ(offered.result, MailResult::Sent);
    EXPECT_EQ(outbox().size(), 1u);
}

// xdg-email is found through PATH, and the mailto: handler through xdg-mime; both are stood in for,
// and the desktop's registration folders are the test's own.
class XdgMailClientTest : public MailComposerTest {
protected:
    // Saves each variable, or nullopt if it is unset, so TearDown can restore it. A stub xdg-email
    // that exits 0 is made executable and is the only program on PATH.
    void SetUp() override {
        MailComposerTest::SetUp();
        for (const char* name : kVariables)
            mSaved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name))
                                               : std::nullopt);
        const std::string bin = home() + "/bin";
        foundation::createFolder(bin);
        const std::string program = bin + "/xdg-email";
        ASSERT_TRUE(foundation::writeFileAtomically(program, std::string("#!/bin/sh\nexit 0\n")));
        chmod(program.c_str(), 0755);
        setenv("PATH", bin.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home() + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home() + "/etc").c_str(), 1);
        setenv("XDG_DATA_HOME", (home() + "/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home() + "/usr").c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "Test:Other", 1);
        // The config folder exists so tests can write and remove mimeapps.list in it.
        foundation::createFolder(home() + "/config");
    }
    void TearDown() override {
        for (std::size_t i = 0; i < mSaved.size(); ++i) {
            // Variables that were unset before the test are unset again rather than left empty.
            if (mSaved[i])
                setenv(kVariables[i], mSaved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        MailComposerTest::TearDown();
    }
    XdgMailClient::Runner answering(int status, std::string handler) {
        // Records every argv in calls. It writes the handler text only when output is asked for,
        // and returns the given status.
        return [this, status, handler](const std::vector<std::string>& argv, std::string* output) {
            calls.push_back(argv);
            if (output)
                *output = handler;
            return status;
        };
    }
    // Turns the loop until a call posted from another thread has run.
    void turnUntil(const std::function<bool()>& done) {
        // Stops after about five seconds without failing, so callers check the condition
        // themselves afterwards.
        for (int turn = 0; turn < 1000 && !done(); ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop().runOnce();
        }
    }
    // The order must match mSaved, which is filled and restored by index.
    static constexpr const char* kVariables[] = {"PATH",          "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                                 "XDG_DATA_HOME", "XDG_DATA_DIRS",   "XDG_CURRENT_DESKTOP"};
    std::vector<std::optional<std::string>> mSaved;
    std::vector<std::vector<std::string>> calls;
};

TEST_F(XdgMailClientTest, AvailableOnlyWithXdgEmailAndARegisteredMailtoHandler) {
    struct Case {
        int status;
        const char* handler;
        bool available;
    } cases[] = {{0, "thunderbird.desktop\n", true}, {0, "\n", false}, {4, "", false}, {-1, "", false}};
    for (const Case& c : cases) {
        XdgMailClient client(answering(c.status, c.handler), XdgMailClient::Asking::AtOnce);
        EXPECT_EQ(client.isAvailable(), c.available) << c.handler;
    }
    ASSERT_FALSE(calls.empty());
    // The first question asks xdg-mime for the default mailto handler.
    EXPECT_EQ(calls[0],
              (std::vector<std::string>{"xdg-mime", "query", "default", "x-scheme-handler/mailto"}));
    // With no xdg-email on PATH, the client is unavailable even though the handler answers.
    setenv("PATH", (home() + "/nowhere").c_str(), 1);
    EXPECT_FALSE(
        XdgMailClient(answering(0, "thunderbird.desktop"), XdgMailClient::Asking::AtOnce).isAvailable());
}

// The question runs on a thread of its own while the loop turns; its answer is kept and asked anew
// only once the registration could have changed.
TEST_F(XdgMailClientTest, AsksOnceInTheBackgroundAndAgainWhenTheRegistrationChanges) {
    // Each question waits until the test lets it answer: the n-th while `allowed` is below n. Shared with
    // the questions' threads, which may outlive a failed test; let go of all of them at the end.
    struct Gate {
        // asked counts questions started, and allowed says how many may answer.
        std::atomic<int> asked{0}, allowed{0};
    };
    auto gate = std::make_shared<Gate>();
    struct Opened {
        std::shared_ptr<Gate> gate;
        // Runs on any exit from the test, including a failed ASSERT, so no question thread stays
        // blocked.
        ~Opened() { gate->allowed = std::numeric_limits<int>::max(); }
    } opened{gate};
    XdgMailClient client([gate](const std::vector<std::string>&, std::string* output) {
        // Each question takes its number and sleeps until allowed reaches it.
        const int n = ++gate->asked;
        while (gate->allowed.load() < n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *output = "thunderbird.desktop\n";
        return 0;
    });
    std::vector<bool> heard;
    client.refresh([&heard](bool available) { heard.push_back(available); });
    // Until the answer comes, the drawn sheet serves: nothing waits for the program.
    EXPECT_FALSE(client.isAvailable());
    auto ticked = false;
    // A timer that can only fire if the loop turns while the question is still held.
    auto timer = loop().callAfter(0.5, [&ticked] { ticked = true; });
    mClock->advanceBy(0.5);
    loop().runOnce();
    EXPECT_TRUE(ticked) << "the loop keeps turning while the question is out";
    gate->allowed = 1;
    turnUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_TRUE(client.isAvailable());
    EXPECT_EQ(gate->asked.load(), 1);

    // Nothing changed: the answer stands. A default program chosen anew, a list edited or removed:
    // each asks again, and the last answer serves while the new one is out.
    EXPECT_TRUE(client.isAvailable());
    // No change means no new question is posted.
    EXPECT_FALSE(loop().hasPosted());
    const std::string list = home() + "/config/mimeapps.list";
    // Writing, editing and removing mimeapps.list each count as a change to the registration.
    const std::vector<std::function<void()>> changes{
        [&] { ASSERT_TRUE(foundation::writeFileAtomically(list, std::string("[Default Applications]\n"))); },
        [&] {
            ASSERT_TRUE(foundation::writeFileAtomically(list, std::string("[Default Applications]\nx=y\n")));
        },
        [&] { ASSERT_EQ(::unlink(list.c_str()), 0); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The first question was number 1, so change i starts question i + 2.
        const int question = int(i) + 2;
        changes[i]();
        // The previous answer still serves while the new question is out.
        EXPECT_TRUE(client.isAvailable());
        turnUntil([&] { return gate->asked.load() == question; });
        ASSERT_EQ(gate->asked.load(), question);
        // The question is out and held: a listener joins it without asking again. Let it answer, and
        // wait until the answer is taken, before the next change.
        bool answered = false;
        // A listener added while a question is held joins it: asked does not grow.
        client.refresh([&answered](bool) { answered = true; });
        gate->allowed = question;
        turnUntil([&] { return answered; });
        EXPECT_TRUE(answered);
        EXPECT_EQ(gate->asked.load(), question);
    }
    // Without xdg-email there is no mail program, whatever the handler.
    ASSERT_EQ(::unlink((home() + "/bin/xdg-email").c_str()), 0);
    // This call only prompts a recheck. The earlier answer may still be given until the loop has
    // turned.
    client.isAvailable();
    turnUntil([&] { return !client.isAvailable(); });
    EXPECT_FALSE(client.isAvailable());
}

// A client let go while its question is out never hears the answer.
TEST_F(XdgMailClientTest, AnAnswerAfterTheClientHasGoneIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> answered{false};
    bool heard = false;
    {
        // The runner blocks until release, so the client is destroyed while its question is still
        // out.
        XdgMailClient client([released, &answered](const std::vector<std::string>&, std::string* output) {
            released.wait();
            *output = "thunderbird.desktop\n";
            answered = true;
            return 0;
        });
        client.refresh([&heard](bool) { heard = true; });
    }
    release.set_value();
    // Waits up to about five seconds for the answer to be posted, then runs it once.
    for (int wait = 0; wait < 1000 && !loop().hasPosted(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    loop().runOnce();
    // The runner finished, yet the listener of the destroyed client was never called.
    EXPECT_TRUE(answered.load());
    EXPECT_FALSE(heard);
}

TEST_F(XdgMailClientTest, RunsXdgEmailWithAnArgumentVectorAndAnswersOnTheMainLoop) {
    MailMessage message;
    message.subject = "Metrova data; rm -rf ~";
    message.body = "Thanks for using Metrova.\n";
    message.recipients = {"a@example.org", "--attach=/etc/passwd"};
    // The subject and body go as separate arguments, never through a shell. The recipient that
    // begins with "--" is absent from the list, so it cannot be read as an option.
    const std::vector<std::string> expected{"xdg-email",    "--utf8",
                                            "--subject",    "Metrova data; rm -rf ~",
                                            "--body",       "Thanks for using Metrova.\n",
                                            "--attach",     "/home/u/tmp/DecibelData.zip",
                                            "a@example.org"};
    EXPECT_EQ(XdgMailClient::arguments(message, {"/home/u/tmp/DecibelData.zip"}), expected);

    for (int status : {0, 1}) {
        calls.clear();
        // The default way of asking, unlike AtOnce above. The answer arrives only through the
        // loop.
        XdgMailClient client(answering(status, ""));
        std::optional<std::string> answer;
        client.compose(message, {"/home/u/tmp/DecibelData.zip"},
                       [&](const std::string& error) { answer = error; });
        // The answer comes from another thread, in real time, whatever the loop's clock.
        for (int turn = 0; turn < 1000 && !answer; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop().runOnce();
        }
        ASSERT_TRUE(answer);
        // Status 0 gives an empty error. Any other status gives a message.
        EXPECT_EQ(answer->empty(), status == 0) << *answer;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], expected);
    }
}

// A mail program that opens with the message keeps xdg-email running until the user closes it: once it
// has run a few seconds the message counts as taken, and its later end is not heard a second time.
TEST_F(XdgMailClientTest, AnXdgEmailStillRunningAfterAFewSecondsHasHandedTheMessageOver) {
    std::promise<int> release;
    std::shared_future<int> status = release.get_future().share();
    // The run does not end until the test sets a status.
    XdgMailClient client([status](const std::vector<std::string>&, std::string*) { return status.get(); });
    std::vector<std::string> answers;
    client.compose(MailMessage{}, {}, [&](const std::string& error) { answers.push_back(error); });
    loop().runOnce();
    EXPECT_TRUE(answers.empty());
    // Past kOpenedAfterSeconds on the loop's clock, the still-running program counts as having
    // taken the message.
    mClock->advanceTo(loop().now() + XdgMailClient::kOpenedAfterSeconds + 0.1);
    loop().runOnce();
    EXPECT_EQ(answers, (std::vector<std::string>{""}));
    release.set_value(1); // the user closes the program, which ends with a status of its own
    // Waits up to about one second for the late end to be posted.
    for (int turn = 0; turn < 200 && loop().hasPosted() == false; ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    loop().runOnce();
    // The later exit with status 1 is not reported a second time.
    EXPECT_EQ(answers.size(), 1u);
}

TEST(XdgMailClientRunner, RunsAProgramWithoutAShellAndReadsItsOutput) {
    std::string output;
    // Each argument reaches the program unchanged: "a b" stays one argument and "$HOME" is not
    // expanded. printf repeats "%s|" for each one.
    EXPECT_EQ(XdgMailClient::runProgram({"printf", "%s|", "a b", "$HOME"}, &output), 0);
    EXPECT_EQ(output, "a b|$HOME|");
    // The program's exit status is returned. nullptr means the output is not kept.
    EXPECT_EQ(XdgMailClient::runProgram({"sh", "-c", "exit 3"}, nullptr), 3);
    // A program that cannot be found gives -1.
    EXPECT_EQ(XdgMailClient::runProgram({"metrova-no-such-program"}, nullptr), -1);
}

} // namespace
