#pragma once
#include "app/dialog/KelDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// The placeholder layout of the licence card the licence dialogs share: flag, nickname with its
// change button, the country button, the card's number and validity, Confirm (and Cancel).
class DriverCard {
public:
    struct Layout {
        drift::RawImage* flag = nullptr;
        drift::Text* nickName = nullptr;
        drift::Text* licenceNo = nullptr;
        drift::Text* validDate = nullptr;
        drift::Button* changeName = nullptr;
        drift::Button* changeCountry = nullptr;
        drift::Button* confirm = nullptr;
        drift::Image* confirmImage = nullptr;
        drift::Button* cancel = nullptr; // with `withCancel` only
        drift::InputField* input = nullptr;
        drift::GameObject* contents = nullptr;
    };
    static Layout Build(drift::GameObject& root, KelDialog& dialog, bool withCancel);
    // The card's made-up validity date and number, new each time it is shown.
    static void Fill(drift::Text* validDate, drift::Text* licenceNo);
};
