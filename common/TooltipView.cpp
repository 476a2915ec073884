#include "common/TooltipView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "common/Dimens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

std::shared_ptr<TooltipView> TooltipView::create(const std::string& message, int anchorType, float anchorPos,
                                                 graphics::Point position) {
    auto view = std::make_shared<TooltipView>();
    view->initWithMessage(message, anchorType, anchorPos, position);
    return view;
}

void TooltipView::initWithMessage(const std::string& message, int anchorType, float anchorPos,
                                  graphics::Point position) {
    UIBorderView::initWithFrame({}, anchorType, anchorPos);
    setUserInteractionEnabled(false);
    mMessageLabel = ui::View::create<ui::Label>();
    mMessageLabel->setBackgroundColor(graphics::Color::clear());
    mMessageLabel->setFont(graphics::Font("EurostileLT", dimensInt("TOOLTIP_MESSAGE_FONT_SIZE")));
    mMessageLabel->setTextColor(graphics::Color::white());
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setLineBreakMode(graphics::LineBreakMode::WordWrap);
    mMessageLabel->setTextAlignment(graphics::TextAlignment::Left);
    mMessageLabel->setText(message);
    addSubview(mMessageLabel);
    // No width limit: lines break only where the message has line breaks, until an area asks for less.
    sizeToMessage(0);
    setKeepsInsideSuperview(true);
    setAnchorPosition(position);
}

void TooltipView::sizeToMessage(double maxWidth) {
    const double inset = getContentCapSize();
    // A width of 0 asks for no limit, so a limit narrower than the insets still asks for one.
    const double textWidth = maxWidth > 0 ? std::max(1.0, maxWidth - 2 * inset) : 0;
    const graphics::Size fit = mMessageLabel->sizeThatFits({textWidth, 0});
    mMessageLabel->setFrame({inset, inset, fit.width, fit.height});
    setFrame({frame().origin, {fit.width + 2 * inset, fit.height + 2 * inset}});
}

void TooltipView::setAnchorPosition(graphics::Point point) {
    mPoint = point;
    UIBorderView::setAnchorPosition(awayFromPoint(mStandoff));
    placeStem();
}

graphics::Point TooltipView::awayFromPoint(double distance) const {
    switch (mAnchorType) {
    case AnchorLeft:
        return {mPoint.x + distance, mPoint.y};
    case AnchorTop:
        return {mPoint.x, mPoint.y + distance};
    case AnchorRight:
        return {mPoint.x - distance, mPoint.y};
    case AnchorBottom:
        return {mPoint.x, mPoint.y - distance};
    default:
        return mPoint;
    }
}

namespace {
// The stem's thickness, and its colour: that of the bubble's rim.
constexpr double kStemWidth = 2;
const graphics::Color kStemColor(0.78, 0.78, 0.78, 0.9);
} // namespace

void TooltipView::placeStem() {
    if (mStandoff <= 0 || mAnchorType == AnchorNone) {
        if (mStem)
            mStem->removeFromSuperview();
        mStem.reset();
        return;
    }
    if (!mStem) {
        mStem = ui::View::create();
        mStem->setBackgroundColor(kStemColor);
        mStem->setUserInteractionEnabled(false);
        addSubview(mStem);
    }
    // From the arrow's tip as drawn to the point, in the bubble's own coordinates: outside its frame.
    const graphics::Point tip = arrowTip();
    const graphics::Point origin = frame().origin;
    const double x0 = std::min(tip.x, mPoint.x) - origin.x, x1 = std::max(tip.x, mPoint.x) - origin.x;
    const double y0 = std::min(tip.y, mPoint.y) - origin.y, y1 = std::max(tip.y, mPoint.y) - origin.y;
    const bool vertical = mAnchorType == AnchorTop || mAnchorType == AnchorBottom;
    mStem->setFrame(vertical ? graphics::Rect{tip.x - origin.x - kStemWidth / 2, y0, kStemWidth, y1 - y0}
                             : graphics::Rect{x0, tip.y - origin.y - kStemWidth / 2, x1 - x0, kStemWidth});
}

void TooltipView::didMoveToSuperview() {
    UIBorderView::didMoveToSuperview();
    placeStem();
}

void TooltipView::didMoveToWindow() {
    UIBorderView::didMoveToWindow();
    placeStem();
}

void TooltipView::fitWithin(const graphics::Rect& area) {
    const graphics::Point point = UIBorderView::getAnchorPosition();
    // The room across the arrow's edge: beside the point for a side arrow, the whole area otherwise.
    double room = area.width() - 2 * kEdgeMargin;
    if (mAnchorType == AnchorLeft)
        room = area.maxX() - kEdgeMargin - point.x;
    else if (mAnchorType == AnchorRight)
        room = point.x - area.minX() - kEdgeMargin;
    sizeToMessage(mTextWidthLimit);
    if (frame().width() > room)
        sizeToMessage(room);
}

void TooltipView::setArrowPosition(float position) {
    mAnchorPos = position;
    setAnchorPosition(getAnchorPosition());
}

namespace {

// How much two rectangles share; touching edges share nothing.
double overlap(const graphics::Rect& a, const graphics::Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0.01 && h > 0.01 ? w * h : 0;
}

// One place a bubble may take.
struct Placement {
    double widthLimit;
    float arrow;
    double standoff;
    // The width the text may take, as a share of its width on one line.
    double share;
    graphics::Rect frame;
    // Where the stem runs; empty without one.
    graphics::Rect stem;
};

double overlap(const Placement& a, const Placement& b) {
    return overlap(a.frame, b.frame) + overlap(a.frame, b.stem) + overlap(a.stem, b.frame);
}

constexpr double kShares[] = {1.0, 0.8, 0.65, 0.5, 0.4, 0.3, 0.2};
constexpr double kStandoffs[] = {0, 24, 48, 72, 96, 120};

bool inside(const graphics::Rect& frame, const graphics::Rect& area) {
    return area.isEmpty() || (frame.minX() >= area.minX() - 0.01 && frame.minY() >= area.minY() - 0.01 &&
                              frame.maxX() <= area.maxX() + 0.01 && frame.maxY() <= area.maxY() + 0.01);
}

} // namespace

void TooltipView::arrangeHelpBubbles(ui::View& container, const std::vector<HelpTarget>& targets) {
    std::vector<std::shared_ptr<TooltipView>> bubbles;
    for (const auto& view : container.subviews())
        if (view->tag() >= 9981 && view->tag() <= 9990)
            if (auto bubble = std::dynamic_pointer_cast<TooltipView>(view))
                bubbles.push_back(bubble);
    std::stable_sort(bubbles.begin(), bubbles.end(),
                     [](const auto& a, const auto& b) { return a->tag() < b->tag(); });
    const std::size_t n = bubbles.size();
    if (n == 0)
        return;
    const graphics::Rect area = bubbles.front()->confinement();

    // Where each bubble may go, in the order it would rather: without a stem, its text on as few
    // lines as may be, the stem short, its arrow as near the place it asked for as may be.
    std::vector<std::vector<Placement>> choices(n);
    for (std::size_t i = 0; i < n; ++i) {
        TooltipView& bubble = *bubbles[i];
        const double oldLimit = bubble.mTextWidthLimit, oldStandoff = bubble.mStandoff;
        const float oldArrow = bubble.mAnchorPos;
        bubble.mStandoff = 0;
        bubble.sizeToMessage(0);
        const double oneLine = bubble.frame().width();
        double narrowest = 0;
        const std::string text = bubble.mMessageLabel->text();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
            if (end > start)
                narrowest = std::max(narrowest, graphics::measureText(text.substr(start, end - start),
                                                                      bubble.mMessageLabel->font())
                                                    .width);
            start = end + 1;
        }
        narrowest += 2 * bubble.getContentCapSize() + 1;
        // Every tenth of the edge, nearest the place asked for first.
        std::vector<float> arrows;
        for (int f = 0; f <= 10; ++f)
            arrows.push_back(float(f) / 10);
        arrows.push_back(oldArrow);
        std::stable_sort(arrows.begin(), arrows.end(), [oldArrow](float a, float b) {
            return std::abs(a - oldArrow) < std::abs(b - oldArrow);
        });
        struct Base {
            double limit;
            float arrow;
            double share;
            graphics::Rect frame;
            graphics::Point tip;
        };
        std::vector<Base> bases;
        for (double share : kShares) {
            const double limit = share == 1.0 ? 0 : std::max(narrowest, share * oneLine);
            for (float arrow : arrows) {
                bubble.mTextWidthLimit = limit;
                bubble.setArrowPosition(arrow);
                const graphics::Rect frame = bubble.frame();
                if (std::none_of(bases.begin(), bases.end(), [&](const Base& b) { return b.frame == frame; }))
                    bases.push_back({limit, arrow, share, frame, bubble.arrowTip()});
            }
        }
        // Standing off moves the whole bubble away from the point, and a stem runs from the point to
        // the arrow's tip.
        const graphics::Point away = bubble.awayFromPoint(1);
        const graphics::Point step{away.x - bubble.mPoint.x, away.y - bubble.mPoint.y};
        auto& options = choices[i];
        for (bool stems : {false, true})
            for (double share : kShares)
                for (double standoff : kStandoffs) {
                    if ((standoff > 0) != stems)
                        continue;
                    for (const Base& base : bases) {
                        if (base.share != share)
                            continue;
                        const graphics::Rect frame =
                            base.frame.offsetBy(step.x * standoff, step.y * standoff);
                        if (!inside(frame, area))
                            continue;
                        graphics::Rect stem;
                        if (standoff > 0)
                            stem = graphics::Rect{
                                std::min(base.tip.x, base.tip.x + step.x * standoff) - std::abs(step.y),
                                std::min(base.tip.y, base.tip.y + step.y * standoff) - std::abs(step.x),
                                std::abs(step.x) * standoff + 2 * std::abs(step.y),
                                std::abs(step.y) * standoff + 2 * std::abs(step.x)};
                        options.push_back({base.limit, base.arrow, standoff, share, frame, stem});
                    }
                }
        bubble.mTextWidthLimit = oldLimit;
        bubble.mStandoff = oldStandoff;
        bubble.setArrowPosition(oldArrow);
        if (options.empty())
            options.push_back({oldLimit, oldArrow, oldStandoff, 1.0, bubble.frame(), {}});
    }

    // A control that another bubble explains is not covered, or as little as the bubble can: places
    // that cover more are no choice. Places without a stem and places with one are weighed apart: a
    // stem is a last resort, not a way round a control.
    auto covered = [&](std::size_t i, const Placement& p) {
        double sum = 0;
        for (const auto& target : targets)
            if (target.tag != bubbles[i]->tag())
                sum += overlap(p.frame, target.rect) + overlap(p.stem, target.rect);
        return sum;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (bool stems : {false, true}) {
            double least = std::numeric_limits<double>::infinity();
            for (const Placement& p : choices[i])
                if ((p.standoff > 0) == stems)
                    least = std::min(least, covered(i, p));
            std::erase_if(choices[i], [&](const Placement& p) {
                return (p.standoff > 0) == stems && covered(i, p) > least + 0.5;
            });
        }

    // Depth first through the choices for an arrangement without overlaps: first without stems,
    // then with; each time with no bubble's text narrower than a share of its one line, the largest
    // share that allows one, so that no bubble is squeezed into many short lines to give another one
    // line. A bubble that finds no place goes back straight to the latest bubble that stood in its
    // way (conflict-directed backjumping), so that bubbles far apart on the screen never make one
    // another search again.
    std::vector<std::size_t> chosen(n, 0);
    std::vector<std::vector<bool>> conflicts(n, std::vector<bool>(n, false));
    std::size_t budget = 0;
    double level = 1.0, longestStandoff = 0;
    const std::ptrdiff_t kSolved = -1, kGivenUp = -2;
    auto allowed = [&](const Placement& p) {
        return p.share >= level - 1e-9 && p.standoff <= longestStandoff;
    };
    std::function<std::ptrdiff_t(std::size_t)> search = [&](std::size_t i) -> std::ptrdiff_t {
        if (i == n)
            return kSolved;
        std::fill(conflicts[i].begin(), conflicts[i].end(), false);
        for (std::size_t k = 0; k < choices[i].size(); ++k) {
            if (budget-- == 0)
                return kGivenUp;
            if (!allowed(choices[i][k]))
                continue;
            std::size_t j = 0;
            while (j < i && overlap(choices[i][k], choices[j][chosen[j]]) == 0)
                ++j;
            if (j < i) {
                conflicts[i][j] = true;
                continue;
            }
            chosen[i] = k;
            const std::ptrdiff_t back = search(i + 1);
            if (back == kSolved || back == kGivenUp || back < std::ptrdiff_t(i))
                return back;
        }
        std::ptrdiff_t to = kGivenUp;
        for (std::size_t j = 0; j < i; ++j)
            if (conflicts[i][j])
                to = std::ptrdiff_t(j);
        if (to >= 0)
            for (std::size_t j = 0; j < std::size_t(to); ++j)
                conflicts[std::size_t(to)][j] = conflicts[std::size_t(to)][j] || conflicts[i][j];
        return to;
    };
    bool solved = false;
    for (double standoffs : {0.0, kStandoffs[std::size(kStandoffs) - 1]}) {
        longestStandoff = standoffs;
        for (double share : kShares) {
            level = share;
            budget = 400000;
            if ((solved = search(0) == kSolved))
                break;
        }
        if (solved)
            break;
    }
    auto clash = [&](std::size_t i, std::size_t k) {
        double sum = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i)
                sum += overlap(choices[i][k], choices[j][chosen[j]]);
        return sum;
    };
    if (!solved) {
        // None without overlaps: each bubble in turn takes the place that overlaps least with those
        // before it.
        for (std::size_t i = 0; i < n; ++i) {
            auto cost = [&](std::size_t k) {
                double sum = covered(i, choices[i][k]);
                for (std::size_t j = 0; j < i; ++j)
                    sum += overlap(choices[i][k], choices[j][chosen[j]]);
                return sum;
            };
            std::size_t best = 0;
            for (std::size_t k = 1; k < choices[i].size(); ++k)
                if (cost(k) < cost(best))
                    best = k;
            chosen[i] = best;
        }
    } else {
        // The search leaves the bubbles it went back over narrower than they need be: each takes the
        // place it would rather that is still clear of the others.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t k = 0; k < chosen[i]; ++k)
                    if (clash(i, k) == 0) {
                        chosen[i] = k;
                        changed = true;
                        break;
                    }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Placement& p = choices[i][chosen[i]];
        bubbles[i]->mTextWidthLimit = p.widthLimit;
        bubbles[i]->mStandoff = p.standoff;
        bubbles[i]->setArrowPosition(p.arrow);
    }
}

void TooltipView::removeHelpBubbles(ui::View* container) {
    if (!container)
        return;
    constexpr int kFirstHelpTag = 9981, kLastHelpTag = 9990;
    // A copy: removing a bubble changes the list being walked.
    auto subviews = container->subviews();
    for (auto& view : subviews)
        if (view->tag() >= kFirstHelpTag && view->tag() <= kLastHelpTag &&
            dynamic_cast<TooltipView*>(view.get()))
            view->removeFromSuperview();
}
