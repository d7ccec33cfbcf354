/*
 * Edits the name and flag of an existing account on a working copy and stores them only after the
 * backend accepts them. OnShow loads the stored values twice, as the copy to edit and as the
 * reference to compare with. The name and country dialogs change the copy through callbacks, and
 * IsChanged compares the two after each edit. Confirm sends both values as one display name, and
 * OnUpdateDisplayNameOk then either writes them to PF_PlayerData or shows why it failed.
 */
#include "app/account/DriverLicenseModifyPopup.h"

#include "app/account/AccountUi.h"
#include "app/account/CountrySelectPopup.h"
#include "app/account/DriverCard.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/ToastPopup.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/UIMaterial.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

void DriverLicenseModifyPopup::OnShow() {
    // Both copies are reloaded at every showing because the dialog object is reused. Edits dropped
    // by Cancel would otherwise come back the next time.
    _displayName = _preDisplayName = PF_PlayerData::DisplayName;
    _nationFlag = _preNationFlag = PF_PlayerData::Nationflag;
    if (_textNickName) _textNickName->text = _displayName;
    // Called for its effect on the button: both pairs are equal at this point, so Confirm starts
    // out grey.
    IsChanged();
    if (!_nationFlag.empty()) OnSelectFlag();
    DriverCard::Fill(_textValidDate.Get(), _textlicenseNo.Get());
}

bool DriverLicenseModifyPopup::IsChanged() {
    // Compares with the values loaded by OnShow, not with the last edit. With "US" stored, picking
    // "KR" enables the colour, and picking "US" again turns the button grey once more.
    const bool changed = _nationFlag != _preNationFlag || _displayName != _preDisplayName;
    // Only the look changes here. A null material gives the image its normal colours, and the
    // button still takes clicks, which is why OnClickConfirm tests again.
    if (_imageButton) _imageButton->material = changed ? nullptr : UIMaterial::Grayscale();
    return changed;
}

void DriverLicenseModifyPopup::OnSelectFlag() { AccountUi::SetFlag(_iconFlag.Get(), _nationFlag); }

void DriverLicenseModifyPopup::OnClickChangeName() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoShow(
        NickNameCreatePopup::DialogName,
        NickNameCreatePopup::PopupData([this](const std::string& nick) { OnNickNameCreateOk(nick); }, _displayName),
        true);
}

void DriverLicenseModifyPopup::OnClickChangeCountry() {
    AccountUi::ClickSound();
    // Passes the pending flag, not the stored one, so the picker opens on the last choice made on
    // this card.
    KelDialogManager::Instance()->DoShow(
        CountrySelectPopup::DialogName,
        CountrySelectPopup::PopupData(_nationFlag, [this](const std::string& flag) { OnCountrySelectOk(flag); }), true);
}

void DriverLicenseModifyPopup::OnNickNameCreateOk(const std::string& nick) {
    _displayName = nick;
    if (_textNickName) _textNickName->text = _displayName;
    IsChanged();
}

void DriverLicenseModifyPopup::OnCountrySelectOk(const std::string& flag) {
    // The flag has to be set before the two calls below, as both read it.
    _nationFlag = flag;
    OnSelectFlag();
    IsChanged();
}

void DriverLicenseModifyPopup::OnClickConfirm() {
    // A grey button still gets here, so an unchanged card sends no request.
    if (!IsChanged() || _displayName.empty()) return;
    // '#' separates the name from the country code in what is sent. A name like "Ana#1" would
    // become "Ana#1#US", with two separators.
    if (_displayName.find('#') != std::string::npos) {
        AccountUi::Toast("Notice/str_NickNameMsg");
        return;
    }
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    AccountUi::ClickSound();
    // The answer may come after the dialog is gone, so the callback holds a Ref and tests it
    // before use.
    Ref<DriverLicenseModifyPopup> self(this);
    PF_Authentication::UpdateDisplayName(_displayName + "#" + _nationFlag,
                                         [self](const std::optional<UpdateUserTitleDisplayNameResult>& result) {
                                             if (self) self->OnUpdateDisplayNameOk(result);
                                         });
}

void DriverLicenseModifyPopup::OnUpdateDisplayNameOk(const std::optional<UpdateUserTitleDisplayNameResult>& result) {
    // Ends the busy state begun in OnClickConfirm. It comes before the result is looked at, so a
    // refused name leaves it as well.
    OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
    // No result means the name was not accepted. PF_PlayerData stays untouched and the dialog
    // stays open with the edits, so the player can try another name.
    if (!result) {
        Ref<DriverLicenseModifyPopup> self(this);
        ToastPopup::PopupData data(Localization::Translate("Notice/str_NameNotAvailable"),
                                   Localization::Translate("Notice/str_SameName"), true, nullptr, false, nullptr, true,
                                   [self] { if (self) self->EnableOnButtonConfirm(); });
        KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
        return;
    }
    AccountUi::Toast("Notice/str_CompleteTask");
    // The stored values must be updated before the event below is raised, so that a listener
    // reading them gets the new name.
    PF_PlayerData::DisplayName = _displayName;
    PF_PlayerData::Nationflag = _nationFlag;
    // The dialog stays up for half a second after the toast is requested. The callback captures
    // nothing and works by dialog name, so it does not depend on this object still being there.
    KelCoroutine::Instance()->WaitTime(
        [] {
            LobbyChannel::RaiseGameplayEvent(Events::ChangedDisplayName, "");
            KelDialogManager::Instance()->DoHideMe(DialogName, true);
        },
        0.5f);
}

void DriverLicenseModifyPopup::EnableOnButtonConfirm() {
    if (_buttonConfirm) _buttonConfirm->SetInteractable(true);
}

void DriverLicenseModifyPopup::OnClickCancel() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void DriverLicenseModifyPopup::ShowNotEnoughGem() {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                               Localization::Translate("Notice/str_NotEnoughGem"),
                               [] {
                                   KelDialogManager::Instance()->DoHideMe(DialogName, true);
                                   GameController::Instance()->OnClickShopGem();
                               },
                               nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

void DriverLicenseModifyPopup::Build(GameObject& root) {
    auto* popup = root.AddComponent<DriverLicenseModifyPopup>();
    // Built with Cancel, so card.cancel is not null and can be wired below without a check.
    DriverCard::Layout card = DriverCard::Build(root, *popup, true);
    popup->_iconFlag = card.flag;
    popup->_textNickName = card.nickName;
    popup->_textlicenseNo = card.licenceNo;
    popup->_textValidDate = card.validDate;
    popup->_buttonConfirm = card.confirm;
    popup->_imageButton = card.confirmImage;
    card.changeName->onClick.Add(popup, &DriverLicenseModifyPopup::OnClickChangeName);
    card.changeCountry->onClick.Add(popup, &DriverLicenseModifyPopup::OnClickChangeCountry);
    card.confirm->onClick.Add(popup, &DriverLicenseModifyPopup::OnClickConfirm);
    card.cancel->onClick.Add(popup, &DriverLicenseModifyPopup::OnClickCancel);
}

void DriverLicenseModifyPopup::RegisterTemplate() {
    DialogRegistry::Register(DialogName, &DriverLicenseModifyPopup::Build);
}
