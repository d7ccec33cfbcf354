#pragma once
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace drift {

class Object;

// The game's logging facade. Every operation exists in every build and forwards to
// drift::Log (so to the log notification); calls written as `Debug::Log(...)` are
// kept only where DEBUG_LOG is defined: elsewhere the macro below turns each call,
// its arguments included, into code that never runs. Reach the operations
// unconditionally (and the properties) through `DebugLog::`.
class DebugLog {
public:
    static void Log(std::string_view message) { drift::Log::Message(message); }
    static void Log(std::string_view message, const Object*) { drift::Log::Message(message); }
    static void LogWarning(std::string_view message) { drift::Log::Warning(message); }
    static void LogWarning(std::string_view message, const Object*) { drift::Log::Warning(message); }
    static void LogError(std::string_view message) { drift::Log::Error(message); }
    static void LogError(std::string_view message, const Object*) { drift::Log::Error(message); }
    static void LogException(const std::exception& e) { drift::Log::Exception(e.what()); }
    static void LogException(const std::exception& e, const Object*) { drift::Log::Exception(e.what()); }

    // "{0}", "{1}" ... in the format take the arguments' text forms.
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        drift::Log::Message(Format(format, args...));
    }
    template <class... Args>
    static void LogFormat(const Object*, std::string_view format, const Args&... args) {
        drift::Log::Message(Format(format, args...));
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        drift::Log::Warning(Format(format, args...));
    }
    template <class... Args>
    static void LogWarningFormat(const Object*, std::string_view format, const Args&... args) {
        drift::Log::Warning(Format(format, args...));
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        drift::Log::Error(Format(format, args...));
    }
    template <class... Args>
    static void LogErrorFormat(const Object*, std::string_view format, const Args&... args) {
        drift::Log::Error(Format(format, args...));
    }

    static void Assert(bool condition) {
        if (!condition) drift::Log::Assert("Assertion failed");
    }
    static void Assert(bool condition, std::string_view message) {
        if (!condition) drift::Log::Assert(message);
    }

    // Debug lines go to the debug-draw sink of developer builds; elsewhere nothing.
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color{1, 1, 1, 1}, float duration = 0,
                         bool depthTest = true);
    static void DrawRay(Vector3 start, Vector3 dir, Color color = Color{1, 1, 1, 1}, float duration = 0,
                        bool depthTest = true) {
        DrawLine(start, start + dir, color, duration, depthTest);
    }

    static void Break() {}
    static void DebugBreak() {}
    static void ClearDeveloperConsole() {}

    static bool developerConsoleVisible();
    static void setDeveloperConsoleVisible(bool visible);
    // True in builds with DEVELOP_MODE (the developer build).
    static bool isDebugBuild();

    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        std::string texts[sizeof...(Args) + 1];
        size_t n = 0;
        ((texts[n++] = TextOf(args)), ...);
        std::string out;
        for (size_t i = 0; i < format.size(); ++i) {
            if (format[i] == '{') {
                size_t close = format.find('}', i);
                if (close != std::string_view::npos) {
                    std::string_view inner = format.substr(i + 1, close - i - 1);
                    size_t index = 0;
                    bool digits = !inner.empty();
                    for (char c : inner) {
                        if (c < '0' || c > '9') digits = false;
                        else index = index * 10 + size_t(c - '0');
                    }
                    if (digits && index < n) {
                        out += texts[index];
                        i = close;
                        continue;
                    }
                }
            }
            out += format[i];
        }
        return out;
    }

private:
    template <class T>
    static std::string TextOf(const T& value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }
};

} // namespace drift

// The call-site switch: `Debug::Log(x)` is a facade call with DEBUG_LOG, and
// otherwise the dead branch of an if, so `x` is never evaluated.
#ifdef DEBUG_LOG
#define Debug ::drift::DebugLog
#else
#define Debug \
    if (true) {} else ::drift::DebugLog
#endif
