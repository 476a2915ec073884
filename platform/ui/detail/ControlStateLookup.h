#pragma once
// What a control shows for a state when only some states have a value of their own.

#include "platform/ui/Control.h"

#include <map>

namespace ui::detail {

// The exact state, then the most telling single state in it, then normal; a default value when none.
template <class T> T valueForState(const std::map<unsigned, T>& map, unsigned state) {
    for (unsigned s : {state, state & ControlStateDisabled, state & ControlStateHighlighted,
                       state & ControlStateSelected, unsigned(ControlStateNormal)})
        if (auto it = map.find(s); it != map.end())
            return it->second;
    return T();
}

} // namespace ui::detail
