/*
 * Moves the game to another custom-id account and checks whether such an id exists. Each check is
 * a real login request with creation turned off, so its success or error is the answer. Switching
 * works by storing the id as the custom login and reloading the game, not by swapping the loaded
 * data in place. While a typed id is being checked, the login tracker state is kept Invalid, and
 * it is restored on each path that does not end in a reload.
 */
#include "app/account/SignInWithPlayerIdPopup.h"

#include "app/account/AccountUi.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/signin/LoginController.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/BackendErrorCode.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// With `create` false an unknown id comes back as an error instead of a new account, which is what
// lets a login serve as an existence check. With true, both a new and an existing account arrive
// in `success`.
void LoginCustom(const std::string& customId, bool create, std::function<void(const LoginResult&)> success,
                 std::function<void(const BackendError&)> failure) {
    LoginWithCustomIDRequest request;
    request.CustomId = customId;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.CreateAccount = create;
    PF_Client::Get().LoginWithCustomID(request, std::move(success), std::move(failure));
}

// The id and the login type belong together: both callers write the pair before DoReloading().
void StoreCustomLogin(const std::string& customId) {
    LoginController::Instance().SetCustomId(customId);
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
}

// Opens a notice dialog whose accept button runs `accept`, which may be long after the caller has
// returned.
void Notice(const std::string& message, NoParamCallback accept) {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"), message, true, std::move(accept), false,
                               nullptr, false, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

} // namespace

void SignInWithPlayerIdPopup::OnEnableFS() { AccountUi::PopIn(_rtContents.Get(), 0.1f, 0.2f, false); }

void SignInWithPlayerIdPopup::OnClickAccept() {
    AccountUi::ClickSound();
    // Copied before the dialog is hidden. From there on the method works with this copy, and the
    // callbacks capture no `this`, so they do not depend on the popup still existing.
    const std::string id = inputPlayerId ? inputPlayerId->text() : std::string();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
    // An empty field just closes the dialog. This has to come before the tracker state is changed,
    // because no callback would follow to restore it.
    if (id.empty()) return;
    // From here until the reload nothing of the account still loaded may be saved: the check's
    // login already makes the client speak as the other account.
    const auto previous = PF_PlayerData::loginTrackerState;
    // The earlier state is captured first and travels into both callbacks by value, so a refusal
    // and a missing answer can each put it back.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Invalid;
    CheckValidCustomId(
        id,
        [id, previous](bool valid) {
            if (!valid) {
                PF_PlayerData::loginTrackerState = previous;
                AccountUi::Toast("Option/str_WorngId");
                return;
            }
            // No restore on this branch: the state stays Invalid through the 0.1 s wait, while the
            // client is logged in as the new account and the old account's data is still in
            // memory.
            StoreCustomLogin(id);
            KelCoroutine::Instance()->WaitTime([] { GameController::Instance()->DoReloading(); }, 0.1f);
        },
        [previous] { PF_PlayerData::loginTrackerState = previous; });
}

void SignInWithPlayerIdPopup::OnClickDecline() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void SignInWithPlayerIdPopup::OnClickCancel() { OnClickDecline(); }

void SignInWithPlayerIdPopup::CheckValidCustomId(const std::string& customId, std::function<void(bool)> callback,
                                                 std::function<void()> noAnswer) {
    LoginCustom(
        customId, false, [callback](const LoginResult&) { if (callback) callback(true); },
        [callback, noAnswer](const BackendError& error) {
            // A code of 0 means no HTTP response arrived, so nothing is known about the id. An
            // error with a code such as 400 is an answer and counts as "not valid". One of the two
            // callbacks runs, not both, which OnClickAccept() relies on for its restore.
            if (error.httpCode == 0) {
                KelDialogManager::Instance()->DoShow(NetWorkErrorToastPopup::DialogName, {}, true);
                if (noAnswer) noAnswer();
                return;
            }
            if (callback) callback(false);
        });
}

void SignInWithPlayerIdPopup::IsValidToCreateAcount(const std::string& customId,
                                                    std::function<void(bool)> resultCallback,
                                                    std::function<void()> returnCallback) {
    if (customId.empty()) return;
    LoginCustom(
        customId, false,
        [customId, returnCallback](const LoginResult& result) {
            // The caller's returnCallback runs first, then the busy state is lowered, and the
            // notice opens last, so it is not shown under the busy state.
            if (returnCallback) returnCallback();
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
            const std::string message = Localization::Format(Localization::Translate("Notice/str_AlreadyCreated"),
                                                             result.PlayFabId.value_or(""));
            // The id is captured by value because the accept button is pressed after this
            // request's arguments are gone.
            Notice(message, [customId] { DoLoginAndReload(customId); });
        },
        [resultCallback](const BackendError& error) {
            // The callback is given true or not called at all; an id that exists is reported
            // through returnCallback instead.
            if (error.Is(BackendErrorCode::AccountNotFound) && resultCallback) resultCallback(true);
        });
}

void SignInWithPlayerIdPopup::DoLoginRequest(const std::string& customId, std::function<void(bool)> callback) {
    LoginCustom(
        customId, true,
        [callback](const LoginResult& result) {
            // Success alone does not prove creation, since the same request also logs in to an
            // existing account. NewlyCreated tells the two apart.
            if (result.NewlyCreated) {
                if (callback) callback(true);
                return;
            }
            ToastPopup::PopupData data(
                Localization::Translate("Notice/str_Notice"),
                Localization::Format(Localization::Translate("Notice/str_NetworkFail"), "NEWLY_CREATED"), true, nullptr,
                false, nullptr, false, nullptr);
            KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true, nullptr,
                                                 [](KelDialog*) { Device::Quit(); });
        },
        [callback](const BackendError&) { if (callback) callback(false); });
}

void SignInWithPlayerIdPopup::DoLoginAndReload(const std::string& customId) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    AccountUi::ClickSound();
    KelDialogManager* dialogs = KelDialogManager::Instance();
    // The popup may not be open here, for example when the call comes from the notice of
    // IsValidToCreateAcount(), so it is hidden only if it exists and is active.
    if (dialogs->GetDialog(DialogName) && dialogs->IsSceneActive(DialogName)) dialogs->DoHideMe(DialogName, true);
    // The busy state was raised above, so this early exit has to lower it again.
    if (customId.empty()) {
        OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
        return;
    }
    // Sends no login itself. Until the wait ends the stored login is unchanged; then the id is
    // stored first, so the reload finds it.
    KelCoroutine::Instance()->WaitTime(
        [customId] {
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
            StoreCustomLogin(customId);
            GameController::Instance()->DoReloading();
        },
        0.5f);
}

void SignInWithPlayerIdPopup::DoChangeOfflineId() {
    std::string id;
    // Dropping the hyphens joins the groups of 8, 4, 4, 4 and 12 digits into one string of 32.
    for (char c : RandomGuid::New())
        if (c != '-') id.push_back(c);
    PF_PlayerData::offLineId = id;
}

void SignInWithPlayerIdPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<SignInWithPlayerIdPopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1000, 540}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 200}, {900, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Option/str_LoadAccount");
    Image* fieldBg = PopupLayout::Panel("Input", contents, {0, 40}, {880, 100}, Color(0.92f, 0.93f, 0.96f, 1));
    auto* field = fieldBg->gameObject()->AddComponent<InputField>();
    // The label is a child of the field's background and becomes the text the field writes to,
    // slightly smaller than the box (860 by 90 inside 880 by 100).
    field->textComponent = PopupLayout::Label("Text", fieldBg->gameObject()->transform(), {0, 0}, {860, 90}, 34,
                                              Color(0.1f, 0.1f, 0.12f, 1));
    Button* accept = PopupLayout::MakeButton("Accept", contents, {-280, -170}, {240, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                             Localization::Translate("str_Confirm"));
    Button* decline = PopupLayout::MakeButton("Decline", contents, {0, -170}, {240, 96}, Color(0.6f, 0.25f, 0.2f, 1),
                                              Localization::Translate("str_No"));
    Button* cancel = PopupLayout::MakeButton("Cancel", contents, {280, -170}, {240, 96}, Color(0.35f, 0.35f, 0.4f, 1),
                                             Localization::Translate("str_Cancel"));
    accept->onClick.Add(popup, &SignInWithPlayerIdPopup::OnClickAccept);
    decline->onClick.Add(popup, &SignInWithPlayerIdPopup::OnClickDecline);
    cancel->onClick.Add(popup, &SignInWithPlayerIdPopup::OnClickCancel);
    // These references are what OnEnableFS() animates and OnClickAccept() reads.
    popup->_rtContents = panel->gameObject();
    popup->_goTint = tint->gameObject();
    popup->inputPlayerId = field;
}

void SignInWithPlayerIdPopup::RegisterTemplate() {
    // Registered under the name that DoShow() and DoHideMe() take, so it must run before the
    // dialog is first shown.
    DialogRegistry::Register(DialogName, &SignInWithPlayerIdPopup::Build);
}
