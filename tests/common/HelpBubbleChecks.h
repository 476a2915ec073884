#pragma once
// Whether a screen's help bubbles can be read: each inside the window, pointing (by its arrow, or
// the stem that leads from it) at its point, none overlapping another or another's stem, and none
// covering a control that another bubble explains.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "common/TooltipView.h"

namespace testing_support {

// A help bubble and where it should point, in window coordinates; the control it explains.
struct ExpectedBubble {
    int tag;
    graphics::Point point;
    graphics::Rect control;
};

inline graphics::Rect inWindowOf(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr);
}

inline double sharedArea(const graphics::Rect& a, const graphics::Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0.5 && h > 0.5 ? w * h : 0;
}

// What is wrong, one line a fault; empty when the bubbles read right.
inline std::vector<std::string> helpBubbleFaults(ui::View& root,
                                                 const std::vector<ExpectedBubble>& expected) {
    std::vector<std::string> faults;
    struct Drawn {
        int tag;
        graphics::Rect bubble, stem;
    };
    std::vector<Drawn> drawn;
    const graphics::Rect screen = root.window() ? root.window()->bounds() : root.bounds();
    for (const auto& e : expected) {
        auto tip = std::dynamic_pointer_cast<TooltipView>(root.viewWithTag(e.tag));
        if (!tip) {
            faults.push_back(std::to_string(e.tag) + ": no bubble");
            continue;
        }
        const graphics::Rect bubble = inWindowOf(*tip);
        const graphics::Rect stem = tip->stemView() ? inWindowOf(*tip->stemView()) : graphics::Rect{};
        drawn.push_back({e.tag, bubble, stem});
        if (bubble.minX() < screen.minX() - 0.01 || bubble.minY() < screen.minY() - 0.01 ||
            bubble.maxX() > screen.maxX() + 0.01 || bubble.maxY() > screen.maxY() + 0.01)
            faults.push_back(std::to_string(e.tag) + ": leaves the screen");
        // The far end of the stem, or the arrow's tip, is on the point.
        graphics::Point reached = tip->superview()->convertPointToView(tip->arrowTip(), nullptr);
        if (tip->stemView()) {
            const graphics::Rect s = stem;
            reached = {std::abs(s.minX() - reached.x) > std::abs(s.maxX() - reached.x) ? s.minX() : s.maxX(),
                       std::abs(s.minY() - reached.y) > std::abs(s.maxY() - reached.y) ? s.minY() : s.maxY()};
            if (s.width() < s.height())
                reached.x = s.midX();
            else
                reached.y = s.midY();
        }
        if (std::abs(reached.x - e.point.x) > 0.6 || std::abs(reached.y - e.point.y) > 0.6)
            faults.push_back(std::to_string(e.tag) + ": points at " + std::to_string(reached.x) + "," +
                             std::to_string(reached.y) + ", not at " + std::to_string(e.point.x) + "," +
                             std::to_string(e.point.y));
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            if (sharedArea(drawn[i].bubble, drawn[j].bubble) + sharedArea(drawn[i].bubble, drawn[j].stem) +
                    sharedArea(drawn[i].stem, drawn[j].bubble) >
                0)
                faults.push_back(std::to_string(drawn[i].tag) + " and " + std::to_string(drawn[j].tag) +
                                 " overlap");
        for (const auto& e : expected)
            if (e.tag != drawn[i].tag && !e.control.isEmpty() &&
                sharedArea(drawn[i].bubble, e.control) + sharedArea(drawn[i].stem, e.control) > 0)
                faults.push_back(std::to_string(drawn[i].tag) + " covers the control of " +
                                 std::to_string(e.tag));
    }
    return faults;
}

} // namespace testing_support
