#pragma once
// The data menu of a tool that logs its readings (the meter, the magnetometer, the seismometer): shown
// over the tool's layout view, pointing at its graph (CsvExportFlow::createDataMenu), with the screen
// as its delegate. A choice closes the menu first, so that what the choice opens lies over a clear
// screen, then sends the log by e-mail, asks before clearing the graph, or closes the menu.

#include <functional>
#include <memory>

class ActionView;
class ActionViewDelegate;
namespace ui {
class View;
}

class DataMenu {
public:
    // The entries' ids, in the menu's order; any other id closes it.
    static constexpr int kSendDataViaEmail = 0;
    static constexpr int kClearGraph = 1;

    struct Choices {
        std::function<void()> sendDataViaEmail;
        std::function<void()> confirmClearGraph;
        std::function<void()> close;
    };

    // Adds the menu to the layout view (the caller checks that none is shown).
    void show(ui::View& layoutView, const ui::View& graph,
              const std::shared_ptr<ActionViewDelegate>& delegate);
    void close();
    // The menu's delegate call: closes the menu, then does what the entry says.
    void choose(int actionId, const Choices& choices);
    const std::shared_ptr<ActionView>& shown() const { return mView; }

private:
    std::shared_ptr<ActionView> mView;
};
