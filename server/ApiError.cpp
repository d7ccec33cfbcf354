/*
 * Builds a refusal and turns it into its JSON answer. Detail returns the same object, so calls can
 * be chained before the throw.
 */
#include "server/ApiError.h"

namespace drift::server {

ApiError::ApiError(ErrorCode code, std::string message, int httpStatus)
    : code(code), httpStatus(httpStatus), message(std::move(message)) {}

ApiError& ApiError::Detail(const std::string& field, const std::string& text) {
    // Indexing a new field yields null, and push_back turns null into an array. Two messages for
    // "Tag" end up as {"Tag": ["first", "second"]}.
    details[field].push_back(text);
    return *this;
}

std::string ApiError::StatusText(int httpStatus) {
    switch (httpStatus) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 409: return "Conflict";
    case 413: return "PayloadTooLarge";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    // Any status not listed still gets a text, so 429 is answered as "Error".
    default: return "Error";
    }
}

nlohmann::ordered_json ApiError::ToWire() const {
    nlohmann::ordered_json out;
    out["code"] = httpStatus;
    out["status"] = StatusText(httpStatus);
    out["error"] = std::string(ErrorName(code));
    out["errorCode"] = static_cast<int>(code);
    out["errorMessage"] = message;
    // The key is left out entirely when no field was named.
    if (!details.empty()) out["errorDetails"] = details;
    return out;
}

ApiError InvalidField(const std::string& field, const std::string& message) {
    ApiError error(ErrorCode::InvalidParams, "Invalid input parameters");
    error.Detail(field, message);
    return error;
}

} // namespace drift::server
