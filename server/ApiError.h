#pragma once
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "server/ErrorCode.h"

namespace drift::server {

// A refused request: thrown by an operation, caught by the dispatcher, which rolls the request's
// transaction back and answers with the error form of the wire format.
class ApiError : public std::exception {
public:
    ApiError(ErrorCode code, std::string message, int httpStatus = 400);

    // Adds one message to a field's list in "errorDetails".
    ApiError& Detail(const std::string& field, const std::string& message);

    const char* what() const noexcept override { return message.c_str(); }

    // {"code", "status", "error", "errorCode", "errorMessage", "errorDetails"?}
    nlohmann::ordered_json ToWire() const;

    // Reason phrase of an HTTP status ("BadRequest").
    static std::string StatusText(int httpStatus);

    ErrorCode code;
    int httpStatus;
    std::string message;
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
};

// Shorthand for the most common refusal: a field of the request is missing or has the wrong shape.
ApiError InvalidField(const std::string& field, const std::string& message);

} // namespace drift::server
