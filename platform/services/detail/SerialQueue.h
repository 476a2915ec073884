#pragma once
// One thread of its own that runs jobs one after another, in the order they were queued: programs
// and bus calls that may wait go there instead of holding up the main thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace services::detail {

class SerialQueue {
public:
    // What the queue's end does with jobs not run yet: runs them first (work that must outlive the
    // application, such as alarms handed to the system), or drops them and lets a job still running
    // finish on its own (a bus that may not answer must not keep the application from ending).
    enum class AtEnd { RunPending, DropPending };

    explicit SerialQueue(AtEnd atEnd);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // The thread starts with the first job.
    void async(std::function<void()> job);
    // Returns once every job queued so far has run.
    void flush();

private:
    struct State;
    AtEnd mAtEnd;
    std::shared_ptr<State> mState;
    std::thread mThread;
};

} // namespace services::detail
