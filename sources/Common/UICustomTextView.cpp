/*
 * Answers false for every edit action the text view is asked whether it can perform.
 */
#include "sources/Common/UICustomTextView.h"

bool UICustomTextView::canPerformAction(ui::EditAction) const {
    return false;
}
