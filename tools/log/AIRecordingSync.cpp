/*
 * Stamps recording texts with the time and passes them to the singleton sender, whose log stream
 * buffers them for the server. The current file name and its length are kept outside the sender,
 * so they outlast it. Once the sender has been destroyed, texts are still counted but no longer
 * sent, until ResetStream clears that state.
 */
#include "tools/log/AIRecordingSync.h"

#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace {
std::string streamFileName;
std::int32_t streamLength = 0;
bool senderGone = false;
} // namespace

void AIRecordingSync::Log(const std::string& logString) {
    if (_stream._enableServer) _stream._logBuffer += logString + "\n";
    else StartRoutine(IEDelayWrite(logString));
}

drift::Routine AIRecordingSync::IEDelayWrite(std::string logString) {
    co_await drift::Seconds(1.2);
    // Checked again after the wait; if the server has still not accepted the stream, the line is
    // dropped.
    if (_stream._enableServer) _stream._logBuffer += logString + "\n";
}

void AIRecordingSync::SyncRecordingData(const std::string& recordingString) {
    std::int64_t now = drift::Clock::LocalNowTicks();
    if (streamFileName.empty()) {
        streamFileName = "log-" + drift::Calendar::Format(now, "yy.MM.dd.HH.mm.ss") + ".txt";
        // A destroyed sender is not brought back to register.
        if (!IsQuitting())
            if (AIRecordingSync* sender = Instance()) sender->Register(streamFileName);
    }
    std::string line = "[" + drift::Calendar::TimeOfDayText(now) + "] \n" + recordingString;
    if (!IsQuitting())
        if (AIRecordingSync* sender = Instance()) sender->Log(line);
    std::int32_t count = 0;
    for (unsigned char c : line) {
        // Skips UTF-8 continuation bytes, so characters are counted, not bytes: "aé" and a line
        // feed give 1 + 1 + 2 = 4.
        if ((c & 0xC0) != 0x80) ++count;
        if (c == '\n') ++count; // counted as CR LF
    }
    streamLength += count;
    // The text that passes the limit still belongs to the old file; the empty name makes the next
    // call open a new one.
    if (streamLength > MAX_LENGTH) {
        streamLength = 0;
        streamFileName.clear();
    }
}

const std::string& AIRecordingSync::logFileName() { return streamFileName; }
std::int32_t AIRecordingSync::logLength() { return streamLength; }
void AIRecordingSync::OnDestroy() {
    senderGone = true;
    MonoSingleton<AIRecordingSync>::OnDestroy();
}
bool AIRecordingSync::IsQuitting() { return senderGone; }

void AIRecordingSync::ResetStream() {
    senderGone = false;
    streamFileName.clear();
    streamLength = 0;
}

namespace {
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &AIRecordingSync::ResetStream);
} // namespace
