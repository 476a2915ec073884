/*
 * Builds and fills the camera mode's three read-out pages. build makes a square paging window
 * under a page control and lays out each page once; showLevels and showTime then refill the labels
 * and move those whose width changed. Page 0 shows the current level with average, peak and
 * maximum rows, a rule, place-and-time and date. Page 1 shows the same level and texts
 * right-aligned. Page 2 shows the level with the place alone. swipeBegan and swipeFast turn one
 * swipe into at most one page step.
 */
#include "tools/decibel/camera/CameraReadoutPages.h"

#include "common/Dimens.h"
#include "common/UICustomPageControl.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tools/decibel/camera/CameraReadouts.h"

using graphics::Color;
using graphics::Font;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// This count sets the window's content width, the page control's pages and every per-page loop.
constexpr int kPages = 3;

// Gives a white label on a clear background, already sized to its first text.
std::shared_ptr<ui::Label> makeLabel(const Font& font, const std::string& text) {
    auto label = ui::View::create<ui::Label>();
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setBackgroundColor(std::nullopt);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// The origin stays where it was, so a label aligned to a right edge must be placed again after
// this.
void fit(ui::Label& label, const std::string& text) {
    label.setText(text);
    label.sizeToFit();
}

void placeOrigin(ui::View& view, double x, double y) {
    const Rect f = view.frame();
    view.setFrame(Rect(x, y, f.width(), f.height()));
}

// The text's baseline in its superview: the label's bottom plus its font's (negative) descender.
double baseline(const ui::Label& label) {
    return label.frame().maxY() + label.font().descender();
}

double margin() {
    return dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
}

} // namespace

// Must run before the other methods; until then the labels are empty and the fill methods and text
// getters return early or give empty results.
void CameraReadoutPages::build(ui::View& screen, double top) {
    const double W = screen.bounds().width();
    mWidth = W;

    // The square window: pages change only through the swipes.
    mWindow = ui::View::create<ui::ScrollView>(Rect(0, top, W, W));
    mWindow->setBackgroundColor(std::nullopt);
    mWindow->setPagingEnabled(true);
    mWindow->setScrollEnabled(false);
    // Three window widths side by side, each page a W by W square.
    mWindow->setContentSize(Size{kPages * W, W});
    screen.addSubview(mWindow);

    // The page control, its bottom on the window's top edge.
    mPageControl = ui::View::create<UICustomPageControl>();
    mPageControl->setBackgroundColor(std::nullopt);
    mPageControl->setNumberOfPages(kPages);
    mPageControl->setCurrentPage(0);
    mPageControl->setDefersCurrentPageDisplay(false);
    mPageControl->sizeToFit();
    {
        const Rect f = mPageControl->frame();
        // Centred across the screen, with its bottom at top.
        placeOrigin(*mPageControl, (W - f.width()) / 2, top - f.height());
    }
    screen.addSubview(mPageControl);

    buildPages();
}

void CameraReadoutPages::buildPages() {
    const double W = mWidth;
    const double M = margin();
    const Font bigFont("OstrichSans-Bold", dimensFloat("SONOSHOT_INFO_BIG_VALUE_FONT_SIZE"));
    const Font unitFont("OstrichSans-Medium", dimensFloat("SONOSHOT_INFO_UNIT_FONT_SIZE"));
    const Font rowFont("OstrichSans-Medium", dimensFloat("SONOSHOT_INFO_SMALL_VALUE_FONT_SIZE"));
    const Font timeFont("iCielSimplifica", dimensFloat("SONOSHOT_INFO_TIME_FONT_SIZE"));
    const Font dateFont("iCielSimplifica", dimensFloat("SONOSHOT_INFO_DATE_FONT_SIZE"));

    for (int i = 0; i < kPages; ++i) {
        // Each panel starts at x = i*W with no height; its height is set once its labels are
        // placed.
        auto panel = ui::View::create(Rect(i * W, 0, W, 0));
        panel->setBackgroundColor(Color::black(0.2));
        mWindow->addSubview(panel);
        mInfoView[i] = panel;
        mBigValueLabel[i] = makeLabel(bigFont, "0");
        mUnitLabel[i] = makeLabel(unitFont, "dB");
        mTimeLabel[i] = makeLabel(timeFont, "");
        panel->addSubview(mBigValueLabel[i]);
        panel->addSubview(mUnitLabel[i]);
        panel->addSubview(mTimeLabel[i]);
        // Page 2 has no date label; its time label carries the place name instead.
        if (i < 2) {
            mDateLabel[i] = makeLabel(dateFont, "");
            panel->addSubview(mDateLabel[i]);
        }
        if (i == 1)
            for (auto* label :
                 {mBigValueLabel[i].get(), mUnitLabel[i].get(), mTimeLabel[i].get(), mDateLabel[i].get()})
                label->setTextAlignment(graphics::TextAlignment::Right);
    }
    const char* rows[] = {"AVG: 0", "PEAK: 0", "MAX: 0"};
    for (int j = 0; j < 3; ++j) {
        mValueLabels[j] = makeLabel(rowFont, rows[j]);
        mInfoView[0]->addSubview(mValueLabels[j]);
    }
    // The time and date labels need a text to have a height: measure them with a sample.
    for (int i = 0; i < kPages; ++i) {
        fit(*mTimeLabel[i], "8");
        if (mDateLabel[i])
            fit(*mDateLabel[i], "8");
    }

    // Page 0, the detailed style.
    auto& big0 = *mBigValueLabel[0];
    auto& unit0 = *mUnitLabel[0];
    placeOrigin(big0, M, M);
    placeOrigin(unit0, big0.frame().maxX(), big0.frame().y());
    // The rule lies one margin below the big number's baseline.
    const double lineY = M + baseline(big0);
    auto line = ui::View::create(Rect(M, lineY, W - 2 * M, 1));
    line->setBackgroundColor(Color::white());
    mInfoView[0]->addSubview(line);
    const double h = mValueLabels[0]->frame().height(), d = rowFont.descender();
    // Spreads the three rows evenly between the top margin and a margin above the rule. With M 10,
    // lineY 100, row height 20 and descender -4, the gap is (100 - 20 - 48) / 2 = 16. The rows
    // then sit at y 10, 42 and 74, and the last baseline falls at 90.
    mRowGap = (lineY - 2 * M - 3 * (h + d)) / 2;
    const double I = mRowGap;
    for (int j = 0; j < 3; ++j)
        placeOrigin(*mValueLabels[j], M + unit0.frame().maxX(), M + j * (I + h + d));
    // The time sits one gap below the rule, and the date one gap below the time's baseline.
    placeOrigin(*mTimeLabel[0], M, line->frame().maxY() + I);
    placeOrigin(*mDateLabel[0], M,
           line->frame().maxY() + I + I + mTimeLabel[0]->frame().height() + timeFont.descender());
    // The panel ends one gap below the date's baseline, so the black backing covers every label.
    mInfoView[0]->setFrame(Rect(0, 0, W, I + baseline(*mDateLabel[0])));

    // Page 1, right-aligned; the number follows the unit on every update.
    auto& big1 = *mBigValueLabel[1];
    auto& unit1 = *mUnitLabel[1];
    // The unit keeps the right margin. The number starts at x 0 and moves to the unit's left edge
    // in showLevels.
    placeOrigin(unit1, W - unit1.frame().width() - M, M);
    placeOrigin(big1, 0, M);
    placePageOneTimeLabels();
    mInfoView[1]->setFrame(Rect(W, 0, W, I + baseline(*mDateLabel[1])));

    // Page 2, compact.
    auto& big2 = *mBigValueLabel[2];
    placeOrigin(big2, M, M);
    placeOrigin(*mUnitLabel[2], big2.frame().maxX(), big2.frame().y());
    placePageTwoPlaceLabel();
    mInfoView[2]->setFrame(Rect(2 * W, 0, W, I + baseline(big2)));
}

void CameraReadoutPages::placePageOneTimeLabels() {
    const double W = mWidth;
    const double M = margin();
    const double I = mRowGap;
    auto& time = *mTimeLabel[1];
    auto& date = *mDateLabel[1];
    // The time sits one gap below the number's baseline and the date one gap below the time's
    // baseline, both against the right margin. Called again after each text change, because fit
    // keeps the left edge.
    const double timeY = I + baseline(*mBigValueLabel[1]);
    placeOrigin(time, W - time.frame().width() - M, timeY);
    placeOrigin(date, W - date.frame().width() - M, timeY + I + time.frame().height() + time.font().descender());
}

void CameraReadoutPages::placePageTwoPlaceLabel() {
    const double W = mWidth;
    const double M = margin();
    auto& place = *mTimeLabel[2];
    const Rect f = place.frame();
    // The place label's baseline is set to match the big number's. Its y is that baseline minus
    // the label's height plus its negative descender.
    placeOrigin(place, W - f.width() - M, baseline(*mBigValueLabel[2]) - (f.height() + place.font().descender()));
}

void CameraReadoutPages::showLevels(const CameraReadouts& values) {
    // There is nothing to fill before build.
    if (!mBigValueLabel[0])
        return;
    // The screen shows the integers that a photo taken now is stamped with.
    fit(*mValueLabels[0], values.averageText());
    fit(*mValueLabels[1], values.peakText());
    fit(*mValueLabels[2], values.maxText());
    const std::string number = values.currentText();
    // Every page gets the same number. On pages 0 and 2 the unit follows the number; on page 1 the
    // number moves so its right edge meets the unit.
    for (int i = 0; i < kPages; ++i) {
        auto& big = *mBigValueLabel[i];
        auto& unit = *mUnitLabel[i];
        fit(big, number);
        if (i == 1)
            placeOrigin(big, unit.frame().x() - big.frame().width(), big.frame().y());
        else
            placeOrigin(unit, big.frame().maxX(), big.frame().y());
    }
    const double M = margin();
    // The rows start after a reserved width, so they move only when the number goes between two
    // and three characters. Numbers of one or two characters reserve the width of "88", so "7" and
    // "42" give the same place, while "100" reserves "888".
    const double w = graphics::measureText(number.size() < 3 ? "88" : "888", mBigValueLabel[0]->font()).width;
    for (int j = 0; j < 3; ++j)
        placeOrigin(*mValueLabels[j], 2 * M + w + mUnitLabel[0]->frame().width(), mValueLabels[j]->frame().y());
}

void CameraReadoutPages::showTime(const std::optional<std::string>& place, double wallTime) {
    if (!mTimeLabel[0])
        return;
    const std::string time = foundation::DateFormatter(CameraReadouts::kShortTimePattern).format(wallTime);
    const std::string date = foundation::DateFormatter(CameraReadouts::kFullDatePattern).format(wallTime);
    // Pages 0 and 1 show the place joined with the time; page 2 shows only the place, or nothing
    // without one.
    const std::string placeAndTime = CameraReadouts::placeAndTime(place, time);
    fit(*mTimeLabel[0], placeAndTime);
    fit(*mTimeLabel[1], placeAndTime);
    fit(*mTimeLabel[2], place.value_or(""));
    placePageTwoPlaceLabel();
    fit(*mDateLabel[0], date);
    fit(*mDateLabel[1], date);
    placePageOneTimeLabels();
}

void CameraReadoutPages::swipeBegan(bool held) {
    // A held swipe counts as handled, so no fast swipe during it changes page.
    mSwipeHandled = held;
}

void CameraReadoutPages::swipeFast(int toward) {
    if (mSwipeHandled || toward == 0 || !mPageControl)
        return;
    // Set even when the last page stops the step, so one swipe gives at most one attempt until the
    // next swipeBegan.
    mSwipeHandled = true;
    const int page = mPageControl->currentPage();
    // Nothing follows the last page; before the first, the page control keeps the first.
    if (toward > 0 && page + 1 == mPageControl->numberOfPages())
        return;
    mPageControl->setCurrentPage(page + toward);
    // The window goes to the page the control settled on, not to page + toward.
    goToPage(mPageControl->currentPage());
}

void CameraReadoutPages::goToPage(int page) {
    // Scrolls with animation to the page's offset. This is the only way the window changes page,
    // since user scrolling is off.
    mWindow->setContentOffset(Point{mWindow->bounds().width() * page, 0}, true);
}

void CameraReadoutPages::setHidden(bool hidden) {
    mWindow->setHidden(hidden);
    mPageControl->setHidden(hidden);
}

std::string CameraReadoutPages::timeText() const {
    // Empty before build, as are the date and place texts below.
    return mTimeLabel[0] ? mTimeLabel[0]->text() : std::string();
}

std::string CameraReadoutPages::dateText() const {
    return mDateLabel[0] ? mDateLabel[0]->text() : std::string();
}

std::optional<std::string> CameraReadoutPages::placeText() const {
    if (!mTimeLabel[2])
        return std::nullopt;
    return mTimeLabel[2]->text();
}

int CameraReadoutPages::currentPage() const {
    // Page 0 before build.
    return mPageControl ? mPageControl->currentPage() : 0;
}
