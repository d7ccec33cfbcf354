/*
 * Translates keys through per-language string tables and fills numbered placeholders in format
 * strings. A lookup tries the current language, then English, and finally returns the key itself.
 * Tables are read from JSON files on first use and cached, misses included, unless LoadTableText
 * has supplied one directly. The current language, folder, tables and change event live in one
 * State object, which Reset returns to its starting values. Set the folder before supplying tables
 * by text, because changing it drops the whole cache.
 */
#include "platform/l10n/Localization.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/core/Resources.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {

struct State {
    std::string current = "English";
    // Empty means the l10n folder under the content root, worked out again at each file load.
    std::string folder;
    // language -> table; an empty optional means "looked, no file".
    std::map<std::string, std::optional<std::map<std::string, std::string, std::less<>>>> tables;
    Event<const std::string&> changed;
};

// Built on first call, so it is usable from other static initialisers too.
State& S() {
    static State s;
    return s;
}

std::string Folder() { return S().folder.empty() ? Resources::ContentRoot() + "/l10n" : S().folder; }

// Fills a local table and moves it to out only at the end, so a failure leaves out untouched. A
// single non-string value rejects the whole table. Passing false to parse turns exceptions off,
// and bad text yields a discarded value instead.
bool Parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) { error = "not valid JSON"; return false; }
    if (!doc.is_object()) { error = "the table must be a JSON object of key -> text"; return false; }
    std::map<std::string, std::string, std::less<>> table;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) { error = "value of \"" + it.key() + "\" is not a string"; return false; }
        table[it.key()] = it.value().get<std::string>();
    }
    out = std::move(table);
    return true;
}

} // namespace

const std::vector<std::string>& Localization::Languages() {
    // These names are matched exactly, case included, and also serve as file names: Korean is read
    // from Korean.json.
    static const std::vector<std::string> names = {"English", "Korean", "Japanese", "Simplified", "Traditional",
                                                   "Russian", "French", "Spanish", "Portuguese", "German"};
    return names;
}

bool Localization::IsLanguage(const std::string& name) {
    for (auto& n : Languages())
        if (n == name) return true;
    return false;
}

const std::string& Localization::CurrentLanguage() { return S().current; }

Event<const std::string&>& Localization::languageChanged() { return S().changed; }

bool Localization::SetCurrentLanguage(const std::string& name) {
    if (!IsLanguage(name)) {
        Trace::Warning("unknown language '" + name + "' ignored");
        return false;
    }
    // Choosing the current language again succeeds without raising the event.
    if (S().current == name) return true;
    // Stored before the event is raised, so handlers that call Translate already get the new
    // language.
    S().current = name;
    S().changed.Invoke(name);
    return true;
}

// Returns the cached table, or null if there is none. The pointer survives later loads, since map
// nodes do not move, but not a call that clears the tables.
const Localization::Table* Localization::TableFor(const std::string& language) {
    auto& tables = S().tables;
    auto it = tables.find(language);
    if (it == tables.end()) {
        std::optional<Table> loaded;
        std::string path = Folder() + "/" + language + ".json";
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            Table t;
            std::string error;
            if (Parse(ss.str(), t, error)) loaded = std::move(t);
            else Trace::Error("string table " + path + ": " + error);
        }
        // A missing or rejected file is cached as an empty optional, so it is not opened or
        // reported again until the tables are cleared or LoadTableText replaces the entry.
        it = tables.emplace(language, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string Localization::Translate(const std::string& key) {
    for (const std::string& lang : {S().current, std::string("English")})
        if (const Table* t = TableFor(lang)) {
            auto hit = t->find(key);
            // An empty text counts as a hit and stops the fallback to English.
            if (hit != t->end()) return hit->second;
        }
    return key;
}

// Also true when only English has the key; it tells a real translation from Translate's fallback
// to the key.
bool Localization::HasKey(const std::string& key) {
    for (const std::string& lang : {S().current, std::string("English")})
        if (const Table* t = TableFor(lang); t && t->count(key)) return true;
    return false;
}

// Copies f while replacing placeholders: "{0}/{1:N0} {{x}}" with "3" and "10" gives "3/10 {x}".
std::string Localization::FormatList(const std::string& f, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(f.size() + 16);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        // Doubled braces must be tested before placeholders, otherwise "{{0}}" would have its
        // inner {0} replaced instead of giving "{0}".
        if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t close = f.find('}', i);
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9') { index = index * 10 + static_cast<size_t>(f[j] - '0'); ++j; digits = true; }
            // "{0}", also "{0:...}" whose format part is not interpreted.
            if (close != std::string::npos && digits && (j == close || f[j] == ':' || f[j] == ',') && index < args.size()) {
                out += args[index];
                // Stops on the closing brace; the loop's own ++i steps past it.
                i = close;
                continue;
            }
            // The placeholder then stays in the output as written. Braces without a leading
            // number, such as {name}, are copied with no warning.
            if (close != std::string::npos && digits) Trace::Warning("format \"" + f + "\": no argument for " + f.substr(i, close - i + 1));
        }
        out += c;
    }
    return out;
}

// Also drops tables supplied through LoadTableText. An empty folder goes back to the default one.
void Localization::SetTableFolder(const std::string& folder) {
    S().folder = folder;
    S().tables.clear();
}

bool Localization::LoadTableText(const std::string& language, const std::string& jsonText, std::string* error) {
    Table t;
    std::string err;
    if (!Parse(jsonText, t, err)) {
        if (error) *error = err;
        return false;
    }
    // Replaces the language's table outright, without merging, and keeps TableFor from reading the
    // file. After a failed parse the earlier table stays.
    S().tables[language] = std::move(t);
    return true;
}

void Localization::Reset() {
    // Assigned directly, so going back to English raises no event.
    S().current = "English";
    S().folder.clear();
    S().tables.clear();
    S().changed.Clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Localization::Reset);
} // namespace
