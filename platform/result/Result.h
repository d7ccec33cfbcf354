#pragma once
#include <utility>
#include <variant>

namespace drift {

// A value or the error that stands in its place. The services answer with one
// (FileResult, JsonResult) instead of throwing; callers test it.
template <class T, class E>
class Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(E error) : state(std::move(error)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    T& Value() & { return std::get<0>(state); }
    const T& Value() const& { return std::get<0>(state); }
    T&& Value() && { return std::get<0>(std::move(state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    // Only when !Ok().
    const E& Error() const { return std::get<1>(state); }

    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::move(*this).Value() : std::move(fallback); }

private:
    std::variant<T, E> state;
};

} // namespace drift
