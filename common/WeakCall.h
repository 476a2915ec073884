#pragma once
// A callable for a control's action, a notification or a deferred call that sends an operation to an
// object only while it lives: it holds the object weakly, so a screen's own controls and observers
// never keep the screen alive, and it takes whatever arguments the caller passes and ignores them.

#include <memory>

// The operation may be one that T inherits.
template <class T, class U> auto weakCall(const std::shared_ptr<T>& target, void (U::*operation)()) {
    return [weak = std::weak_ptr<T>(target), operation](auto&&...) {
        if (auto object = weak.lock())
            ((*object).*operation)();
    };
}
