#pragma once
// The base of the tool screens that follow the place and show a dial (the barometer, the altimeter):
// the info button, the locality's name at the top, the metal plate below with its read-outs and a
// square dial container centred in the room under them, the location service started when the user
// allows it, and its refusal or network failure told in a message box. The place is not followed
// while the tool is paused (the application in the background, the settings screen up).

#include <memory>
#include <vector>

#include "common/CS_Extensions.h"
#include "common/ToolView.h"
#include "platform/device/Location.h"

namespace ui {
class Label;
}

class PlaceToolView : public ToolView, public device::LocationManagerDelegate {
public:
    ~PlaceToolView() override;

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void pause() override { applicationDidEnterBackground(); }
    void resume() override { applicationWillEnterForeground(); }
    void locationManagerDidFailWithError(device::LocationManager& manager,
                                         const device::LocationError& error) override;

    const std::shared_ptr<ui::Label>& locationLabel() const { return mLocationLabel; }
    const std::shared_ptr<device::LocationManager>& locationManager() const { return mLocationManager; }

protected:
    // The layout view, the info button, the locality label and the plate (mFrameView).
    void buildPlaceScreen();
    // Lays those out for the view's bounds; returns the plate's content insets (left, top, right,
    // bottom).
    CS_Extensions::SizeList layoutPlaceScreen();
    // A square as wide as the view, centred between the read-outs' bottom and the plate's bottom
    // inset, shrunk to 0.9 on a small screen; its subviews centred in it.
    void placeDialContainer(ui::View& container, double readoutsBottom, double bottomInset);
    void initLocationManager();
    // Names the position's locality on the label when the geocoder answers.
    void nameLocality(const device::Location& location);
    // The height of a read-out: 2.5 times the small LED bezel's.
    static double readoutHeight();

    std::shared_ptr<ui::Label> mLocationLabel;
    std::shared_ptr<device::LocationManager> mLocationManager;

private:
    std::shared_ptr<device::Geocoder> mGeocoder;
};
