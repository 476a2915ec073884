#pragma once
// Keyboard input for the view that has the focus (the window's first responder): committed text,
// the preview of text an input method or compose key is still building, and the editing keys.

#include "platform/graphics/Geometry.h"

#include <string>

namespace ui {

// The keys that edit text. The letters arrive only with Ctrl held (copy, cut, paste, select all);
// without it a letter comes as text.
enum class Key { Return, BackSpace, Delete, Escape, Tab, Left, Right, Up, Down, Home, End, A, C, V, X };

enum KeyModifier : unsigned {
    KeyModifierNone = 0,
    KeyModifierShift = 1u << 0,
    KeyModifierCtrl = 1u << 1,
};

// What the edit menu would offer; the keyboard shortcuts work whatever a field answers.
enum class EditAction { Cut, Copy, Paste, Select, SelectAll };

// A part of a text in bytes of its UTF-8, always on character boundaries.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Implemented by views that take typed text.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Committed text: replaces the preview (if any) and the selection.
    virtual void insertText(const std::string& utf8) = 0;
    // The preview of text being composed, shown underlined at the caret; empty ends it. cursor is
    // in characters within the preview.
    virtual void setMarkedText(const std::string& utf8, int cursor) = 0;
    // Returns whether the key was used.
    virtual bool keyDown(Key key, unsigned modifiers) = 0;
    // Where the caret is, in window points: an input method puts its candidate list beside it.
    virtual graphics::Rect caretRectInWindow() const = 0;
};

} // namespace ui
