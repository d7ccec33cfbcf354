#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/FileResult.h"
#include "platform/json/JsonRecord.h"

namespace drift {

// Where a keyed save file lives: the persistent data folder (read and write) or
// the read-only resources under content/Resources.
enum class SaveLocation { PersistentData, Resources };

// Files holding JSON values under string keys ("Garage.bytes" -> {"Garage": ...}).
// A file name is relative to its location's folder (an absolute path is used as
// is). Every save rewrites the file through a temporary file and a rename, so a
// failed save leaves the old file whole and is reported. A corrupt file is
// reported on load; a save over it moves it aside as "<name>.corrupt" and starts a
// new file. Keys keep the order in which they were first saved.
class KeyedSaveFile {
public:
    static FileStatus SaveJson(std::string_view key, const Json& value, const std::string& file);
    // A record, a list, a string, a number, a Json... anything with a JSON codec.
    template <class T>
        requires requires(const T& v) { JsonCodec<T>::Write(v); }
    static FileStatus Save(std::string_view key, const T& value, const std::string& file) {
        return SaveJson(key, ToJson(value), file);
    }
    static FileStatus Save(std::string_view key, const char* text, const std::string& file) {
        return SaveJson(key, Json(std::string(text)), file);
    }

    // The value under the key; an error for a missing or corrupt file or a missing key.
    static JsonResult<Json> LoadJson(std::string_view key, const std::string& file,
                                     SaveLocation location = SaveLocation::PersistentData);
    template <class T>
    static JsonResult<T> TryLoad(std::string_view key, const std::string& file,
                                 SaveLocation location = SaveLocation::PersistentData) {
        JsonResult<Json> json = LoadJson(key, file, location);
        if (!json) return json.Error();
        return FromJson<T>(json.Value());
    }
    // The value under the key, or `defaultValue` when it cannot be read (the
    // reason goes to the trace).
    template <class T>
    static T Load(std::string_view key, const std::string& file, T defaultValue,
                  SaveLocation location = SaveLocation::PersistentData) {
        JsonResult<T> result = TryLoad<T>(key, file, location);
        if (result) return std::move(result).Value();
        ReportLoadFailure(key, result.Error());
        return defaultValue;
    }

    static bool KeyExists(std::string_view key, const std::string& file,
                          SaveLocation location = SaveLocation::PersistentData);
    static bool FileExists(const std::string& file, SaveLocation location = SaveLocation::PersistentData);
    // Deleting a missing key or file succeeds.
    static FileStatus DeleteKey(std::string_view key, const std::string& file);
    static FileStatus DeleteFile(const std::string& file);

    static std::filesystem::path PathOf(const std::string& file, SaveLocation location);

private:
    static void ReportLoadFailure(std::string_view key, const JsonError& error);
};

} // namespace drift
