#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace drift {

// The one diagnostics channel. Trace lines go to stderr when the game runs with
// --trace (main calls SetEnabled) or with DRIFT_TRACE=1 in the environment; off,
// they cost one relaxed load: use DRIFT_TRACE(expr) so the text is not even
// built. Warnings and errors (bad calls, missing resources, failures that are
// survived) are always on and go the same way, as "[warn] ..." and "[error] ...".
class Trace {
public:
    static constexpr std::string_view WarningPrefix = "[warn] ";
    static constexpr std::string_view ErrorPrefix = "[error] ";
    static bool Enabled() {
        int s = state.load(std::memory_order_relaxed);
        return s < 0 ? InitFromEnvironment() : s != 0;
    }
    static void SetEnabled(bool on);
    // One line (a trailing newline is added); ignored when off. Thread-safe.
    static void Line(std::string_view text);
    // Always written, whether tracing is on or not. Thread-safe.
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // The most recent lines (up to 1000; trace lines, warnings and errors as
    // written) kept in memory, oldest first, for tests.
    static std::vector<std::string> Lines();
    // The kept warning and error lines without their prefix, oldest first.
    static std::vector<std::string> Warnings();
    // Tests can keep stderr quiet while still capturing lines.
    static void SetEcho(bool toStderr);
    // Off (unless DRIFT_TRACE=1), echo on, no captured lines (test reset).
    static void Reset();

private:
    static bool InitFromEnvironment();
    static void Write(std::string_view prefix, std::string_view text);
    static constinit std::atomic<int> state; // -1 not read yet, 0 off, 1 on
};

} // namespace drift

#define DRIFT_TRACE(expr)                                      \
    do {                                                       \
        if (::drift::Trace::Enabled()) ::drift::Trace::Line(expr); \
    } while (0)
