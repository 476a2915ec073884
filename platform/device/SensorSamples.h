#pragma once
// What the device's sensors report, in the device's own axes as a handheld names them: x to the
// right of the screen, y to its top, z out of the screen towards the user.

namespace device {

// The acceleration the device feels, in g: at rest it is gravity's pull, so a device lying face up
// reads (0, 0, −1) and one held upright in portrait (0, −1, 0).
struct Acceleration {
    double x = 0, y = 0, z = 0;
    // When it was taken, seconds of the main run loop's clock.
    double timestamp = 0;
};

// The magnetic field through the device, microtesla (1 µT = 10 mG).
struct MagneticField {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// The air pressure, kilopascals.
struct Pressure {
    double kilopascals = 0;
    double timestamp = 0;
};

// Where the top of the device points (the back of the device when it stands upright), degrees
// clockwise from north in [0, 360).
struct Heading {
    double magneticHeading = -1;
    // Negative while it cannot be known: no place to correct for, or no heading at all.
    double trueHeading = -1;
    // The largest error the heading may have, degrees; negative when the heading is not valid.
    double headingAccuracy = -1;
    // The field the heading comes from, µT; 0 where the heading source gives no field.
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// How the device is held. The numbers are those the tools store and compare.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    // The top points left (the right edge up), and right (the left edge up).
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

} // namespace device
