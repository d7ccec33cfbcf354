/*
 * Builds and runs one row of the upgrade popup: the level and stat bars of a car part, its price,
 * and a button. Build creates the row, UpdateData(carId) binds it to a car, and the plain
 * UpdateData refreshes it after gold or levels change. A click is judged by the maximum flag and
 * price kept from the last refresh, but by the gold of the moment. The row neither takes gold nor
 * raises a level; it hands the part to onClickedUpgrade.
 */
#include "garage/upgrade/PartsItem.h"

#include <limits>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/UpgradePartsPopup.h"
#include "garage/carstats/CarStatsItem.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/ui/Button.h"
#include "platform/time/NumberFormat.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;

// The flag and price are reset first because the refresh returns early for a car the player does
// not own, and the former car's values would otherwise stay.
void PartsItem::UpdateData(const std::string& carId) {
    _carId = carId;
    _maxLevel = KelConstants::MaxLevel(carId);
    _isMaxLevel = false;
    _requirePrice = 0;
    UpdateData();
}

void PartsItem::UpdateData() {
    if (!PF_PlayerData::GetCarItem(_carId)) {
        if (textPrice) textPrice->text.clear();
        return;
    }
    const int cap = _maxLevel;
    const int level = PF_PlayerData::GetCarLevel(_carId, _partsType);
    if (_carStats) _carStats->UpdateData(level, GetCarDefaultStat(), cap);
    // With a cap of 10, level 9 can still rise (10 < 10 is false), while level 10 is at the
    // maximum (10 < 11). The bars were updated before this check, so a finished part shows them
    // too.
    if (cap < level + 1) {
        _isMaxLevel = true;
        _canUpgrade = false;
        if (textPrice) textPrice->text = Localization::Translate("Car/str_MaxLevel");
        if (_imageButton) _imageButton->SetGreyscale(true);
        PopupLayout::SetActive(_goGoldIcon, false);
        return;
    }
    _isMaxLevel = false;
    _requirePrice = PF_GameData::CarSpecs.GetRequrirePrice(level + 1);
    _canUpgrade = PF_PlayerData::GetMoney("GC") >= _requirePrice;
    // The label takes its price from the popup, while the grey state uses _requirePrice. The
    // largest int means there is no price to show and leaves the label blank; 12500 becomes
    // "12,500".
    const int shown = UpgradePartsPopup::GetUpgradePrice(_carId, _partsType);
    if (textPrice)
        textPrice->text = shown == std::numeric_limits<int>::max() ? std::string()
                                                                   : NumberFormat::Format(static_cast<double>(shown), "#,##0");
    PopupLayout::SetActive(_goGoldIcon, true);
    if (_imageButton) _imageButton->SetGreyscale(!_canUpgrade);
}

// The maximum is checked before the gold, so a finished part never asks for more gold. If a toast
// is already on top, repeated clicks do not stack another one.
void PartsItem::OnClickUpgrade() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager* dialogs = KelDialogManager::Instance();
    if (_isMaxLevel) {
        GameObject* top = dialogs->GetTop();
        if (top && top->GetComponent<InstanceToastPopup>()) return;
        dialogs->DoShowPopup(InstanceToastPopup::DialogName, Localization::Translate("Car/str_MaxLevelNotify"));
        return;
    }
    if (PF_PlayerData::GetMoney("GC") < _requirePrice) {
        UpgradePartsPopup::ShowNotEnoughGold();
        return;
    }
    if (onClickedUpgrade) onClickedUpgrade(static_cast<int>(_partsType));
}

void PartsItem::PlayFlashEffect() {
    // The effect is taken from the pool on first use and kept for later flashes. Stopping it
    // before playing restarts it from the beginning when upgrades follow quickly.
    if (!_flashEffect && _rootFlashFX) _flashEffect = Pools::Spawn(FlashPool, FlashName, &_rootFlashFX->transform());
    GameObject* fx = _flashEffect.Get();
    if (!fx) return;
    fx->transform().SetLocalPosition({0, 0, 0});
    if (ParticleEffect* effect = fx->GetComponent<ParticleEffect>()) {
        effect->StopEffect();
        effect->PlayEffect();
    }
}

// Changes only the look of the button; the next UpdateData puts the normal price and grey state
// back.
void PartsItem::UpdatePriceForFree() {
    if (textPrice) textPrice->text = Localization::Translate("Shop/str_Free");
    if (_imageButton) _imageButton->SetGreyscale(false);
}

int PartsItem::GetCarDefaultStat() const {
    const std::optional<QV_CarStats> stats = PF_GameData::FindCarStats(_carId);
    if (!stats) return 0;
    switch (_partsType) {
    case PartsType::Speed: return stats->TS;
    case PartsType::Acceleration: return stats->AC;
    case PartsType::Charge: return stats->CH;
    case PartsType::NitroTank: return stats->NT;
    }
    return 0;
}

PartsItem* PartsItem::Build(Transform& parent, const std::string& name, Vector2 pos, PartsType part) {
    GameObject* go = PopupLayout::Rect(name, parent, pos, {1000, 110});
    auto* row = go->AddComponent<PartsItem>();
    row->_partsType = part;
    Transform& t = go->transform();
    PopupLayout::Panel("Back", t, {0, 0}, {1000, 110}, Color(0.2f, 0.22f, 0.28f, 1))->raycastTarget = false;
    auto* stats = go->AddComponent<CarStatsItemForUpgrade>();
    stats->_partsType = part;
    stats->_textNameLevel = PopupLayout::Label("Name", t, {-300, 24}, {340, 40}, 30, Color::white());
    stats->_textSpec = PopupLayout::Label("Value", t, {0, 24}, {260, 40}, 28, Color(1, 0.9f, 0.5f, 1));
    // Each bar starts with width 0 and has its pivot on the left edge, so a width set later grows
    // to the right. Creation order matters: later siblings draw on top, so Performance covers
    // Upgrade, and Upgrade covers Potential.
    auto bar = [&](const char* barName, Color color) {
        Image* image = PopupLayout::Panel(barName, t, {-460, -24}, {0, CarStatsItem::BAR_HEIGHT}, color);
        image->raycastTarget = false;
        if (RectTransform* rt = image->gameObject()->rectTransform()) rt->pivot = {0, 0.5f};
        return image->gameObject();
    };
    stats->_rtPerformancePotential = bar("Potential", Color(0.25f, 0.25f, 0.3f, 1));
    stats->_rtPerformanceUpgrade = bar("Upgrade", Color(0.3f, 0.8f, 0.4f, 1));
    stats->_rtPerformance = bar("Performance", Color(0.3f, 0.6f, 1, 1));
    row->_carStats = stats;

    Button* button = PopupLayout::MakeButton("Upgrade", t, {340, 0}, {280, 90}, Color(0.2f, 0.6f, 0.3f, 1), "");
    button->onClick.Add(row, &PartsItem::OnClickUpgrade);
    GameObject* bgo = button->gameObject();
    row->_imageButton = bgo->GetComponent<Image>();
    // The button is made with an empty caption, and its text child serves as the price label.
    row->textPrice = bgo->GetComponentInChildren<Text>();
    Image* gold = PopupLayout::Panel("GoldIcon", bgo->transform(), {-110, 0}, {44, 44}, Color(1, 0.8f, 0.2f, 1));
    gold->SetSprite("Icon", "Gold");
    gold->raycastTarget = false;
    row->_goGoldIcon = gold->gameObject();
    row->_rootFlashFX = PopupLayout::Rect("FlashRoot", t, {0, 0}, {10, 10});
    return row;
}
