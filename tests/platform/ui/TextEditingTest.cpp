// Text fields and text views driven by synthetic keyboard events: editing, focus, the delegate, the
// pasteboard and what is drawn.

#include "UiTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

#include <variant>

using graphics::Point;
using graphics::Rect;
using ui::Key;
using ui::TouchPhase;

namespace {

class TextEditingTest : public uitest::UiTest {
protected:
    // Shared instances are reset before and after each test so that state such as the pasteboard
    // does not leak from one test into the next.
    void SetUp() override {
        foundation::resetSharedInstances();
        mClock = std::make_shared<foundation::VirtualClock>();
        // The main run loop runs on a virtual clock, so runFor can fire timers such as the caret's
        // blink without waiting.
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));
        useScreen(ui::Screen({200, 120}, 1));
        // Logs every change of whether the window wants text input; the tests compare this log to
        // the focus changes.
        window->setTextInputObserver([this](bool wanted, const Rect&) { textInput.push_back(wanted); });
    }
    void TearDown() override {
        UiTest::TearDown();
        foundation::RunLoop::setMain(nullptr);
        foundation::resetSharedInstances();
    }
    std::shared_ptr<ui::TextField> addField(const Rect& frame = {10, 10, 180, 30}) {
        auto field = ui::View::create<ui::TextField>(frame);
        window->addSubview(field);
        return field;
    }
    void tap(Point p) {
        touch(1, TouchPhase::Began, p);
        touch(1, TouchPhase::Ended, p);
    }
    // Advances the run loop's clock and fires what came due.
    void runFor(double seconds) {
        mClock->advanceBy(seconds);
        // A zero timeout: the loop fires what is already due and returns at once.
        foundation::RunLoop::main().runOnce(0);
    }

    std::shared_ptr<foundation::VirtualClock> mClock;
    std::vector<bool> textInput;
};

// One step of a case: committed text, a preview, or a key with its modifiers.
struct Marked {
    std::string text;
    int cursor;
};
struct Press {
    Key key;
    unsigned modifiers = ui::KeyModifierNone;
};
using Step = std::variant<std::string, Marked, Press>;

TEST_F(TextEditingTest, FieldEditsByWholeCharacters) {
    struct Case {
        const char* name;
        std::string initial;
        std::size_t maximumLength;
        std::vector<Step> steps;
        std::string text;
        // Byte offsets into the UTF-8 text, not character counts.
        std::size_t caret; // bytes
    };
    // "é" and "ü" are two bytes, "€" three, "😀" four.
    const Case cases[] = {
        {"typing appends at the caret", "", 0, {std::string("ab"), std::string("c")}, "abc", 3},
        {"backspace at the start does nothing",
         "abc",
         0,
         {Press{Key::Home}, Press{Key::BackSpace}},
         "abc",
         0},
        {"delete at the end does nothing", "abc", 0, {Press{Key::Delete}}, "abc", 3},
        {"backspace removes a whole character", "a€", 0, {Press{Key::BackSpace}}, "a", 1},
        {"delete removes a whole character", "😀b", 0, {Press{Key::Home}, Press{Key::Delete}}, "b", 0},
        {"arrows step over multi-byte characters",
         "aé€😀",
         0,
         {Press{Key::Left}, Press{Key::Left}, std::string("|")},
         "aé|€😀",
         4},
        {"right from the start", "é€", 0, {Press{Key::Home}, Press{Key::Right}, std::string("x")}, "éx€", 3},
        {"right at the end stays", "ab", 0, {Press{Key::Right}, Press{Key::Right}}, "ab", 2},
        {"home and end",
         "abc",
         0,
         {Press{Key::Home}, std::string("<"), Press{Key::End}, std::string(">")},
         "<abc>",
         5},
        {"up and down go to the ends",
         "abc",
         0,
         {Press{Key::Up}, std::string("1"), Press{Key::Down}, std::string("2")},
         "1abc2",
         5},
        {"typing beyond the limit is cut", "", 4, {std::string("ab"), std::string("cdef")}, "abcd", 4},
        {"the limit counts characters, not bytes", "", 3, {std::string("é€😀ü")}, "é€😀", 9},
        {"a full field takes nothing more", "abc", 3, {std::string("d")}, "abc", 3},
        {"typed text replaces a selection",
         "abc",
         0,
         {Press{Key::A, ui::KeyModifierCtrl}, std::string("z")},
         "z",
         1},
        {"backspace removes a selection",
         "abc",
         0,
         {Press{Key::A, ui::KeyModifierCtrl}, Press{Key::BackSpace}},
         "",
         0},
        {"left collapses a selection to its start",
         "abc",
         0,
         {Press{Key::A, ui::KeyModifierCtrl}, Press{Key::Left}, std::string("<")},
         "<abc",
         1},
        {"committed text replaces the preview",
         "a",
         0,
         {Marked{"`", 1}, Marked{"`e", 2}, std::string("è")},
         "aè",
         3},
        {"a dropped preview leaves nothing", "a", 0, {Marked{"´", 1}, Marked{"", 0}}, "a", 1},
        {"escape drops the preview, other keys wait for it",
         "a",
         0,
         {Marked{"´", 1}, Press{Key::BackSpace}, Press{Key::Escape}},
         "a",
         1},
        {"line breaks become spaces", "", 0, {std::string("one\ntwo\r\n")}, "one two  ", 9},
        {"bytes that are not UTF-8 become a replacement character",
         "",
         0,
         {std::string("a\xC3")},
         "a\xEF\xBF\xBD",
         4},
        {"text set in code is cut to the limit", "abcdef", 2, {}, "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = addField();
        // The limit is set before the text, and a limit of 0 means none; the last case shows
        // setText being cut to it as well.
        field->setMaximumLength(c.maximumLength);
        field->setText(c.initial);
        // Focus is needed, because the window passes text and keys only to its first responder.
        ASSERT_TRUE(field->becomeFirstResponder());
        for (const Step& step : c.steps) {
            if (auto* text = std::get_if<std::string>(&step))
                window->insertText(*text);
            else if (auto* marked = std::get_if<Marked>(&step))
                window->setMarkedText(marked->text, marked->cursor);
            else
                window->keyDown(std::get<Press>(step).key, std::get<Press>(step).modifiers);
        }
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->caretPosition(), c.caret);
        // No case may leave a preview behind.
        EXPECT_TRUE(field->markedText().empty());
        field->removeFromSuperview();
    }
}

TEST_F(TextEditingTest, FocusTurnsTextInputOnAndOffAndReportsEditing) {
    auto first = addField({10, 10, 180, 30});
    auto second = addField({10, 50, 180, 30});
    auto button = ui::View::create<ui::Button>({10, 90, 50, 20});
    window->addSubview(button);
    std::vector<std::string> events;
    for (auto [field, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        std::string n = name;
        field->addTarget(ui::ControlEventEditingDidBegin,
                         [&events, n](ui::Control&) { events.push_back(n + " begin"); });
        field->addTarget(ui::ControlEventEditingDidEnd,
                         [&events, n](ui::Control&) { events.push_back(n + " end"); });
    }

    // Text without a focused field goes nowhere.
    window->insertText("lost");
    // keyDown reports that no one took the key.
    EXPECT_FALSE(window->keyDown(Key::BackSpace));
    EXPECT_FALSE(window->isTextInputWanted());

    tap({50, 25});
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(window->isTextInputWanted());
    window->insertText("hi");
    // Moving between fields logs a second true rather than a false, so input is never turned off
    // in between.
    tap({50, 65}); // from one field to the other: input stays on
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    tap({30, 100}); // a button outside both
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(window->isTextInputWanted());

    EXPECT_EQ(first->text(), "hi");
    EXPECT_EQ(second->text(), "");
    // One entry per focus change: first field, second field, then the button, which takes the
    // focus away.
    EXPECT_EQ(textInput, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(events, (std::vector<std::string>{"first begin", "first end", "second begin", "second end"}));

    // A field taken out of the window takes the focus with it.
    tap({50, 25});
    first->removeFromSuperview();
    // Running the window's events on a fresh loop lets it act on the field's removal before the
    // check.
    foundation::RunLoop loop;
    window->runEvents(loop);
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(textInput.back());
    // A disabled field does not take the focus.
    second->setEnabled(false);
    tap({50, 65});
    EXPECT_FALSE(second->isFirstResponder());
}

struct RecordingFieldDelegate : ui::TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowBegin = true;
    bool endOnReturn = true;
    bool textFieldShouldBeginEditing(ui::TextField&) override {
        calls.push_back("should begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(ui::TextField&) override { calls.push_back("did begin"); }
    void textFieldDidEndEditing(ui::TextField&) override { calls.push_back("did end"); }
    bool textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                const std::string& replacement) override {
        // The range is in bytes from the start of the text; the delegate refuses only a
        // replacement of exactly "!".
        calls.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) +
                        " '" + replacement + "'");
        return replacement != "!";
    }
    bool textFieldShouldReturn(ui::TextField&) override {
        calls.push_back("should return");
        return endOnReturn;
    }
};

TEST_F(TextEditingTest, ReturnEndsEditingThroughTheDelegate) {
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(delegate);
    std::vector<std::string> events;
    field->addTarget(ui::ControlEventEditingChanged, [&](ui::Control&) { events.push_back("changed"); });
    field->addTarget(ui::ControlEventEditingDidEndOnExit, [&](ui::Control&) { events.push_back("exit"); });

    delegate->allowBegin = false;
    // A refusal in shouldBegin keeps the field from taking the focus, and didBegin is not called.
    EXPECT_FALSE(field->becomeFirstResponder());
    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    window->insertText("ok");
    // The refused "!" changes nothing, so it sends no editing-changed event; the later Backspace
    // removes "k", shown as the range 1+1 with an empty replacement.
    window->insertText("!"); // refused by the delegate
    window->keyDown(Key::BackSpace);
    EXPECT_EQ(field->text(), "o");

    delegate->endOnReturn = false;
    // shouldReturn says no, so the field keeps the focus; the end-on-exit event is still sent for
    // this Return and again for the next one.
    window->keyDown(Key::Return);
    EXPECT_TRUE(field->isFirstResponder());
    delegate->endOnReturn = true;
    window->keyDown(Key::Return);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should begin", "should begin", "did begin",
                                                         "change 0+0 'ok'", "change 2+0 '!'", "change 1+1 ''",
                                                         "should return", "should return", "did end"}));
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed", "exit", "exit"}));
}

TEST_F(TextEditingTest, CopyCutAndPasteGoThroughThePasteboard) {
    auto field = addField();
    field->setMaximumLength(8);
    field->setText("métro");
    ASSERT_TRUE(field->becomeFirstResponder());
    auto& pasteboard = ui::Pasteboard::general();

    // Copy with an empty selection does not overwrite the pasteboard.
    window->keyDown(Key::C, ui::KeyModifierCtrl); // nothing selected: the pasteboard keeps what it has
    EXPECT_EQ(pasteboard.string(), "");
    window->keyDown(Key::A, ui::KeyModifierCtrl);
    EXPECT_TRUE(field->canPerformAction(ui::EditAction::Copy));
    window->keyDown(Key::C, ui::KeyModifierCtrl);
    EXPECT_EQ(pasteboard.string(), "métro");
    window->keyDown(Key::X, ui::KeyModifierCtrl);
    EXPECT_EQ(field->text(), "");
    window->keyDown(Key::V, ui::KeyModifierCtrl);
    // The limit is 8 characters: the second paste of "métro" fits only "mét", giving "métromét",
    // which is 10 bytes because each "é" takes two.
    window->keyDown(Key::V, ui::KeyModifierCtrl); // the second paste is cut at eight characters
    EXPECT_EQ(field->text(), "métromét");
    EXPECT_EQ(field->text().size(), 10u);

    pasteboard.setString("a\nb");
    window->keyDown(Key::A, ui::KeyModifierCtrl);
    window->keyDown(Key::V, ui::KeyModifierCtrl);
    // Pasted line breaks become spaces, as typed ones do.
    EXPECT_EQ(field->text(), "a b");

    // A backend replaces the in-memory store, as the window's front end installs the desktop's.
    struct Desktop : ui::PasteboardBackend {
        std::string held = "from elsewhere";
        std::string string() const override { return held; }
        void setString(const std::string& s) override { held = s; }
    };
    auto desktop = std::make_shared<Desktop>();
    pasteboard.setBackend(desktop);
    window->keyDown(Key::V, ui::KeyModifierCtrl);
    // The backend's text is cut to the room left: "a b" is 3 characters, so only the 5 of "from "
    // fit.
    EXPECT_EQ(field->text(), "a bfrom ");
    window->keyDown(Key::A, ui::KeyModifierCtrl);
    window->keyDown(Key::C, ui::KeyModifierCtrl);
    EXPECT_EQ(desktop->held, "a bfrom ");
}

TEST_F(TextEditingTest, CaretBlinksAndLongTextScrollsToKeepItInView) {
    auto field = addField({10, 10, 60, 30});
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isCaretShown());
    // The caret turns off after half a second and on again after the next half.
    runFor(0.5);
    EXPECT_FALSE(field->isCaretShown());
    runFor(0.5);
    EXPECT_TRUE(field->isCaretShown());
    runFor(0.5);
    // Typing shows the caret at once, even though half a second has just passed.
    window->insertText("x"); // an edit shows the caret at once
    EXPECT_TRUE(field->isCaretShown());

    window->insertText("a long line of text that is far wider than the field");
    Rect caret = field->caretRect();
    // Once the text is wider than the 60-point field, the field scrolls so that the caret stays at
    // its right edge, within its last 12 points.
    EXPECT_LE(caret.maxX(), field->bounds().width());
    EXPECT_GE(caret.minX(), field->bounds().width() - 12);
    window->keyDown(Key::Home);
    // Home scrolls back so the caret sits near the left edge, about 2 points in.
    EXPECT_NEAR(field->caretRect().minX(), 2, 1);
    window->keyDown(Key::End);
    EXPECT_EQ(field->caretRect(), caret);
    field->resignFirstResponder();
    EXPECT_FALSE(field->isCaretShown());
    // Not being edited, the field shows the start of its text: the caret's place lies past its end.
    EXPECT_GT(field->caretRect().minX(), 2 * field->bounds().width());
}

TEST_F(TextEditingTest, FieldSnapshotShowsTextCaretAndPlaceholder) {
    window->setBackgroundColor(graphics::Color::white());
    auto empty = addField({10, 10, 180, 30});
    empty->setPlaceholder("Recipient");
    auto field = addField({10, 60, 180, 30});
    field->setFont(graphics::Font::systemFont(20));
    field->setText("Métrova");
    ASSERT_TRUE(field->becomeFirstResponder());
    window->setMarkedText("ü", 1);
    window->render();
    graphics::Image shot = window->snapshot();
    // For a look by eye.
    ASSERT_TRUE(shot.writePNG(std::string(METROVA_TEST_BINARY_DIR) + "/text-field.png"));

    // Counts pixels inside a window rect that meet a colour test; it reads the snapshot at pixel
    // coordinates, which here are also points because the scale is 1.
    auto count = [&](const Rect& r, auto&& test) {
        int n = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x)
                n += test(graphics::Color::fromPremultipliedARGB(shot.pixel(x, y)));
        return n;
    };
    // The placeholder is grey, never black; the typed text is black.
    auto grey = [](graphics::Color c) {
        return c.red < 0.9 && c.red > 0.5 && std::abs(c.red - c.blue) < 0.05;
    };
    auto black = [](graphics::Color c) { return c.red < 0.2 && c.blue < 0.2; };
    auto blue = [](graphics::Color c) { return c.blue > 0.8 && c.red < 0.3; };
    EXPECT_GT(count(empty->frame(), grey), 20);
    EXPECT_EQ(count(empty->frame(), black), 0);
    EXPECT_GT(count(field->frame(), black), 40);
    // The caret: a blue bar after the preview, as tall as a line.
    Rect caret = field->convertRectToView(field->caretRect(), nullptr);
    // The caret must lie past the committed text, measured from the field's x of 10, because it
    // follows the preview.
    EXPECT_GT(caret.minX(), 10 + graphics::measureText("Métrova", field->font()).width);
    // Only the pixel rows fully inside the caret are checked, so rows it covers in part, which are
    // blended, cannot fail the count.
    const Rect wholeRows{caret.minX(), std::ceil(caret.minY()), caret.width(),
                         std::floor(caret.maxY()) - std::ceil(caret.minY())};
    EXPECT_EQ(count(wholeRows, blue), int(wholeRows.width() * wholeRows.height()));
    EXPECT_EQ(caret, field->caretRectInWindow());
}

TEST_F(TextEditingTest, TextViewWrapsScrollsAndEditsLines) {
    auto view = ui::View::create<ui::TextView>({10, 10, 120, 60});
    window->addSubview(view);
    auto events = std::make_shared<std::vector<std::string>>();
    struct Delegate : ui::TextViewDelegate {
        std::shared_ptr<std::vector<std::string>> events;
        void textViewDidBeginEditing(ui::TextView&) override { events->push_back("begin"); }
        void textViewDidEndEditing(ui::TextView&) override { events->push_back("end"); }
        void textViewDidChange(ui::TextView& v) override { events->push_back("change " + v.text()); }
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->events = events;
    view->setDelegate(delegate);

    tap({50, 30});
    ASSERT_TRUE(view->isFirstResponder());
    EXPECT_EQ(textInput, std::vector<bool>{true});
    window->insertText("ab");
    window->keyDown(Key::Return);
    window->insertText("cd");
    EXPECT_EQ(view->text(), "ab\ncd");
    window->keyDown(Key::Up); // to the line above, at the same place
    EXPECT_EQ(view->caretPosition(), 2u);
    window->keyDown(Key::Home);
    EXPECT_EQ(view->caretPosition(), 0u);
    window->keyDown(Key::Down);
    window->keyDown(Key::End);
    // Down returns to the second line and End to its end, byte 5 of "ab\ncd".
    EXPECT_EQ(view->caretPosition(), 5u);
    window->keyDown(Key::BackSpace);
    EXPECT_EQ(view->text(), "ab\nc");

    // Many lines make it taller than the view: it scrolls to keep the caret in view.
    for (int i = 0; i < 8; ++i) {
        window->keyDown(Key::Return);
        window->insertText("line " + std::to_string(i));
    }
    EXPECT_GT(view->contentSize().height, view->bounds().height());
    Rect caret = view->caretRect();
    EXPECT_GE(caret.minY(), view->contentOffset().y);
    EXPECT_LE(caret.maxY(), view->contentOffset().y + view->bounds().height());
    // Ten presses of Up are enough to reach the first line from the last, and the view scrolls
    // back to its top.
    window->keyDown(Key::Up);
    for (int i = 0; i < 9; ++i)
        window->keyDown(Key::Up);
    EXPECT_EQ(view->contentOffset().y, 0);

    // Long words wrap at the width instead of running past it.
    view->setText("a rather long sentence that wraps over several lines of the view");
    EXPECT_GT(view->contentSize().height, 3 * view->font().lineHeight());
    // The content is as wide as the view, so long lines wrap and the view does not scroll
    // sideways.
    EXPECT_EQ(view->contentSize().width, view->bounds().width());

    // Making the view read-only also ends editing, which is why the last event is "end".
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(events->front(), "begin");
    EXPECT_EQ(events->back(), "end");
    // The first change event came from inserting "ab".
    EXPECT_EQ((*events)[1], "change ab");
    EXPECT_EQ(textInput, (std::vector<bool>{true, false}));
    tap({50, 30}); // a view that is not editable takes no focus
    EXPECT_FALSE(view->isFirstResponder());
}

} // namespace
