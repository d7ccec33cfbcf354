#pragma once
#include <string>

namespace drift {

// Warnings and errors of the engine layer itself (bad calls, missing resources).
// Written to stderr; tests can capture them.
class Log {
public:
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    // Test capture: while set, lines go to the sink instead of stderr.
    static void SetSink(void (*sink)(const std::string&));
};

} // namespace drift
