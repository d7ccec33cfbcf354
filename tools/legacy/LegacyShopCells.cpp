#include "tools/legacy/LegacyShopCells.h"

#include <cmath>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "tools/legacy/LegacyRaceLobby.h"

using namespace drift;

namespace {
void SetOn(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}
bool IsFree(const std::string& code) { return code == "FC" || code == "FG"; }
} // namespace

void ShopProductCell::Fill(const data_ShopProduct* row) {
    _price = 0;
    _amount = 0;
    _moneyType.clear();
    if (!row) return;
    if (row->image.empty()) {
        SetOn(root, false);
        return;
    }
    _ShopProductData = *row;
    SetOn(root, true);
    if (Image* i = imageProduct.Get()) {
        i->SetSprite(atlasProduct, row->image);
        i->SetNativeSize();
    }
    SetText(textName, Localization::Translate(row->alias));
    SetText(textAmount, "");
    SetText(textPrice, "");
    if (const CatalogItem* item = PF_GameData::GetCatalogItem(ProductId())) {
        if (!item->VirtualCurrencyPrices.empty()) {
            const auto& first = *item->VirtualCurrencyPrices.begin();
            UpdatePrice(first.first, static_cast<int>(first.second));
        }
        if (item->Bundle && !item->Bundle->BundledVirtualCurrencies.empty()) {
            _amount = static_cast<int>(item->Bundle->BundledVirtualCurrencies.begin()->second);
            SetText(textAmount, NumberFormat::Format(_amount, "#,##0"));
            SetText(textBonus, row->bonus > 0 ? "+" + NumberFormat::Format(row->bonus, "#,##0") : "");
        }
    }
    const bool offer = row->popular == 1 || row->bestPrice == 1;
    SetOn(goOffer, offer);
    if (offer) {
        SetText(textOffer, Localization::Translate(row->popular == 1 ? "Shop/str_OfferPopular" : "Shop/str_OfferBestPrice"));
        if (Image* i = imageOfferColor.Get()) i->color = row->popular == 1 ? colorPopular : colorBestPrice;
    }
}

void ShopProductCell::UpdatePrice(const std::string& key, int price) {
    _moneyType = key;
    _price = price;
    SetOn(goGemIcon, false);
    SetOn(goTimeIcon, false);
    if (IsFree(key)) {
        UpdateForFree();
    } else if (key == "GM") {
        SetText(textPrice, NumberFormat::Format(price, "#,##0"));
        SetOn(goGemIcon, true);
    }
}

void ShopProductCell::UpdateForFree() {
    if (PF_PlayerData::GetMoney(_moneyType) != 0) {
        SetText(textPrice, Localization::Translate("Shop/str_Free"));
        return;
    }
    SetOn(goTimeIcon, true);
    if (Host().gameObject()->activeInHierarchy()) {
        Host().StopRoutine(_timer);
        _timer = Host().StartRoutine(IETimeUpdate());
    }
}

Routine ShopProductCell::IETimeUpdate() {
    double remaining = SecondsToBackendMidnight();
    for (;;) {
        remaining -= 1;
        if (remaining <= 0) {
            SetOn(goTimeIcon, false);
            SetText(textPrice, Localization::Translate("Shop/str_Free"));
            co_return;
        }
        SetText(textPrice, ClockText(static_cast<int>(std::floor(remaining))));
        co_await Seconds(1.0);
    }
}

void ShopProductCell::OnEnableCell() {
    if (IsFree(_moneyType)) UpdateForFree();
}

void ShopProductCell::OnClickProduct() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    const data_ShopProduct* row = nullptr;
    for (const auto& r : DataTable::Instance()->shopProductList())
        if (r.id == ProductId()) {
            row = &r;
            break;
        }
    if (!row) return;
    const bool free = IsFree(row->require);
    const std::string title = Localization::Translate("Notice/str_Notice");
    if (PF_PlayerData::GetMoney(row->require) < _price) {
        if (free) return;
        KelDialogManager::Instance()->DoShowPopup(
            ToastPopup::DialogName,
            ToastPopup::PopupData(title, Localization::Translate("Notice/str_NotEnoughGem"),
                                  [] { GameController::Instance()->OnClickShopGem(); }, nullptr));
        return;
    }
    if (free) {
        OnPurchaseConfirm();
        return;
    }
    KelDialogManager::Instance()->DoShowPopup(
        ToastPopup::DialogName,
        ToastPopup::PopupData(title,
                              Localization::TranslateFormat("Notice/str_PurchaseConfirm", Localization::Translate(row->alias)),
                              true,
                              [this, host = Ref<Component>(&Host())] {
                                  if (host) OnPurchaseConfirm();
                              },
                              true, nullptr, true, nullptr));
}

void ShopProductCell::OnPurchaseConfirm() {
    Ref<Component> host(&Host());
    PF_PlayerData::UpdateLoginTracker(true, [this, host] {
        if (host) Purchase();
    });
}

void ShopProductCell::Purchase() {
    const CatalogItem* item = PF_GameData::GetCatalogItem(ProductId());
    // Mended: without the item or a virtual-currency price there is nothing to buy with.
    if (!item || item->VirtualCurrencyPrices.empty()) return;
    bool known = false;
    for (const auto& r : DataTable::Instance()->shopProductList()) known = known || r.id == ProductId();
    if (!known) return;
    const std::string name = item->DisplayName.value_or(ProductId());
    Ref<Component> host(&Host());
    PF_GamePlay::PurchaseStoreItem(*item, StoreId, [this, host, name](bool ok) {
        if (!ok || !host) return;
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate(name), true);
        PF_PlayerData::GetUserInventory([this, host](bool reloaded) {
            if (!reloaded || !host) return;
            OverlayChannel::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::RefreshAccountInfo, "Immediately");
            Refill();
        });
    });
}

void ShopProductListItemCash::ScrollCellIndex(int index) {
    _index = index;
    const data_ShopProduct* row = nullptr;
    for (const auto& r : DataTable::Instance()->shopProductList())
        if (r.index == index) {
            row = &r;
            break;
        }
    if (row) productId = row->id;
    Fill(row);
}

void ShopProductListItem_CashItem::ScrollCellIndex(const std::string& id) {
    _productId = id;
    const data_ShopProduct* row = nullptr;
    for (const auto& r : DataTable::Instance()->shopProductList())
        if (r.id == id) {
            row = &r;
            break;
        }
    if (row) _index = row->index;
    Fill(row);
}
