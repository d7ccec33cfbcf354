/*
 * Fills the lobby's side slots with pooled buttons, and hides or returns them. OnShowAll spawns a
 * button only where its Ref is empty, then shows the slot's container. Hiding works on two levels:
 * HideContainers only switches the slots off and keeps the buttons, while OnHideAll gives the
 * buttons back and empties the Refs, so the next OnShowAll spawns them anew. The free box and the
 * account link report back to the bar through callbacks.
 */
#include "lobby/hud/HUDButtons.h"

#include "app/account/PlatformSignin.h"
#include "app/controller/GameController.h"
#include "app/shop/ShopItemController.h"
#include "garage/LobbyButtons.h"
#include "lobby/hud/LobbySideButtons.h"
#include "platform/pool/Pools.h"

using namespace drift;

namespace {
void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Resetting the Ref matters as much as the despawn: OnShowAll reads an empty Ref as a slot to
// fill. An empty Ref passes through unharmed.
template <class T>
void Return(Ref<T>& button) {
    if (T* b = button.Get()) Pools::Despawn(b->gameObject());
    button.Reset();
}
} // namespace

void HUDButtons::OnShowAll() {
    // The activation check runs only with a fresh spawn; a button kept from an earlier layout just
    // has its container shown again.
    if (!_lootBoxButton) {
        _lootBoxButton = LootBoxButton::DoSpawn(_parentLootBox);
        if (LootBoxButton* b = _lootBoxButton.Get()) {
            b->gameObject()->SetActive(true);
            b->CheckForActivate();
        }
    }
    Show(_goParentLootBox, true);
    UpdateSaleItem();
    Show(_goParentLootBoxFree, true);
    if (!_lootBoxButtonFree) _lootBoxButtonFree = LootBoxButtonFree::DoSpawn(_parentLootBoxFree);
    // Unlike the loot box, the free box is checked at each show, kept or new. The callback holds a
    // Ref, since it may be called after the bar is gone.
    if (LootBoxButtonFree* b = _lootBoxButtonFree.Get()) {
        Ref<HUDButtons> self(this);
        b->CheckForActivate([self] {
            if (HUDButtons* bar = self.Get()) bar->LootBoxButtonFree_ClickNotify();
        });
    }
    if (!_LobbyEventButton) _LobbyEventButton = LobbyEventButton::DoSpawn(_parentLobbyEvent);
    if (LobbyEventButton* b = _LobbyEventButton.Get()) b->gameObject()->SetActive(true);
    Show(_goLobbyEvent, true);
    if (!_battlePassLPButton) _battlePassLPButton = BattlePassLPButton::DoSpawn(_parentBattlePassLP);
    if (BattlePassLPButton* b = _battlePassLPButton.Get()) b->gameObject()->SetActive(true);
    Show(_goBattlePassLP, true);
    if (!_battlePassWPButton) _battlePassWPButton = BattlePassWPButton::DoSpawn(_parentBattlePassWP);
    if (BattlePassWPButton* b = _battlePassWPButton.Get()) b->gameObject()->SetActive(true);
    Show(_goBattlePassWP, true);
    // Read once, so the spawn and the container's visibility follow the same answer. The hide
    // handler is set before the prompt is activated, so a hide during activation would already
    // reach the bar.
    const bool link = PlatformSignin::NeedToShow();
    if (link && !_platformSignin) {
        _platformSignin = PlatformSignin::DoSpawn(_parentPlatformSignin);
        if (PlatformSignin* p = _platformSignin.Get()) {
            Ref<HUDButtons> self(this);
            p->onHide = [self] {
                if (HUDButtons* bar = self.Get()) bar->PlatformSigninHide();
            };
            p->gameObject()->SetActive(true);
        }
    }
    Show(_goParentPlatformSignin, link);
}

void HUDButtons::HideContainers() {
    for (GameObject* go : {_goParentLootBox, _goParentSale, _goParentLootBoxFree, _goParentPlatformSignin, _goLobbyEvent,
                           _goBattlePassLP, _goBattlePassWP, _goParentTicketStation})
        Show(go, false);
}

// The containers go first: OnHideAll returns early when the pool is missing, and the slots are
// hidden even then.
void HUDButtons::HideAll() {
    HideContainers();
    OnHideAll();
}

void HUDButtons::OnHideAll() {
    if (!Pools::PoolExists(SideButton::Pool)) return;
    Return(_lootBoxButton);
    Return(_saleController);
    Return(_ticketStation);
    Return(_lootBoxButtonFree);
    Return(_platformSignin);
    Return(_LobbyEventButton);
    Return(_battlePassLPButton);
    Return(_battlePassWPButton);
}

// When the offer ends only the container is hidden. The button stays spawned, so a later offer
// shows the same one without a new activation check, unless OnHideAll returned it in between.
void HUDButtons::UpdateSaleItem() {
    const bool offer = GameController::Instance()->shopItemController().CheckShopSaleIcon();
    if (offer && !_saleController) {
        _saleController = SaleContoller::DoSpawn(_parentSale, true);
        if (SaleContoller* s = _saleController.Get()) {
            s->gameObject()->SetActive(true);
            s->CheckForActivate(true);
        }
    }
    Show(_goParentSale, offer);
}

void HUDButtons::InActiveSale() { Show(_goParentSale, false); }

void HUDButtons::UpdateNoticeLootBox() {
    if (LootBoxButton* b = _lootBoxButton.Get()) b->UpdateNoticeLootBox();
}

void HUDButtons::UpdateLobbyEvent() {
    if (LobbyEventButton* b = _LobbyEventButton.Get()) b->UpdateNotice();
}

// OnShowAll spawns the passes together and OnHideAll returns them together, so if either is
// missing neither is updated.
void HUDButtons::UpdateBattlePass() {
    BattlePassLPButton* lp = _battlePassLPButton.Get();
    BattlePassWPButton* wp = _battlePassWPButton.Get();
    if (!lp || !wp) return;
    lp->UpdateNotice();
    wp->UpdateNotice();
}

// Hides the slot but keeps the Ref; the next OnShowAll asks NeedToShow again before showing it.
void HUDButtons::PlatformSigninHide() { Show(_goParentPlatformSignin, false); }

void HUDButtons::LootBoxButtonFree_ClickNotify() {
    if (LootBoxButtonFree* b = _lootBoxButtonFree.Get()) b->CheckTimer();
}
