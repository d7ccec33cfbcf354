#pragma once
#include <filesystem>
#include <string>

namespace drift {

// The key-value preferences store: int, float and string values by key. Every
// change is written through at once to "prefs.json" in the persistent data folder
// (atomic replace), so a crash loses nothing. A key holds one type: asking for it
// as another type answers the default. Thread-safe.
//
// Setters, DeleteKey, DeleteAll and Save answer false when the file could not be
// written (the value is still kept in memory and written with the next change);
// LastError() says why. A corrupt file is reported, moved aside as
// "prefs.json.corrupt" and the store starts empty.
class Preferences {
public:
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Writes the store now (changes are already written; kept for callers that ask).
    static bool Save();

    // Why the last load or write failed; empty after a success.
    static std::string LastError();
    static std::filesystem::path FilePath();

    // Reads the file again, as a restart would (tests).
    static void Reload();
    // Forgets everything in memory; the next call loads from the current
    // persistent data folder (test reset).
    static void Reset();
};

} // namespace drift
