#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/backend/BackendModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// The driver licence: turns the guest into an online account. It proposes a generated nickname
// and the country of the geo-IP lookup, lets the player change both, and on Confirm checks that
// no account exists under the guest's id, creates it, runs "NewlyCreated", writes the default
// progress record and league points, sets the display name "nick#CC" and reloads signed in.
// Pooled in "PopupCommon".
class DriverLicensePopup : public KelDialog {
public:
    static constexpr const char* DEFAULT_CONTRYCODE_CODE = "DF";

    drift::Ref<drift::RawImage> _iconFlag;
    drift::Ref<drift::Text> _textNickName;
    drift::Ref<drift::Text> _textlicenseNo;
    drift::Ref<drift::Text> _textValidDate;
    drift::Ref<drift::InputField> _inputField; // hidden
    drift::Ref<drift::Button> _buttonConfirm;
    std::string _displayName;
    std::string _nationFlag;
    std::string _customId;

    void OnShow() override;
    void OnClickChangeName();
    void OnClickChangeCountry();
    void OnClickConfirm();

    void OnNickNameCreateOk(const std::string& nick);
    void OnCountrySelectOk(const std::string& flag);
    void OnCheckToCreateAcountResult(bool ok);
    void OnLoginOk(bool ok);
    void OnUpdateDisplayNameOk(const std::optional<drift::UpdateUserTitleDisplayNameResult>& result);
    void EnableOnButtonConfirm();

    // An empty code or one outside the nation list is "DF".
    void SetFalg(const std::string& contryCode);
    void OnSelectFlag();
    void DoCheckCreateAcount();
    // The new account's default progress record (tutorial done, the default missions stamped
    // today), its league points, the welcome-mail check, then the save; `callback(true)` after it.
    static void MakeDefaultPlayer(std::function<void(bool)> callback);

    // Not reachable from the dialog's controls.
    void OnInputChanged(const std::string& id);
    void DoChangeOfflineId();

    static constexpr const char* DialogName = "DriverLicensePopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
