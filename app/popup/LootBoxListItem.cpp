/*
 * Fills and reveals one pooled loot-box cell. UpdateData writes the item into the widgets and
 * leaves the cell tiny and inactive, so DoShowAnimation has to follow before anything is seen.
 * Name, amount and markers wait for ShowContents, which reads the flags UpdateData stored.
 * ShowMaxItemFade then blinks the gem count, and DoClear stops the blinking and gives the spawned
 * effects back before the cell itself is returned to its pool.
 */
#include "app/popup/LootBoxListItem.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using ItemType = data_ItemType::Type;

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
template <class T>
void ShowOf(const Ref<T>& c, bool on) {
    if (T* t = c.Get()) t->gameObject()->SetActive(on);
}
// Dropping the reference after the despawn makes a second call do nothing, so an effect is not
// given back twice.
void ReturnToPool(Ref<GameObject>& held) {
    if (GameObject* go = held.Get()) Pools::Despawn(go);
    held = nullptr;
}
} // namespace

void LootBoxListItem::UpdateData(const LootBoxExPopup::LootBoxItem& boxItem) {
    ShowOf(_textName, false);
    ShowOf(_textAmount, false);
    Show(goMaxLevel, false);
    Show(goNewCarIcon, false);
    const std::string alias = boxItem.carId.empty() ? "" : KelConstants::GetCarAlias(boxItem.carId);
    if (Text* t = _textName.Get()) t->text = alias.empty() ? "" : Localization::Translate(alias);
    if (Image* picture = _imageCar.Get()) {
        const std::string sprite = boxItem.carId.empty() ? "" : KelConstants::GetCarName(boxItem.carId);
        if (!sprite.empty()) picture->SetSprite(_atlasCar, sprite);
    }
    if (RarityImage* rarity = _rarityImage.Get()) rarity->SetRarity(boxItem.carId);
    const std::string rarityText = RarityImage::RarityOf(boxItem.carId);
    if (UIRarityIcon* icon = _uiRarityIcon.Get()) icon->SetRarity(rarityText);
    // Kept for ShowContents, since the marker must stay hidden until the cell has opened.
    _isNewCar = boxItem.isNewCar;
    const std::string count = NumberFormat::Format(boxItem.displayCount, "x#,##0");
    if (boxItem.rewardItemType == ItemType::Gem) {
        if (Image* picture = _imageCar.Get()) picture->SetGreyscale(true);
        // ShowContents switches _textAmount on for gem cells too, so it is emptied here; the count
        // goes to the label under goMaxAmount.
        if (Text* t = _textAmount.Get()) t->text = "";
        if (Text* t = _textAmount_Gem.Get()) t->text = count;
        Show(goMaxAmount, true);
        Show(goGemIcon, true);
        _isMaxLevel = true;
    } else {
        if (Image* picture = _imageCar.Get()) picture->SetGreyscale(false);
        if (Text* t = _textAmount.Get()) t->text = count;
        Show(goMaxAmount, false);
        Show(goGemIcon, false);
        _isMaxLevel = false;
    }
    // A car without a rarity entry is not epic (RarityOf's "common" fallback is not).
    _isEpicItem = !boxItem.carId.empty() && KelConstants::GetCarRarity(boxItem.carId) == "epic";
    transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    gameObject()->SetActive(false);
}

void LootBoxListItem::ShowContents() {
    Show(goNewCarIcon, _isNewCar);
    Show(goMaxLevel, _isMaxLevel);
    ShowOf(_textName, true);
    ShowOf(_textAmount, true);
    if (_isEpicItem) SpawnShineEffect();
}

void LootBoxListItem::DoShowAnimation(bool immediately) {
    gameObject()->SetActive(true);
    // The group covers just the gem count and its icon, so these stay invisible until
    // ShowMaxItemFade raises the alpha.
    if (CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0;
    if (immediately) {
        // A grow or turn still running would write over the final scale and angles set here.
        Tween::Kill(&transform());
        transform().SetLocalScale({1, 1, 1});
        transform().SetLocalEulerAngles({0, 0, 0});
        ShowContents();
        return;
    }
    // The ring and sound come 0.3 s in, as the first half turn ends. The cell may be gone by then,
    // so the action looks it up again through the Ref.
    Ref<LootBoxListItem> self(this);
    StartRoutine(IEDelayAnimation(0.3f, [self] {
        LootBoxListItem* cell = self.Get();
        if (!cell) return;
        Transform* parent = cell->_rootfx ? &cell->_rootfx->transform() : &cell->transform();
        if (GameObject* fx = Pools::Spawn("CommonUI", DustRingItem, parent)) {
            fx->SetActive(true);
            Pools::Despawn(fx, 0.8f);
        }
        AudioManager::Instance()->PlaySound(AudioManager::SoundName::GetItem);
    }));
    OpenAnimation();
}

void LootBoxListItem::OpenAnimation() {
    Transform* t = &transform();
    // Both tweens below add to the present values, so a reused cell must start from a known scale
    // and angle.
    Tween::Kill(t);
    t->SetLocalScale({0.01f, 0.01f, 0.01f});
    t->SetLocalEulerAngles({0, 0, 0});
    // Grows by 1 on every axis (ending at 1.01) while turning once about the vertical axis: half
    // a turn, twice, each adding to the last. The UI draws rotation about z only, so the turn
    // stays on the transform.
    Tween::BlendableScale(t, {1, 1, 1}, 0.6f);
    Tween::LocalRotate(t, {0, 180, 0}, 0.3f, RotateMode::FastBeyond360).SetRelative().SetLoops(2, LoopType::Incremental);
    Ref<LootBoxListItem> self(this);
    // Fires 0.2 s after the 0.6 s grow and turn. The active check keeps a cell switched off
    // meanwhile from showing its contents or spawning a shine.
    StartRoutine(IEDelayAnimation(0.8f, [self] {
        LootBoxListItem* cell = self.Get();
        if (cell && cell->gameObject()->activeInHierarchy()) cell->ShowContents();
    }));
}

void LootBoxListItem::SpawnShineEffect() {
    // DoClear drops this reference, so a reused cell can shine again.
    if (_tSuperPassive) return; // one shine per cell
    Transform* parent = _rootfx ? &_rootfx->transform() : &transform();
    GameObject* fx = Pools::Spawn("CommonUI", goPrefabFx, parent);
    if (!fx) return;
    fx->SetActive(true);
    _tSuperPassive = fx;
    // The shine's start size: its rectangle, the image effect drawing at that size.
    if (RectTransform* rt = fx->rectTransform()) rt->sizeDelta = {550, 550};
}

void LootBoxListItem::ShowMaxItemFade() {
    if (!_isMaxLevel) return;
    if (_coFadeMaxItemShow.IsRunning()) StopRoutine(_coFadeMaxItemShow);
    _coFadeMaxItemShow = StartRoutine(CoMaxItemShowFade());
}

void LootBoxListItem::DoClear() {
    ReturnToPool(_tShines);
    ReturnToPool(_tSuperPassive);
    ReturnToPool(_tGlowDot);
    if (_coFadeMaxItemShow.IsRunning()) StopRoutine(_coFadeMaxItemShow);
    _coFadeMaxItemShow = {};
}

// A cycle lasts about 5.5 s: 1 s up, 3 s full, 1 s down, 0.5 s hidden. The clamps land alpha on
// exactly 1 or 0, which ends the inner loops. Once blinking, the routine has no end of its own, so
// DoClear must stop it.
Routine LootBoxListItem::CoMaxItemShowFade() {
    co_await Seconds(0.5);
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) co_return;
    group->alpha = 0;
    while (true) {
        while (group->alpha < 1) {
            group->alpha = std::min(1.0f, group->alpha + Time::deltaTime());
            co_await NextFrame();
        }
        co_await Seconds(3);
        while (group->alpha > 0) {
            group->alpha = std::max(0.0f, group->alpha - Time::deltaTime());
            co_await NextFrame();
        }
        co_await Seconds(0.5);
    }
}

Routine LootBoxListItem::IEDelayAnimation(float delay, std::function<void()> delayAction) {
    co_await Seconds(delay);
    if (delayAction) delayAction();
}
