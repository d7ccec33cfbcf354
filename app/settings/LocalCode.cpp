/*
 * Maps language names to codes in two separate tables, one for the device's language and one for a
 * name passed in. They differ for Chinese: the device's "ChineseSimplified" gives "zh-Hans", the
 * same name passed in gives "zh-CN", so the two results are not interchangeable.
 */
#include "app/settings/LocalCode.h"

#include <utility>

#include "platform/device/Device.h"

using namespace drift;

std::string LocalCode::GetLocalCode() {
    const std::string language = Device::SystemLanguage();
    if (language == "Chinese" || language == "ChineseSimplified") return "zh-Hans";
    if (language == "ChineseTraditional") return "zh-Hant";
    if (language == "French") return "fr";
    if (language == "German") return "de";
    if (language == "Japanese") return "ja";
    if (language == "Korean") return "ko";
    if (language == "Portuguese") return "pt";
    if (language == "Russian") return "ru";
    if (language == "Spanish") return "es";
    return "en";
}

std::string LocalCode::GetLocalCode(const std::string& strLanguage) {
    static const std::pair<const char*, const char*> codes[] = {
        {"English", "en"}, {"Korean", "ko"},  {"Japanese", "ja"},    {"German", "de"},
        {"French", "fr"},  {"Spanish", "es"}, {"Portuguese", "pt"},  {"Russian", "ru"},
        {"Chinese", "zh-CN"}, {"ChineseSimplified", "zh-CN"}, {"Simplified", "zh-CN"},
        {"ChineseTraditional", "zh-TW"}, {"Traditional", "zh-TW"}};
    // Compares text, not pointers, and respects case: "korean" matches no row and falls through to
    // "en".
    for (const auto& [name, code] : codes)
        if (strLanguage == name) return code;
    return "en";
}
