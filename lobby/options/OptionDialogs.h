#pragma once

// The options dialog "OptionPopup" and the language choice "LanguagePopup".
class OptionDialogs {
public:
    static void RegisterTemplates();
};
