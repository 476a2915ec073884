/*
 * Builds a sheet over the host: a bar holding the title and a Cancel button, then a scroll view of
 * square thumbnails of readable album pictures, at most 90, or a message when none can be read.
 * Thumbnails are decoded at reduced size and placed by layoutSubviews from the current width.
 * mPaths and mThumbnails stay parallel, and each button holds a weak pointer and its index into
 * them. A tap reads the full picture again and calls finish, which calls the handler at most once
 * and removes the sheet.
 */
#include "platform/media/PhotoPickerView.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace media {

namespace {
constexpr double kBarHeight = 44;
constexpr double kGap = 2;
constexpr int kColumns = 3;
// Pictures larger than this are not offered: reading them would stall the sheet.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// At three to a row, 90 pictures make 30 rows.
constexpr std::size_t kMaxPictures = 90;

// A square thumbnail of the picture's middle, at the screen's scale.
graphics::Image squareThumbnail(const graphics::Image& photo, double side, double scale) {
    // Aspect fill with a centred crop. For a 400x300 photo and a side of 100, fill is max(0.25,
    // 0.333), so the photo is drawn 133x100 at x = -16.7, cutting both sides equally.
    auto context = graphics::Context::bitmap({side, side}, scale);
    graphics::Size size = photo.size();
    double fill = std::max(side / size.width, side / size.height);
    graphics::Size drawn{size.width * fill, size.height * fill};
    context.drawImage(photo, {(side - drawn.width) / 2, (side - drawn.height) / 2, drawn.width, drawn.height});
    return context.makeImage();
}

// The picture of an album file; limits make a large one smaller as it is read (a thumbnail needs
// only its own pixels).
graphics::Image readPicture(const std::string& path, const graphics::DecodeLimits& limits = {}) {
    // A file over 64 MiB or one that cannot be read gives an empty image, which callers skip or
    // pass on.
    auto bytes = foundation::readFile(path, kMaxFileBytes);
    return bytes ? graphics::Image::decode(*bytes, limits) : graphics::Image();
}
} // namespace

std::shared_ptr<PhotoPickerView> PhotoPickerView::create(const graphics::Rect& frame,
                                                         const std::vector<std::string>& paths,
                                                         const Texts& texts, Handler handler) {
    auto view = ui::View::create<PhotoPickerView>(frame);
    view->mHandler = std::move(handler);
    view->setBackgroundColor(graphics::Color::gray(0.12));
    // Targets capture this weak pointer, so the sheet's own buttons do not keep it alive.
    std::weak_ptr<PhotoPickerView> weak = view;

    view->mBar = ui::View::create({0, 0, frame.width(), kBarHeight});
    view->mBar->setBackgroundColor(graphics::Color::gray(0.2));
    view->addSubview(view->mBar);
    auto title = ui::View::create<ui::Label>({0, 0, frame.width(), kBarHeight});
    title->setText(texts.title);
    title->setTextColor(graphics::Color::white());
    title->setFont(graphics::Font::boldSystemFont(17));
    title->setTextAlignment(graphics::TextAlignment::Center);
    view->mTitle = title;
    view->mBar->addSubview(title);
    // Sits at the left, over the title label that spans the whole bar.
    view->mCancelButton = ui::View::create<ui::Button>({0, 0, 90, kBarHeight});
    view->mCancelButton->setTitle(texts.cancel);
    view->mCancelButton->setTitleColor(graphics::Color::white());
    view->mCancelButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->cancel();
    });
    view->mBar->addSubview(view->mCancelButton);

    view->mScroll = ui::View::create<ui::ScrollView>({0, kBarHeight, frame.width(), frame.height() - kBarHeight});
    view->addSubview(view->mScroll);
    // For example, a width of 320 gives (320 - 8) / 3 = 104.
    const double side = (frame.width() - kGap * (kColumns + 1)) / kColumns;
    const double scale = ui::Screen::main().scale();
    for (const auto& path : paths) {
        // Counts the pictures shown, not the paths tried, so unreadable files do not use up the
        // 90.
        if (view->mPaths.size() >= kMaxPictures)
            break;
        // For example, 104 points at scale 2 gives a decode limit of 208 pixels.
        const int pixels = int(std::ceil(side * scale));
        auto photo = readPicture(path, {pixels, pixels});
        if (!photo)
            continue;
        auto button = ui::View::create<ui::Button>({0, 0, side, side});
        button->setBackgroundImage(ui::ResizableImage(squareThumbnail(photo, side, scale)));
        // Taken before push_back, so it is this button's position in both mPaths and mThumbnails.
        std::size_t index = view->mPaths.size();
        button->addTarget(ui::ControlEventTouchUpInside, [weak, index](ui::Control&) {
            if (auto self = weak.lock())
                self->pick(index);
        });
        view->mScroll->addSubview(button);
        view->mThumbnails.push_back(button);
        view->mPaths.push_back(path);
    }
    if (view->mPaths.empty()) {
        auto empty = ui::View::create<ui::Label>({0, kBarHeight, frame.width(), frame.height() - kBarHeight});
        empty->setText(texts.empty);
        empty->setTextColor(graphics::Color::gray(0.7));
        empty->setTextAlignment(graphics::TextAlignment::Center);
        view->mEmptyLabel = empty;
        view->addSubview(empty);
    }
    // Buttons were created at the origin; layoutSubviews gives them their places.
    view->setNeedsLayout();
    return view;
}

void PhotoPickerView::layoutSubviews() {
    const double w = bounds().width();
    const double side = (w - kGap * (kColumns + 1)) / kColumns;
    for (std::size_t i = 0; i < mThumbnails.size(); ++i) {
        // With a side of 104, i = 4 is column 1, row 1, so x = y = 2 + 106 = 108.
        double x = kGap + double(i % kColumns) * (side + kGap);
        double y = kGap + double(i / kColumns) * (side + kGap);
        mThumbnails[i]->setFrame({x, y, side, side});
    }
    // Rounded up, so 7 thumbnails make 3 rows and a content height of 2 + 3 * 106 = 320.
    std::size_t rows = (mThumbnails.size() + kColumns - 1) / kColumns;
    mScroll->setContentSize({w, kGap + double(rows) * (side + kGap)});
}

// An index out of range is ignored. If the full read fails, the handler gets an empty image, as on
// cancel.
void PhotoPickerView::pick(std::size_t index) {
    if (index >= mPaths.size())
        return;
    // Read again in full: the sheet keeps only thumbnails.
    finish(readPicture(mPaths[index]));
}

void PhotoPickerView::cancel() { finish({}); }

void PhotoPickerView::finish(const graphics::Image& photo) {
    // Cleared first, so a later tap or cancel finds no handler and the handler runs at most once.
    auto handler = std::exchange(mHandler, nullptr);
    // The superview may hold the last strong reference; this one keeps the view alive through its
    // removal and the handler call.
    auto keep = shared_from_this();
    removeFromSuperview();
    // Called after removal, so the sheet is already gone when the handler runs.
    if (handler)
        handler(photo);
}

} // namespace media
