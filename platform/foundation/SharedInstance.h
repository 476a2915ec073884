#pragma once
// The process-wide instance of a class, behind its `sharedInstance()` or `shared()`: made on first
// use, replaceable by front ends and tests, and released together with every other one by
// resetSharedInstances(), so that a test starts from the state a fresh process has.
//
//     namespace { foundation::SharedInstance<Thing> gShared{[] { return std::make_shared<Thing>(); }}; }
//     std::shared_ptr<Thing> Thing::sharedInstance() { return gShared.get(); }
//
// Slots live at namespace scope; they are thread-safe, and an instance that is replaced or released
// is destroyed outside the slot's lock, so its destructor may use other shared instances.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace foundation {

// Releases every shared instance; the next use of each makes a fresh one. One that another's end
// makes again (a destructor that reaches a shared instance already released) is released too.
void resetSharedInstances();

namespace detail {
// Every slot enrols itself so that resetSharedInstances() reaches it.
class SharedInstanceSlot {
public:
    SharedInstanceSlot();
    SharedInstanceSlot(const SharedInstanceSlot&) = delete;
    SharedInstanceSlot& operator=(const SharedInstanceSlot&) = delete;
    virtual void reset() = 0;
    virtual bool holdsInstance() const = 0;

protected:
    ~SharedInstanceSlot();
};
} // namespace detail

template <class T> class SharedInstance final : public detail::SharedInstanceSlot {
public:
    // release, when given, runs on an instance that is replaced or released (outside the lock): for
    // an instance that must stop its work before anything of it is freed.
    explicit SharedInstance(std::function<std::shared_ptr<T>()> make,
                            std::function<void(T&)> release = nullptr)
        : mMake(std::move(make)), mRelease(std::move(release)) {}

    // The instance, made now if there is none.
    std::shared_ptr<T> get() {
        std::lock_guard lock(mMutex);
        if (!mValue)
            mValue = mMake();
        return mValue;
    }
    // The instance if one has been made, without making one.
    std::shared_ptr<T> peek() const {
        std::lock_guard lock(mMutex);
        return mValue;
    }
    // Puts another instance in place (a front end's or a test's); null lets the next get() make one.
    void set(std::shared_ptr<T> value) {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mMutex);
            old = std::exchange(mValue, std::move(value));
        }
        if (old && mRelease)
            mRelease(*old);
    }
    void reset() override { set(nullptr); }
    bool holdsInstance() const override { return peek() != nullptr; }

private:
    std::function<std::shared_ptr<T>()> mMake;
    std::function<void(T&)> mRelease;
    mutable std::mutex mMutex;
    std::shared_ptr<T> mValue;
};

} // namespace foundation
