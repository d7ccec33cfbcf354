#pragma once
#include <string>
#include <utility>
#include <variant>

namespace drift {

// Why a JSON text or value could not be read: where ("" for the root, else
// a key path like "garage.cars[2].star") and what was wrong.
struct JsonError {
    std::string path;
    std::string message;

    // "path: message", or just the message at the root.
    std::string Text() const { return path.empty() ? message : path + ": " + message; }
};

// A value or the reason there is none. Reading JSON never throws across our API;
// callers test the result instead.
template <class T>
class JsonResult {
public:
    JsonResult(T value) : state(std::move(value)) {}
    JsonResult(JsonError error) : state(std::move(error)) {}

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
    const JsonError& Error() const { return std::get<1>(state); }

    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::move(*this).Value() : std::move(fallback); }

private:
    std::variant<T, JsonError> state;
};

} // namespace drift
