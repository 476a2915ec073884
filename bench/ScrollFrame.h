#pragma once
// One frame of a table being scrolled, shared by the scrolling benchmarks: the table moves by a few
// points, turning back at either end of its range, and the window lays out what moved and repaints
// the dirty area only.

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

class TableScroller {
public:
    explicit TableScroller(double step = 3) : mStep(step) {}

    void frame(ui::Window& window, ui::TableView& table) {
        const double most = table.maximumContentOffset().y;
        if (mY + mStep > most || mY + mStep < 0)
            mStep = -mStep;
        mY += mStep;
        table.setContentOffset({0, mY});
        window.layoutTree();
        window.render();
    }

private:
    double mY = 0;
    double mStep;
};
