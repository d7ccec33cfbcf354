#pragma once
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"

namespace drift {

// String tables per language and the current language. Tables are flat JSON
// objects (key -> text) in content/l10n/<Language>.json, read on first use.
// Translate looks in the current language, then English, and shows the key
// itself when neither has it. A language without a file uses the English table.
class Localization {
public:
    // The languages the game offers, by the names it stores.
    static const std::vector<std::string>& Languages();
    static bool IsLanguage(const std::string& name);

    static const std::string& CurrentLanguage();
    // Switches language; unknown names are ignored (false). Raises languageChanged
    // when the language actually changes.
    static bool SetCurrentLanguage(const std::string& name);
    static Event<const std::string&>& languageChanged();

    static std::string Translate(const std::string& key);
    static bool HasKey(const std::string& key);
    // "{0} and {1}" with the arguments in order; "{{" and "}}" are literal braces.
    // A placeholder without an argument is kept as written (and logged).
    template <class... Args>
    static std::string Format(const std::string& format, const Args&... args) {
        std::vector<std::string> list;
        (list.push_back(ToText(args)), ...);
        return FormatList(format, list);
    }
    static std::string FormatList(const std::string& format, const std::vector<std::string>& args);
    // Translate(key) used as the format.
    template <class... Args>
    static std::string TranslateFormat(const std::string& key, const Args&... args) {
        return Format(Translate(key), args...);
    }

    // The folder of the tables (default: <content>/l10n).
    static void SetTableFolder(const std::string& folder);
    // Reads a table from JSON text in place of the file (tests, tools). Errors
    // leave the previous table and return false.
    static bool LoadTableText(const std::string& language, const std::string& jsonText, std::string* error = nullptr);
    // Forgets tables and goes back to English (tests).
    static void Reset();

private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s ? s : ""; }
    static std::string ToText(char c) { return std::string(1, c); }
    static std::string ToText(bool b) { return b ? "True" : "False"; }
    template <class T>
    static std::string ToText(const T& v) {
        if constexpr (std::is_integral_v<T>) return std::to_string(v);
        else {
            std::ostringstream os;
            os << v;
            return os.str();
        }
    }
    using Table = std::map<std::string, std::string, std::less<>>;
    static const Table* TableFor(const std::string& language);
};

} // namespace drift
