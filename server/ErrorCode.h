#pragma once
#include <string_view>

#include "platform/backend/BackendErrorCode.h"

namespace drift::server {

// The service answers with the platform's own codes: the same table the client layer reads.
using ErrorCode = drift::BackendErrorCode;

// The code's name as written in answers ("AccountNotFound").
constexpr std::string_view ErrorName(ErrorCode code) { return drift::BackendErrorName(code); }

} // namespace drift::server
