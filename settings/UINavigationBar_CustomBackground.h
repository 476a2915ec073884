#pragma once
// The settings screen's navigation bar: a dark grey bar with a two-line bevel at its foot, its
// buttons and title centred vertically.

#include "platform/ui/NavigationBar.h"

class UINavigationBar_CustomBackground : public ui::NavigationBar {
public:
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void layoutSubviews() override;
};
