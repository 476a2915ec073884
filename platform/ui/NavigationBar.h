#pragma once
// A bar across the top of a stack of pages: it shows the item of the page on top, with a view at its
// left (a back button, usually), a view at its right and a title in the middle. Pushing an item
// slides the old views out and the new ones in (popping the other way) while they cross-fade.
//
// The bar makes no back button of its own: a page that wants one gives its item a left view. The
// bar's drawRect paints a plain bar; a bar with its own look overrides drawRect, and layoutSubviews
// calling the base first.

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationItem {
public:
    static std::shared_ptr<NavigationItem> create(std::string title = {});

    const std::string& title() const { return mTitle; }
    void setTitle(std::string title) { mTitle = std::move(title); }
    // Shown instead of the title when set.
    const std::shared_ptr<View>& titleView() const { return mTitleView; }
    void setTitleView(std::shared_ptr<View> view) { mTitleView = std::move(view); }
    const std::shared_ptr<View>& leftBarButtonView() const { return mLeftBarButtonView; }
    void setLeftBarButtonView(std::shared_ptr<View> view) { mLeftBarButtonView = std::move(view); }
    const std::shared_ptr<View>& rightBarButtonView() const { return mRightBarButtonView; }
    void setRightBarButtonView(std::shared_ptr<View> view) { mRightBarButtonView = std::move(view); }
    bool hidesBackButton() const { return mHidesBackButton; }
    void setHidesBackButton(bool hides) { mHidesBackButton = hides; }

private:
    std::string mTitle;
    std::shared_ptr<View> mTitleView;
    std::shared_ptr<View> mLeftBarButtonView;
    std::shared_ptr<View> mRightBarButtonView;
    bool mHidesBackButton = false;
};

class NavigationBar : public View {
public:
    NavigationBar();
    ~NavigationBar() override;

    void initWithFrame(const graphics::Rect& frame) override;

    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated);
    // The item taken off, or null when only one (or none) is left: the bottom item stays.
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    // Replaces the stack without animation.
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return mItems; }
    std::shared_ptr<NavigationItem> topItem() const;
    // The item below the top one, or null.
    std::shared_ptr<NavigationItem> backItem() const;

    // The colour of the title label made for items without a title view, and of the plain bar.
    const graphics::Color& titleColor() const { return mTitleColor; }
    void setTitleColor(const graphics::Color& color);
    const graphics::Color& barColor() const { return mBarColor; }
    void setBarColor(const graphics::Color& color);
    // Distance of the side views from the bar's edges.
    static constexpr double kSideMargin = 5;
    // Length of an animated push or pop.
    static constexpr double kTransitionDuration = 0.3;

    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    struct Shown {
        std::shared_ptr<NavigationItem> item;
        std::shared_ptr<View> left;
        std::shared_ptr<View> title;
        std::shared_ptr<View> right;
    };
    // The views of an item as the bar shows them (a label for a title string).
    Shown viewsFor(const std::shared_ptr<NavigationItem>& item);
    // Where each of an item's views stands when it is on top.
    void placeViews(const Shown& shown);
    // Swaps the shown item for the top item; direction +1 for a push, -1 for a pop, 0 at once.
    void transition(int direction);

    std::vector<std::shared_ptr<NavigationItem>> mItems;
    Shown mShown;
    graphics::Color mTitleColor = graphics::Color::white();
    graphics::Color mBarColor = graphics::Color::rgb255(45, 45, 45);
};

} // namespace ui
