#pragma once
// Named notifications, delivered synchronously to observers in the order they registered. A centre
// that is closed (the application has ended) keeps no observers and delivers nothing: an object let
// go of late may still post or remove itself, to no effect.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {

struct Notification {
    std::string name;
    Value object;
    Dictionary userInfo;
};

class NotificationCenter;

// Removes its observer when destroyed; owners keep one per observation as a member.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& o) noexcept;
    ObserverToken& operator=(ObserverToken&& o) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }
    void reset();
    bool isActive() const { return mId != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter> c, std::uint64_t id) : mCenter(std::move(c)), mId(id) {}
    std::weak_ptr<NotificationCenter> mCenter;
    std::uint64_t mId = 0;
};

class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Handler = std::function<void(const Notification&)>;

    // Made on first use; it stays reachable (closed, once the run has ended) until the process is gone.
    static NotificationCenter& defaultCenter();
    static std::shared_ptr<NotificationCenter> defaultShared();
    // Tests start from a fresh centre.
    static void setDefault(std::shared_ptr<NotificationCenter> center);

    // An empty name observes every notification.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);
    // Observations keyed by an owner, removed together by removeObserver(owner).
    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, Value object = {}, Dictionary userInfo = {});
    std::size_t observerCount(const std::string& name) const;
    // Lets go of every observer and takes no more.
    void close();
    bool isClosed() const { return mClosed; }

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        std::string name;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<bool> alive;
    };
    friend class ObserverToken;
    void removeId(std::uint64_t id);
    std::vector<Entry> mEntries;
    std::uint64_t mNextId = 1;
    bool mClosed = false;
};

} // namespace foundation
