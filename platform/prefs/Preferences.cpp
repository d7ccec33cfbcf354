/*
 * Keeps settings under string keys as one JSON object in memory, backed by prefs.json in the
 * persistent data folder. The file is read on first access, and each change rewrites it whole, so
 * a setter's result tells whether the value reached the disk. The public calls share one store and
 * hold its mutex from start to finish. Problems with the file are traced and kept as text for
 * LastError, and reads then fall back to the caller's defaults.
 */
#include "platform/prefs/Preferences.h"

#include <mutex>

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/json/JsonRecord.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {

// The methods here expect the caller to hold `mutex` already. They must not lock it themselves,
// since std::mutex cannot be locked twice by the same thread.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    std::filesystem::path path;
    Json values = Json::object();
    std::string lastError;

    void EnsureLoaded() {
        if (loaded) return;
        // Set before the file is read, so a failed read is reported once and not repeated on every
        // access. Reload and Reset clear it.
        loaded = true;
        path = Folders::PersistentDataPath() / "prefs.json";
        values = Json::object();
        lastError.clear();
        // No file yet is the normal first start: no values and no error.
        if (!File::Exists(path)) return;
        auto text = File::ReadText(path);
        if (!text) {
            lastError = text.Error().Text();
            Trace::Warning("preferences not read: " + lastError);
            return;
        }
        auto parsed = ParseJson(text.Value());
        if (parsed && parsed->is_object()) {
            values = std::move(parsed.Value());
            return;
        }
        lastError = path.string() + ": corrupt preferences: " +
                    (parsed ? std::string("not an object") : parsed.Error().Text());
        Trace::Warning(lastError + " (moved aside)");
        std::error_code ec;
        std::filesystem::path aside(path.string() + ".corrupt");
        // Moving the damaged file away keeps its content from being overwritten by the next Write.
        // With `ec` passed, a failed rename is reported and does not throw.
        std::filesystem::rename(path, aside, ec);
        if (ec) Trace::Error("corrupt preferences not moved aside to " + aside.string() + ": " + ec.message());
    }

    // On failure the new value stays in memory, so getters return it although it is not on disk.
    // Success clears an earlier error, including one from loading.
    bool Write() {
        FileStatus status = File::WriteAtomic(path, DumpJson(values, true));
        lastError = status ? "" : status.Error().Text();
        if (!status) Trace::Warning("preferences not saved: " + lastError);
        return status.Ok();
    }

    // The pointer leads into `values`, so it may be used only while the lock is held and before
    // the next change.
    const Json* Find(const std::string& key) {
        EnsureLoaded();
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

bool Set(const std::string& key, Json value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    s.values[key] = std::move(value);
    return s.Write();
}

} // namespace

bool Preferences::SetInt(const std::string& key, int value) {
    return Set(key, Json(value));
}

bool Preferences::SetFloat(const std::string& key, float value) {
    return Set(key, Json(JsonFloat(value)));
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
    return Set(key, Json(value));
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Json* v = s.Find(key);
    // Types are not converted: a number stored as a float gives the default here, as an integer
    // does in GetFloat.
    if (!v || !v->is_number_integer()) return defaultValue;
    auto number = v->get<std::int64_t>();
    // A stored 3000000000 does not fit a 32-bit int, so the caller gets the default and not a
    // wrapped negative number.
    return std::in_range<int>(number) ? static_cast<int>(number) : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Json* v = s.Find(key);
    if (!v || !v->is_number_float()) return defaultValue;
    return static_cast<float>(v->get<double>());
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Json* v = s.Find(key);
    if (!v || !v->is_string()) return defaultValue;
    return v->get<std::string>();
}

bool Preferences::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Find(key) != nullptr;
}

bool Preferences::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    // A key that is not there counts as deleted, and the file is not rewritten.
    if (s.values.erase(key) == 0) return true;
    return s.Write();
}

bool Preferences::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    s.values = Json::object();
    return s.Write();
}

// The setters already write, so this mainly serves to try again after a failed write, whose values
// are still in memory.
bool Preferences::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    return s.Write();
}

// Does not load the file, so it is empty until another call has tried to.
std::string Preferences::LastError() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.lastError;
}

std::filesystem::path Preferences::FilePath() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // The path is worked out during loading, so this has to come before it is returned.
    s.EnsureLoaded();
    return s.path;
}

// Takes the file's content in place of what is in memory, so values whose write failed are
// dropped.
void Preferences::Reload() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.EnsureLoaded();
}

// Clears memory only and leaves the file alone. The next access works out the path again, so a
// data folder changed in between takes effect.
void Preferences::Reset() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values = Json::object();
    s.lastError.clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Preferences::Reset);
} // namespace
