#pragma once
// The multi-line text view of the settings pages: like UICustomTextField, it never offers an edit
// menu; typing and the keyboard shortcuts work as usual.

#include "platform/ui/TextView.h"

class UICustomTextView : public ui::TextView {
public:
    bool canPerformAction(ui::EditAction action) const override;
};
