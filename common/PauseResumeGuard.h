#pragma once
// What a tool keeps across its pauses: whether the pause found it running, whether a pause is open, and
// whether the user stopped it.
//
// The shell pauses a tool for the settings screen and the background; a tool may pause itself while
// one of its dialogs is up. Only what a pause found running runs again, and a stop of the user's own
// outlasts every pause: no resume starts what the user stopped; the user's start does, and that start
// ends any pause still open. A resume without a pause changes nothing, so a tool never starts twice.
//
// Two rules for pauses that overlap (the application leaves while a dialog is up):
// - Nested: the tool runs again only when the last open pause ends, and only if it ran when the first
//   began. A dialog that ends without its resume (a mail whose attachment could not be written) keeps
//   the tool paused until the user starts it.
// - Not nested (the default): the first pause records whether the tool ran, later ones change
//   nothing, and the first resume ends the pause. A dialog that ends without its resume keeps the tool
//   paused until the next resume (the return from the settings screen or the background).
class PauseResumeGuard {
public:
    explicit PauseResumeGuard(bool nested = false) : mNested(nested) {}
    void setNested(bool nested) { mNested = nested; }

    // A pause begins; `running` says whether the tool runs now. Returns whether the caller is to stop
    // it: true when this pause is the first open one and the tool runs.
    bool pause(bool running);
    // A pause ends. Returns whether the caller is to start the tool again.
    bool resume();

    // The user's stop and start (the tool's start/stop key).
    void userStopped();
    void userStarted();

    bool isUserStopped() const { return mUserStopped; }
    bool isPaused() const { return mOpenPauses > 0; }
    // Whether the pause now open found the tool running.
    bool wasRunning() const { return mWasRunning; }

private:
    bool mNested = false;
    int mOpenPauses = 0;
    bool mWasRunning = false;
    bool mUserStopped = false;
};
