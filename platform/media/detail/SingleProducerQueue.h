#pragma once
// A bounded queue between exactly one writing thread and one reading thread that never locks and
// never allocates after construction: what the audio thread may use to take orders and hand back
// what it did. A full queue refuses the value; the writer decides what to do with it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

namespace media::detail {

template <class T> class SingleProducerQueue {
public:
    // Holds capacity values at most; capacity is rounded up to a power of two.
    explicit SingleProducerQueue(std::size_t capacity) {
        std::size_t size = 2;
        while (size < capacity)
            size *= 2;
        mMask = size - 1;
        mSlots = std::make_unique<T[]>(size);
    }
    SingleProducerQueue(const SingleProducerQueue&) = delete;
    SingleProducerQueue& operator=(const SingleProducerQueue&) = delete;

    // The writer's side. False when the queue is full, or when it would leave fewer than reserve free
    // places: what must never be lost can then be kept room for.
    bool push(const T& value, std::size_t reserve = 0) {
        const std::size_t tail = mTail.load(std::memory_order_relaxed);
        if (tail - mHead.load(std::memory_order_acquire) + reserve > mMask)
            return false;
        mSlots[tail & mMask] = value;
        mTail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // The reader's side. Nothing when the queue is empty.
    std::optional<T> pop() {
        const std::size_t head = mHead.load(std::memory_order_relaxed);
        if (head == mTail.load(std::memory_order_acquire))
            return std::nullopt;
        T value = mSlots[head & mMask];
        mHead.store(head + 1, std::memory_order_release);
        return value;
    }

    // Either side; the other may change it at once.
    bool isEmpty() const {
        return mHead.load(std::memory_order_acquire) == mTail.load(std::memory_order_acquire);
    }

private:
    std::unique_ptr<T[]> mSlots;
    std::size_t mMask = 0;
    // Counters that only grow; their difference is the number of values held.
    alignas(64) std::atomic<std::size_t> mHead{0};
    alignas(64) std::atomic<std::size_t> mTail{0};
};

} // namespace media::detail
