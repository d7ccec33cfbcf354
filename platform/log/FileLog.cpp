/*
 * Appends log messages to a time-stamped text file and moves to a new file once the character
 * count passes a limit. Init samples whether the folder exists and registers Log as listener; Log
 * then filters a message, names the file if needed, formats the entry with EntryText, passes it to
 * debugLogWrite and counts it. They share one process-wide State guarded by a mutex, while a
 * per-thread flag stops failure reports from becoming entries. The skip list may be set before or
 * after Init, and Reset clears it along with the rest.
 */
#include "platform/log/FileLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/fs/Folders.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace drift {

namespace fs = std::filesystem;

namespace {

struct State {
    // Recursive because Log holds it while debugLogWrite may raise an error report; another
    // listener on that thread can then call back into this class without deadlock.
    std::recursive_mutex mutex;
    bool isInit = false;
    bool canFileWrite = false;
    std::uint64_t listener = 0;
    std::string stringBuilder;
    std::string logFileName;
    // Characters counted towards the current file, not bytes, and without the line end that
    // debugLogWrite adds.
    std::int32_t logLength = 0;
    std::vector<std::string> exceptionPrefix;
};

State& TheState() {
    static State state;
    return state;
}

// Set while this thread is inside the handler: a failure report it raises comes back
// through the notification and must not be logged again.
thread_local bool insideLog = false;

// Null means that the entry gets no type tag, which is the case for plain log messages.
const char* TypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Exception: return "Exception";
    case LogType::Log: return nullptr;
    }
    return nullptr;
}

bool HasStackTrace(LogType type) {
    return type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
}

// Converts a file time to the tick scale of Clock::UtcNowTicks, in units of 100 ns. A stamp 2
// seconds after the Unix epoch gives UnixEpochTicks + 20,000,000.
std::int64_t FileTimeTicks(fs::file_time_type time) {
    auto sys = std::chrono::file_clock::to_sys(time);
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        sys.time_since_epoch());
    return UnixEpochTicks + ticks.count();
}

} // namespace

std::string FileLog::logPath() {
    return Folders::PersistentDataPath().string() + "/Log/";
}

void FileLog::Init() {
#ifdef DEVELOP_MODE
    // Comes before the listener is added, so on the first Init a failed clean-up is reported but
    // does not become an entry.
    DeleteOldLog();
#endif
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    // Sampled only here: a folder made later is not noticed until Init runs again.
    s.canFileWrite = fs::is_directory(logPath(), ec);
    if (!s.isInit) {
        s.listener = LogNotification::AddListener(&FileLog::Log);
        s.isInit = true;
    }
}

// Replaces the whole list, so an empty one turns skipping off. The texts match anywhere in a
// message, and an empty text would match every message.
void FileLog::AddExceptionLog(std::vector<std::string> list) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.exceptionPrefix = std::move(list);
}

// The separator before the stack trace already holds a CR, and the crlf pass runs over the
// finished entry, so it comes out as CR CR LF: "msg" with stack "a\n" ends in "msg\r\r\na\r\n".
// The separator is added even when the stack trace is empty.
std::string FileLog::EntryText(std::int64_t localTicks, std::string_view logString, std::string_view stackTrace,
                               LogType type, bool crlf) {
    std::string entry;
    entry.reserve(logString.size() + stackTrace.size() + 32);
    entry += '[';
    entry += Calendar::TimeOfDayText(localTicks);
    entry += ']';
    if (const char* name = TypeName(type)) {
        entry += '[';
        entry += name;
        entry += ']';
    }
    entry += ' ';
    entry += logString;
    if (HasStackTrace(type)) {
        entry += "\r\n";
        entry += stackTrace;
    }
    if (!crlf) return entry;
    std::string out;
    out.reserve(entry.size() + 16);
    for (char c : entry) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::int32_t FileLog::CharacterCount(std::string_view text) {
    std::int32_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so the two bytes C3 A9
    // count as one character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void FileLog::Log(std::string_view logString, std::string_view stackTrace, LogType type) {
    // Tested before the mutex is taken, and per thread, so messages from other threads wait for
    // the lock and are not dropped.
    if (insideLog) return;
    insideLog = true;
    State& s = TheState();
    {
        std::lock_guard lock(s.mutex);
        bool skipped = false;
        // Skipping comes before naming, so a skipped message never starts a file.
        for (const std::string& prefix : s.exceptionPrefix) {
            if (logString.find(prefix) != std::string_view::npos) {
                skipped = true;
                break;
            }
        }
        if (!skipped) {
            std::int64_t now = Clock::LocalNowTicks();
            if (s.logFileName.empty()) s.logFileName = "log-" + Calendar::Format(now, "yy.MM.dd.HH.mm.ss") + ".txt";
            std::string fileName = s.logFileName;
            s.stringBuilder = EntryText(now, logString, stackTrace, type, true);
            if (s.canFileWrite) debugLogWrite(fileName, s.stringBuilder);
            s.logLength += CharacterCount(s.stringBuilder);
            // The entry that crosses the limit stays in the old file. A count of 5,242,870 plus an
            // entry of 20 gives 5,242,890, above 5,242,880, so the name is cleared and the next
            // entry names a file after its own time.
            if (s.logLength > MAX_LENGTH) {
                s.logLength = 0;
                s.logFileName.clear();
            }
        }
    }
    insideLog = false;
}

bool FileLog::debugLogWrite(const std::string& fileName, std::string_view data) {
    std::string path = logPath() + fileName;
    bool ok = false;
    {
        // Binary mode keeps the line ends exactly as EntryText made them on every platform.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (out) {
            out.write(data.data(), std::streamsize(data.size()));
            out.put('\n');
            out.flush();
            // Read after the flush, so a write that fails only when the buffer is emptied counts
            // as a failure too.
            ok = bool(out);
        }
    }
    if (!ok) {
        std::error_code ec(errno, std::generic_category());
        // Raised with the guard set, so the log does not take its own report in again.
        bool wasInside = insideLog;
        insideLog = true;
        Trace::Error("device log: could not append to " + path + ": " + ec.message());
        // Restored, not cleared: when Log is the caller its guard must hold until Log ends, while
        // a direct caller gets false back.
        insideLog = wasInside;
    }
    return ok;
}

void FileLog::DeleteOldLog() {
    std::error_code ec;
    fs::path folder = logPath();
    if (!fs::is_directory(folder, ec)) return;
    std::int64_t now = Clock::UtcNowTicks();
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // An entry that cannot be queried is passed over, and the increment then overwrites ec.
        // Errors from the time stamp or the removal end the loop and are reported below.
        if (!it->is_regular_file(ec) || ec) continue;
        fs::file_time_type stamp = it->last_write_time(ec);
        if (ec) break;
        // Strictly older: a file aged exactly 432,000 seconds is kept, and one tick more deletes
        // it.
        if (FileTimeTicks(stamp) + MaxAgeSeconds * TicksPerSecond < now) {
            fs::remove(it->path(), ec);
            if (ec) break;
        }
    }
    if (ec) Trace::Error("device log: old files not deleted: " + ec.message());
}

bool FileLog::IsInit() { return TheState().isInit; }
bool FileLog::CanFileWrite() { return TheState().canFileWrite; }
// The reference shows the live name, which is empty before the first entry and after a rollover;
// copy it to keep a value.
const std::string& FileLog::CurrentFileName() { return TheState().logFileName; }
std::int32_t FileLog::LogLength() { return TheState().logLength; }
const std::vector<std::string>& FileLog::ExceptionPrefix() { return TheState().exceptionPrefix; }

void FileLog::Reset() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (s.isInit) LogNotification::RemoveListener(s.listener);
    s.isInit = false;
    s.canFileWrite = false;
    s.listener = 0;
    s.stringBuilder.clear();
    s.logFileName.clear();
    s.logLength = 0;
    s.exceptionPrefix.clear();
}

} // namespace drift

namespace {
// Exists for its initializer, which registers Reset during static initialization.
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Listeners, &drift::FileLog::Reset);
} // namespace
