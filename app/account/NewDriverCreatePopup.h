#pragma once
#include <optional>
#include <string>

#include "app/account/NationFlagList.h"
#include "app/dialog/KelDialog.h"
#include "platform/backend/BackendModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// The older naming dialog after the intro race: sets the display name of the signed-in account
// from a generated nickname and the flag picked in its embedded grid (proposed by the geo-IP
// lookup). Confirm shows after 3 s. Loaded by name.
class NewDriverCreatePopup : public KelDialog {
public:
    drift::Ref<NationFlagList> _nationFlagList;
    drift::Ref<drift::RawImage> _iconFlag;
    drift::Ref<drift::Text> _textNickName;
    drift::Ref<drift::Button> _buttonConfirm;
    std::string _lastFlagName;

    void OnShow() override;
    void OnClickChangeName();
    void OnClickConfirm();
    void OnNickNameCreateOk(const std::string& nick);
    void OnUpdateDisplayNameOk(const std::optional<drift::UpdateUserTitleDisplayNameResult>& result);
    drift::Routine IEDelayStart();
    // A code outside the nation list is "DF"; a non-empty code becomes the player's flag and the
    // grid jumps to it.
    void SetFalg(const std::string& contryCode);
    void OnSelectFlag();

    static constexpr const char* DialogName = "NewDriverCreatePopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
