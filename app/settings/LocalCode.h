#pragma once
#include <string>

// Language codes: of the device's system language, or of a language name.
class LocalCode {
public:
    // "zh-Hans", "zh-Hant", "fr", "de", "ja", "ko", "pt", "ru", "es", else "en".
    static std::string GetLocalCode();
    // By exact name: "zh-CN", "zh-TW" for the Chinese names; null or unknown "en".
    static std::string GetLocalCode(const std::string& strLanguage);
};
