#pragma once
#include <string>
#include <string_view>

#include "platform/trace/LogNotification.h"
#include "platform/trace/Trace.h"

namespace drift {

// The editor's twin of the device log: entries in the same format (LFs left as they
// are) in "logText-yy.MM.dd.HH.mm.ss.txt", and those beginning "[Battle]" in
// "logTextBattle-...txt", in the folder "Log" beside the content folder. Writes only
// while that folder exists; no rollover.
class LogFile {
public:
    static void Log(LogType type, std::string_view logString, std::string_view stackTrace);
    static bool debugLogWrite(const std::string& fileName, std::string_view data);
    // LogPath() when that folder exists, else "".
    static std::string GetLogFolderExist();
    // The content folder followed by "/../Log/".
    static std::string LogPath();
    // The persistent data folder followed by "/Console/".
    static std::string ConsolePath();

    static const std::string& logFileName();
    static const std::string& battleLogFileName();
    static void Reset();
};

} // namespace drift
