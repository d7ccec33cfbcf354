/*
 * Finds the player's country over HTTP without blocking the game. Run is a coroutine that sends
 * the request, waits for an answer or the timeout, and calls `done` once with a code, which
 * CodeFromAnswer reads from the text.
 */
#include "app/account/GeoIpLookup.h"

#include <memory>
#include <optional>

#include "app/account/AccountUi.h"
#include "backend/bridge/PF_Client.h"
#include "platform/core/Time.h"
#include "platform/http/Http.h"
#include "platform/json/JsonRecord.h"
#include "platform/reset/ProcessReset.h"

using namespace drift;

std::string GeoIpLookup::CodeFromAnswer(const std::string& text, const std::string& code) {
    auto answer = FromJsonText<std::map<std::string, std::string>>(text);
    if (!answer) return code;
    auto it = answer.Value().find("countryCode");
    if (it == answer.Value().end()) return DEFAULT_CODE;
    return AccountUi::IsNation(it->second) ? it->second : DEFAULT_CODE;
}

Routine GeoIpLookup::Run(std::function<void(const std::string&)> done) {
    std::string code = DEFAULT_CODE;
    if (runningOnIos) {
        if (done) done(code);
        co_return;
    }
    // Shared with the HTTP callback, which may fire after the timeout when this coroutine has
    // ended. A late answer then lands in memory that is still valid and is not read.
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    Http::Get(
        PF_Client::Get().Settings().geoIpAddress + "/json", [answer](const HttpResponse& r) { *answer = r; },
        TIMEOUT_SECONDS);
    const double start = Time::realtimeAsDouble();
    while (!answer->has_value()) {
        co_await Seconds(0.1);
        // Tested only after each wait, so the lookup can run slightly past 5 seconds.
        if (Time::realtimeAsDouble() - start >= TIMEOUT_SECONDS) break;
    }
    if (answer->has_value() && (*answer)->Ok()) code = CodeFromAnswer((*answer)->Text(), code);
    if (done) done(code);
}

namespace {
// The constant exists for its initializer, which registers the reset at program start.
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, &GeoIpLookup::ResetStatics);
} // namespace
