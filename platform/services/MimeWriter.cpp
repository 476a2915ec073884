/*
 * Builds the text of a mail message: header lines, then a multipart/mixed body whose parts are all
 * base64. format() drives everything. Each caller-supplied value passes through one of the
 * cleaning helpers before it reaches a header: control characters are removed, the MIME type is
 * checked, and the file name is cut and encoded. Each part's bytes go through base64Lines(). The
 * boundary and the Message-ID both draw their random hex digits from one shared generator, and
 * every line ends in CRLF.
 */
#include "platform/services/MimeWriter.h"

#include <cctype>
#include <cstdint>
#include <mutex>
#include <random>
#include <unistd.h>

#include "platform/foundation/DateFormatter.h"

namespace services {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 76 characters is the MIME line limit for base64 bodies; base64Lines() feeds 57 bytes per line
// (76 / 4 * 3), which encode to exactly 76.
constexpr std::size_t kBase64LineLength = 76;
// Encoded-words stay within 75 characters: 39 bytes become 52 base64 characters, plus 12 of framing.
constexpr std::size_t kEncodedWordBytes = 39;
// A file name long enough to push its header line past the 998-character limit is cut.
constexpr std::size_t kMaxFileNameBytes = 180;
// Long plain header values are sent as encoded-words so that they can be folded.
constexpr std::size_t kMaxPlainHeaderLength = 900;

// Packs up to three bytes into a 24-bit chunk and emits four characters; a short final group is
// padded with '=', so the two bytes "Ma" give "TWE=". No line breaks are added here.
std::string base64(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t chunk = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < size)
            chunk |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < size)
            chunk |= bytes[i + 2];
        out += kBase64Alphabet[(chunk >> 18) & 63];
        out += kBase64Alphabet[(chunk >> 12) & 63];
        out += i + 1 < size ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < size ? kBase64Alphabet[chunk & 63] : '=';
    }
    return out;
}

// The generator and its lock are shared by every caller, so concurrent calls to format() never
// draw from it at once; each digit takes the low four bits of one 64-bit draw.
std::string randomHex(std::size_t digits) {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < digits; ++i)
        out += kHex[generator() & 15];
    return out;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool isPrintableAscii(const std::string& text) {
    for (unsigned char c : text)
        if (isControl(c) || c >= 0x80)
            return false;
    return true;
}

// A replacement of 0 drops control characters; any other character takes their place one for one.
std::string withoutControls(const std::string& text, char replacement) {
    std::string out;
    for (unsigned char c : text) {
        if (!isControl(c))
            out += char(c);
        else if (replacement)
            out += replacement;
    }
    return out;
}

// Shortens UTF-8 text to at most maxBytes without splitting a character.
std::string truncatedUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls before the lead byte of
    // a character that would not fit whole; text[end] is in range because size exceeds maxBytes
    // here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Lone CR, lone LF and CRLF all become CRLF: "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n".
std::string crlfLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isTokenChar(unsigned char c) {
    static const std::string kSpecials = "()<>@,;:\\\"/[]?= ";
    return c > 0x20 && c < 0x7F && kSpecials.find(char(c)) == std::string::npos;
}

// "type/subtype" made of token characters, lower-cased; anything else is sent as plain bytes.
std::string safeMimeType(const std::string& type) {
    auto slash = type.find('/');
    bool valid = slash != std::string::npos && slash > 0 && slash + 1 < type.size();
    std::string out;
    // Every character but the first slash must be a token character, so a second '/' invalidates
    // the type: "Image/PNG" becomes "image/png", while "text" or "a/b/c" become
    // application/octet-stream.
    for (std::size_t i = 0; valid && i < type.size(); ++i) {
        auto c = static_cast<unsigned char>(type[i]);
        if (i != slash && !isTokenChar(c))
            valid = false;
        out += char(std::tolower(c));
    }
    return valid ? out : "application/octet-stream";
}

std::string safeFileName(const std::string& fileName) {
    std::string name = withoutControls(fileName, 0);
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    // Cutting after the replacements keeps the final name within 180 bytes; backslashes are
    // already gone, so fileNameParameter() only has quotes left to escape.
    name = truncatedUtf8(name, kMaxFileNameBytes);
    return name.empty() ? "attachment" : name;
}

std::string hostName() {
    char buffer[256] = {};
    std::string host;
    // Passing one byte less than the zeroed buffer keeps a terminating NUL even if the name is
    // cut; only letters, digits, '-' and '.' are kept for the Message-ID.
    if (::gethostname(buffer, sizeof buffer - 1) == 0)
        for (const char* p = buffer; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.')
                host += *p;
    return host.empty() ? "localhost" : host;
}

std::string dateHeader(double wallTime) {
    // English names and UTC, whatever the user's language and zone.
    return foundation::DateFormatter("EEE, dd MMM yyyy HH:mm:ss '+0000'", true).format(wallTime);
}

std::string base64Part(const std::string& headers, const foundation::Data& bytes) {
    return headers + "Content-Transfer-Encoding: base64\r\n\r\n" + MimeWriter::base64Lines(bytes);
}

} // namespace

std::string MimeWriter::base64Lines(const foundation::Data& bytes) {
    std::string out;
    constexpr std::size_t kBytesPerLine = kBase64LineLength / 4 * 3;
    for (std::size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
        out += base64(bytes.data() + i, std::min(kBytesPerLine, bytes.size() - i));
        out += "\r\n";
    }
    return out;
}

std::string MimeWriter::headerText(const std::string& text) {
    std::string clean = withoutControls(text, ' ');
    if (isPrintableAscii(clean) && clean.size() <= kMaxPlainHeaderLength)
        return clean;
    std::string out;
    std::size_t start = 0;
    // Each pass takes up to 39 bytes, moves the end back onto a character start and emits one
    // encoded-word; later words go on a continuation line. The end > start + 1 bound always
    // advances at least one byte. Example: 25 'é' (50 bytes) gives a first word of 38 bytes, since
    // byte 39 is a continuation byte.
    while (start < clean.size()) {
        std::size_t end = std::min(start + kEncodedWordBytes, clean.size());
        // Each encoded-word must hold whole characters.
        while (end > start + 1 && end < clean.size() &&
               (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" +
               base64(reinterpret_cast<const std::uint8_t*>(clean.data()) + start, end - start) + "?=";
        start = end;
    }
    return out;
}

std::string MimeWriter::fileNameParameter(const std::string& parameter, const std::string& fileName) {
    std::string name = safeFileName(fileName);
    // Printable ASCII goes in a quoted string; anything else is RFC 2231 percent-encoding of the
    // UTF-8 bytes, keeping only letters, digits and the listed characters, so "é.txt" becomes
    // name*=UTF-8''%C3%A9.txt.
    if (isPrintableAscii(name)) {
        std::string quoted;
        for (char c : name) {
            if (c == '"')
                quoted += '\\';
            quoted += c;
        }
        return parameter + "=\"" + quoted + "\"";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if (std::isalnum(c) || std::string_view("!#$&+-.^_`|~").find(char(c)) != std::string_view::npos) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return parameter + "*=UTF-8''" + encoded;
}

std::string MimeWriter::format(const MailMessage& message, double wallTime) {
    // Base64 never produces "=_", so the boundary cannot occur inside a part.
    const std::string boundary = "=_metrova_" + randomHex(32);
    std::string out;
    out += "Date: " + dateHeader(wallTime) + "\r\n";
    // The Message-ID joins the milliseconds of wallTime, 16 random hex digits and the host name.
    out += "Message-ID: <" + std::to_string(static_cast<long long>(wallTime * 1000)) + "." + randomHex(16) +
           "@" + hostName() + ">\r\n";
    std::string recipients;
    // Recipients lose control characters and empty ones are skipped; each one after the first goes
    // on a continuation line, and with none left there is no To header at all.
    for (const std::string& recipient : message.recipients) {
        std::string address = withoutControls(recipient, 0);
        if (address.empty())
            continue;
        recipients += (recipients.empty() ? "" : ",\r\n ") + address;
    }
    if (!recipients.empty())
        out += "To: " + recipients + "\r\n";
    out += "Subject: " + headerText(message.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Mail programs open a message with this mark as a draft ready to send.
    out += "X-Unsent: 1\r\n";
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    out += "\r\nThis is a multi-part message in MIME format.\r\n";

    // The body is normalized to CRLF before encoding, so it decodes with the line ends mail
    // expects.
    const std::string body = crlfLineEnds(message.body);
    out += "--" + boundary + "\r\n";
    out +=
        base64Part("Content-Type: text/plain; charset=UTF-8\r\n", foundation::Data(body.begin(), body.end()));
    // Each attachment names its file twice, as name on Content-Type and filename on
    // Content-Disposition, both cleaned the same way.
    for (const MailAttachment& attachment : message.attachments) {
        out += "--" + boundary + "\r\n";
        out += base64Part("Content-Type: " + safeMimeType(attachment.mimeType) + ";\r\n " +
                              fileNameParameter("name", attachment.fileName) + "\r\n" +
                              "Content-Disposition: attachment;\r\n " +
                              fileNameParameter("filename", attachment.fileName) + "\r\n",
                          attachment.bytes);
    }
    // The closing delimiter, with its trailing "--", ends the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace services
