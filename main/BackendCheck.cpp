/*
 * Vets a backend address in two stages: first its text, then the service behind it. NormalizeUrl
 * works on the string alone and returns the form to use as the base address. Probe sends one
 * request there and blocks the calling thread, draining the main-thread queue until a callback
 * sets the shared flag or the deadline passes.
 */
#include "main/BackendCheck.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/backend/BackendClient.h"
#include "platform/core/MainThreadQueue.h"

using namespace drift;

std::optional<std::string> BackendCheck::NormalizeUrl(const std::string& url, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = "'" + url + "' is not a backend address: " + reason + " (http://host:port)";
        return std::nullopt;
    };
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return refuse("no http:// or https://");
    std::string scheme = url.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return refuse("the scheme is not http or https");
    if (url.find_first_of("?#") != std::string::npos) return refuse("a query or fragment");
    const size_t hostStart = schemeEnd + 3;
    // Without a path, find returns npos, the largest size_t, so min picks the end of the string
    // and the later substr(pathStart) is empty.
    const size_t pathStart = std::min(url.find('/', hostStart), url.size());
    const std::string authority = url.substr(hostStart, pathStart - hostStart);
    std::string host = authority, port;
    if (!authority.empty() && authority[0] == '[') { // [IPv6]:port
        const size_t close = authority.find(']');
        if (close == std::string::npos) return refuse("an unclosed [");
        // The brackets stay part of the host: "[::1]:8080" gives host "[::1]" and port "8080".
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return refuse("text after ]");
            port = authority.substr(close + 2);
            if (port.empty()) return refuse("an empty port");
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string::npos) {
        // Splitting at the last colon leaves any earlier one in the host, where the character
        // check below refuses it.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) return refuse("an empty port");
    }
    if (host.empty() || host == "[]") return refuse("no host");
    // A bracketed host is passed over, since its colons would fail this check.
    if (host[0] != '[')
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return refuse("a bad host name");
    if (!port.empty()) {
        // At most five digits keeps std::stoi from overflowing; 99999 still gets through to the
        // range check.
        if (port.size() > 5) return refuse("a port above 65535");
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return refuse("a port that is not a number");
        const int n = std::stoi(port);
        if (n < 1 || n > 65535) return refuse("a port outside 1..65535");
    }
    std::string normal = scheme + "://" + authority + url.substr(pathStart);
    while (normal.size() > scheme.size() + 3 + authority.size() && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string BackendCheck::Probe(const std::string& baseAddress, double timeoutSeconds) {
    BackendSettings settings;
    settings.baseAddress = baseAddress;
    settings.timeoutSeconds = timeoutSeconds;
    BackendClient client(settings);
    bool answered = false;
    std::string problem;
    client.GetTime(
        {}, [&](const GetTimeResult&) { answered = true; },
        [&](const BackendError& error) {
            // Set before the error is looked at, because a refusal ends the wait just as a success
            // does.
            answered = true;
            if (error.Is(BackendErrorCode::NotAuthenticated)) return; // the service, refusing a caller without a session
            if (error.httpCode == 0) {
                // Keeps only the innermost cause: from "a: b: c" the reason is "c".
                const size_t colon = error.errorMessage.rfind(": ");
                const std::string reason =
                    colon == std::string::npos ? error.errorMessage : error.errorMessage.substr(colon + 2);
                problem = "no backend answers at " + baseAddress + " (" + reason + ")";
            }
            else problem = "the service at " + baseAddress + " is not a drift backend (" + error.GenerateErrorReport() + ")";
        });
    // The HTTP layer always answers within its time-out; the margin only guards against a lost answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds + 5);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::Drain();
        // The second look at the flag skips the sleep when Drain has just delivered the answer.
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!answered) return "no backend answers at " + baseAddress + " (timeout)";
    return problem;
}
