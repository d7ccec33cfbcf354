#pragma once
#include <cstdint>
#include <string>

#include "app/core/MonoSingleton.h"
#include "tools/log/LogSender.h"

// Streams bot recording texts to the developer log server: SyncRecordingData stamps each
// text with the time and opens (and rolls over) its streams itself; a line that comes
// before the server accepted the stream gets one more chance 1.2 s later.
class AIRecordingSync : public MonoSingleton<AIRecordingSync> {
public:
    static constexpr const char* SingletonName = "AIRecordingSync";
    static constexpr std::int32_t MAX_LENGTH = 5 * 1048576;

    void Register(const std::string& newFile) { _stream.Register(*this, newFile); }
    void Log(const std::string& logString);
    static void SyncRecordingData(const std::string& recordingString);
    drift::LogStream& Stream() { return _stream; }

    static const std::string& logFileName();
    static std::int32_t logLength();
    static void ResetStream();
    // Once destroyed, the sender is not brought back for the rest of the process.
    void OnDestroy() override;
    static bool IsQuitting();

private:
    drift::Routine IEDelayWrite(std::string logString);
    drift::LogStream _stream;
};
