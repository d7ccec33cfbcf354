#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// What the account dialogs share: the click sound, the translated toast, the flag picture of a
// country code (the generated "Icons/Flag/<code>" textures, the same the versus rows show), the
// pop-in of a panel and the licence card's two made-up lines.
class AccountUi {
public:
    static void ClickSound();
    // "InstanceToastPopup" with the translation of `key`.
    static void Toast(const std::string& key);
    // The flag of `code` on the image (nothing for an empty code).
    static void SetFlag(drift::RawImage* image, const std::string& code);
    // Scales the panel from `from` to 1 over `duration` with the back ease-out.
    static void PopIn(drift::GameObject* panel, float from, float duration, bool unscaled);
    // The card's validity: the device's local date plus 5 years, "MM/dd/yyyy".
    static std::string LicenceValidDate();
    // "L" + [10, 98] + "-" + [1000, 9998].
    static std::string LicenceNumber();
    // Whether `code` is one of the nation list's codes.
    static bool IsNation(const std::string& code);
};
