/*
 * Lets a new player choose a nickname and a flag and stores both as the account's display name.
 * The chosen code lives in the static PF_PlayerData::Nationflag, which OnShow resets and which
 * both the grid's callback and the geo-IP answer overwrite; OnSelectFlag then brings the large
 * flag picture in line with it. The nickname lives only in its label until Confirm joins the two
 * and sends them. The dialog closes only after the backend has accepted the name.
 */
#include "app/account/NewDriverCreatePopup.h"

#include "app/account/AccountUi.h"
#include "app/account/GeoIpLookup.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/standins/AttributionRecorder.h"

using namespace drift;

void NewDriverCreatePopup::OnShow() {
    // Forgetting the last flag makes the OnSelectFlag call below set the picture even if the
    // dialog was shown before with the same code.
    _lastFlagName.clear();
    PF_PlayerData::Nationflag = GeoIpLookup::DEFAULT_CODE;
    if (_buttonConfirm) _buttonConfirm->gameObject()->SetActive(false);
    if (_nationFlagList)
        _nationFlagList->Build(PF_PlayerData::Nationflag, [this](const std::string& code) {
            PF_PlayerData::Nationflag = code;
            OnSelectFlag();
        });
    OnSelectFlag();
    // The lookup runs as a routine, so the dialog starts with the default flag and changes when an
    // answer arrives.
    StartRoutine(GeoIpLookup::Run([this](const std::string& code) { SetFalg(code); }));
    if (_textNickName) _textNickName->text = NickNameCreatePopup::GenerateName(6);
    StartRoutine(IEDelayStart());
}

// Brings Confirm back 3 seconds after OnShow hid it. The delay is fixed and does not wait for the
// lookup's answer.
Routine NewDriverCreatePopup::IEDelayStart() {
    co_await Seconds(3);
    if (_buttonConfirm) _buttonConfirm->gameObject()->SetActive(true);
}

void NewDriverCreatePopup::SetFalg(const std::string& contryCode) {
    // Only codes of the nation list are taken (the lookup gives "DF" for any other).
    const std::string code = AccountUi::IsNation(contryCode) ? contryCode : GeoIpLookup::DEFAULT_CODE;
    PF_PlayerData::Nationflag = code;
    if (_nationFlagList) {
        // The grid's own SetFalg only scrolls, so the highlight is moved here first; the rows read
        // these same entries when the jump refreshes them. If the code is not among the entries,
        // none is highlighted.
        for (auto& entry : _nationFlagList->_nationFlagListItemDataList) entry.isSelected = entry.flagName == code;
        _nationFlagList->SetFalg(code);
    }
    OnSelectFlag();
}

void NewDriverCreatePopup::OnSelectFlag() {
    // Skips setting the picture again when the same flag is picked twice.
    if (PF_PlayerData::Nationflag == _lastFlagName) return;
    AccountUi::SetFlag(_iconFlag.Get(), PF_PlayerData::Nationflag);
    _lastFlagName = PF_PlayerData::Nationflag;
}

void NewDriverCreatePopup::OnClickChangeName() {
    AccountUi::ClickSound();
    const std::string nick = _textNickName ? _textNickName->text : std::string();
    // The present nickname is passed along, and the new one comes back through OnNickNameCreateOk,
    // which changes just the label; nothing reaches the backend before Confirm.
    KelDialogManager::Instance()->DoShow(
        NickNameCreatePopup::DialogName,
        NickNameCreatePopup::PopupData([this](const std::string& n) { OnNickNameCreateOk(n); }, nick), true);
}

void NewDriverCreatePopup::OnNickNameCreateOk(const std::string& nick) {
    if (_textNickName) _textNickName->text = nick;
}

void NewDriverCreatePopup::OnClickConfirm() {
    AccountUi::ClickSound();
    const std::string nick = _textNickName ? _textNickName->text : std::string();
    if (nick.empty()) return;
    // '#' separates the nickname from the flag code in the display name, so it may not occur in
    // the nickname itself: "Ace" with flag "DF" is sent as "Ace#DF".
    if (nick.find('#') != std::string::npos) {
        AccountUi::Toast("Notice/str_NickNameMsg");
        return;
    }
    // The answer comes later, when the dialog may already be gone, hence the Ref and the test in
    // the callback.
    Ref<NewDriverCreatePopup> self(this);
    PF_Authentication::UpdateDisplayName(nick + "#" + PF_PlayerData::Nationflag,
                                         [self](const std::optional<UpdateUserTitleDisplayNameResult>& result) {
                                             if (self) self->OnUpdateDisplayNameOk(result);
                                         });
}

void NewDriverCreatePopup::OnUpdateDisplayNameOk(const std::optional<UpdateUserTitleDisplayNameResult>& result) {
    // No result means that the name was not accepted. The dialog stays open under the message, so
    // the player can change the name and confirm again.
    if (!result) {
        ToastPopup::PopupData data(Localization::Translate("Notice/str_NameNotAvailable"),
                                   Localization::Translate("Notice/str_SameName"), true, nullptr, false, nullptr, true,
                                   nullptr);
        KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
        return;
    }
    AttributionRecorder::Shared().TrackEvent("c9mxre");
    PF_PlayerData::PlayerData.tutorial = 4;
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void NewDriverCreatePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<NewDriverCreatePopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1400, 860}, Color(0.2f, 0.24f, 0.32f, 1));
    Transform& contents = panel->gameObject()->transform();
    popup->_iconFlag = PopupLayout::Rect("Flag", contents, {-420, 200}, {240, 160})->AddComponent<RawImage>();
    popup->_textNickName = PopupLayout::Label("NickName", contents, {-420, 40}, {500, 80}, 52, Color::white());
    Button* change = PopupLayout::MakeButton("ChangeName", contents, {-420, -60}, {300, 80}, Color(0.3f, 0.4f, 0.6f, 1),
                                             Localization::Translate("Notice/str_ChangeName"));
    change->onClick.Add(popup, &NewDriverCreatePopup::OnClickChangeName);
    // The grid has no entries until OnShow calls its Build. Its rows are 570 wide and fit the 660
    // given here.
    popup->_nationFlagList = NationFlagList::Create(contents, {260, 40}, {660, 660});
    Button* confirm = PopupLayout::MakeButton("Confirm", contents, {-420, -300}, {300, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                              Localization::Translate("str_Confirm"));
    confirm->onClick.Add(popup, &NewDriverCreatePopup::OnClickConfirm);
    popup->_buttonConfirm = confirm;
}

void NewDriverCreatePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &NewDriverCreatePopup::Build); }
