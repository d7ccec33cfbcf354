/*
 * Fills one pooled reward cell and plays its reveal. UpdateData comes first: it sets icon and
 * texts, keeps the max-level and new-car flags, and leaves the texts and marks switched off.
 * DoShowAnimation then reveals the cell, at once or through OpenAnimation, and both paths end in
 * ShowTexts, which picks what to switch on from the kept flags. For a maxed car ShowMaxItemFade
 * blinks the gem amount until DoClear stops it, which has to happen before the cell goes back to
 * the pool.
 */
#include "app/popup/RewardListItem.h"

#include "app/audio/AudioManager.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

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
} // namespace

void RewardListItem::UpdateData(const RewardPopup::RewardItem& rewardItem, bool needShowAnimation) {
    ShowOf(_textName, false);
    ShowOf(_textAmount, false);
    ShowOf(_textGemAmount, false);
    Show(_goNewCar, false);
    Show(_goMaxLevel, false);
    _isMaxLevel = rewardItem.isMaxLevel;
    _isNewCar = rewardItem.isNewCar;
    std::string atlas, sprite, name;
    if (rewardItem.rewardItemType != ItemType::Car) {
        if (const data_ItemType* row = data_ItemType::Find(rewardItem.rewardItemType)) {
            name = Localization::Translate(row->nameAlias);
            atlas = _atlasShop;
            sprite = row->res;
        }
    } else if (!rewardItem.carId.empty()) {
        name = Localization::Translate(KelConstants::GetCarAlias(rewardItem.carId));
        atlas = _atlasCar;
        sprite = KelConstants::GetCarName(rewardItem.carId);
        if (RarityImage* rarity = _rarityImage.Get()) rarity->SetRarity(rewardItem.carId);
    }
    if (Text* t = _textName.Get()) t->text = name;
    if (Image* icon = _imageICon.Get()) {
        // With no data row or car id the sprite name is empty, and the icon keeps the image it
        // already has.
        if (!sprite.empty()) icon->SetSprite(atlas, sprite);
        icon->SetGreyscale(_isMaxLevel);
    }
    Show(_goMaxAmount, _isMaxLevel);
    // Both texts get the same string; ShowTexts leaves the plain one off for a maxed car, whose
    // amount RewardPopup has already replaced with gems.
    const std::string amount = NumberFormat::Format(rewardItem.amount, "x#,##0");
    if (Text* t = _textAmount.Get()) t->text = amount;
    if (Text* t = _textGemAmount.Get()) t->text = amount;
    if (needShowAnimation) {
        transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        gameObject()->SetActive(false);
    } else {
        gameObject()->SetActive(true);
    }
}

void RewardListItem::ShowTexts() {
    ShowOf(_textName, true);
    ShowOf(_textAmount, !_isMaxLevel);
    ShowOf(_textGemAmount, true);
    Show(_goNewCar, _isNewCar);
    Show(_goMaxLevel, _isMaxLevel);
}

void RewardListItem::DoShowAnimation(bool immediately, bool showEffect) {
    // The gem amount stays transparent after the reveal until CoMaxItemShowFade raises its alpha.
    if (CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0;
    gameObject()->SetActive(true);
    if (immediately) {
        transform().SetLocalScale({1, 1, 1});
        transform().SetLocalEulerAngles({0, 0, 0});
        ShowTexts();
        return;
    }
    if (showEffect) {
        Ref<RewardListItem> self(this);
        StartRoutine(IEDelayAnimation(0.3f, [self] {
            RewardListItem* cell = self.Get();
            if (!cell) return;
            Transform* parent = cell->_rootfx ? &cell->_rootfx->transform() : &cell->transform();
            if (GameObject* fx = Pools::Spawn("CommonUI", DustRingItem, parent)) Pools::Despawn(fx, 0.8f);
            AudioManager::Instance()->PlaySound(AudioManager::SoundName::GetItem);
        }));
    }
    OpenAnimation();
}

void RewardListItem::OpenAnimation() {
    Transform* t = &transform();
    // A pooled transform may still carry tweens from an earlier reveal, which would fight the
    // reset below.
    Tween::Kill(t);
    t->SetLocalScale({0.01f, 0.01f, 0.01f});
    t->SetLocalEulerAngles({0, 0, 0});
    Tween::BlendableScale(t, {1, 1, 1}, 0.6f);
    // A full turn about the vertical axis: half a turn, twice, each adding to the last. The UI
    // draws rotation about z only, so the turn stays on the transform.
    Tween::LocalRotate(t, {0, 180, 0}, 0.3f, RotateMode::FastBeyond360).SetRelative().SetLoops(2, LoopType::Incremental);
    Ref<RewardListItem> self(this);
    // Growth takes 0.6 s and the two half turns 2 x 0.3 = 0.6 s, so the texts appear 0.2 s after
    // the cell comes to rest.
    StartRoutine(IEDelayAnimation(0.8f, [self] {
        if (RewardListItem* cell = self.Get()) cell->ShowTexts();
    }));
}

void RewardListItem::ShowMaxItemFade() {
    if (!_isMaxLevel) return;
    if (_coFadeMaxItemShow.IsRunning()) StopRoutine(_coFadeMaxItemShow);
    _coFadeMaxItemShow = StartRoutine(CoMaxItemShowFade());
}

void RewardListItem::DoClear() {
    if (_coFadeMaxItemShow.IsRunning()) StopRoutine(_coFadeMaxItemShow);
    _coFadeMaxItemShow = {};
}

Routine RewardListItem::CoMaxItemShowFade() {
    if (!_isMaxLevel) co_return;
    co_await Seconds(0.5);
    // Alpha moves by the frame time, so a fade lasts 1 s; with the 3 s hold and the 0.5 s pause a
    // cycle is about 5.5 s. It has no end of its own while the group exists, hence the kept
    // handle.
    while (true) {
        CanvasGroup* group = _canvasGroup.Get();
        if (!group) co_return;
        group->alpha = 0;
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

Routine RewardListItem::IEDelayAnimation(float delay, std::function<void()> action) {
    co_await Seconds(delay);
    if (action) action();
}
