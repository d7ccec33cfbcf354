#pragma once
#include <optional>
#include <string>

// The start-up check of --backend: the address must be a base URL, and a
// backend service must answer there, before the game relies on it.
class BackendCheck {
public:
    // "http://host[:port][/prefix]" (or https) with a port of 1..65535 and no
    // query or fragment; answers it without a trailing "/", or nothing and why.
    static std::optional<std::string> NormalizeUrl(const std::string& url, std::string* why);

    // Sends GetTime to the service at `baseAddress` and waits for the answer,
    // running the main-thread queue meanwhile (before the first frame only).
    // Empty when a backend service answered: with the time, or by refusing a
    // caller without a session as the service does; else what went wrong.
    static std::string Probe(const std::string& baseAddress, double timeoutSeconds);
};
