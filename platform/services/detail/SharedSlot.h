#pragma once
// The process-wide instance of a service: made on first use, replaceable by tests and front ends.

#include <memory>
#include <mutex>
#include <utility>

namespace services::detail {

template <class T> class SharedSlot {
public:
    template <class Make> std::shared_ptr<T> get(Make make) {
        std::lock_guard lock(mMutex);
        if (!mValue)
            mValue = make();
        return mValue;
    }
    void set(std::shared_ptr<T> value) {
        std::shared_ptr<T> old;
        std::lock_guard lock(mMutex);
        old = std::exchange(mValue, std::move(value));
    }

private:
    std::mutex mMutex;
    std::shared_ptr<T> mValue;
};

} // namespace services::detail
