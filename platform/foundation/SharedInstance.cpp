#include "platform/foundation/SharedInstance.h"

#include <algorithm>
#include <vector>

namespace foundation {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<detail::SharedInstanceSlot*> slots;
};
// Made by the first slot that enrols, so it outlives every slot at exit.
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

detail::SharedInstanceSlot::SharedInstanceSlot() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.slots.push_back(this);
}

detail::SharedInstanceSlot::~SharedInstanceSlot() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.slots.erase(std::remove(r.slots.begin(), r.slots.end(), this), r.slots.end());
}

void resetSharedInstances() {
    std::vector<detail::SharedInstanceSlot*> slots;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        slots = r.slots;
    }
    // Outside the registry's lock: an instance that ends may reach other shared instances, and so make
    // one again that was released before it. A few rounds release those too, so that none is left to
    // end with the process, after what it reaches is gone; an instance that makes itself again as it
    // ends cannot hold the reset for ever.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        for (auto* slot : slots)
            slot->reset();
        if (std::none_of(slots.begin(), slots.end(), [](auto* slot) { return slot->holdsInstance(); }))
            break;
    }
}

} // namespace foundation
