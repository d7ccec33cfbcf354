#pragma once
#include <string>
#include <vector>

#include "platform/backend/BackendErrorCode.h"
#include "platform/backend/BackendModels.h"

namespace drift {

// A failed backend call as its error callback receives it: which operation, the HTTP status, the
// platform's error code and name, the message, the field details and a full report text.
struct BackendError {
    std::string apiEndpoint;       // "/Client/GetUserData"
    int httpCode = 0;              // 0 when no answer came
    std::string httpStatus;        // "BadRequest"
    int errorCode = 0;             // a BackendErrorCode number (others kept as sent)
    std::string errorName;         // "AccountNotFound"
    std::string errorMessage;
    WireMap<std::vector<std::string>> errorDetails;   // field -> messages, in the order sent

    BackendErrorCode Code() const { return static_cast<BackendErrorCode>(errorCode); }
    bool Is(BackendErrorCode code) const { return errorCode == static_cast<int>(code); }
    // "/Client/GetUserData: 400 BadRequest AccountNotFound (1001): User not found" and one line
    // per detail ("Keys: must be an array").
    std::string GenerateErrorReport() const;

    // The error form of an answer ({"code", "status", "error", "errorCode", "errorMessage",
    // "errorDetails"}); a body that is not that form still gives a readable error.
    static BackendError FromAnswer(const std::string& apiEndpoint, int httpCode, const std::string& body);
    // No answer at all (connection refused, time-out, ...).
    static BackendError NoAnswer(const std::string& apiEndpoint, const std::string& reason);
};

} // namespace drift
