/*
 * Holds the working parts of the paid loot-box screen: offer buttons that pick and price what they
 * sell, the pooled effects around a box, and the tab bar. None of them buys or opens anything;
 * clicks leave through callbacks that the owner sets, and the owner calls the effect steps in
 * order: Init, DoShow, DoPreOpenBox, DoOpenBox, DoClear. Offers are worked out from the balance at
 * the time of Init, so a button has to be initialised again after the balance changes. Effects are
 * borrowed from the "CommonUI" pool, whose templates must be registered before the first spawn.
 */
#include "garage/lootbox/LootBoxControls.h"

#include "app/audio/AudioManager.h"
#include "app/store/PF_GameData.h"
#include "app/widget/UIToggleButton.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using LootBoxType = data_LootBoxBundleInfo::LootBoxType;
using GachaType = data_LootBoxBundleInfo::GachaType;

// ---- LootBoxConfirmButton ----

void LootBoxConfirmButton::Init(GachaType gachaType, int count) {
    // Stored first because both the ticket choice and the tutorial look read it.
    _count = count;
    // During the tutorial no offer is chosen: _lootBoxType keeps its earlier value, None on a
    // fresh button, and that is what a click passes on.
    if (PF_PlayerData::PlayerData.tutorial < 1000) return SetButtonForTutorial();
    if (gachaType == GachaType::PickUpBox)
        _lootBoxType = count == 1 ? LootBoxType::PickUpBoxOne : count == 10 ? LootBoxType::PickUpBoxTen : LootBoxType::None;
    else SetLootBox();
    SetButton();
}

// Tickets are used only when they cover the whole count. With 9 tickets the 10x button sells the
// paid offer while the 1x button uses a ticket.
void LootBoxConfirmButton::SetLootBox() {
    const int tickets = PF_PlayerData::GetMoney("LT");
    if (_count == 10) _lootBoxType = tickets < 10 ? LootBoxType::LootBoxTen : LootBoxType::LootBoxTicketTen;
    else if (_count == 1) _lootBoxType = tickets < 1 ? LootBoxType::LootBoxOne : LootBoxType::LootBoxTicketOne;
    else _lootBoxType = LootBoxType::None;
}

void LootBoxConfirmButton::SetGrey(bool grey) {
    _grey = grey;
    if (Image* image = _imageButton.Get()) image->SetGreyscale(grey);
}

void LootBoxConfirmButton::SetButton() {
    const data_LootBoxBundleInfo* info = data_LootBoxBundleInfo::Find(_lootBoxType);
    // An offer without a table entry leaves the widgets as they were, including the grey state.
    if (!info) return;
    const data_ItemType* itemType = data_ItemType::Find(info->itemType);
    if (!itemType) return;
    if (Text* original = _textPriceOriginal.Get()) {
        // An original price of 0 stands for no reduction, so the struck-through text is hidden.
        original->gameObject()->SetActive(info->priceOriginal != 0);
        original->text = std::to_string(info->priceOriginal);
    }
    if (Image* icon = _imageItemType.Get()) {
        icon->gameObject()->SetActive(true);
        icon->SetSprite("Money", itemType->iconRes);
        icon->SetNativeSize();
    }
    if (Text* price = _textPrice.Get()) price->text = std::to_string(info->price);
    // A balance equal to the price is enough: 300 against 300 stays coloured, 299 turns grey.
    SetGrey(PF_PlayerData::GetMoney(itemType->vcKey) < info->price);
}

// The single box is shown as free, without a currency icon. The 10x button still shows its price
// but is grey whatever the balance.
void LootBoxConfirmButton::SetButtonForTutorial() {
    if (Text* original = _textPriceOriginal.Get()) original->gameObject()->SetActive(false);
    if (_count == 1) {
        if (Image* icon = _imageItemType.Get()) icon->gameObject()->SetActive(false);
        if (Text* price = _textPrice.Get()) price->text = Localization::Translate("Shop/str_Free");
        SetGrey(false);
        return;
    }
    if (const data_LootBoxBundleInfo* ten = data_LootBoxBundleInfo::Find(LootBoxType::LootBoxTen)) {
        if (Text* price = _textPrice.Get()) price->text = std::to_string(ten->price);
        if (Text* original = _textPriceOriginal.Get()) original->text = std::to_string(ten->priceOriginal);
    }
    SetGrey(true);
}

// Grey is only a look: the callback runs in that state too, and its receiver can ask isGrey.
void LootBoxConfirmButton::OnClick() {
    if (onClick) onClick(_lootBoxType);
}

// ---- LootBoxGroupItem ----

namespace {
UIImageEffect* EffectOf(const Ref<GameObject>& go) { return go ? go->GetComponent<UIImageEffect>() : nullptr; }
// Clears the reference after the despawn, so a second call does nothing and an object the pool may
// hand out again is no longer held.
void Return(Ref<GameObject>& go) {
    if (GameObject* g = go.Get()) Pools::Despawn(g);
    go.Reset();
}
} // namespace

void LootBoxGroupItem::Init(GachaType gachaType) {
    _gachaType = gachaType;
    DoClear();
}

void LootBoxGroupItem::DoShow() {
    if (GameObject* ui = _goUIContents.Get()) ui->SetActive(true);
    // The new glow is taken before the old one is returned, so a failed spawn keeps the old glow
    // instead of leaving none.
    if (GameObject* spawned = Pools::Spawn("CommonUI", GlowDot, _tRootFX ? _tRootFX : &transform())) {
        Return(_particleGlow);
        _particleGlow = spawned;
    }
    if (UIImageEffect* glow = EffectOf(_particleGlow)) {
        if (RectTransform* rt = _particleGlow->rectTransform()) rt->sizeDelta = {1200, 1200};
        // Stopped first so that a glow still in play starts over.
        glow->StopEffect();
        glow->PlayEffect();
    }
}

// Only the box contents are switched off. The glow stays, at 1000 instead of 1200 and without a
// restart, until DoClear or the next swap returns it.
void LootBoxGroupItem::DoHide() {
    if (GameObject* ui = _goUIContents.Get()) ui->SetActive(false);
    if (GameObject* spawned = Pools::Spawn("CommonUI", GlowDot, _tRootFX ? _tRootFX : &transform())) {
        Return(_particleGlow);
        _particleGlow = spawned;
    }
    if (EffectOf(_particleGlow))
        if (RectTransform* rt = _particleGlow->rectTransform()) rt->sizeDelta = {1000, 1000};
}

// Unlike the glow, effects already held are reused here, so repeated calls do not pile up objects.
void LootBoxGroupItem::DoPreOpenBox() {
    Transform* root = _tRootFXRaising ? _tRootFXRaising : &transform();
    if (!_particleRaisingStar) _particleRaisingStar = Pools::Spawn("CommonUI", RaisingStar, root);
    if (UIImageEffect* stars = EffectOf(_particleRaisingStar)) stars->PlayEffect();
    if (!_particleLootBox) _particleLootBox = Pools::Spawn("CommonUI", GlowLootBox, root);
    if (UIImageEffect* box = EffectOf(_particleLootBox)) {
        box->StopEffect();
        box->PlayEffect();
    }
}

// Clearing the loop flag lets the running pass play out rather than cutting it off. The objects
// stay borrowed until DoClear.
void LootBoxGroupItem::DoOpenBox() {
    if (UIImageEffect* stars = EffectOf(_particleRaisingStar)) stars->loop = false;
    if (UIImageEffect* box = EffectOf(_particleLootBox)) box->loop = false;
}

void LootBoxGroupItem::DoClear() {
    Return(_particleGlow);
    Return(_particleRaisingStar);
    Return(_particleLootBox);
}

int LootBoxGroupItem::GetLootBoxPrice(const std::string& boxId) {
    const CatalogItem* item = PF_GameData::GetCatalogItem(boxId);
    if (!item || item->VirtualCurrencyPrices.empty()) return 0;
    return static_cast<int>(item->VirtualCurrencyPrices.begin()->second);
}

void LootBoxGroupItem::RegisterEffects() {
    ObjectPool* common = Pools::Get("CommonUI");
    if (!common) common = Pools::Create("CommonUI");
    struct Fx {
        const char* name;
        Vector2 size;
        Color color;
        float duration;
        bool loop;
    };
    for (const Fx& fx : {Fx{GlowDot, {1200, 1200}, Color(1, 0.85f, 0.4f, 0.5f), 2.0f, true},
                         Fx{RaisingStar, {600, 800}, Color(1, 1, 0.7f, 0.8f), 1.2f, true},
                         Fx{GlowLootBox, {700, 700}, Color(1, 0.9f, 0.6f, 0.8f), 0.8f, true}}) {
        // A name the pool already has is skipped, so registering twice adds nothing.
        if (common->HasItem(fx.name)) continue;
        // The builder outlives this loop and its temporary list, so it keeps its own copy of fx.
        common->AddItem(fx.name, [fx](GameObject& root) {
            UIImageEffect::Build(root, "UI", fx.name, fx.size, fx.color);
            UIImageEffect* effect = root.GetComponent<UIImageEffect>();
            effect->duration = fx.duration;
            effect->loop = fx.loop;
        }, true);
    }
}

// ---- LootBoxMenu ----

void LootBoxMenu::Init() {
    if (_togglePickUpBox) _togglePickUpBox->onClickEvent = [this] { OnClickPickUpBox(); };
    if (_toggleLootBox) {
        _toggleLootBox->onClickEvent = [this] { OnClickLootBox(); };
        _toggleLootBox->SetIsOn(true);
    }
    OnClickLootBox();
}

void LootBoxMenu::OnClickLootBox() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (onClickLootBox) onClickLootBox();
    // Only the other tab is switched off; this handler leaves its own toggle alone.
    if (_togglePickUpBox) _togglePickUpBox->SetIsOn(false);
}

void LootBoxMenu::OnClickPickUpBox() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (onClickPickUpBox) onClickPickUpBox();
    if (_toggleLootBox) _toggleLootBox->SetIsOn(false);
}
