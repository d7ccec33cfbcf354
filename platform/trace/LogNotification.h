#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace drift {

// The kind of a logged message, as listeners of the log notification receive it.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The log notification of Trace's one sink: every Trace::Warning and Trace::Error, and
// every message of the logging facades (drift::Log, Debug), reaches each listener with
// its text, stack trace (may be empty) and type, on the thread that logged it, after the
// line is written. A listener added while a notification runs hears the next one.
// Trace::Reset removes every listener.
class LogNotification {
public:
    using Listener = std::function<void(std::string_view text, std::string_view stackTrace, LogType type)>;
    static std::uint64_t AddListener(Listener listener);
    static void RemoveListener(std::uint64_t id);
    // Writes the message through Trace (plain messages only when tracing is on; warnings
    // as "[warn] ...", errors, assertions and exceptions as "[error] ...") and raises it.
    static void Message(std::string_view text, std::string_view stackTrace, LogType type);
    // Raises it without writing a line.
    static void Raise(std::string_view text, std::string_view stackTrace, LogType type);
};

} // namespace drift
