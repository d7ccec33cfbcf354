/*
 * Runs the steps that turn a guest into an online account, each started from the callback of the
 * one before. OnShow fixes the guest id and fills in a proposed name and flag. Confirm then goes
 * through DoCheckCreateAcount, OnCheckToCreateAcountResult, OnLoginOk, MakeDefaultPlayer and
 * OnUpdateDisplayNameOk, which finally stores the name and reloads. The order matters: the record
 * and the display name can be written only once the account exists. _customId and
 * PF_PlayerData::offLineId carry the same id throughout, the first for creating and reloading, the
 * second for the check.
 */
#include "app/account/DriverLicensePopup.h"

#include "app/account/AccountUi.h"
#include "app/account/CountrySelectPopup.h"
#include "app/account/DriverCard.h"
#include "app/account/GeoIpLookup.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/account/SignInWithPlayerIdPopup.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/player/KelMission.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/popup/ToastPopup.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/PF_GameData.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/trace/Trace.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

void DriverLicensePopup::OnShow() {
    // The account is made under the device's guest credential, whatever else set the guest id.
    const std::string deviceId = LoginController::Instance().GetDeviceId();
    if (PF_PlayerData::offLineId != deviceId) {
        if (!PF_PlayerData::offLineId.empty()) Trace::Warning("driver licence: the guest id is not the device's; using the device's");
        PF_PlayerData::offLineId = deviceId;
    }
    // Taken after the correction above, so the id that is checked and the id that is created are
    // the same.
    _customId = PF_PlayerData::offLineId;
    if (_inputField) _inputField->gameObject()->SetActive(false);
    // An earlier run may have left Confirm disabled, and the dialog object is reused.
    if (_buttonConfirm) _buttonConfirm->SetInteractable(true);
    // The default goes in first so that the card has a flag and a usable code while the lookup is
    // running. SetFalg replaces it when the answer arrives, which can take about 5 seconds.
    _nationFlag = DEFAULT_CONTRYCODE_CODE;
    OnSelectFlag();
    StartRoutine(GeoIpLookup::Run([this](const std::string& code) { SetFalg(code); }));
    _displayName = NickNameCreatePopup::GenerateName(6);
    if (_textNickName) _textNickName->text = _displayName;
    DriverCard::Fill(_textValidDate.Get(), _textlicenseNo.Get());
}

void DriverLicensePopup::OnClickChangeName() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoShow(
        NickNameCreatePopup::DialogName,
        NickNameCreatePopup::PopupData([this](const std::string& nick) { OnNickNameCreateOk(nick); }, _displayName),
        true);
}

void DriverLicensePopup::OnClickChangeCountry() {
    AccountUi::ClickSound();
    Ref<DriverLicensePopup> self(this);
    // The picker's Confirm stores the choice through OnCountrySelectOk. The last callback only
    // redraws the flag from _nationFlag and alters no choice.
    KelDialogManager::Instance()->DoShow(
        CountrySelectPopup::DialogName,
        CountrySelectPopup::PopupData(_nationFlag, [this](const std::string& flag) { OnCountrySelectOk(flag); }), true,
        nullptr, [self](KelDialog*) { if (self) self->OnSelectFlag(); });
}

void DriverLicensePopup::OnNickNameCreateOk(const std::string& nick) {
    _displayName = nick;
    if (_textNickName) _textNickName->text = _displayName;
}

void DriverLicensePopup::OnCountrySelectOk(const std::string& flag) {
    _nationFlag = flag;
    OnSelectFlag();
}

void DriverLicensePopup::SetFalg(const std::string& contryCode) {
    // The lookup already filters its codes, but the check here keeps the rule for any caller:
    // _nationFlag becomes a listed code or "DF".
    _nationFlag = AccountUi::IsNation(contryCode) ? contryCode : DEFAULT_CONTRYCODE_CODE;
    OnSelectFlag();
}

void DriverLicensePopup::OnSelectFlag() { AccountUi::SetFlag(_iconFlag.Get(), _nationFlag); }

void DriverLicensePopup::OnClickConfirm() {
    if (_displayName.empty()) return;
    // The name is sent as "nick#CC", so a '#' inside it would blur where the country code begins.
    // This is tested before anything is sent.
    if (_displayName.find('#') != std::string::npos) {
        AccountUi::Toast("Notice/str_NickNameMsg");
        return;
    }
    AccountUi::ClickSound();
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    DoCheckCreateAcount();
    // Blocks a second tap, which would start another account creation alongside the first.
    // EnableOnButtonConfirm turns the button back on.
    if (_buttonConfirm) _buttonConfirm->SetInteractable(false);
}

void DriverLicensePopup::DoCheckCreateAcount() {
    // Each step of the chain makes its own Ref, since the dialog may be gone by the time an answer
    // comes. A step that finds it gone does nothing more on the dialog.
    Ref<DriverLicensePopup> self(this);
    SignInWithPlayerIdPopup::IsValidToCreateAcount(
        PF_PlayerData::offLineId, [self](bool ok) { if (self) self->OnCheckToCreateAcountResult(ok); },
        [self] { if (self) self->EnableOnButtonConfirm(); });
}

void DriverLicensePopup::OnCheckToCreateAcountResult(bool ok) {
    // The chain stops here unless the check allows a new account, so no login request goes out for
    // an id that was turned down.
    if (!ok) return;
    Ref<DriverLicensePopup> self(this);
    SignInWithPlayerIdPopup::DoLoginRequest(_customId, [self](bool created) { if (self) self->OnLoginOk(created); });
}

void DriverLicensePopup::OnLoginOk(bool ok) {
    if (!ok) return;
    Ref<DriverLicensePopup> self(this);
    // NewlyCreated has to finish before the default progress is made. MakeDefaultPlayer is static
    // and is called without testing `self`, so the new account gets its record even if the dialog
    // has gone; only the steps after it need the dialog.
    PF_PlayerData::NewlyCreated([self] {
        MakeDefaultPlayer([self](bool saved) {
            if (!saved || !self) return;
            GameController::Instance()->TitleDataRefresh();
            // Leaves the busy state and enters it again at once, so that it covers the display
            // name request. OnUpdateDisplayNameOk leaves it when the answer arrives.
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
            OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
            PF_Authentication::UpdateDisplayNameForOffline(
                self->_displayName + "#" + self->_nationFlag,
                [self](const std::optional<UpdateUserTitleDisplayNameResult>& result) {
                    if (self) self->OnUpdateDisplayNameOk(result);
                });
        });
    });
}

// Changes the player data in memory first and saves at the end, so a default added here belongs
// above the UpdatePlayerData call. It touches no dialog members and can run without the dialog.
void DriverLicensePopup::MakeDefaultPlayer(std::function<void(bool)> callback) {
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
    // Tutorial 1000, the mission stamp and the default missions; the save below writes them.
    KelMission::MakeDefaultMissionList();
    // The starting league points come from the constants table, so they are tuned there and not
    // here.
    PF_PlayerData::UpdateUserRecord("league_point_01", DataTable::Instance()->constData().defaultLp);
    // The welcome mail: the check itself sets Reward_AR_Mail and saves once "SdM" delivered.
    if (!PF_PlayRecord::instance().CheckPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail)) {
        // The reward check needs the title data and then the server time, hence the nesting.
        // Neither is waited for: the save below starts right away, and the callback does not
        // depend on the mail.
        PF_GameData::GetTitleData(GlobalStrings::MakeDefalutPlayerTitleKeys, [] {
            GameController::Instance()->GetServerTime([](bool) { PF_PlayerData::CheckLoginReward(); });
        });
    }
    // `callback` is copied into the lambda because the save finishes after this function has
    // returned.
    QV_PlayerData_Controller::UpdatePlayerData([callback](const UpdateUserDataResult&) {
        if (callback) callback(true);
    });
}

void DriverLicensePopup::OnUpdateDisplayNameOk(const std::optional<UpdateUserTitleDisplayNameResult>& result) {
    OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
    // The name was refused. Nothing is stored and the dialog stays open; the toast is given the
    // callback that enables Confirm again, so another name can be entered.
    if (!result) {
        Ref<DriverLicensePopup> self(this);
        ToastPopup::PopupData data(Localization::Translate("Notice/str_NameNotAvailable"),
                                   Localization::Translate("Notice/str_SameName"), true, nullptr, false, nullptr, true,
                                   [self] { if (self) self->EnableOnButtonConfirm(); });
        KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
        return;
    }
    // Stored only now that the backend has accepted the name, and before the reload starts.
    PF_PlayerData::DisplayName = _displayName;
    PF_PlayerData::Nationflag = _nationFlag;
    AttributionRecorder::Shared().TrackEvent("h5nqla");
    MarlAnalytics::LogEvent(MarlAnalytics::event_qx_player_create);
    TutorialChannel::RaiseGameplayEvent(Events::TutorialComplete, "15");
    // Signs in again under the id the account was created with. The dialog is hidden last, once
    // its members are no longer needed.
    SignInWithPlayerIdPopup::DoLoginAndReload(_customId);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void DriverLicensePopup::EnableOnButtonConfirm() {
    if (_buttonConfirm) _buttonConfirm->SetInteractable(true);
}

void DriverLicensePopup::OnInputChanged(const std::string& id) {
    // Both ids change together, because the check reads offLineId while creation and reload read
    // _customId. Setting just one would check one id and create another.
    _customId = id;
    PF_PlayerData::offLineId = id;
}

void DriverLicensePopup::DoChangeOfflineId() { SignInWithPlayerIdPopup::DoChangeOfflineId(); }

void DriverLicensePopup::Build(GameObject& root) {
    auto* popup = root.AddComponent<DriverLicensePopup>();
    // Built without Cancel, so card.cancel is null and must not be wired here.
    DriverCard::Layout card = DriverCard::Build(root, *popup, false);
    popup->_iconFlag = card.flag;
    popup->_textNickName = card.nickName;
    popup->_textlicenseNo = card.licenceNo;
    popup->_textValidDate = card.validDate;
    popup->_buttonConfirm = card.confirm;
    popup->_inputField = card.input;
    card.changeName->onClick.Add(popup, &DriverLicensePopup::OnClickChangeName);
    card.changeCountry->onClick.Add(popup, &DriverLicensePopup::OnClickChangeCountry);
    card.confirm->onClick.Add(popup, &DriverLicensePopup::OnClickConfirm);
    card.input->onValueChanged.Add(popup, &DriverLicensePopup::OnInputChanged);
}

void DriverLicensePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &DriverLicensePopup::Build); }
