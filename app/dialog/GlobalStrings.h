#pragma once
#include <map>
#include <string>
#include <vector>

// The game's static string tables: which dialogs are pooled and in which pool,
// the title-data keys, language names and the nation list.
class GlobalStrings {
public:
    // Dialog name -> pool name. A dialog named here is spawned from and returned
    // to that pool; every other dialog is loaded from "Prefabs/Dialog/" + name.
    static const std::map<std::string, std::string> POPUP_NAME_TO_POOL_NAME;
    // The title-data keys requested at sign-in, in request order.
    static const std::vector<std::string> InitTitleKeys;
    static const std::vector<std::string> MakeDefalutPlayerTitleKeys;
    static const std::string LANGUAGE_CODE_EN;
    static const std::string LANGUAGE_CODE_KO;
    // Language name -> the name shown in the language list.
    static const std::map<std::string, std::string> NAME_TO_NATIVE_NAME;
    // Country codes of the flag list and the driver licence, in list order; "DF" is the default.
    static const std::vector<std::string> NATIONS;

    // The pool of a pooled dialog, or empty for a dialog loaded from its template.
    static std::string PoolOf(const std::string& dialogName);
};
