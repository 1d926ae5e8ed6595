#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

// What a table row calls, as a type: a member pointer as template argument (a direct call that
// keeps virtual dispatch), a function pointer (statics), or a captureless lambda where a row
// departs from the native signature. Methods take the native first (Class& or Class*).
namespace kite::bind {

template <class... T>
struct TypeList {
    static constexpr std::size_t size = sizeof...(T);
};

template <auto F>
struct Fn {};

namespace detail {

template <class R, class... A>
struct FreeSignature {
    using Result = R;
    using Params = TypeList<A...>;
};

template <class F>
struct PointerSignature;
template <class R, class C, class... A>
struct PointerSignature<R (C::*)(A...)> : FreeSignature<R, C&, A...> {};
template <class R, class C, class... A>
struct PointerSignature<R (C::*)(A...) const> : FreeSignature<R, const C&, A...> {};
template <class R, class C, class... A>
struct PointerSignature<R (C::*)(A...) noexcept> : FreeSignature<R, C&, A...> {};
template <class R, class C, class... A>
struct PointerSignature<R (C::*)(A...) const noexcept> : FreeSignature<R, const C&, A...> {};
template <class R, class... A>
struct PointerSignature<R (*)(A...)> : FreeSignature<R, A...> {};
template <class R, class... A>
struct PointerSignature<R (*)(A...) noexcept> : FreeSignature<R, A...> {};

template <class F>
struct LambdaSignature;
template <class R, class L, class... A>
struct LambdaSignature<R (L::*)(A...) const> : FreeSignature<R, A...> {};

} // namespace detail

template <class C>
struct Callable : detail::LambdaSignature<decltype(&C::operator())> {
    template <class... X>
    static decltype(auto) call(X&&... x) {
        return C{}(std::forward<X>(x)...);
    }
};

template <auto F>
struct Callable<Fn<F>> : detail::PointerSignature<decltype(F)> {
    template <class... X>
    static decltype(auto) call(X&&... x) {
        return std::invoke(F, std::forward<X>(x)...);
    }
};

template <class List>
struct Tail;
template <class H, class... T>
struct Tail<TypeList<H, T...>> {
    using Head = H;
    using Type = TypeList<T...>;
};

// The native a method's first parameter names (Class& or Class*).
template <class P>
using SelfOf = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<P>>>;

template <class P, class T>
decltype(auto) asSelf(T* self) {
    if constexpr (requires { typename T::Library; }) {
        // A handle-kind class's tag: the handle is the library object itself.
        auto* library = static_cast<typename T::Library*>(static_cast<void*>(self));
        using Param = std::remove_cv_t<std::remove_reference_t<P>>;
        if constexpr (std::is_constructible_v<Param, typename T::Library*> && !std::is_pointer_v<Param>)
            return Param(library);
        else if constexpr (std::is_pointer_v<P>)
            return library;
        else
            return *library;
    } else if constexpr (std::is_pointer_v<P>) {
        return self;
    } else {
        return *self;
    }
}

// Row options.
template <std::size_t Count, auto... Values>
struct Defaults {};
template <class... C>
struct Overloads {};
template <class... C>
constexpr Overloads<C...> overloads(C...) {
    return {};
}

// Flags of a row.
enum RowFlag : unsigned {
    // The count message without numbers (rows like getPosition).
    CountWithoutNumbers = 1,
    // The hand-written layer defines its own function of the name over this one.
    ReplacedByHand = 2,
};

} // namespace kite::bind

// A member (or any function) as a row's callable.
#define KITE_FN(...)                                                                                         \
    ::kite::bind::Fn<__VA_ARGS__> {}
// One of several native overloads of a name.
#define KITE_SELECT(Signature, ...)                                                                          \
    ::kite::bind::Fn<static_cast<Signature>(__VA_ARGS__)> {}
