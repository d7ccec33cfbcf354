#pragma once
#include <string>

#include "app/core/MonoSingleton.h"
#include "tools/log/LogSender.h"

// Streams general log lines to the developer log server. Callers (only in builds with
// LOGBACK) open a stream named after their local log file and pass lines; lines before
// the server accepted the stream are dropped.
class Logback : public MonoSingleton<Logback> {
public:
    static constexpr const char* SingletonName = "Logback";
    void Register(const std::string& newFile) { _stream.Register(*this, newFile); }
    void Log(const std::string& logString) {
        if (_stream._enableServer) _stream._logBuffer += logString + "\n";
    }
    drift::LogStream& Stream() { return _stream; }

private:
    drift::LogStream _stream;
};
