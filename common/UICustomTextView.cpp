/*
 * Refuses every edit action, so the view never shows an edit menu.
 */
#include "common/UICustomTextView.h"

bool UICustomTextView::canPerformAction(ui::EditAction) const {
    return false;
}
