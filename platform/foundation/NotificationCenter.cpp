/*
 * Keeps an ordered list of observer entries and calls the matching handlers when a notification is
 * posted. Observations made with a token are removed by the token's destructor or reset, through a
 * weak pointer back to the centre. Observations keyed by an owner are removed by removeObserver.
 * Each entry's shared alive flag lets a delivery already under way skip entries removed in the
 * middle of it. A process-wide default centre sits in a slot that is never freed.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <mutex>

namespace foundation {

namespace {
// Never destroyed: an object let go of while the process exits still finds the default centre (closed
// by then) instead of freed memory.
struct DefaultSlot {
    std::mutex mutex;
    std::shared_ptr<NotificationCenter> center;
};
DefaultSlot& defaultSlot() {
    static DefaultSlot* slot = new DefaultSlot;
    return *slot;
}
} // namespace

ObserverToken::ObserverToken(ObserverToken&& o) noexcept : mCenter(std::move(o.mCenter)), mId(o.mId) {
    // A zero id makes the moved-from token's destructor remove nothing.
    o.mId = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& o) noexcept {
    if (this != &o) {
        // Drops the observation this token held before taking over the other one's.
        reset();
        mCenter = std::move(o.mCenter);
        mId = o.mId;
        o.mId = 0;
    }
    return *this;
}

void ObserverToken::reset() {
    if (mId != 0) {
        // If the centre is already gone, there is nothing to remove, but the id is cleared anyway.
        if (auto c = mCenter.lock())
            c->removeId(mId);
        mId = 0;
    }
}

NotificationCenter& NotificationCenter::defaultCenter() { return *defaultShared(); }

std::shared_ptr<NotificationCenter> NotificationCenter::defaultShared() {
    DefaultSlot& slot = defaultSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.center)
        slot.center = std::make_shared<NotificationCenter>();
    return slot.center;
}

void NotificationCenter::setDefault(std::shared_ptr<NotificationCenter> center) {
    DefaultSlot& slot = defaultSlot();
    std::shared_ptr<NotificationCenter> old;
    {
        std::lock_guard lock(slot.mutex);
        // The previous centre is moved into a local and released only after the lock is dropped.
        // Any handlers it destroys therefore run without holding the slot's mutex.
        old = std::move(slot.center);
        slot.center = std::move(center);
    }
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
    // A closed centre hands back an inactive token with id 0.
    if (mClosed)
        return {};
    std::uint64_t id = mNextId++;
    mEntries.push_back({id, nullptr, name, std::make_shared<Handler>(std::move(handler)),
                        std::make_shared<bool>(true)});
    return ObserverToken(weak_from_this(), id);
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    if (mClosed)
        return;
    mEntries.push_back({mNextId++, owner, name, std::make_shared<Handler>(std::move(handler)),
                        std::make_shared<bool>(true)});
}

void NotificationCenter::removeId(std::uint64_t id) {
    std::erase_if(mEntries, [&](Entry& e) {
        if (e.id != id)
            return false;
        *e.alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner) {
    // Token-based entries all have a null owner, so without this guard removeObserver(nullptr)
    // would drop every one of them.
    if (!owner)
        return;
    std::erase_if(mEntries, [&](Entry& e) {
        if (e.owner != owner)
            return false;
        *e.alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(mEntries, [&](Entry& e) {
        if (e.owner != owner || e.name != name)
            return false;
        *e.alive = false;
        return true;
    });
}

void NotificationCenter::post(const std::string& name, Value object, Dictionary userInfo) {
    if (mClosed)
        return;
    Notification n{name, std::move(object), std::move(userInfo)};
    // Delivered from a copy, so that an observer may remove itself or others while being called;
    // one removed during this delivery is not called any more.
    std::vector<Entry> snapshot;
    for (const auto& e : mEntries)
        if (e.name.empty() || e.name == name)
            snapshot.push_back(e);
    for (const auto& e : snapshot)
        if (*e.alive)
            (*e.handler)(n);
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    // Counts exact name matches only; wildcard observers are counted only when name is empty.
    return std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.name == name; });
}

void NotificationCenter::close() {
    mClosed = true;
    // Taken out first: a handler that ends here may remove itself from the centre as it goes.
    std::vector<Entry> entries = std::move(mEntries);
    // A moved-from vector is only guaranteed valid, so it is cleared to leave the centre certainly
    // empty.
    mEntries.clear();
    for (auto& e : entries)
        *e.alive = false;
}

} // namespace foundation
