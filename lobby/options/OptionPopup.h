#pragma once
#include <string>

#include "app/account/OptionAccountCont.h"
#include "app/dialog/KelDialog.h"
#include "app/settings/SystemOption.h"
#include "lobby/options/OptionSliderControl.h"
#include "platform/audio/AudioHandle.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// The options ("OptionPopup", a popup pooled in "PopupLobby"): four tabs over the local settings
// (game: volumes, the short-boost gauge, ghost and garage-guide switches, push; control side;
// driving mode; the rest: language, nickname, account pane, help desk, two social pages, terms,
// privacy, FAQ and coupon). Show/hide switches are inverted (on = shown) and stored at once, as
// are the control side and the mode; the volumes and the language are stored when the dialog
// hides. Without a connection (guest mode, or no stored login with a device id) the eight
// online-only buttons are greyed and show "NetWorkErrorToastPopup". Shown, it tells the earlier
// tutorial's channel (EnterOption).
class OptionPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "OptionPopup";

    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _goTint;
    drift::Ref<OptionAccountCont> _optionAccount;
    drift::Ref<OptionSliderControl> _sliderMusic;
    drift::Ref<OptionSliderControl> _sliderSound;
    drift::Ref<drift::Text> _textSelectedLanguage;
    drift::Ref<drift::Text> _textDriftGauge, _textGhostState, _textGuideState;
    drift::Ref<drift::Toggle> _toggleDriftGauge, _toggleGhost, _toggleGarageGuide;
    drift::Ref<drift::Toggle> _toggleControllL, _toggleControllR, _toggleModeElemental, _toggleModeMaster;
    drift::Ref<drift::Toggle> _togglePush;
    drift::Ref<drift::Text> _textControllL, _textControllR, _textModeElemental, _textModeMaster;
    drift::Ref<drift::GameObject> _goLogin, _goLogout;
    drift::Ref<drift::GameObject> _gameSettingMenu, _controllSettingMenu, _modeSettingMenu, _etcMenu, _info;
    drift::Ref<drift::Image> _imageButtonCopy, _imageButtonLoad, _imageButtonSupport, _imageButtonTwiter,
        _imageButtonFaceBook, _imageButtonPrivacy, _imageButtonService, _imageButtonCoupon;
    const drift::UIMaterial* _matGrayscale = nullptr;
    drift::AudioHandle _refEngine;
    std::string _curLanguageCode;
    bool _isOnline = false;

    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickClose();

    void OnClickGameSetting(bool on);
    void OnClickControllSetting(bool on);
    void OnClickModeSetting(bool on);
    void OnClickEtcSetting(bool on);
    void OnToggleDriftGauge(bool on);
    void OnToggleGhost(bool on);
    void OnToggleGuide(bool on);
    void OnTogglePush(bool on);
    void OnClickControllL(bool on);
    void OnClickControllR(bool on);
    void OnClickModeElemental(bool on);
    void OnClickModeMaster(bool on);
    void OnClickLangue();
    void OnClickChangeNickname();
    void OnClickSupport();
    void OnClickTwitter();
    void OnClickFaceBook();
    void OnClickGoTermsOfService();
    void OnClickGoTermsOfPrivacy();
    void OnClickFAQ();
    void OnClickGoInputCoupon();
    void OnClickInfo();
    // The language dialog's answer.
    void OnSetLanguage(SystemOption::LanguageType type);

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    void ShowMenu(const drift::Ref<drift::GameObject>& menu);
    void PlaySample();
    void ApplyLanguage(const struct data_LanguageCodeInfo& row);
    // Offline: the network notice, and false.
    bool CheckOnline();
    void OpenLink(const std::string& url);
};
