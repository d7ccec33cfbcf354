/*
 * Runs the account pane of the options: it shows the player id, links or unlinks a platform
 * account, opens the dialog for loading another account and logs out. UpdateAccountInfio fills the
 * pane and must be called after Build, which only creates and wires the widgets. Two pieces of
 * state steer the handlers: _isOnline gates copying and loading, and _isPlatformsigned decides
 * whether the sign-in button shows. The link and unlink calls answer later through callbacks,
 * which record the login type first and then update the pane if it still exists.
 */
#include "app/account/OptionAccountCont.h"

#include "app/account/AccountUi.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/account/PlatformLink.h"
#include "app/account/SignInWithPlayerIdPopup.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/signin/GameServicesController.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/BackendErrorCode.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using LoginType = LoginController::LoginType;

void OptionAccountCont::UpdateAccountInfio(bool isOnline) {
    _isOnline = isOnline;
    const auto& info = PF_PlayerData::AccountInfo.CustomIdInfo;
    // Without custom id info the label keeps its earlier text; info with no id inside empties it.
    if (info && _textPlayerId) _textPlayerId->text = info->CustomId.value_or("");
    if (_textPlatformName) _textPlatformName->text = Localization::Translate("Option/str_GooglePlay");
    if (_goPlatformImageGoogle) _goPlatformImageGoogle->SetActive(true);
    if (_goPlatformImageGameCenter) _goPlatformImageGameCenter->SetActive(false);
    // Only a stored Google login counts as signed in here; with a stored Custom login the sign-in
    // button stays visible.
    _isPlatformsigned = LoginController::Instance().StoredLogin() == LoginType::Google;
    UpdateTogglePlatformState();
}

// Has to be called after each change of _isPlatformsigned, since nothing else in this class
// updates the button.
void OptionAccountCont::UpdateTogglePlatformState() {
    if (_goSigninButton) _goSigninButton->SetActive(!_isPlatformsigned);
}

// Needs both the state last given to UpdateAccountInfio and the global offline flag to agree. On
// failure it opens the error dialog itself, so a caller just returns and shows no message of its
// own.
bool OptionAccountCont::CheckOnline() {
    if (_isOnline && !PF_PlayerData::isOffLineMode) return true;
    KelDialogManager::Instance()->DoShow(NetWorkErrorToastPopup::DialogName, {}, true);
    return false;
}

void OptionAccountCont::OnClickCopy() {
    AccountUi::ClickSound();
    if (!CheckOnline()) return;
    // The id is taken from the label, so what is copied is exactly what the player sees. An empty
    // one leaves the clipboard alone and shows no toast.
    const std::string id = _textPlayerId ? _textPlayerId->text : std::string();
    if (id.empty()) return;
    Device::SetClipboard(id);
    AccountUi::Toast("Option/str_CopyDone");
}

void OptionAccountCont::OnClickLoad() {
    AccountUi::ClickSound();
    if (CheckOnline()) KelDialogManager::Instance()->DoShow(SignInWithPlayerIdPopup::DialogName, {}, true);
}

// Chooses by the stored login: without a Google login it opens the player id dialog, otherwise it
// asks before unlinking. Nothing is unlinked until the action handed to the dialog runs.
void OptionAccountCont::OnClickSignin() {
    if (LoginController::Instance().StoredLogin() != LoginType::Google) {
        KelDialogManager::Instance()->DoShow(SignInWithPlayerIdPopup::DialogName, {}, true);
        return;
    }
    Ref<OptionAccountCont> self(this);
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                               Localization::Translate("Notice/str_NoticeSignOut"), true,
                               [self] { if (self) self->OnSignOut(); }, true, nullptr, true, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

void OptionAccountCont::OnSignOut() {
    // After the unlink the stored login falls back to Custom, so an account without a custom id is
    // not unlinked.
    if (!PF_PlayerData::AccountInfo.CustomIdInfo) return;
    Ref<OptionAccountCont> self(this);
    PF_Authentication::UnlinkGoogleAccount([self](const UnlinkGoogleAccountResult&) {
        // These two steps do not depend on the pane and run even if it was closed during the
        // request; only the button update needs it.
        LoginController::Instance().SetStoredLogin(LoginType::Custom);
        GameServicesController::Instance().SignOut();
        if (self) self->OnSignOutEnd();
    });
}

void OptionAccountCont::OnSignOutEnd() {
    _isPlatformsigned = false;
    UpdateTogglePlatformState();
}

void OptionAccountCont::OnClickLogin() {
    AccountUi::ClickSound();
    if (!_isPlatformsigned) LinkWidthGoogleAcount();
}

// Signs out of the game services before GameController takes over the logout. Unlike OnSignOut,
// this handler does not itself unlink Google or set the stored login.
void OptionAccountCont::OnClickLogout() {
    AccountUi::ClickSound();
    GameServicesController::Instance().SignOut();
    GameController::Instance()->OnClickLogout();
}

// Links in two steps: the game services first give an authorization code, then the backend ties
// that code to the account. The stored login becomes Google only once the second step has
// succeeded, so a failed attempt leaves it as it was.
void OptionAccountCont::LinkWidthGoogleAcount() {
    Ref<OptionAccountCont> self(this);
    GameServicesController::Instance().AuthenticateGoogleUser(false, [self](const std::string& code) {
        // An empty code means that the sign-in failed or gave nothing to link, so the backend is
        // not called.
        if (code.empty()) {
            GameServicesController::Instance().SignOut();
            AccountUi::Toast("Notice/str_LoginFail");
            return;
        }
        PF_Authentication::LinkGoogleAccount(
            code,
            [self](const LinkGoogleAccountResult&) {
                // Recorded before the test of self, because the account is linked by now whether
                // or not the pane still exists.
                LoginController::Instance().SetStoredLogin(LoginType::Google);
                if (!self) return;
                self->_isPlatformsigned = true;
                self->UpdateTogglePlatformState();
                self->OnLinkGoogleAccountOk();
            },
            [self](const BackendError& error) {
                // The player did sign in to the services, but the link failed; signing out keeps
                // the two from disagreeing.
                GameServicesController::Instance().SignOut();
                // The Google account already belongs to another player account, so the player is
                // told and all popups are closed. Other errors only bring the sign-in button back.
                if (error.Is(BackendErrorCode::LinkedAccountAlreadyClaimed)) {
                    AccountUi::Toast("Notice/str_AlreadyLinked");
                    KelDialogManager::Instance()->CloseAllPopUp();
                }
                if (!self) return;
                self->_isPlatformsigned = false;
                self->UpdateTogglePlatformState();
            });
    });
}

// Links in three steps, each started from the callback of the one before: authenticate, fetch the
// signed credentials, pass them to the backend. The Ref is handed down through all of them because
// the pane may close at any point. Unlike the Google path, a failed link neither signs out of the
// services nor closes the popups.
void OptionAccountCont::LinkWidthGameCenter() {
    Ref<OptionAccountCont> self(this);
    GameServicesController::Instance().AuthenticateUser([self](bool ok) {
        if (!ok) {
            AccountUi::Toast("Notice/str_LoginFail");
            return;
        }
        GameServicesController::Instance().GameCenterAuthenticationCredentials(
            [self](const AuthorizeGameCenter::Credentials& c) {
                // An empty key address means that no credentials came back; the attempt ends here
                // without a message.
                if (c.publicKeyUrl.empty()) return;
                PF_Authentication::LinkGameCenterAccount(
                    c.playerID, c.publicKeyUrl, c.timestamp, c.signature, c.salt,
                    [self](const LinkGameCenterAccountResult&) {
                        LoginController::Instance().SetStoredLogin(LoginType::GameCenter);
                        if (!self) return;
                        self->_isPlatformsigned = true;
                        self->UpdateTogglePlatformState();
                        self->OnLinkWidthGameCenterOk();
                    },
                    [self](const BackendError& error) {
                        if (error.Is(BackendErrorCode::LinkedAccountAlreadyClaimed))
                            AccountUi::Toast("Notice/str_AlreadyLinked");
                        if (!self) return;
                        self->_isPlatformsigned = false;
                        self->UpdateTogglePlatformState();
                    });
            });
    });
}

// Both link paths end in the same reward call, reached only from their success callbacks.
void OptionAccountCont::OnLinkGoogleAccountOk() { PlatformLink::GiveLinkReward(); }
void OptionAccountCont::OnLinkWidthGameCenterOk() { PlatformLink::GiveLinkReward(); }
void OptionAccountCont::SuccessPlatformEvent(bool result) { PlatformLink::SuccessPlatformEvent(result); }

OptionAccountCont* OptionAccountCont::Build(Transform& parent) {
    GameObject* pane = PopupLayout::Rect("AccountPane", parent, {0, 0}, {1100, 560});
    auto* cont = pane->AddComponent<OptionAccountCont>();
    Transform& t = pane->transform();
    Text* idLabel = PopupLayout::Label("PlayerIdLabel", t, {-300, 200}, {400, 60}, 34, Color(0.8f, 0.8f, 0.85f, 1));
    idLabel->text = Localization::Translate("Option/str_PlayerId");
    cont->_textPlayerId = PopupLayout::Label("PlayerId", t, {100, 200}, {700, 60}, 30, Color::white());
    Button* copy = PopupLayout::MakeButton("Copy", t, {460, 200}, {160, 70}, Color(0.3f, 0.4f, 0.6f, 1),
                                           Localization::Translate("Option/str_Copy"));
    // The two logos share one position, so only one may be active at a time; UpdateAccountInfio
    // sees to that after the build.
    cont->_goPlatformImageGoogle = PopupLayout::Panel("GoogleLogo", t, {-460, 80}, {70, 70}, Color(0.26f, 0.52f, 0.96f, 1))
                                       ->gameObject();
    cont->_goPlatformImageGameCenter =
        PopupLayout::Panel("GameCenterLogo", t, {-460, 80}, {70, 70}, Color(0.5f, 0.8f, 0.4f, 1))->gameObject();
    cont->_textPlatformName = PopupLayout::Label("PlatformName", t, {-200, 80}, {400, 60}, 34, Color::white());
    Button* signin = PopupLayout::MakeButton("Signin", t, {260, 80}, {320, 80}, Color(0.26f, 0.52f, 0.96f, 1),
                                             Localization::Translate("Option/str_SignIn"));
    cont->_goSigninButton = signin->gameObject();
    Button* load = PopupLayout::MakeButton("Load", t, {-200, -60}, {320, 80}, Color(0.3f, 0.4f, 0.6f, 1),
                                           Localization::Translate("Option/str_LoadAccount"));
    Button* logout = PopupLayout::MakeButton("Logout", t, {200, -60}, {320, 80}, Color(0.6f, 0.25f, 0.2f, 1),
                                             Localization::Translate("Option/str_Logout"));
    copy->onClick.Add(cont, &OptionAccountCont::OnClickCopy);
    // The sign-in button leads to OnClickLogin, which starts the Google link, and not to the
    // similarly named OnClickSignin, which opens a dialog.
    signin->onClick.Add(cont, &OptionAccountCont::OnClickLogin);
    load->onClick.Add(cont, &OptionAccountCont::OnClickLoad);
    logout->onClick.Add(cont, &OptionAccountCont::OnClickLogout);
    return cont;
}
