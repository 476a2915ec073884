// The input-script parser: every command, comments, and the messages for bad lines.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/Script.h"
#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, ParsesEveryCommand) {
    // Leading spaces, runs of spaces, a trailing '#' comment and a CRLF ending are dropped, while
    // the snapshot path keeps its inner space.
    auto r = parseScript("# a run\n"
                         "\n"
                         "wait 0.5\n"
                         "  tap 10 20.5   # the button\n"
                         "drag 1 2 300 400 0.25\n"
                         "snapshot out/shot one.png\n"
                         "background\n"
                         "foreground\r\n"
                         "terminate\n");
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 7u);
    const auto& c = r.commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[1].from, (graphics::Point{10, 20.5}));
    EXPECT_EQ(c[2].kind, Kind::Drag);
    EXPECT_EQ(c[2].from, (graphics::Point{1, 2}));
    EXPECT_EQ(c[2].to, (graphics::Point{300, 400}));
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.25);
    EXPECT_EQ(c[3].kind, Kind::Snapshot);
    EXPECT_EQ(c[3].path, "out/shot one.png");
    EXPECT_EQ(c[4].kind, Kind::Background);
    EXPECT_EQ(c[5].kind, Kind::Foreground);
    EXPECT_EQ(c[6].kind, Kind::Terminate);
    EXPECT_EQ(c[6].line, 9);
}

TEST(Script, PinchTakesAPointAndAFactor) {
    auto r = parseScript("pinch 160 300 1.5\n");
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].kind, Kind::Pinch);
    EXPECT_EQ(r.commands[0].from, (graphics::Point{160, 300}));
    EXPECT_DOUBLE_EQ(r.commands[0].factor, 1.5);
}

// type keeps everything after the one space that follows the command, including a further space,
// double spaces and a '#', and drops only the CR; key and page still drop a trailing comment.
TEST(Script, TypeTakesTheRestOfTheLineKeyAndPageAName) {
    auto r = parseScript("type  two  words # and a hash\r\n"
                         "type é\n"
                         "key BackSpace # a comment\n"
                         "  key Ctrl+V\n"
                         "key End\n"
                         "page AboutView # by class name\n");
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 6u);
    const auto& c = r.commands;
    EXPECT_EQ(c[0].kind, Kind::Type);
    EXPECT_EQ(c[0].text, " two  words # and a hash");
    EXPECT_EQ(c[1].text, "é");
    EXPECT_EQ(c[2].kind, Kind::Key);
    EXPECT_EQ(c[2].key, ui::Key::BackSpace);
    EXPECT_EQ(c[2].modifiers, ui::KeyModifierNone);
    EXPECT_EQ(c[3].key, ui::Key::V);
    // "Ctrl+V" is split into the key V and the Ctrl modifier.
    EXPECT_EQ(c[3].modifiers, ui::KeyModifierCtrl);
    EXPECT_EQ(c[4].key, ui::Key::End);
    EXPECT_EQ(c[5].kind, Kind::Page);
    EXPECT_EQ(c[5].text, "AboutView");
}

TEST(Script, LinesOfOtherBlanksAreBlank) {
    auto r = parseScript("\v\n \f \t\r\nwait 1\v\n");
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].line, 3);
}

TEST(Script, BadLinesNameTheLineAndTheFault) {
    struct Case {
        const char* script;
        const char* expected; // a part of the message
    };
    // Messages name the 1-based line; wrong counts report the number taken against the number
    // given, with a usage hint, and command and key names are case-sensitive.
    const Case cases[] = {
        {"wait 1\ntapp 1 2\n", "line 2: unknown command 'tapp'"},
        {"tap 1\n", "line 1: tap takes 2 values, not 1 (usage: tap X Y)"},
        {"# c\n\ntap 1 2 3\n", "line 3: tap takes 2 values, not 3"},
        {"wait soon\n", "line 1: 'soon' is not a number"},
        {"wait -1\n", "line 1: seconds must be from 0"},
        {"wait nan\n", "line 1: 'nan' is not a number"},
        {"wait 1e300\n", "line 1: seconds must be from 0"},
        {"tap -5 10\n", "line 1: coordinates must not be negative"},
        {"drag 1 2 3 4\n", "line 1: drag takes 5 values, not 4 (usage: drag X1 Y1 X2 Y2 SECONDS)"},
        {"pinch 1 2\n", "line 1: pinch takes 3 values, not 2 (usage: pinch X Y FACTOR)"},
        {"pinch 1 2 0\n", "line 1: the factor must be from 0.01 to 100"},
        {"snapshot\n", "line 1: snapshot needs a file path"},
        {"snapshot   # no path\n", "line 1: snapshot needs a file path"},
        {"terminate now\n", "line 1: terminate takes 0 values, not 1"},
        {"TAP 1 2\n", "line 1: unknown command 'TAP'"},
        {"type\n", "line 1: type needs the text to type (usage: type TEXT)"},
        {"type   \t \n", "line 1: type needs the text to type"},
        {"key\n", "line 1: key takes 1 key name, not 0 (usage: key NAME)"},
        {"key Home End\n", "line 1: key takes 1 key name, not 2"},
        {"key Enter\n",
         "line 1: unknown key 'Enter' (known: Return, BackSpace, Delete, Escape, Tab, Left, Right, "
         "Up, Down, Home, End, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X)"},
        {"key home\n", "line 1: unknown key 'home'"},
        {"key A\n", "line 1: unknown key 'A'"},
        {"key Ctrl+Home\n", "line 1: unknown key 'Ctrl+Home'"},
        {"page\n", "line 1: page takes 1 class name, not 0 (usage: page CLASS)"},
        {"page About View\n", "line 1: page takes 1 class name, not 2"},
        {"wait 1\nwait 2\nwait 3\nbackground x\n", "line 4: background takes 0 values"},
        // Bytes from the file are never echoed raw: escapes, and a cut after 80 bytes.
        {"wait \x1b[2J\n", "line 1: '\\x1b[2J' is not a number"},
        {"t\xc3\xa4p 1 2\n", "line 1: unknown command 't\\xc3\\xa4p'"},
    };
    // Only a part of each message is checked, so the wording after it may grow.
    for (const auto& c : cases) {
        auto r = parseScript(c.script);
        ASSERT_TRUE(r.error) << c.script;
        EXPECT_NE(r.error->find(c.expected), std::string::npos) << *r.error;
    }
}

TEST(Script, HugeLinesAndFilesAreRefusedWithoutEchoingThem) {
    // A 100000-byte line is refused by its length alone, with a fixed message that holds none of
    // its bytes.
    const std::string longWord(100000, 'w');
    auto longLine = parseScript("wait 1\n" + longWord + "\n");
    ASSERT_TRUE(longLine.error);
    EXPECT_EQ(*longLine.error, "line 2: longer than 4160 bytes");
    // 4000 bytes is within the 4160-byte limit, so the line is read as an unknown command whose
    // quoted name is cut with "..." to keep the message under 200 bytes.
    auto longCommand = parseScript(std::string(4000, 'x') + "\n");
    ASSERT_TRUE(longCommand.error);
    EXPECT_LT(longCommand.error->size(), 200u) << "the word is cut short in the message";
    EXPECT_NE(longCommand.error->find("xxx...'"), std::string::npos);
    std::string many;
    // Seven-byte lines are appended until the text passes 1u << 20 = 1048576 bytes, and the size
    // check answers with a message that names no line.
    while (many.size() <= (1u << 20))
        many += "wait 0\n";
    auto big = parseScript(many);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(*big.error, "the script is larger than 1 MB");
}

TEST(Script, OnlyARegularFileIsReadAsAScript) {
    testing_support::TempDir dir;
    // A FIFO at a known path, with mode 0600, for the not-a-regular-file case.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // 2u << 20 bytes of '#' would parse as comments only, so the size is the only fault in it.
    std::string big(2u << 20, '#');
    ASSERT_TRUE(foundation::writeFileAtomically(dir.file("big.txt"), big));
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/metrova-script.txt", "the script file does not exist"},
        // A FIFO with no writer would block an ordinary open for ever.
        {dir.file("fifo"), "the script file is not a regular file"},
        {dir.path(), "the script file is a directory"},
        {dir.file("big.txt"), "the script file is larger than 1 MB"},
    };
    // Each message is compared whole, so each kind of file gets its own exact text.
    for (const auto& [path, message] : cases) {
        auto r = loadScript(path);
        ASSERT_TRUE(r.error) << path;
        EXPECT_EQ(*r.error, message);
    }
}

} // namespace
