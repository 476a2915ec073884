#pragma once
// A listener of the level engine. Every operation is optional: the defaults do nothing.

class DecibelDelegate {
public:
    virtual ~DecibelDelegate() = default;
    // Levels in dB, on every poll tick whose current level is above 0 while the engine runs.
    virtual void updateWithCurrentValue(float current, float average, float peak, float max) {
        (void)current, (void)average, (void)peak, (void)max;
    }
    // The microphone may be used and its capture stream is built.
    virtual void onMicrophoneInitSuccessful() {}
    // The user refused the microphone.
    virtual void onMicrophoneAccessDenied() {}
    // The session was cleared (maximum, average, log): what a listener shows of it goes too.
    virtual void onSessionDataReset() {}
};
