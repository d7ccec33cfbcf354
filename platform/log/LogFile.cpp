/*
 * Writes messages to text files in a folder beside the content, with "[Battle]" messages going to
 * a file of their own. Log checks the folder, picks one of two remembered file names, formats the
 * entry through FileLog::EntryText and, in builds with DEBUG_LOG_FILE, appends it with
 * debugLogWrite. The names live in one static State from the first entry of each kind until Reset.
 */
#include "platform/log/LogFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/fs/Folders.h"
#include "platform/log/FileLog.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace drift {

namespace {
struct State {
    std::string logFileName;
    std::string battleLogFileName;
    std::string stringBuilder;
};
State& TheState() {
    static State state;
    return state;
}
std::string Stamp() { return Calendar::Format(Clock::LocalNowTicks(), "yy.MM.dd.HH.mm.ss"); }
} // namespace

std::string LogFile::LogPath() { return Folders::ContentRoot().string() + "/../Log/"; }
std::string LogFile::ConsolePath() { return Folders::PersistentDataPath().string() + "/Console/"; }

// Asks the file system on every call, so creating or removing the folder takes effect with the
// next message. The error_code overload makes a failed query count as no folder instead of
// throwing.
std::string LogFile::GetLogFolderExist() {
    std::error_code ec;
    std::string path = LogPath();
    return std::filesystem::is_directory(path, ec) ? path : std::string();
}

void LogFile::Log(LogType type, std::string_view logString, std::string_view stackTrace) {
    if (GetLogFolderExist().empty()) return;
    State& s = TheState();
    std::string* name = &s.logFileName;
    const char* prefix = "logText-";
    // Only the very start of the message decides: "[Battle] hit" goes to the battle file, "hit
    // [Battle]" to the general one.
    if (logString.starts_with("[Battle]")) {
        name = &s.battleLogFileName;
        prefix = "logTextBattle-";
    }
    // Each kind takes its stamp from its own first entry, so the two files can carry different
    // times.
    if (name->empty()) *name = prefix + Stamp() + ".txt";
    s.stringBuilder = FileLog::EntryText(Clock::LocalNowTicks(), logString, stackTrace, type, false);
#ifdef DEBUG_LOG_FILE
    debugLogWrite(*name, s.stringBuilder);
#endif
}

bool LogFile::debugLogWrite(const std::string& fileName, std::string_view data) {
    std::string folder = GetLogFolderExist();
    if (folder.empty()) return false;
    std::string path = folder + fileName;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) {
        out.write(data.data(), std::streamsize(data.size()));
        out.put('\n');
        out.flush();
    }
    // Covers a failed open as well as a failed write or flush, since each leaves the stream in a
    // failed state.
    if (!out) {
        Trace::Error("editor log: could not append to " + path);
        return false;
    }
    return true;
}

const std::string& LogFile::logFileName() { return TheState().logFileName; }
const std::string& LogFile::battleLogFileName() { return TheState().battleLogFileName; }

void LogFile::Reset() {
    State& s = TheState();
    // Assigns into the same object, so references handed out by the name accessors stay valid and
    // now read as empty.
    s = State{};
}

} // namespace drift

namespace {
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::LogFile::Reset);
} // namespace
