#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/trace/LogNotification.h"
#include "platform/trace/Trace.h"

namespace drift {

// The device log: once Init has run, every message of the log notification is appended
// to "<persistent data folder>/Log/log-yy.MM.dd.HH.mm.ss.txt", one entry a line, with a
// new file after MAX_LENGTH characters. The folder is never created: a developer makes
// it to switch writing on; without it entries are formatted and counted only. Only
// AddExceptionLog runs in the shipped game (Init's call sites need DEBUG_LOG).
class FileLog {
public:
    static constexpr std::int32_t MAX_LENGTH = 5 * 1048576;
    // Files older than this (by their time stamp) go in DeleteOldLog.
    static constexpr std::int64_t MaxAgeSeconds = 432000;

    // The persistent data folder followed by "/Log/".
    static std::string logPath();

    // Refreshes whether the folder exists and, once per process, listens to the log
    // notification. Developer builds first delete old files.
    static void Init();
    // Messages containing any of these texts are neither written nor counted.
    static void AddExceptionLog(std::vector<std::string> list);
    // The notification's handler.
    static void Log(std::string_view logString, std::string_view stackTrace, LogType type);
    // Appends data and a line end to logPath() + fileName; a failure is reported once as
    // an error (which the log itself does not take in again) and loses only this entry.
    static bool debugLogWrite(const std::string& fileName, std::string_view data);
    // Deletes every file in the folder whose time stamp is more than 5 days old.
    static void DeleteOldLog();

    // The entry text for a message at the given local time ("[HH:mm:ss.ffff][Type] message",
    // the stack trace after CR LF for errors, assertions and exceptions), with every LF made
    // CR LF when crlf is set (the device log) and left alone otherwise (the editor log).
    static std::string EntryText(std::int64_t localTicks, std::string_view logString, std::string_view stackTrace,
                                 LogType type, bool crlf);
    // Characters (code points) of UTF-8 text.
    static std::int32_t CharacterCount(std::string_view text);

    // State, for tests and the developer widgets.
    static bool IsInit();
    static bool CanFileWrite();
    static const std::string& CurrentFileName();
    static std::int32_t LogLength();
    static const std::vector<std::string>& ExceptionPrefix();

    // Listener removed, state back to its start (test reset).
    static void Reset();
};

} // namespace drift
