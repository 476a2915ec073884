#pragma once
// Where a facility's backends come from (a sensor, the place, a camera, the microphone, the torch,
// a mail program...): the real one by default, or the one that a front end chose from its options
// or a test put in place. A slot enrols with the shared instances, so resetSharedInstances() brings
// every facility back to its real backend along with everything else.
//
//     // In the facility's source, at namespace scope, behind an accessor:
//     foundation::Facility<MotionBackend> gMotion{[] { return findRealMotion(); }};
//     foundation::Facility<MotionBackend>& motionFacility() { return gMotion; }
//
//     motionFacility().make();                       // a backend of its own for one manager
//     motionFacility().shared();                     // the one backend the process shares
//     motionFacility().choose([] { return ...; });   // a front end's stand-in, made per use
//     motionFacility().chooseBackend(fake);          // a test's one fake for every use
//
// make() asks the maker in force every time, so that each user owns its backend; a facility that
// the process shares whole (a camera backend listing the cameras) uses shared(), which keeps what it
// made until the choice changes or releaseShared(). A maker may give null: the facility is missing,
// and its manager takes its "not available" path.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/SharedInstance.h"

namespace foundation {

template <class Backend> class Facility final : public detail::SharedInstanceSlot {
public:
    using Maker = std::function<std::shared_ptr<Backend>()>;

    explicit Facility(Maker real) : mReal(std::move(real)) {}

    // A new backend from the maker in force; null when the facility is missing.
    std::shared_ptr<Backend> make() const {
        Maker maker = current();
        return maker ? maker() : nullptr;
    }
    // The one backend that the process shares, made on first use from the maker in force (outside
    // the lock, so that making it may reach other facilities).
    std::shared_ptr<Backend> shared() {
        std::uint64_t generation;
        {
            std::lock_guard lock(mMutex);
            if (mShared)
                return mShared;
            generation = mGeneration;
        }
        auto made = make();
        std::lock_guard lock(mMutex);
        // A choice made meanwhile wins; what was made for the old one serves this caller only.
        if (generation != mGeneration)
            return made;
        if (!mShared)
            mShared = std::move(made);
        return mShared;
    }
    // The shared backend if one has been made, without making one.
    std::shared_ptr<Backend> peekShared() const {
        std::lock_guard lock(mMutex);
        return mShared;
    }

    // Puts another maker in force; null goes back to the real one. The shared backend is let go of.
    void choose(Maker maker) { replace(std::move(maker), true); }
    // Every use gets this one backend (a test's fake, which it then inspects); null: the facility
    // is missing. Undone by choose(nullptr) or the reset.
    void chooseBackend(std::shared_ptr<Backend> backend) {
        replace([backend] { return backend; }, true);
    }
    bool isChosen() const {
        std::lock_guard lock(mMutex);
        return static_cast<bool>(mChosen);
    }
    // Lets go of the shared backend, keeping the choice: the next shared() makes one again (for a
    // real maker whose configuration changed).
    void releaseShared() { replace(nullptr, false); }

    void reset() override { choose(nullptr); }
    bool holdsInstance() const override {
        std::lock_guard lock(mMutex);
        return mChosen || mShared;
    }

private:
    Maker current() const {
        std::lock_guard lock(mMutex);
        return mChosen ? mChosen : mReal;
    }
    void replace(Maker maker, bool changeChoice) {
        // Destroyed after the lock is let go of: the end of a backend may reach other facilities.
        std::shared_ptr<Backend> old;
        Maker oldMaker;
        std::lock_guard lock(mMutex);
        if (changeChoice)
            oldMaker = std::exchange(mChosen, std::move(maker));
        old = std::exchange(mShared, nullptr);
        ++mGeneration;
    }

    const Maker mReal;
    mutable std::mutex mMutex;
    Maker mChosen;
    std::shared_ptr<Backend> mShared;
    std::uint64_t mGeneration = 0;
};

} // namespace foundation
