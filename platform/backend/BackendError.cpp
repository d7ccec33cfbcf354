/*
 * Builds the error value for a failed backend call and its report text. FromAnswer reads a body
 * leniently: a missing or wrongly typed member leaves its field at the default, and a result
 * without a code becomes UnknownError. NoAnswer leaves httpCode at 0, which GenerateErrorReport
 * takes as the sign to omit the HTTP part.
 */
#include "platform/backend/BackendError.h"

namespace drift {

std::string BackendError::GenerateErrorReport() const {
    std::string report = apiEndpoint + ": ";
    if (httpCode != 0) report += std::to_string(httpCode) + " " + httpStatus + " ";
    report += errorName + " (" + std::to_string(errorCode) + "): " + errorMessage;
    for (const auto& [field, messages] : errorDetails) {
        report += "\n" + field + ":";
        // The messages "a" and "b" for Keys give the line "Keys: a; b".
        for (size_t i = 0; i < messages.size(); ++i) report += (i == 0 ? " " : "; ") + messages[i];
    }
    return report;
}

BackendError BackendError::FromAnswer(const std::string& apiEndpoint, int httpCode, const std::string& body) {
    BackendError error;
    error.apiEndpoint = apiEndpoint;
    error.httpCode = httpCode;
    auto parsed = ParseJson(body);
    // Points into parsed, so parsed has to outlive the uses of answer below.
    const Json* answer = parsed.Ok() && parsed.Value().is_object() ? &parsed.Value() : nullptr;
    auto text = [&](const char* key) -> std::string {
        if (!answer) return {};
        auto it = answer->find(key);
        return it != answer->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    error.httpStatus = text("status");
    error.errorName = text("error");
    error.errorMessage = text("errorMessage");
    if (answer) {
        // A code sent as text, such as "1001", is not accepted and leaves errorCode at 0.
        if (auto it = answer->find("errorCode"); it != answer->end() && it->is_number_integer())
            error.errorCode = it->get<int>();
        if (auto it = answer->find("errorDetails"); it != answer->end() && it->is_object()) {
            for (const auto& [field, messages] : it->items()) {
                auto& list = error.errorDetails[field];
                if (messages.is_array()) {
                    for (const auto& m : messages)
                        list.push_back(m.is_string() ? m.get<std::string>() : m.dump());
                } else {
                    // A detail that is not text is kept as its JSON form instead of being lost.
                    list.push_back(messages.is_string() ? messages.get<std::string>() : messages.dump());
                }
            }
        }
    }
    // Also taken when the body itself says 0. An HTML page with HTTP 502 ends as UnknownError
    // (1039) with a message naming 502, while a name or message that was sent is kept.
    if (error.errorCode == 0) {
        error.errorCode = static_cast<int>(BackendErrorCode::UnknownError);
        if (error.errorName.empty()) error.errorName = BackendErrorName(BackendErrorCode::UnknownError);
        if (error.errorMessage.empty())
            error.errorMessage = "The backend answered HTTP " + std::to_string(httpCode) + " without an error record";
    }
    return error;
}

BackendError BackendError::NoAnswer(const std::string& apiEndpoint, const std::string& reason) {
    BackendError error;
    error.apiEndpoint = apiEndpoint;
    error.errorCode = static_cast<int>(BackendErrorCode::ServiceUnavailable);
    error.errorName = BackendErrorName(BackendErrorCode::ServiceUnavailable);
    error.errorMessage = "No answer from the backend: " + reason;
    return error;
}

} // namespace drift
