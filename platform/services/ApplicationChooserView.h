#pragma once
// The drawn "open in" menu: the names of the applications that take a document, one a row on a white
// sheet at the bottom, over the screen dimmed, with Cancel below them. A row or Cancel or a tap on
// the dimmed part reports once; after that the menu ignores every touch until it is gone.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

class ApplicationChooserView : public ui::View {
public:
    // The index of the chosen name, or -1 for Cancel.
    using ChoiceHandler = std::function<void(int index)>;

    static std::shared_ptr<ApplicationChooserView> create(const graphics::Rect& frame,
                                                          std::vector<std::string> names, ChoiceHandler handler);

    const std::vector<std::string>& names() const { return mNames; }
    // The sheet holding the rows, in the menu's coordinates.
    graphics::Rect sheetFrame() const;
    // The row of a name, or of Cancel for -1, in the menu's coordinates.
    graphics::Rect rowFrame(int index) const;
    void choose(int index);

private:
    void build();

    std::vector<std::string> mNames;
    ChoiceHandler mHandler;
    std::shared_ptr<ui::View> mSheet;
    bool mChosen = false;
};

} // namespace services
