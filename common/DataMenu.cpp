/*
 * Holds the one data menu a tool shows: show builds it through CsvExportFlow and adds it to the
 * layout view, close removes and drops it, and choose closes it before running the callback for
 * the chosen id.
 */
#include "common/DataMenu.h"

#include "common/ActionView.h"
#include "common/CsvExportFlow.h"

void DataMenu::show(ui::View& layoutView, const ui::View& graph,
                    const std::shared_ptr<ActionViewDelegate>& delegate) {
    mView = CsvExportFlow::createDataMenu(layoutView, graph);
    mView->setDelegate(delegate);
    layoutView.addSubview(mView);
}

void DataMenu::close() {
    // Closing twice, or before any show, does nothing.
    if (!mView)
        return;
    mView->removeFromSuperview();
    mView.reset();
}

void DataMenu::choose(int actionId, const Choices& choices) {
    close();
    switch (actionId) {
    case kSendDataViaEmail:
        choices.sendDataViaEmail();
        break;
    case kClearGraph:
        choices.confirmClearGraph();
        break;
    default:
        choices.close();
        break;
    }
}
