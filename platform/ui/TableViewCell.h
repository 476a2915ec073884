#pragma once
// One row of a table. A cell shows a title (and, in the styles that have one, a detail text) and an
// optional image in its content view, an accessory at its right edge, and a background that changes
// while the row is highlighted (finger down) or selected. Tables reuse cells that scroll away: a
// cell's reuse identifier names the kind of row it can show again, and prepareForReuse puts it back
// in shape before it does.
//
// Cells are made in two phases: TableViewCell::create<T>(style, reuseIdentifier) builds the object
// and then calls the virtual initWithStyle, which subclasses override (calling the base first).

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class TableViewCellStyle {
    Default,  // a title on the left, no detail
    Value1,   // title on the left, detail right-aligned on the right
    Value2,   // a short right-aligned detail-coloured title, then the detail
    Subtitle, // title with the detail under it
};

enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

enum class TableViewCellSelectionStyle { None, Blue, Gray };

class TableViewCell : public View {
public:
    TableViewCell();
    ~TableViewCell() override;

    template <class T = TableViewCell>
    static std::shared_ptr<T> create(TableViewCellStyle style, std::string reuseIdentifier) {
        auto cell = std::make_shared<T>();
        cell->initWithStyle(style, std::move(reuseIdentifier));
        return cell;
    }
    // Builds the content view and labels; the frame starts as 320 x 44 until the table sizes it.
    virtual void initWithStyle(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return mStyle; }
    const std::string& reuseIdentifier() const { return mReuseIdentifier; }
    // Called by the table before it hands the cell out again: not highlighted, not selected.
    virtual void prepareForReuse();

    // Where the labels and the image live; custom content goes here too. It spans the cell except
    // the accessory.
    const std::shared_ptr<View>& contentView() const { return mContentView; }
    const std::shared_ptr<Label>& textLabel() const { return mTextLabel; }
    // Null in the Default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return mDetailTextLabel; }
    // Shown on the left only while it has an image; the labels move right of it.
    const std::shared_ptr<ImageView>& imageView() const { return mImageView; }

    // Any view, placed at the right edge and centred vertically; it replaces the accessory type.
    const std::shared_ptr<View>& accessoryView() const { return mAccessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellAccessoryType accessoryType() const { return mAccessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);

    // Behind the content; none by default.
    const std::shared_ptr<View>& backgroundView() const { return mBackgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown over the background while the row is selected or highlighted. With none, the selection
    // style's colour fills the cell instead (nothing for style None).
    const std::shared_ptr<View>& selectedBackgroundView() const { return mSelectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return mSelectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { mSelectionStyle = style; }

    bool isSelected() const { return mSelected; }
    bool isHighlighted() const { return mHighlighted; }
    // Animated deselection fades the selected background out over 0.3 s.
    virtual void setSelected(bool selected, bool animated);
    virtual void setHighlighted(bool highlighted, bool animated);

    void layoutSubviews() override;

private:
    friend class TableView;
    // The line the table draws under the row (none when it has no separators).
    void setSeparatorColor(std::optional<graphics::Color> color);

    // Shows or hides the selected background and switches the labels' colours.
    void updateSelectionLook(bool animated);
    std::shared_ptr<View> ensureSelectedBackground();

    TableViewCellStyle mStyle = TableViewCellStyle::Default;
    std::string mReuseIdentifier;
    std::shared_ptr<View> mContentView;
    std::shared_ptr<Label> mTextLabel;
    std::shared_ptr<Label> mDetailTextLabel;
    std::shared_ptr<ImageView> mImageView;
    std::shared_ptr<View> mAccessoryView;
    // The drawn accessory of the accessory type, when no accessory view is set.
    std::shared_ptr<View> mTypeAccessory;
    TableViewCellAccessoryType mAccessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> mBackgroundView;
    std::shared_ptr<View> mSelectedBackgroundView;
    // The plain fill used when no selected background view was given.
    std::shared_ptr<View> mDefaultSelectedBackground;
    TableViewCellSelectionStyle mSelectionStyle = TableViewCellSelectionStyle::Blue;
    std::shared_ptr<View> mSeparator;
    bool mSelected = false;
    bool mHighlighted = false;
    // Bumped on every change, so that a fade that finishes after a new selection leaves it alone.
    unsigned mSelectionGeneration = 0;
};

} // namespace ui
