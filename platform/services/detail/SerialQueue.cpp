#include "platform/services/detail/SerialQueue.h"

namespace services::detail {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool ending = false;
    std::thread::id worker;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return ending || !jobs.empty(); });
            if (jobs.empty())
                return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            // The job's captures go before the queue counts as idle.
            job = nullptr;
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
};

SerialQueue::SerialQueue(AtEnd atEnd) : mAtEnd(atEnd), mState(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mState->mutex);
        mState->ending = true;
        if (mAtEnd == AtEnd::DropPending)
            mState->jobs.clear();
        mState->changed.notify_all();
    }
    if (!mThread.joinable())
        return;
    if (mAtEnd == AtEnd::RunPending)
        mThread.join();
    else
        mThread.detach();
}

void SerialQueue::async(std::function<void()> job) {
    std::lock_guard lock(mState->mutex);
    mState->jobs.push_back(std::move(job));
    if (!mThread.joinable()) {
        // The thread holds the state, so that a job left running after the queue is gone still has it.
        mThread = std::thread([state = mState] { state->run(); });
        mState->worker = mThread.get_id();
    }
    mState->changed.notify_all();
}

void SerialQueue::flush() {
    std::unique_lock lock(mState->mutex);
    // A job that waits for its own queue would wait for ever.
    if (std::this_thread::get_id() == mState->worker)
        return;
    mState->changed.wait(lock, [this] { return mState->jobs.empty() && !mState->busy; });
}

} // namespace services::detail
