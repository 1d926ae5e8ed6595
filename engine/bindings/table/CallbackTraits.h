#pragma once

#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"
#include "bindings/table/Traits.h"

#include <functional>
#include <memory>

// std::function parameters: the script value (unchecked) and the call's this, held by one
// wrapper that every copy of the closure shares. The closure converts its native arguments as
// results, calls, and reports a failure; a bool callback gives ToBoolean of the result (false on
// failure). After a world teardown the wrapper is neutered and the closure calls nothing.
namespace kite::bind {

template <class R, class... A>
R invokeScriptCallback(script::ScriptCallback& callback, A... values) {
    JSContext* cx = ScriptingCore::hasInstance() ? ScriptingCore::getInstance()->getGlobalContext() : nullptr;
    if (!cx || callback.isNeutered()) {
        if constexpr (!std::is_void_v<R>)
            return R{};
        else
            return;
    }
    JS::RootedValueVector args(cx);
    JS::RootedValue value(cx);
    bool built = true;
    ((built = built && DefaultResult<Bare<A>>::write(cx, values, &value) && args.append(value)), ...);
    JS::RootedValue result(cx);
    const bool ok = built && callback.call(args, &result);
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
        JS::RootedValue thisValue(cx);
        if (args.computeThis(cx, &self) && self)
            thisValue.setObject(*self);
        else
            JS_ClearPendingException(cx);
        auto wrapper = std::make_shared<script::ScriptCallback>(v, thisValue);
        s = [wrapper](A... values) -> R { return invokeScriptCallback<R, A...>(*wrapper, values...); };
        return Read::Ok;
    }
    static const Storage& pass(const Storage& s) { return s; }
};

} // namespace kite::bind
