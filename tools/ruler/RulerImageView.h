#pragma once
// One page of the ruler's endless strip, one screen length wide: the strip's plate, its groove and
// rows of holes, and the two scales, the primary unit hanging from the top edge and the secondary
// standing on the bottom edge, for the stretch of the ruler that starts at its page index times the
// page width. A page repaints when its index changes and when kNotifyRefreshRuler is posted.

#include "common/CS_Extensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class RulerImageView : public ui::View {
public:
    // The density in points per inch and the page width (the ruler's W) the page measures with.
    void initWithFrame(const graphics::Rect& frame, double pointsPerInch, double pageWidth);

    int rulerPage() const { return mRulerPage; }
    void setRulerPage(int page);

    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

private:
    void drawScale(graphics::Context& context, int unit, bool bottom, bool hflip,
                   const graphics::Rect& rect) const;

    // The plate cut into its nine pieces, the groove and the hole, read once: the hand passes over the
    // page many times a second, and each time the part beneath it is drawn again.
    CS_Extensions::NinePatchPieces mBackground;
    graphics::Image mDitchImage;
    graphics::Image mHoleImage;
    int mRulerPage = 0;
    double mPointsPerInch = 0;
    double mPageWidth = 0;
    foundation::ObserverToken mRefreshObserver;
};
