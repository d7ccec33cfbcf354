#pragma once
#include <string>

#include "platform/result/Result.h"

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
using JsonResult = Result<T, JsonError>;

} // namespace drift
