/*
 * Refuses every edit action, so the field never shows an edit menu.
 */
#include "common/UICustomTextField.h"

bool UICustomTextField::canPerformAction(ui::EditAction) const {
    return false;
}
