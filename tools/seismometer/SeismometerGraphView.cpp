#include "tools/seismometer/SeismometerGraphView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/Dimens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Touch.h"
#include "tools/seismometer/SeismometerNotifications.h"
#include "tools/seismometer/SeismometerSettings.h"

using graphics::Color;
using graphics::Point;

namespace {

constexpr float kRowFactor = 0.0067114094f;

// Whether the first of a pair of axes leads: it points forwards and outweighs the other.
bool leads(float a, float b) {
    return (a > 0 && a > std::fabs(b)) || (b > 0 && b > std::fabs(a));
}

float pairValue(float a, float b) {
    const float m = std::sqrt(a * a + b * b);
    return leads(a, b) ? m : -m;
}

} // namespace

void SeismometerGraphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    initInfo();
}

void SeismometerGraphView::initInfo() {
    mBackgroundPassLength = float(bounds().height()) * kRowFactor;
    mHistory.assign(kCapacity, AccelerationRecord{});
    mCurPointer = mCurDrawPointer = 0;
}

void SeismometerGraphView::layoutSubviews() {
    ui::View::layoutSubviews();
    mBackgroundPassLength = float(bounds().height()) * kRowFactor;
}

void SeismometerGraphView::updateHistoryInfo(const AccelerationRecord& record) {
    if (mCurPointer >= kCapacity) {
        std::memmove(mHistory.data(), mHistory.data() + 1, sizeof(AccelerationRecord) * (kCapacity - 1));
        mCurPointer = kCapacity - 1;
    }
    mHistory[std::size_t(mCurPointer)] = record;
    ++mCurPointer;
    mCurDrawPointer = mCurPointer;
    setNeedsDisplay();
}

void SeismometerGraphView::clearGraph() {
    initInfo();
    setNeedsDisplay();
}

int SeismometerGraphView::getSignFromAcceleration(const AccelerationRecord& record, int monitor) {
    const float x = float(record.x), y = float(record.y), z = float(record.z);
    switch (monitor) {
    case kAxisMaskX:
        return x < 0 ? -1 : 1;
    case kAxisMaskY:
        return y < 0 ? -1 : 1;
    case kAxisMaskZ:
        return z < 0 ? -1 : 1;
    case kAxisMaskX | kAxisMaskY:
        return leads(x, y) ? 1 : -1;
    case kAxisMaskX | kAxisMaskZ:
        return leads(x, z) ? 1 : -1;
    case kAxisMaskY | kAxisMaskZ:
        return leads(y, z) ? 1 : -1;
    case kAxisMaskX | kAxisMaskY | kAxisMaskZ: {
        const int s = leads(x, y) ? 1 : -1;
        return (s == 1 && std::fabs(z) < 1) || z > 1 ? 1 : -1;
    }
    default:
        return 1;
    }
}

float SeismometerGraphView::logarithmicValue(float value) {
    const float magnitude = std::fabs(value);
    if (magnitude < 1)
        return value;
    const float bent = std::min(kClampPoints, float(magnitude + std::log(magnitude) / kLogDivisor));
    return value < 0 ? -bent : bent;
}

float SeismometerGraphView::calculateValueFromAcceleration(const AccelerationRecord& record, int scaleType,
                                                           bool isTablet) {
    const float x = float(record.x), y = float(record.y), z = float(record.z);
    float v = 0;
    switch (record.monitor) {
    case kAxisMaskX:
        v = x;
        break;
    case kAxisMaskY:
        v = y;
        break;
    case kAxisMaskZ:
        v = z;
        break;
    case kAxisMaskX | kAxisMaskY:
        v = pairValue(x, y);
        break;
    case kAxisMaskX | kAxisMaskZ:
        v = pairValue(x, z);
        break;
    case kAxisMaskY | kAxisMaskZ:
        v = pairValue(y, z);
        break;
    case kAxisMaskX | kAxisMaskY | kAxisMaskZ:
        v = std::sqrt(x * x + y * y + z * z) * float(getSignFromAcceleration(record, record.monitor));
        break;
    default:
        return 0;
    }
    // A sample the sensor could not give as a number draws on the middle line.
    if (std::isnan(v))
        return 0;
    v = std::clamp(v, -kClampG, kClampG) * kPointsPerG;
    v = std::clamp(v, -kClampPoints, kClampPoints);
    if (scaleType == 1)
        v = logarithmicValue(v);
    return isTablet ? v * 2 : v;
}

float SeismometerGraphView::calculateValueFromAcceleration(const AccelerationRecord& record) {
    return calculateValueFromAcceleration(record, settingValue(kSeismometerScaleType), gIsIpad);
}

void SeismometerGraphView::drawRect(graphics::Context& context, const graphics::Rect&) {
    drawHistoryInContext(context, bounds());
}

void SeismometerGraphView::drawHistoryInContext(graphics::Context& c, const graphics::Rect& bounds) const {
    const double h = bounds.height() * double(kRowFactor);
    const double width = bounds.width();
    auto recordAt = [this](int row) -> const AccelerationRecord* {
        const int index = mCurDrawPointer - 1 - row;
        return index >= 0 && index < mCurPointer ? &mHistory[std::size_t(index)] : nullptr;
    };
    c.setShouldAntialias(true);

    if (settingValue(kSeismometerTimelineEnable)) {
        const Color colour(0.282, 0.467, 0.769, 0.5);
        c.setStrokeColor(colour);
        c.setFillColor(colour);
        c.setLineWidth(gIsIpad ? 2 : 1);
        const graphics::Font font =
            graphics::Font::systemFont(dimensFloat("SEISMOMETER_GRAPH_TIMELINE_FONT_SIZE"));
        const double margin = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_LINE_MARGIN");
        const double left = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_LEFT_MARGIN");
        const double bottom = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_BOTTOM_MARGIN");
        for (int row = 0; row < kVisibleRows; ++row) {
            const AccelerationRecord* r = recordAt(row);
            if (!r || r->timestamp[0] == '\0')
                continue;
            const double y = row * h;
            c.strokeLine({margin, y}, {width - margin, y});
            graphics::drawText(c, std::string(r->timestamp, strnlen(r->timestamp, sizeof r->timestamp)), font,
                               Point{left, y - bottom});
        }
    }

    c.setStrokeColor(Color(84 / 255.0, 143 / 255.0, 239 / 255.0, 1));
    c.setLineWidth(2);
    c.setLineJoin(graphics::LineJoin::Round);
    int points = 0;
    c.beginPath();
    auto strokeLine = [&] {
        if (points > 1)
            c.strokePath();
        c.beginPath();
        points = 0;
    };
    const int scaleType = settingValue(kSeismometerScaleType);
    for (int row = 0; row < kVisibleRows; ++row) {
        const AccelerationRecord* r = recordAt(row);
        if (!r || r->monitor == 0) {
            strokeLine();
            continue;
        }
        const Point p{width * 0.5 + calculateValueFromAcceleration(*r, scaleType, gIsIpad), row * h};
        if (points == 0)
            c.moveTo(p);
        else
            c.lineTo(p);
        ++points;
    }
    strokeLine();
}

void SeismometerGraphView::touchBegan(const ui::Touch&) {
    mIsMoved = false;
}

void SeismometerGraphView::touchMoved(const ui::Touch& touch) {
    mIsMoved = true;
    const Point now = touch.locationInView(this);
    if (!mIsLocked || !bounds().contains(now) || mCurPointer <= kVisibleRows || mBackgroundPassLength <= 0)
        return;
    const Point before = touch.previousLocationInView(this);
    const int d = int(std::lround((now.y - before.y) / mBackgroundPassLength));
    const int end = std::min(std::max(mCurDrawPointer + d, kVisibleRows), mCurPointer);
    if (end > kVisibleRows && end < mCurPointer)
        foundation::NotificationCenter::defaultCenter().post(
            kNotifyMoveGraph, foundation::Value(double(d) * mBackgroundPassLength));
    mCurDrawPointer = end;
    setNeedsDisplay();
}

void SeismometerGraphView::touchEnded(const ui::Touch&) {
    if (!mIsMoved)
        foundation::NotificationCenter::defaultCenter().post(kNotifyOpenActionView);
}
