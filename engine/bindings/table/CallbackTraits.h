#pragma once

#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/RecyclingAllocator.h"
#include "bindings/ScriptingCore.h"
#include "bindings/table/Traits.h"

#include <functional>
#include <memory>

// std::function parameters: a JSFunctionWrapper of the script value (unchecked) and the call's
// this (for statics the computed one), made while the row's arguments are read, before any
// failure is judged, and shared by every copy of the closure. The closure converts its native
// arguments as results, calls, and reports and clears a failure; a bool callback gives
// ToBoolean of the result (false on failure). After a teardown the wrapper is neutered and the
// closure touches nothing.
namespace kite::bind {

template <class R, class... A>
R invokeScriptCallback(JSFunctionWrapper& wrapper, A... values) {
    if (wrapper.isNeutered()) {
        if constexpr (!std::is_void_v<R>)
            return R{};
        else
            return;
    }
    JSContext* cx = wrapper.getContext();
    // One rooted slot per argument, on the stack.
    JS::RootedValueArray<sizeof...(A) == 0 ? 1 : sizeof...(A)> args(cx);
    bool built = true;
    unsigned slot = 0;
    ((built = built && DefaultResult<Bare<A>>::write(cx, values, args[slot++])), ...);
    (void)slot;
    JS::RootedValue result(cx);
    const bool ok = built && wrapper.invoke(sizeof...(A), args.begin(), &result);
    if (!ok) script::reportPendingException(cx);
    if constexpr (std::is_same_v<R, bool>)
        return ok && JS::ToBoolean(result);
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

template <class R, class... A>
struct DefaultArg<std::function<R(A...)>> {
    using Storage = std::function<R(A...)>;
    static Read read(JSContext* cx, const JS::CallArgs& args, JS::HandleValue v, Storage& s) {
        JS::RootedObject self(cx);
        if (!args.computeThis(cx, &self)) JS_ClearPendingException(cx);
        auto wrapper = std::allocate_shared<JSFunctionWrapper>(
            script::RecyclingAllocator<JSFunctionWrapper>(), cx, self, v);
        // The function may replace the callback that holds this closure while it runs: the
        // call keeps its own share of the wrapper.
        s = [wrapper](A... values) -> R {
            const std::shared_ptr<JSFunctionWrapper> running = wrapper;
            return invokeScriptCallback<R, A...>(*running, values...);
        };
        return Read::Ok;
    }
    // The closure goes to the native: the row reads it afresh on every call.
    static Storage&& pass(Storage& s) { return std::move(s); }
};

} // namespace kite::bind
