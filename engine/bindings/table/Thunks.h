#pragma once

#include "bindings/HandleTable.h"
#include "bindings/table/Callables.h"
#include "bindings/table/Failures.h"
#include "bindings/table/Traits.h"

#include <tuple>
#include <utility>

// The generic thunks: one JSNative per row shape. `this` look-up, the count test and the
// conversions are inline; every failure goes to the shared reports of Failures.h. Nothing
// touches the `this` record after the native call (the call may destroy the native).
namespace kite::bind {

// The class's own descriptor, per module and native type.
template <class M, class T>
struct ClassSlot {
    static inline ClassDescriptor descriptor;
};

// The native behind `this`: an object, else the computed this; null when it has none or one
// of another class.
template <class M, class Cls>
Cls* thisNative(JSContext* cx, const JS::CallArgs& args) {
    JSObject* object = nullptr;
    if (args.thisv().isObject()) {
        object = &args.thisv().toObject();
    } else {
        JS::RootedObject computed(cx);
        if (!args.computeThis(cx, &computed) || !computed) return nullptr;
        object = computed;
    }
    if constexpr (requires { M::template linkedThis<Cls>(object); }) {
        // A class the module links by a typed handle (a native that is not a kite::Ref).
        return M::template linkedThis<Cls>(object);
    } else if constexpr (M::link == LinkKind::Proxy) {
        js_proxy* proxy = jsb_get_js_proxy(object);
        if (!proxy || !proxy->ptr) return nullptr;
        return refCast<Cls>(proxy->ptr);
    } else {
        // A handle of another class is never taken for this one.
        jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object);
        const JSClass* objectClass = JS::GetClass(object);
        const ClassDescriptor& cls = ClassSlot<M, Cls>::descriptor;
        if (!record || (objectClass != &cls.jsclass && !handleObjectIsA(objectClass, cls))) return nullptr;
        // A module may refuse handles it no longer holds live.
        if constexpr (requires { M::acceptsThis(record->handle); })
            if (!M::acceptsThis(record->handle)) return nullptr;
        return static_cast<Cls*>(record->handle);
    }
}

template <class M, class T>
using ArgOf = typename M::template Arg<Bare<T>>;

// The converted arguments of one native signature.
template <class M, class Params>
struct ArgPack;
template <class M, class... A>
struct ArgPack<M, TypeList<A...>> {
    static constexpr std::size_t size = sizeof...(A);
    std::tuple<typename ArgOf<M, A>::Storage...> storage;

    // Reads arguments [0, given); Combine goes on after a mismatch (an object without a native
    // stops at once either way).
    template <bool Combine>
    Read read(JSContext* cx, const JS::CallArgs& args, unsigned given) {
        return readEach<Combine>(cx, args, given, std::index_sequence_for<A...>{});
    }

    template <bool Combine, std::size_t... I>
    Read readEach(JSContext* cx, const JS::CallArgs& args, unsigned given, std::index_sequence<I...>) {
        Read status = Read::Ok;
        // A conversion that left an exception pending ends the reading (no script runs under it).
        bool thrown = false;
        auto step = [&](auto index) {
            constexpr std::size_t i = decltype(index)::value;
            if (status == Read::Abort || thrown || (!Combine && status == Read::Mismatch) || i >= given)
                return;
            using Trait = ArgOf<M, std::tuple_element_t<i, std::tuple<A...>>>;
            const Read r = Trait::read(cx, args, args.get(i), std::get<i>(storage));
            if (r == Read::Abort) {
                status = Read::Abort;
            } else if (r == Read::Mismatch) {
                status = Read::Mismatch;
                thrown = JS_IsExceptionPending(cx);
            }
        };
        (step(std::integral_constant<std::size_t, I>{}), ...);
        (void)step;
        (void)cx;
        (void)args;
        (void)given;
        return status;
    }

    template <auto... Values>
    void setDefaults() {
        if constexpr (sizeof...(Values) > 0) setDefaultsAt<size - sizeof...(Values), Values...>();
    }
    template <std::size_t First, auto V, auto... Rest>
    void setDefaultsAt() {
        std::get<First>(storage) = V;
        if constexpr (sizeof...(Rest) > 0) setDefaultsAt<First + 1, Rest...>();
    }

    template <class C, class... Self, std::size_t... I>
    decltype(auto) call(std::index_sequence<I...>, Self&&... self) {
        return Callable<C>::call(std::forward<Self>(self)..., ArgOf<M, A>::pass(std::get<I>(storage))...);
    }
};

// The parameters a row converts: a method's without its first (the native).
template <class C, bool IsMethod>
struct ConvertedParamsOf {
    using Type = typename Callable<C>::Params;
};
template <class C>
struct ConvertedParamsOf<C, true> {
    using Type = typename Tail<typename Callable<C>::Params>::Type;
};
template <class C, bool IsMethod>
using ConvertedParams = typename ConvertedParamsOf<C, IsMethod>::Type;

template <class C, bool IsMethod>
constexpr unsigned arityOf() {
    return unsigned(ConvertedParams<C, IsMethod>::size);
}

template <class M, class R, class Tag>
struct ResultWriter {
    // False when the result reports a failure (the exception is then pending).
    template <class V>
    static bool write(JSContext* cx, V&& v, JS::MutableHandleValue out, const JS::CallArgs& args) {
        using Trait = typename M::template Result<Bare<R>>;
        if constexpr (!std::is_void_v<Tag>)
            return Tag::write(cx, std::forward<V>(v), out);
        else if constexpr (requires { Trait::write(cx, v, out, args); })
            return Trait::write(cx, std::forward<V>(v), out, args);
        else
            return Trait::write(cx, std::forward<V>(v), out);
    }
};

// The value a row gives when its native is not admitted: the type's empty value ("" for texts).
template <class T>
struct EmptyResult {
    static T value() { return T{}; }
};
template <>
struct EmptyResult<const char*> {
    static const char* value() { return ""; }
};

template <class T>
struct EmptyResult<std::optional<T>> {
    static std::optional<T> value() { return EmptyResult<T>::value(); }
};

// Converts, calls and writes the result. Read::Ok means the native ran (or, for a native the
// module does not admit, that the row did nothing).
template <class M, class Cls, class C, bool Combine, class Tag = void, auto... DefaultValues>
Read runRow(JSContext* cx, const JS::CallArgs& args, Cls* self, unsigned given) {
    constexpr bool isMethod = !std::is_void_v<Cls>;
    using Params = ConvertedParams<C, isMethod>;
    ArgPack<M, Params> pack;
    pack.template setDefaults<DefaultValues...>();
    const Read status = pack.template read<Combine>(cx, args, given);
    if (status != Read::Ok) return status;
    using R = typename Callable<C>::Result;
    if constexpr (isMethod && requires { M::admits(self); }) {
        // A native the module does not admit yet (a widget before its init) does nothing and
        // gives its type's empty value, except in the row that initialises it.
        if (!M::admits(self) && !entryOf(args).initialises) {
            if constexpr (std::is_void_v<R>)
                args.rval().setUndefined();
            else
                ResultWriter<M, R, Tag>::write(cx, EmptyResult<Bare<R>>::value(), args.rval(), args);
            return Read::Ok;
        }
    }
    auto invoke = [&]() -> decltype(auto) {
        constexpr auto indices = std::make_index_sequence<Params::size>{};
        if constexpr (isMethod) {
            using SelfParam = typename Tail<typename Callable<C>::Params>::Head;
            return pack.template call<C>(indices, asSelf<SelfParam>(self));
        } else {
            return pack.template call<C>(indices);
        }
    };
    if constexpr (std::is_void_v<R>) {
        invoke();
        args.rval().setUndefined();
    } else {
        if (!ResultWriter<M, R, Tag>::write(cx, invoke(), args.rval(), args)) return Read::Thrown;
    }
    return Read::Ok;
}

// Default-argument form (and, with no defaults, the fixed form): each count from the required
// one to the full one; absent trailing arguments take the listed values (or their type's empty
// value). Failures of all conversions are combined.
template <class M, class Cls, class C, class Tag, std::size_t Count, auto... Values>
bool defaultsRow(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Cls* self = nullptr;
    if constexpr (!std::is_void_v<Cls>) {
        self = thisNative<M, Cls>(cx, args);
        if (!self) return failThis(cx, entryOf(args));
    }
    constexpr unsigned n = arityOf<C, !std::is_void_v<Cls>>();
    static_assert(Count <= n && (sizeof...(Values) == 0 || sizeof...(Values) == Count));
    if (argc < n - Count || argc > n) {
        if constexpr (std::is_void_v<Cls>)
            return failNoAlternative(cx, entryOf(args));
        else
            return failCount(cx, entryOf(args), argc);
    }
    const Read status = runRow<M, Cls, C, true, Tag, Values...>(cx, args, self, argc);
    if (status == Read::Ok) return true;
    if (status == Read::Thrown) return false;
    return status == Read::Abort ? failObjectWithoutNative(cx, entryOf(args))
                                 : failArguments(cx, entryOf(args));
}

// Fixed form: one signature, count tested first, failures combined.
template <class M, class Cls, class C, class Tag>
bool fixedRow(JSContext* cx, unsigned argc, JS::Value* vp) {
    return defaultsRow<M, Cls, C, Tag, 0>(cx, argc, vp);
}

// Ordered alternatives: only those whose count is argc, in order; the first failed conversion
// abandons one (its pending exception cleared), an object without a native ends the call.
template <class M, class Cls, class Tag, class... C>
bool overloadedRow(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Cls* self = nullptr;
    if constexpr (!std::is_void_v<Cls>) {
        self = thisNative<M, Cls>(cx, args);
        if (!self) return failThis(cx, entryOf(args));
    }
    Read status = Read::Mismatch;
    auto attempt = [&](auto tag) {
        using Alternative = typename decltype(tag)::type;
        if (status == Read::Ok || status == Read::Abort) return;
        if (argc != arityOf<Alternative, !std::is_void_v<Cls>>()) return;
        status = runRow<M, Cls, Alternative, false, Tag>(cx, args, self, argc);
        if (status == Read::Mismatch) JS_ClearPendingException(cx);
    };
    (attempt(std::type_identity<C>{}), ...);
    if (status == Read::Ok) return true;
    if (status == Read::Thrown) return false;
    return status == Read::Abort ? failObjectWithoutNative(cx, entryOf(args))
                                 : failNoAlternative(cx, entryOf(args));
}

// Parameters without a script form: the count and the convertible arguments (their results
// ignored; a conversion that throws leaves its exception), then a failure.
template <class M, class Cls, class C>
bool unavailableRow(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!thisNative<M, Cls>(cx, args)) return failThis(cx, entryOf(args));
    if (argc != arityOf<C, true>()) return failCount(cx, entryOf(args), argc);
    ArgPack<M, ConvertedParams<C, true>> pack;
    (void)pack.template read<true>(cx, args, argc);
    return failArguments(cx, entryOf(args));
}

} // namespace kite::bind
