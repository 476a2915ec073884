#pragma once
// The listener of one timer model (its row on the timers screen). Every operation is optional.

class CTimer;

class CTimerDelegate {
public:
    virtual ~CTimerDelegate() = default;
    // Counting up: the time run so far, never more than the timer's duration.
    virtual void timerElapsedSeconds(CTimer& timer, double elapsedSeconds) {
        (void)timer, (void)elapsedSeconds;
    }
    // Counting down: the time left, never below zero.
    virtual void timerRemainedSeconds(CTimer& timer, double remainedSeconds) {
        (void)timer, (void)remainedSeconds;
    }
    // The duration has passed; the timer is stopped already.
    virtual void timerDone(CTimer& timer) { (void)timer; }
};
