#pragma once
// Operations the shell sends to some tool views only: the level tools stop their sound timer before
// they are released, the stopwatch and the timers write their session file.

class TimerStoppingToolView {
public:
    virtual ~TimerStoppingToolView() = default;
    virtual void stopTimer() = 0;
};

class SessionSavingToolView {
public:
    virtual ~SessionSavingToolView() = default;
    virtual void saveSession() = 0;
};
