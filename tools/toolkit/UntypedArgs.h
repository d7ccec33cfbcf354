#pragma once
#include <any>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

// Untyped argument values (std::any, empty when absent) and the typed
// listeners that receive them, shared by the dispatcher and the state machine.
namespace KelTool {

// A value for a raise: string literals travel as std::string, anything else as itself.
template <class T>
std::any ToArg(T&& v) {
    if constexpr (std::is_convertible_v<T, const char*> && !std::is_same_v<std::decay_t<T>, std::nullptr_t>)
        return std::any(std::string(v));
    else
        return std::any(std::forward<T>(v));
}

// The value as T when it holds exactly a T, else T's default (no widening:
// an int is not read as a long or a float).
template <class T>
T ArgAs(const std::any& value) {
    using V = std::remove_cvref_t<T>;
    if (const V* p = std::any_cast<V>(&value)) return *p;
    return V{};
}

// Call shape of a listener: its argument types and its result.
template <class F>
struct CallShape : CallShape<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... A>
struct CallShape<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class... A>
struct CallShape<R(A...)> : CallShape<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallShape<R (C::*)(A...)> : CallShape<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallShape<R (C::*)(A...) const> : CallShape<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallShape<R (C::*)(A...) noexcept> : CallShape<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallShape<R (C::*)(A...) const noexcept> : CallShape<R (*)(A...)> {};

using UntypedAction = std::function<bool(const std::any&, const std::any&, const std::any&)>;

// Wraps a listener of zero to three typed arguments, returning a flag or
// nothing, into the three-value form; a listener without a result answers true.
template <class F>
UntypedAction WrapTyped(F&& listener) {
    using Shape = CallShape<std::remove_cvref_t<F>>;
    using R = typename Shape::Result;
    static_assert(Shape::arity <= 3, "a listener takes at most three arguments");
    static_assert(std::is_same_v<R, bool> || std::is_void_v<R>, "a listener returns a flag or nothing");
    return [fn = std::forward<F>(listener)](const std::any& a1, const std::any& a2, const std::any& a3) mutable -> bool {
        const std::any* values[3] = {&a1, &a2, &a3};
        auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return fn(ArgAs<std::tuple_element_t<I, typename Shape::Args>>(*values[I])...);
        };
        if constexpr (std::is_void_v<R>) {
            call(std::make_index_sequence<Shape::arity>{});
            return true;
        } else {
            return call(std::make_index_sequence<Shape::arity>{});
        }
    };
}

} // namespace KelTool
