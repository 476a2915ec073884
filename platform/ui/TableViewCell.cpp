/*
 * Builds a table row from a content view that holds an optional image and one or two labels, whose
 * fonts and alignment depend on the cell style, with an accessory on the right and an optional
 * one-point separator along the bottom. Selection and highlight both lead to updateSelectionLook,
 * which switches the labels, image and accessory mark to their highlighted look and puts a
 * selected background between the background view and the content. An animated deselection fades
 * that background out, and a counter drops the fade's cleanup if the look changed meanwhile.
 * layoutSubviews places the accessory first, gives the content view the remaining width, then lays
 * out the image and labels by style, and the labels ask for that layout again when their text size
 * changes.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Color;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {
// Space between the cell's edges, its image, its labels and its accessory.
constexpr double kMargin = 10;
// The share of the width that the Value2 style gives its right-aligned title.
constexpr double kValue2TitleShare = 0.25;
// Duration passed to Animation::animate for the fade that takes the selected background away on an
// animated deselection.
constexpr double kDeselectDuration = 0.3;

// The small drawn marks of the accessory types: a chevron pointing right, or a tick.
class AccessoryMark : public View {
public:
    // Redraws because both the path and the stroke colour depend on the type.
    void setType(TableViewCellAccessoryType type) {
        mType = type;
        setNeedsDisplay();
    }
    // Skips the redraw when nothing changed, since every selection-look update calls this.
    void setHighlighted(bool highlighted) {
        if (mHighlighted == highlighted)
            return;
        mHighlighted = highlighted;
        setNeedsDisplay();
    }
    // Paths are inset from the bounds: a 10 by 14 chevron runs (2,2) to (7,7) to (2,12), and a 14
    // by 14 tick runs (2,7) to (5.6,12) to (12,2). Highlighted marks are stroked white whatever
    // their type.
    void drawRect(graphics::Context& context, const Rect&) override {
        const Rect& b = bounds();
        context.setStrokeColor(mHighlighted                                     ? Color::white()
                               : mType == TableViewCellAccessoryType::Checkmark ? Color::rgb255(50, 79, 133)
                                                                                : Color::gray(0.5));
        context.setLineWidth(mType == TableViewCellAccessoryType::Checkmark ? 2.5 : 3);
        context.setLineCap(graphics::LineCap::Square);
        context.setLineJoin(graphics::LineJoin::Miter);
        context.beginPath();
        if (mType == TableViewCellAccessoryType::Checkmark) {
            context.moveTo({b.minX() + 2, b.midY()});
            context.lineTo({b.minX() + b.width() * 0.4, b.maxY() - 2});
            context.lineTo({b.maxX() - 2, b.minY() + 2});
        } else {
            context.moveTo({b.minX() + 2, b.minY() + 2});
            context.lineTo({b.maxX() - 3, b.midY()});
            context.lineTo({b.minX() + 2, b.maxY() - 2});
        }
        context.strokePath();
    }

private:
    TableViewCellAccessoryType mType = TableViewCellAccessoryType::None;
    bool mHighlighted = false;
};

// The cell's own labels, which it sizes to their texts: a new text (a row handed out again with a
// longer value) lays the cell out again.
class CellLabel : public Label {
public:
    // Weak, because the cell already owns this label through its content view, so a strong pointer
    // back would make an ownership cycle.
    std::weak_ptr<View> cell;

protected:
    void textSizeChanged() override {
        if (auto c = cell.lock())
            c->setNeedsLayout();
    }
};

// Every type other than the checkmark gets the narrower chevron size.
Size markSize(TableViewCellAccessoryType type) {
    return type == TableViewCellAccessoryType::Checkmark ? Size{14, 14} : Size{10, 14};
}
} // namespace

TableViewCell::TableViewCell() = default;
TableViewCell::~TableViewCell() = default;

// Clears the background colour so the table or a background view shows through. The labels hold
// weak_from_this, which stays empty unless the cell is already owned by a shared_ptr, and then
// their text changes never lay the cell out again.
void TableViewCell::initWithStyle(TableViewCellStyle style, std::string reuseIdentifier) {
    View::initWithFrame({0, 0, 320, 44});
    mStyle = style;
    mReuseIdentifier = std::move(reuseIdentifier);
    setBackgroundColor(std::nullopt);

    mContentView = View::create(bounds());
    addSubview(mContentView);

    mImageView = View::create<ImageView>();
    mImageView->setContentMode(ContentMode::ScaleAspectFit);
    mImageView->setHidden(true);
    mContentView->addSubview(mImageView);

    auto makeLabel = [this] {
        auto label = View::create<CellLabel>();
        label->cell = weak_from_this();
        return label;
    };
    mTextLabel = makeLabel();
    mTextLabel->setFont(graphics::Font::boldSystemFont(17));
    mTextLabel->setHighlightedTextColor(Color::white());
    mContentView->addSubview(mTextLabel);

    // Default cells keep mDetailTextLabel null, which updateSelectionLook checks for.
    if (style == TableViewCellStyle::Default)
        return;
    mDetailTextLabel = makeLabel();
    mDetailTextLabel->setHighlightedTextColor(Color::white());
    // Value2 also restyles the title: small, bold and right-aligned.
    switch (style) {
    case TableViewCellStyle::Value1:
        mDetailTextLabel->setFont(graphics::Font::systemFont(17));
        mDetailTextLabel->setTextColor(Color::rgb255(56, 84, 135));
        mDetailTextLabel->setTextAlignment(graphics::TextAlignment::Right);
        break;
    case TableViewCellStyle::Value2:
        mTextLabel->setFont(graphics::Font::boldSystemFont(12));
        mTextLabel->setTextColor(Color::rgb255(82, 102, 145));
        mTextLabel->setTextAlignment(graphics::TextAlignment::Right);
        mDetailTextLabel->setFont(graphics::Font::boldSystemFont(15));
        break;
    case TableViewCellStyle::Subtitle:
        mDetailTextLabel->setFont(graphics::Font::systemFont(14));
        mDetailTextLabel->setTextColor(Color::gray(0.5));
        break;
    case TableViewCellStyle::Default:
        break;
    }
    mContentView->addSubview(mDetailTextLabel);
}

// Clears both states directly, without the early returns of the setters, and repaints without
// animation, so a reused cell carries no selection over from its previous row.
void TableViewCell::prepareForReuse() {
    ++mSelectionGeneration;
    mSelected = false;
    mHighlighted = false;
    updateSelectionLook(false);
}

// Removes the old view only while it is still this cell's subview. In layout a custom accessory
// view wins over the mark of the accessory type.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (mAccessoryView == view)
        return;
    if (mAccessoryView && mAccessoryView->superview().get() == this)
        mAccessoryView->removeFromSuperview();
    mAccessoryView = std::move(view);
    if (mAccessoryView)
        addSubview(mAccessoryView);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (mAccessoryType == type)
        return;
    mAccessoryType = type;
    if (type == TableViewCellAccessoryType::None) {
        if (mTypeAccessory)
            mTypeAccessory->removeFromSuperview();
        mTypeAccessory.reset();
    } else {
        // The mark is made once and kept while the type is not None. It takes no touches, so a tap
        // on it reaches the row.
        if (!mTypeAccessory) {
            mTypeAccessory = View::create<AccessoryMark>();
            mTypeAccessory->setUserInteractionEnabled(false);
            addSubview(mTypeAccessory);
        }
        static_cast<AccessoryMark&>(*mTypeAccessory).setType(type);
        // Only the size is set here, because checkmarks are wider than chevrons; layoutSubviews
        // positions it.
        mTypeAccessory->setFrame({{0, 0}, markSize(type)});
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (mBackgroundView == view)
        return;
    if (mBackgroundView && mBackgroundView->superview().get() == this)
        mBackgroundView->removeFromSuperview();
    mBackgroundView = std::move(view);
    if (mBackgroundView) {
        mBackgroundView->setFrame(bounds());
        // Index 0 keeps it below every other subview, the selected background included.
        insertSubviewAtIndex(mBackgroundView, 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (mSelectedBackgroundView == view)
        return;
    if (mSelectedBackgroundView && mSelectedBackgroundView->superview().get() == this)
        mSelectedBackgroundView->removeFromSuperview();
    mSelectedBackgroundView = std::move(view);
    // The new view is not added here: updateSelectionLook inserts it only while the cell shows
    // selection.
    setNeedsLayout();
    updateSelectionLook(false);
}

// The early return keeps repeated calls from restarting the look or a fade.
void TableViewCell::setSelected(bool selected, bool animated) {
    if (mSelected == selected)
        return;
    mSelected = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    updateSelectionLook(animated);
}

// A given view wins even when the selection style is None. The default fill is made once, and its
// colour is set again on each call so a changed selection style takes effect.
std::shared_ptr<View> TableViewCell::ensureSelectedBackground() {
    if (mSelectedBackgroundView)
        return mSelectedBackgroundView;
    if (mSelectionStyle == TableViewCellSelectionStyle::None)
        return nullptr;
    if (!mDefaultSelectedBackground)
        mDefaultSelectedBackground = View::create(bounds());
    mDefaultSelectedBackground->setBackgroundColor(mSelectionStyle == TableViewCellSelectionStyle::Blue
                                                       ? Color::rgb255(5, 140, 245)
                                                       : Color::gray(0.72));
    return mDefaultSelectedBackground;
}

void TableViewCell::updateSelectionLook(bool animated) {
    // Every call moves the counter on, so any fade still running finds a different value when it
    // ends and leaves the background alone.
    ++mSelectionGeneration;
    bool show = (mSelected || mHighlighted) && mSelectionStyle != TableViewCellSelectionStyle::None;
    mTextLabel->setHighlighted(show);
    if (mDetailTextLabel)
        mDetailTextLabel->setHighlighted(show);
    mImageView->setHighlighted(show);
    if (mTypeAccessory)
        static_cast<AccessoryMark&>(*mTypeAccessory).setHighlighted(show);

    // Only one selected background is ever in the cell: the given one, or else the plain fill.
    if (mDefaultSelectedBackground && mSelectedBackgroundView)
        mDefaultSelectedBackground->removeFromSuperview();
    // When hiding, whichever background exists is used; null means none was ever shown.
    auto selected = show ? ensureSelectedBackground()
                         : (mSelectedBackgroundView ? mSelectedBackgroundView : mDefaultSelectedBackground);
    if (!selected)
        return;
    // Stops a fade in progress so that the alpha set below sticks.
    selected->removeAllAnimations();
    if (show) {
        selected->setFrame(bounds());
        selected->setAlpha(1);
        selected->setHidden(false);
        if (selected->superview().get() != this) {
            // Over the background, under the content.
            if (mBackgroundView && mBackgroundView->superview().get() == this)
                insertSubviewAboveSubview(selected, mBackgroundView.get());
            else
                insertSubviewAtIndex(selected, 0);
        }
        return;
    }
    // Nothing to hide when the background is not in the cell.
    if (selected->superview().get() != this || selected->isHidden())
        return;
    if (!animated) {
        selected->removeFromSuperview();
        return;
    }
    // The fade runs on the animation clock; a new selection during it keeps the background.
    unsigned generation = mSelectionGeneration;
    // Weak pointers so the pending completion keeps neither the cell nor the background alive.
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
    std::weak_ptr<View> weakSelected = selected;
    Animation::animate(
        kDeselectDuration, [&] { selected->setAlpha(0); },
        [weak, weakSelected, generation](bool) {
            auto self = weak.lock();
            auto view = weakSelected.lock();
            // A changed counter means the cell was selected, highlighted or reused after the fade
            // began; removing the view then would wipe out the newer look.
            if (!self || !view || self->mSelectionGeneration != generation)
                return;
            view->removeFromSuperview();
            // Restores full alpha so the view is opaque the next time it is shown.
            view->setAlpha(1);
        },
        AnimationCurve::EaseInOut, true);
}

// A null colour removes the separator. The first colour creates it, without touch handling, and
// asks for a layout to place it.
void TableViewCell::setSeparatorColor(std::optional<graphics::Color> color) {
    if (!color) {
        if (mSeparator)
            mSeparator->removeFromSuperview();
        mSeparator.reset();
        return;
    }
    if (!mSeparator) {
        mSeparator = View::create();
        mSeparator->setUserInteractionEnabled(false);
        addSubview(mSeparator);
        setNeedsLayout();
    }
    mSeparator->setBackgroundColor(color);
}

// Example: a 320 by 44 cell with a 10 by 14 chevron puts the chevron at x 320−10−10 = 300, y
// round(15) = 15, and the content view gets width 300.
void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    if (mBackgroundView)
        mBackgroundView->setFrame(b);
    for (auto* selected : {mSelectedBackgroundView.get(), mDefaultSelectedBackground.get()})
        if (selected && selected->superview().get() == this)
            selected->setFrame(b);

    // The accessory sits at the right edge, centred vertically on whole points; the content view
    // takes the rest.
    View* accessory = mAccessoryView ? mAccessoryView.get() : mTypeAccessory.get();
    // A custom accessory hides the type mark without removing it, so the mark comes back when the
    // custom view is cleared.
    if (mTypeAccessory)
        mTypeAccessory->setHidden(mAccessoryView != nullptr);
    double contentRight = b.width();
    if (accessory) {
        Size s = accessory->frame().size;
        double x = b.width() - kMargin - s.width;
        accessory->setFrame({x, std::round((b.height() - s.height) / 2), s.width, s.height});
        contentRight = x;
    }
    mContentView->setFrame({0, 0, std::max(0.0, contentRight), b.height()});
    // The accessory and then the separator are raised over the content and the backgrounds, which
    // leaves the separator on top.
    if (accessory)
        bringSubviewToFront(accessory);
    if (mSeparator) {
        // One point high along the bottom edge, spanning the full width, accessory included.
        mSeparator->setFrame({0, b.height() - 1, b.width(), 1});
        bringSubviewToFront(mSeparator.get());
    }

    const double w = mContentView->bounds().width(), h = b.height();
    double x = kMargin;
    bool hasImage = static_cast<bool>(mImageView->image());
    mImageView->setHidden(!hasImage);
    if (hasImage) {
        Size s = mImageView->image().size();
        // Images taller than the cell shrink with their ratio kept: 60 by 88 in a 44-point cell
        // becomes 30 by 44.
        if (s.height > h) {
            s.width = s.height > 0 ? s.width * h / s.height : 0;
            s.height = h;
        }
        mImageView->setFrame({x, std::round((h - s.height) / 2), s.width, s.height});
        x += s.width + kMargin;
    }
    // Example: content width 300 and no image give x 10, right 290 and avail 280.
    const double right = w - kMargin;
    const double avail = std::max(0.0, right - x);

    switch (mStyle) {
    case TableViewCellStyle::Default:
        mTextLabel->setFrame({x, 0, avail, h});
        break;
    case TableViewCellStyle::Value1: {
        // The detail gets its fitted width first and the title whatever remains after a margin.
        // With avail 280, a detail fitting 60 and a title fitting 250, the title gets min(250,
        // 280−60−10) = 210 and the detail starts at 290−60 = 230.
        double detailWidth = std::min(avail, std::ceil(mDetailTextLabel->sizeThatFits({avail, h}).width));
        double titleWidth = std::min(std::ceil(mTextLabel->sizeThatFits({avail, h}).width),
                                     std::max(0.0, avail - detailWidth - (detailWidth > 0 ? kMargin : 0)));
        mTextLabel->setFrame({x, 0, titleWidth, h});
        mDetailTextLabel->setFrame({right - detailWidth, 0, detailWidth, h});
        break;
    }
    case TableViewCellStyle::Value2: {
        // The title takes a fixed quarter of the content width whatever its text. With width 300
        // that is 75 at x 10, and the detail runs from 90 with width 200.
        double titleWidth = std::round(w * kValue2TitleShare);
        mTextLabel->setFrame({x, 0, titleWidth, h});
        double dx = x + titleWidth + kMargin / 2;
        mDetailTextLabel->setFrame({dx, 0, std::max(0.0, right - dx), h});
        break;
    }
    case TableViewCellStyle::Subtitle: {
        // Title and detail are stacked and centred together, and an empty detail takes no height.
        // With h 44, a 21-point title and a 17-point detail, top is round(3) = 3.
        double th = mTextLabel->sizeThatFits({avail, h}).height;
        double dh = mDetailTextLabel->text().empty() ? 0 : mDetailTextLabel->sizeThatFits({avail, h}).height;
        double top = std::round((h - th - dh) / 2);
        mTextLabel->setFrame({x, top, avail, th});
        mDetailTextLabel->setFrame({x, top + th, avail, dh});
        break;
    }
    }
}

} // namespace ui
