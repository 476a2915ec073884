#pragma once
// The seismograph: the history of the last 1500 samples, drawn as a vertical trace of the last 150
// (the newest on the top row, older ones below, as paper pulled down under a pen), with time lines
// when they are on. While the tool is stopped a drag scrolls through the older history; a tap opens
// the data menu. Its class operations turn a sample into the signed offset of the pen from the
// middle, which the alarm and the laser lamp use as well.

#include <vector>

#include "common/CommonFunctions.h"
#include "platform/ui/View.h"

class SeismometerGraphView : public ui::View {
public:
    static constexpr int kCapacity = 1500;
    static constexpr int kVisibleRows = 150;
    static constexpr float kClampG = 1.5f;
    static constexpr float kPointsPerG = 165.6666717529297f;
    static constexpr float kClampPoints = 142.0f;
    // ln 1.3: the logarithmic scale's base.
    static constexpr double kLogDivisor = 0.26236426446749106;

    void initWithFrame(const graphics::Rect& frame) override;
    void initInfo();
    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void drawHistoryInContext(graphics::Context& context, const graphics::Rect& bounds) const;

    // Appends a copy (the oldest goes at capacity) and follows the newest record.
    void updateHistoryInfo(const AccelerationRecord& record);
    // Follows the newest record again; the next sample redraws.
    void unlock() { mCurDrawPointer = mCurPointer; }
    void clearGraph();
    bool isLocked() const { return mIsLocked; }
    void setLock(bool locked) { mIsLocked = locked; }
    float getBackgroundPassLength() const { return mBackgroundPassLength; }
    void setMBackgroundPassLength(float length) { mBackgroundPassLength = length; }

    int curPointer() const { return mCurPointer; }
    int curDrawPointer() const { return mCurDrawPointer; }
    const AccelerationRecord& record(int index) const { return mHistory[std::size_t(index)]; }

    // The pen's offset for a record, points, positive to the right: the axes of its mask combined,
    // limited to 1.5 g and 142 points, bent by the logarithmic scale when scaleType is 1, doubled on a
    // tablet. A record with no axes gives 0.
    static float calculateValueFromAcceleration(const AccelerationRecord& record, int scaleType,
                                                bool isTablet);
    // The same with the scale and device in force.
    static float calculateValueFromAcceleration(const AccelerationRecord& record);
    // The logarithmic scale for a linear offset: 0 at 0 and rising with it, so that a still device
    // stays on the middle line. At and above 1 point v + ln v / ln 1.3 (1 stays 1, 16.5667 becomes
    // 27.267); below 1 point, where that would turn negative and run off to minus infinity, the offset
    // stays as it is.
    static float logarithmicValue(float value);
    static int getSignFromAcceleration(const AccelerationRecord& record, int monitor);

    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;

private:
    std::vector<AccelerationRecord> mHistory;
    int mCurPointer = 0;
    int mCurDrawPointer = 0;
    float mBackgroundPassLength = 0;
    bool mIsMoved = false;
    bool mIsLocked = false;
};
