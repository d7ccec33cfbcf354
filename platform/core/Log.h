#pragma once
#include <string_view>

#include "platform/trace/LogNotification.h"

namespace drift {

// The engine's logging calls. Each goes to Trace's one sink: written as a line (plain
// messages only with tracing on) and raised as the log notification that the device
// log and the developer widgets listen to.
class Log {
public:
    static void Message(std::string_view text) { LogNotification::Message(text, {}, LogType::Log); }
    static void Warning(std::string_view text) { LogNotification::Message(text, {}, LogType::Warning); }
    static void Error(std::string_view text, std::string_view stackTrace = {}) {
        LogNotification::Message(text, stackTrace, LogType::Error);
    }
    static void Assert(std::string_view text, std::string_view stackTrace = {}) {
        LogNotification::Message(text, stackTrace, LogType::Assert);
    }
    static void Exception(std::string_view text, std::string_view stackTrace = {}) {
        LogNotification::Message(text, stackTrace, LogType::Exception);
    }
};

} // namespace drift
