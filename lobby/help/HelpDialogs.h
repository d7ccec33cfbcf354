#pragma once

// The lobby's help dialogs: the review prompt "ReviewPopup" and the FAQ "FAQPopup".
class HelpDialogs {
public:
    static void RegisterTemplates();
};
