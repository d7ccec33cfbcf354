/*
 * Spawns a pooled lobby prompt that links a Google or Game Center identity to the current account
 * and then gives the link reward. A click passes the offline check, the platform's own sign-in and
 * the backend link request, each step starting in the callback of the one before. A successful
 * link alone changes the stored login type and hands over to PlatformLink. The callbacks hold a
 * Ref to the prompt and test it before calling onHide, since the answers arrive later.
 */
#include "app/account/PlatformSignin.h"

#include "app/account/AccountUi.h"
#include "app/account/PlatformLink.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/PopupLayout.h"
#include "app/signin/GameServicesController.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "app/util/KelConstants.h"
#include "platform/backend/BackendErrorCode.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using LoginType = LoginController::LoginType;

namespace {
void Overlay(Events type) { OverlayChannel::RaiseGameplayEvent(type); }
bool LinkedToGoogle() { return LoginController::Instance().StoredLogin() == LoginType::Google; }
} // namespace

bool PlatformSignin::NeedToShow() { return !PlatformLink::HasMarker() && !LinkedToGoogle(); }

PlatformSignin* PlatformSignin::DoSpawn(Transform* parent) {
    const bool linked = LinkedToGoogle();
    const bool marked = PlatformLink::HasMarker();
    ObjectPool* pool = Pools::Get(POOL_NAME);
    // A missing pool or template ends here with null, so callers must test the result.
    if (!pool || !pool->HasItem(TEMPLATE_NAME)) return nullptr;
    if (linked || marked) return nullptr;
    GameObject* go = Pools::Spawn(POOL_NAME, TEMPLATE_NAME, parent);
    if (!go) return nullptr;
    if (RectTransform* rt = go->rectTransform()) {
        // The template stretches its root to the parent, so a zero offset and zero size delta make
        // the prompt cover the parent exactly.
        rt->anchoredPosition = Vector2(0, 0);
        rt->sizeDelta = Vector2(0, 0);
    }
    // Handed over inactive: the caller has to activate it, and can set onHide before it becomes
    // visible.
    go->SetActive(false);
    return go->GetComponent<PlatformSignin>();
}

void PlatformSignin::Awake() {
    // Turns both buttons off and then Google's back on, which leaves the Game Center one hidden.
    DoHide();
    if (_goGoogleSignin) _goGoogleSignin->SetActive(true);
}

void PlatformSignin::Start() {
    DoHide();
    if (_goGoogleSignin) _goGoogleSignin->SetActive(true);
    if (_iconCar) {
        // The picture comes from the same `platformEvent` id that PlatformLink puts in the reward
        // list, so the car shown is the car given. SetNativeSize() has to follow SetSprite(), as
        // it takes the size from the sprite.
        _iconCar->SetSprite("Car", KelConstants::GetCarName(DataTable::Instance()->constData().platformEvent));
        _iconCar->SetNativeSize();
    }
}

void PlatformSignin::DoHide() {
    if (_goGoogleSignin) _goGoogleSignin->SetActive(false);
    if (_goGameCenterSignin) _goGameCenterSignin->SetActive(false);
}

void PlatformSignin::OnClickPlatformSignin() {
    AccountUi::ClickSound();
    if (GameController::Instance()->CheckOfflineMode()) return;
    LinkWidthGoogleAcount();
}

void PlatformSignin::LinkWidthGoogleAcount() {
    Ref<PlatformSignin> self(this);
    GameServicesController::Instance().AuthenticateGoogleUser(false, [self](const std::string& code) {
        // The busy state is raised once the platform sign-in has answered and spans the backend
        // request, so each way out of these callbacks has to lower it.
        Overlay(Events::EnterNetworkBusy);
        // An empty code means the sign-in gave nothing to link with, so no request is sent and the
        // prompt stays open for another try.
        if (code.empty()) {
            AccountUi::Toast("Notice/str_LoginFail");
            Overlay(Events::LeaveNetworkBusy);
            return;
        }
        PF_Authentication::LinkGoogleAccount(
            code,
            [self](const LinkGoogleAccountResult&) {
                // Set before onHide runs, so a NeedToShow() call made from there already sees the
                // Google login, even if the reward marker is still being saved.
                LoginController::Instance().SetStoredLogin(LoginType::Google);
                Overlay(Events::LeaveNetworkBusy);
                PlatformLink::GiveLinkReward();
                if (self && self->onHide) self->onHide();
                Overlay(Events::LeaveNetworkBusy);
            },
            [self](const BackendError& error) {
                // Only an identity that belongs to another account gets a toast; other errors
                // close the prompt without one.
                if (error.Is(BackendErrorCode::LinkedAccountAlreadyClaimed)) AccountUi::Toast("Notice/str_AlreadyLinked");
                // Ends the Google session after a refused link, because the account is not tied to
                // that identity. The stored login type is left as it was.
                GameServicesController::Instance().SignOut();
                if (self && self->onHide) self->onHide();
                Overlay(Events::LeaveNetworkBusy);
            });
    });
}

void PlatformSignin::LinkWidthGameCenter() {
    Ref<PlatformSignin> self(this);
    GameServicesController::Instance().AuthenticateUser([self](bool ok) {
        Overlay(Events::EnterNetworkBusy);
        if (!ok) {
            AccountUi::Toast("Notice/str_LoginFail");
            Overlay(Events::LeaveNetworkBusy);
            return;
        }
        // Game Center needs a second step: being authenticated is not enough, the backend link
        // also takes the signed credentials. An empty publicKeyUrl is treated as a failed login.
        GameServicesController::Instance().GameCenterAuthenticationCredentials(
            [self](const AuthorizeGameCenter::Credentials& c) {
                if (c.publicKeyUrl.empty()) {
                    AccountUi::Toast("Notice/str_LoginFail");
                    Overlay(Events::LeaveNetworkBusy);
                    return;
                }
                PF_Authentication::LinkGameCenterAccount(
                    c.playerID, c.publicKeyUrl, c.timestamp, c.signature, c.salt,
                    [self](const LinkGameCenterAccountResult&) {
                        LoginController::Instance().SetStoredLogin(LoginType::GameCenter);
                        Overlay(Events::LeaveNetworkBusy);
                        PlatformLink::GiveLinkReward();
                        if (self && self->onHide) self->onHide();
                        Overlay(Events::LeaveNetworkBusy);
                    },
                    [self](const BackendError& error) {
                        if (error.Is(BackendErrorCode::LinkedAccountAlreadyClaimed))
                            AccountUi::Toast("Notice/str_AlreadyLinked");
                        if (self && self->onHide) self->onHide();
                        Overlay(Events::LeaveNetworkBusy);
                    });
            });
    });
}

void PlatformSignin::OnLinkGoogleAccountOk() { PlatformLink::GiveLinkReward(); }
void PlatformSignin::OnLinkWidthGameCenterOk() { PlatformLink::GiveLinkReward(); }
void PlatformSignin::SuccessPlatformEvent(bool result) { PlatformLink::SuccessPlatformEvent(result); }

void PlatformSignin::RegisterTemplate() {
    Pools::Create(POOL_NAME)->AddItem(
        TEMPLATE_NAME,
        [](GameObject& root) {
            root.EnsureRectTransform().StretchToParent();
            auto* prompt = root.AddComponent<PlatformSignin>();
            Transform& t = root.transform();
            PopupLayout::Tint("Background", t, Color(0.1f, 0.12f, 0.2f, 0.9f));
            prompt->_iconCar = PopupLayout::Panel("Car", t, {0, 40}, {200, 100}, Color::white());
            Button* google = PopupLayout::MakeButton("GoogleSignin", t, {0, -60}, {260, 70}, Color(0.26f, 0.52f, 0.96f, 1),
                                                     Localization::Translate("Option/str_SignIn"));
            google->onClick.Add(prompt, &PlatformSignin::OnClickPlatformSignin);
            prompt->_goGoogleSignin = google->gameObject();
            // Sits at the same place and size as the Google button, so the two must not be active
            // together. It is a plain panel with no click handler.
            prompt->_goGameCenterSignin =
                PopupLayout::Panel("GameCenterSignin", t, {0, -60}, {260, 70}, Color(0.5f, 0.8f, 0.4f, 1))->gameObject();
        },
        true);
}
