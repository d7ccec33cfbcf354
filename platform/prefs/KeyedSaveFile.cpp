#include "platform/prefs/KeyedSaveFile.h"

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {

// The whole document of a file; an error when it is missing or not a JSON object.
JsonResult<Json> ReadDocument(const std::filesystem::path& path) {
    auto text = File::ReadText(path);
    if (!text) return JsonError{"", text.Error().Text()};
    auto parsed = ParseJson(text.Value());
    if (!parsed) return JsonError{"", path.string() + ": corrupt save file: " + parsed.Error().Text()};
    if (!parsed->is_object()) return JsonError{"", path.string() + ": corrupt save file: not an object"};
    return parsed;
}

// The document to change: the current one, or a new one when there is none; a
// corrupt one is moved aside first so that what is left of it is not lost.
Json DocumentToChange(const std::filesystem::path& path) {
    if (!File::Exists(path)) return Json::object();
    JsonResult<Json> doc = ReadDocument(path);
    if (doc) return std::move(doc).Value();
    Trace::Warning(doc.Error().Text() + " (moved aside)");
    std::error_code ec;
    std::filesystem::path aside(path.string() + ".corrupt");
    std::filesystem::rename(path, aside, ec);
    if (ec) Trace::Error("corrupt save file not moved aside to " + aside.string() + ": " + ec.message());
    return Json::object();
}

} // namespace

std::filesystem::path KeyedSaveFile::PathOf(const std::string& file, SaveLocation location) {
    std::filesystem::path path(file);
    // The game names its save files "/name.bytes": a bare name at the root means the location's
    // own folder, never the filesystem's root.
    if (path.is_absolute() && !(path.has_filename() && path.parent_path() == path.root_path())) return path;
    path = path.relative_path();
    return (location == SaveLocation::Resources ? Folders::ResourcesPath() : Folders::PersistentDataPath()) / path;
}

FileStatus KeyedSaveFile::SaveJson(std::string_view key, const Json& value, const std::string& file) {
    std::filesystem::path path = PathOf(file, SaveLocation::PersistentData);
    Json doc = DocumentToChange(path);
    doc[std::string(key)] = value;
    return File::WriteAtomic(path, DumpJson(doc));
}

JsonResult<Json> KeyedSaveFile::LoadJson(std::string_view key, const std::string& file, SaveLocation location) {
    JsonResult<Json> doc = ReadDocument(PathOf(file, location));
    if (!doc) return doc.Error();
    auto it = doc->find(key);
    if (it == doc->end()) return JsonError{"", "no key \"" + std::string(key) + "\" in " + file};
    return std::move(*it);
}

bool KeyedSaveFile::KeyExists(std::string_view key, const std::string& file, SaveLocation location) {
    JsonResult<Json> doc = ReadDocument(PathOf(file, location));
    return doc && doc->contains(key);
}

bool KeyedSaveFile::FileExists(const std::string& file, SaveLocation location) {
    return File::Exists(PathOf(file, location));
}

FileStatus KeyedSaveFile::DeleteKey(std::string_view key, const std::string& file) {
    std::filesystem::path path = PathOf(file, SaveLocation::PersistentData);
    if (!File::Exists(path)) return {};
    Json doc = DocumentToChange(path);
    if (doc.erase(std::string(key)) == 0 && File::Exists(path)) return {};
    return File::WriteAtomic(path, DumpJson(doc));
}

FileStatus KeyedSaveFile::DeleteFile(const std::string& file) {
    return File::Delete(PathOf(file, SaveLocation::PersistentData));
}

void KeyedSaveFile::ReportLoadFailure(std::string_view key, const JsonError& error) {
    DRIFT_TRACE("save file key \"" + std::string(key) + "\" not loaded: " + error.Text());
}

} // namespace drift
