#pragma once

#include "actions/ExtraAction.h"
#include "base/Vector.h"

#include <cstdarg>

namespace kite {

// The list builders of the two-action composites (Sequence, Spawn): a left-leaning tree of
// Composite::createOfTwo, with an ExtraAction in the second place of a one-action list.
template <class Composite>
struct ActionList {
    // Null ends the list; a null first action gives null.
    static Composite* fromArguments(FiniteTimeAction* first, va_list args) {
        if (!first) return nullptr;
        FiniteTimeAction* result = first;
        bool single = true;
        while (FiniteTimeAction* next = va_arg(args, FiniteTimeAction*)) {
            result = Composite::createOfTwo(result, next);
            if (!result) return nullptr;
            single = false;
        }
        if (single) return Composite::createOfTwo(first, ExtraAction::create());
        return static_cast<Composite*>(result);
    }

    // Empty gives null; a null element ends the list.
    static Composite* fromVector(const Vector<FiniteTimeAction*>& actions) {
        if (actions.empty() || !actions.at(0)) return nullptr;
        if (actions.size() == 1 || !actions.at(1))
            return Composite::createOfTwo(actions.at(0), ExtraAction::create());
        Composite* result = Composite::createOfTwo(actions.at(0), actions.at(1));
        for (size_t i = 2; result && i < actions.size() && actions.at(i); ++i) {
            result = Composite::createOfTwo(result, actions.at(i));
        }
        return result;
    }
};

} // namespace kite
