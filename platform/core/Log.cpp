/*
 * Puts a level prefix before each text and passes the line to one process-wide sink, or to stderr
 * with a newline while no sink is set.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace drift {
namespace {
void (*g_sink)(const std::string&) = nullptr;
void Write(const char* level, const std::string& text) {
    std::string line = std::string(level) + text;
    if (g_sink) g_sink(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}
} // namespace

void Log::Warning(const std::string& text) { Write("[warn] ", text); }
void Log::Error(const std::string& text) { Write("[error] ", text); }
void Log::SetSink(void (*sink)(const std::string&)) { g_sink = sink; }

} // namespace drift
