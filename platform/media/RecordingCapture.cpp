/*
 * Hands out a recording, or silence without one, in blocks at the pace a microphone would, either
 * from one-shot timers on the main run loop or from a thread of its own. start stops any earlier
 * delivery, takes the main loop's clock as time zero and starts at block 0. Both ways time each
 * block with dueTime. stop cancels the timer, or wakes and joins the thread.
 */
#include "platform/media/RecordingCapture.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/RunLoop.h"

namespace media {

namespace {
constexpr double kBlockSeconds = double(kMicrophoneBlockFrames) / kMicrophoneSampleRate;
// A delivery thread that fell this far behind (the machine was suspended) starts afresh instead of
// sending the missed blocks in a burst.
constexpr double kMaxLateness = 0.5;
} // namespace

RecordingCapture::RecordingCapture(std::shared_ptr<const WavAudio> audio, bool onRunLoop)
    : mOnRunLoop(onRunLoop) {
    if (audio && audio->frameCount() > 0)
        mStream.emplace(std::move(audio), kMicrophoneSampleRate);
}

RecordingCapture::~RecordingCapture() {
    // Stopping here keeps a pending timer or the thread from reaching this object's members after
    // they are gone.
    stop();
}

double RecordingCapture::dueTime(std::uint64_t block) const {
    // A block is due once its last frame would have been recorded: block 0 at one block length
    // after the start.
    return mStartTime + double(block + 1) * double(kMicrophoneBlockFrames) / double(kMicrophoneSampleRate);
}

bool RecordingCapture::start(Deliver deliver) {
    stop();
    mDeliver = std::move(deliver);
    mLoop = foundation::RunLoop::mainShared();
    mClock = mLoop->sharedClock();
    mStartTime = mClock->now();
    mNextBlock = 0;
    mStopping = false;
    mDelivering = true;
    if (mOnRunLoop)
        scheduleNext();
    else
        mThread = std::thread([this] { runThread(); });
    return true;
}

void RecordingCapture::stop() {
    mDelivering = false;
    if (mTimer) {
        mTimer->invalidate();
        mTimer.reset();
    }
    if (mThread.joinable()) {
        {
            std::lock_guard lock(mMutex);
            // Set under the mutex, so the thread cannot check the flag, miss this notify and then
            // sleep a whole wait.
            mStopping = true;
        }
        mWake.notify_all();
        mThread.join();
    }
}

void RecordingCapture::deliverNext() {
    if (mStream)
        mStream->read(mBlock.data(), mBlock.size());
    else
        mBlock.fill(0);
    ++mNextBlock;
    mDeliver(mBlock.data(), mBlock.size());
}

void RecordingCapture::scheduleNext() {
    // A block already late gets no delay, so missed blocks go out on consecutive timers.
    double delay = std::max(0.0, dueTime(mNextBlock) - mClock->now());
    mTimer = foundation::Timer::scheduled(
        delay, false,
        [this] {
            deliverNext();
            // The delivery may have stopped the stream.
            if (mDelivering)
                scheduleNext();
        },
        mLoop.get());
}

void RecordingCapture::runThread() {
    std::unique_lock lock(mMutex);
    while (!mStopping) {
        double wait = dueTime(mNextBlock) - mClock->now();
        if (wait > 0) {
            mWake.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        // More than 0.5 s late moves the start time, so the following blocks are timed from now.
        // After a 3 s suspend, about 129 blocks are behind at 1,024 frames and 44,100 Hz: block n
        // goes out at once and the rest follow at the normal pace.
        if (wait < -kMaxLateness)
            mStartTime = mClock->now() - double(mNextBlock) * kBlockSeconds;
        // The mutex is not held while the receiver runs, so stop can set the flag during a
        // delivery.
        lock.unlock();
        deliverNext();
        lock.lock();
    }
}

} // namespace media
