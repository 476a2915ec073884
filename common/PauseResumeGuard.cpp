/*
 * Counts open pauses and returns, on each pause and resume, whether the caller is to stop or
 * restart the tool.
 */
#include "common/PauseResumeGuard.h"

bool PauseResumeGuard::pause(bool running) {
    if (mOpenPauses > 0) {
        if (mNested)
            ++mOpenPauses;
        return false;
    }
    mOpenPauses = 1;
    mWasRunning = running;
    return running;
}

bool PauseResumeGuard::resume() {
    if (mOpenPauses == 0)
        return false;
    if (--mOpenPauses > 0)
        return false;
    const bool restart = mWasRunning && !mUserStopped;
    mWasRunning = false;
    return restart;
}

void PauseResumeGuard::userStopped() {
    mUserStopped = true;
}

void PauseResumeGuard::userStarted() {
    mUserStopped = false;
    // The user's start closes every open pause, so a resume that arrives later returns false.
    mOpenPauses = 0;
    mWasRunning = false;
}
