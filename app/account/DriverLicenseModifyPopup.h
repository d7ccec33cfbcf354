#pragma once
#include <optional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/backend/BackendModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// Changes the nickname and the flag of the signed-in account ("nick#CC"); Confirm stays grey
// until one of them differs from the stored value. Pooled in "PopupCommon".
class DriverLicenseModifyPopup : public KelDialog {
public:
    drift::Ref<drift::RawImage> _iconFlag;
    drift::Ref<drift::Text> _textNickName;
    drift::Ref<drift::Text> _textlicenseNo;
    drift::Ref<drift::Text> _textValidDate;
    drift::Ref<drift::Button> _buttonConfirm;
    drift::Ref<drift::Image> _imageButton;
    std::string _displayName, _nationFlag;
    std::string _preDisplayName, _preNationFlag;
    bool _enoughMoney = false; // not read

    void OnShow() override;
    void OnClickChangeName();
    void OnClickChangeCountry();
    void OnClickConfirm();
    void OnClickCancel();
    void OnNickNameCreateOk(const std::string& nick);
    void OnCountrySelectOk(const std::string& flag);
    void OnUpdateDisplayNameOk(const std::optional<drift::UpdateUserTitleDisplayNameResult>& result);
    void EnableOnButtonConfirm();
    // Whether the name or the flag differs from the stored one; greys Confirm when not.
    bool IsChanged();
    void OnSelectFlag();
    // No caller: the not-enough-gems box whose Accept would open the gem shop.
    void ShowNotEnoughGem();

    static constexpr const char* DialogName = "DriverLicenseModifyPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
