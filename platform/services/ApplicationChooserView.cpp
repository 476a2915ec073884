/*
 * Builds the "open in" menu once, from create, and reports a choice through choose. build scales
 * every row to the screen width and keeps only the names that fit. It tags each row so rowFrame
 * can find it again. The row buttons and a tap on the dimmed part all go to choose, which lets the
 * handler hear only one answer.
 */
#include "platform/services/ApplicationChooserView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace services {

namespace {

constexpr int kRowTagBase = 100;
constexpr int kCancelTag = 99;
// A phone's row is 44 points; wider screens grow the rows with them, up to twice that.
double unitFor(double width) { return std::clamp(width / 320, 1.0, 2.0); }

} // namespace

std::shared_ptr<ApplicationChooserView> ApplicationChooserView::create(const graphics::Rect& frame,
                                                                       std::vector<std::string> names,
                                                                       ChoiceHandler handler) {
    // build runs here and not in the constructor because it calls shared_from_this, which needs
    // the menu to be held by a shared pointer already.
    auto menu = ui::View::create<ApplicationChooserView>(frame);
    menu->mNames = std::move(names);
    menu->mHandler = std::move(handler);
    menu->build();
    return menu;
}

void ApplicationChooserView::build() {
    setBackgroundColor(graphics::Color::black(0.4));
    const double w = bounds().width();
    // A 320-point-wide screen gives a unit of 1, 480 gives 1.5, and 800 is held to 2; the row
    // height, the gap and the font all scale by it.
    const double unit = unitFor(w);
    const double rowHeight = 44 * unit;
    const double gap = 8 * unit;
    const int rows = int(mNames.size()) + 1;
    // Rows that do not fit under the top quarter of the screen are left out rather than drawn off it.
    const int fitting = std::max(1, int((bounds().height() * 0.75 - gap) / rowHeight) - 1);
    // On a 320 by 568 screen, (426 - 8) / 44 = 9.5, which truncates to 9; one row is left for
    // Cancel, so at most 8 names are shown, and a list of three shows all three.
    const int shown = std::min(rows - 1, fitting);
    // With three names on that screen the sheet is 4 × 44 + 8 = 184 points tall and starts at 568
    // - 184 = 384.
    const double sheetHeight = (shown + 1) * rowHeight + gap;
    mSheet = ui::View::create({0, bounds().height() - sheetHeight, w, sheetHeight});
    mSheet->setBackgroundColor(graphics::Color::white());
    addSubview(mSheet);

    // The buttons and the recogniser live inside the menu's own views, so they hold it weakly; a
    // strong pointer would keep the menu alive from inside itself.
    std::weak_ptr<ApplicationChooserView> weakSelf = std::static_pointer_cast<ApplicationChooserView>(shared_from_this());
    auto addRow = [&](int index, const std::string& title, double y, const graphics::Color& colour) {
        auto row = ui::View::create<ui::Button>({0, y, w, rowHeight});
        // rowFrame looks rows up again by these tags.
        row->setTag(index < 0 ? kCancelTag : kRowTagBase + index);
        row->setTitle(title);
        row->setTitleColor(colour);
        row->titleLabel()->setFont(graphics::Font::systemFont(17 * unit));
        row->addTarget(ui::ControlEventTouchUpInside, [weakSelf, index](ui::Control&) {
            if (auto self = weakSelf.lock())
                self->choose(index);
        });
        mSheet->addSubview(row);
        // Only name rows get a one-point rule along their bottom edge; Cancel has none.
        if (index >= 0) {
            auto rule = ui::View::create({0, y + rowHeight - 1, w, 1});
            rule->setBackgroundColor(graphics::Color::gray(0.85));
            mSheet->addSubview(rule);
        }
    };
    for (int i = 0; i < shown; ++i)
        addRow(i, mNames[i], i * rowHeight, graphics::Color::fromHex("2a6fd6"));
    // A grey band sets Cancel apart from the applications.
    auto band = ui::View::create({0, shown * rowHeight, w, gap});
    band->setBackgroundColor(graphics::Color::gray(0.9));
    mSheet->addSubview(band);
    addRow(-1, foundation::localizedString("Cancel"), shown * rowHeight + gap, graphics::Color::gray(0.45));

    auto tap = ui::TapGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        auto self = weakSelf.lock();
        // Only a finished tap whose point lies outside the sheet counts as Cancel; taps on the
        // sheet are left to the rows.
        if (self && recognizer.state() == ui::GestureState::Ended &&
            !self->mSheet->frame().contains(recognizer.locationInView(self.get())))
            self->choose(-1);
    });
    // The rows take their own taps; the recogniser only watches for taps on the dimmed part.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);
}

graphics::Rect ApplicationChooserView::sheetFrame() const {
    return mSheet->frame();
}

graphics::Rect ApplicationChooserView::rowFrame(int index) const {
    // Names beyond the ones shown have no row, so they give an empty rectangle.
    auto row = mSheet->viewWithTag(index < 0 ? kCancelTag : kRowTagBase + index);
    if (!row)
        return {};
    // Row frames are in the sheet's coordinates; adding the sheet's origin moves them into the
    // menu's.
    return row->frame().offsetBy(mSheet->frame().origin.x, mSheet->frame().origin.y);
}

void ApplicationChooserView::choose(int index) {
    // After the first choice, later taps and calls stop here, so the handler runs at most once.
    if (mChosen)
        return;
    mChosen = true;
    setUserInteractionEnabled(false);
    if (mHandler)
        mHandler(index < int(mNames.size()) ? index : -1);
}

} // namespace services
