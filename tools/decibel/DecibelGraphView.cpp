#include "tools/decibel/DecibelGraphView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "sources/Common/Dimens.h"
#include "sources/Common/SettingsKeys.h"
#include "sources/Common/SettingsStore.h"
#include "sources/Common/SoundEffects.h"
#include "tools/decibel/DecibelGraphHistory.h"
#include "tools/decibel/DecibelGridView.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

void DecibelGraphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    mGridView = ui::View::create<DecibelGridView>();
    addSubview(mGridView);
    const graphics::Font font("EurostileLT", dimensInt("DECIBEL_GRAPH_INDEX_FONT_SIZE"));
    mGraphOffsetX = std::int32_t(graphics::measureText("1200", font).width);
    std::weak_ptr<DecibelGraphView> weakSelf = std::static_pointer_cast<DecibelGraphView>(shared_from_this());
    mSensitivityObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyDecibelSensitivityChanged, [weakSelf](const foundation::Notification&) {
            if (auto self = weakSelf.lock())
                self->changeSumPoint();
        });
}

void DecibelGraphView::layoutSubviews() {
    mGridView->setFrame(bounds());
}

void DecibelGraphView::changeSumPoint() {
    gDecibelGraphStep = stepForInterval(bounds().width(), decibelUpdateInterval());
}

double DecibelGraphView::pointY(double h, double level) {
    const double k = (h - 3) / 110;
    return h - 3 - k * level;
}

void DecibelGraphView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    context.setFillColor(graphics::Color(0, 0, 0));
    context.fillRect(rect);
    if (gDecibelGraphCount <= 0)
        return;
    const double h = bounds().height();
    context.setLineWidth(gIsIpad ? 3 : 2);
    context.setStrokeColor(graphics::Color(1, 1, 1, 0.9));
    context.beginPath();
    context.moveTo({gDecibelGraphPositions[0], pointY(h, gDecibelGraphValues[0])});
    for (int i = 1; i < gDecibelGraphCount; ++i)
        context.lineTo({gDecibelGraphPositions[i], pointY(h, gDecibelGraphValues[i])});
    context.strokePath();
}

void DecibelGraphView::touchBegan(const ui::Touch&) {
    // The tap answers with the click when the user wants interface sounds.
    if (gSettings && (*gSettings)[kGeneralSoundEnable].boolValue())
        playClickSound(1);
    foundation::NotificationCenter::defaultCenter().post(kNotifyOpenActionView);
}
