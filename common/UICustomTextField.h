#pragma once
// The text field of the settings pages: the toolkit's field that never offers an edit menu (cut,
// copy, paste, select); typing and the keyboard shortcuts work as usual.

#include "platform/ui/TextField.h"

class UICustomTextField : public ui::TextField {
public:
    bool canPerformAction(ui::EditAction action) const override;
};
