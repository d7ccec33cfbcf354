/*
 * Fills and builds one carousel cell. The carousel hands over a car id and its marks, the cell
 * keeps copies, and the parameterless UpdateData combines them with the player's record of the car
 * and the star rules to set the picture, texts, bar and buttons. Taps go back out through the two
 * callbacks that the carousel attaches, and the use button also depends on the `_canSelect` flag
 * from the last update.
 */
#include "garage/carlist/GarageExCarListItem.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/popup/PopupLayout.h"
#include "app/store/EvolutionPopup.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;

// Copies the id and marks into the cell, because a later refresh calls the parameterless form,
// which works from these copies alone.
void GarageExCarListItem::UpdateData(const std::string& carId, const GarageCarInfo& garageCarInfo) {
    _carId = carId;
    _garageCarInfo = garageCarInfo;
    if (_imageCar) _imageCar->SetSprite(_atlasCar, KelConstants::GetCarName(carId));
    PopupLayout::SetActive(_goTrackBuffIconIcon, false);
    UpdateData();
}

void GarageExCarListItem::UpdateData() {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(_carId);
    // Cleared first because a cell may have shown another car before; only a created car can set
    // it again below.
    _canSelect = false;
    if (_rarityImage) _rarityImage->SetRarity(_carId);
    PopupLayout::SetActive(_goInUse, _garageCarInfo.isSelectedCar);
    PopupLayout::SetActive(_goView, _garageCarInfo.isViewCar);
    const int need = EvolutionPopup::GetRequireCount(_carId);
    float fraction = 0;
    std::string level;
    bool grey = true;
    std::string collect;
    if (car) {
        // A record with 0 stars is a car not created yet: it stays grey with no level text, but
        // its collected parts still count below.
        if (car->star != 0) {
            // The use button needs a car that is viewed and not already in use.
            _canSelect = !_garageCarInfo.isSelectedCar && _garageCarInfo.isViewCar;
            grey = false;
            // The sum of the four part levels: 3, 2, 4 and 1 show as "+10".
            level = "+" + std::to_string(car->lvSpeed + car->lvAccel + car->lvCharge + car->lvTank);
        }
        if (_evolutionStar) _evolutionStar->SetStar(car->star);
        _isMaxStar = EvolutionPopup::IsMaxStar(_carId);
        if (_isMaxStar) {
            _canUpgrade = false;
            // This flag follows the star cap here, not the part levels; it selects the
            // COLOR_MAX_LEVEL colour for the bar and the level text.
            _isMaxLevel = true;
            collect = Localization::Translate("Car/str_MaxStar");
            fraction = 1;
        } else {
            collect = std::to_string(car->partsCount) + "/" + std::to_string(need);
            // 15 parts of 20 give 0.75; 30 of 20 are cut to 1 so the bar stays inside its back,
            // while the text still shows "30/20". A requirement of 0 counts as full, which avoids
            // dividing by zero.
            fraction = need > 0 ? std::min(1.0f, static_cast<float>(car->partsCount) / static_cast<float>(need)) : 1.0f;
            _isMaxLevel = false;
            // Also true for a car with 0 stars once it has enough parts, so the ready icon can
            // appear on a grey car.
            _canUpgrade = car->partsCount >= need;
        }
    } else {
        // Without a record each flag is still written, so nothing carries over from the car this
        // cell showed before.
        if (_evolutionStar) _evolutionStar->SetStar(0);
        _canUpgrade = false;
        _isMaxLevel = false;
        _isMaxStar = false;
        collect = "0/" + std::to_string(need);
    }
    if (_imageCar) _imageCar->SetGreyscale(grey);
    if (textUpgradeLevel) textUpgradeLevel->text = level;
    if (textCollect) textCollect->text = collect;
    // A fraction of 0.75 gives a width of 0.75 * 218 = 163.5; the pivot at the left edge makes the
    // bar grow to the right.
    if (RectTransform* rt = PopupLayout::RectOf(_rtProgressImage)) rt->sizeDelta = {fraction * MAX_PROGRESS_SIZE, 32};
    PopupLayout::SetActive(_goSelectButton, _canSelect);
    Color bar = _colorParts[COLOR_NORMAL];
    Color levelColor = Color::white();
    if (_canUpgrade) {
        PopupLayout::SetActive(_goUpgradeIcon, true);
    } else if (_isMaxLevel) {
        bar = _colorParts[COLOR_MAX_LEVEL];
        levelColor = _colorParts[COLOR_MAX_LEVEL];
        PopupLayout::SetActive(_goUpgradeIcon, false);
    } else {
        PopupLayout::SetActive(_goUpgradeIcon, false);
    }
    if (_imageProgress) _imageProgress->color = bar;
    if (textUpgradeLevel) textUpgradeLevel->color = levelColor;
}

void GarageExCarListItem::OnClickItem() {
    if (!onCellClicked || _carId.empty()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Selection);
    onCellClicked(_carId);
}

void GarageExCarListItem::OnClickUseItem() {
    // Repeats the `_canSelect` condition that shows the button, so a call in any other state does
    // nothing.
    if (!onUseCarClicked || _carId.empty() || !_canSelect) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Selection);
    onUseCarClicked(_carId);
}

void GarageExCarListItem::Build(GameObject& root) {
    root.rectTransform()->sizeDelta = {246, 300};
    auto* item = root.AddComponent<GarageExCarListItem>();
    Transform& t = root.transform();
    Image* bg = PopupLayout::Tint("RarityBG", t, Color(0.3f, 0.3f, 0.35f, 1));
    auto* rarity = bg->gameObject()->AddComponent<RarityImage>();
    rarity->_image = bg;
    item->_rarityImage = rarity;
    Button* tap = bg->gameObject()->AddComponent<Button>();
    // The click handlers share this Ref and test it before use, so they do not keep a raw pointer
    // to the cell.
    Ref<GarageExCarListItem> self(item);
    tap->onClick.Add([self] {
        if (self) self->OnClickItem();
    });
    item->_imageCar = PopupLayout::Panel("Car", t, {0, 40}, {220, 140}, Color::white());
    GameObject* stars = PopupLayout::Rect("Stars", t, {0, -50}, {120, 32});
    auto* starRow = stars->AddComponent<UIEvolutionStar>();
    for (int i = 0; i < 3; ++i)
        starRow->_imageStars.push_back(PopupLayout::Panel("Star" + std::to_string(i), stars->transform(), {-40.0f + 40 * i, 0}, {32, 32}, Color::white()));
    item->_evolutionStar = starRow;
    item->textUpgradeLevel = PopupLayout::Label("Level", t, {80, 120}, {90, 40}, 28, Color::white());
    PopupLayout::Panel("ProgressBack", t, {0, -100}, {218, 32}, Color(0.1f, 0.1f, 0.12f, 1));
    Image* bar = PopupLayout::Panel("Progress", t, {0, -100}, {218, 32}, item->_colorParts[COLOR_NORMAL]);
    // With the pivot at the left edge, x = -109 (half of 218) puts the start of the bar on the
    // left edge of its back, which is centred at 0.
    bar->rectTransform()->pivot = {0, 0.5f};
    bar->rectTransform()->anchoredPosition = {-109, -100};
    item->_imageProgress = bar;
    item->_rtProgressImage = bar->gameObject();
    item->textCollect = PopupLayout::Label("Collect", t, {0, -100}, {218, 32}, 24, Color::white());
    item->_goInUse = PopupLayout::Panel("InUse", t, {-95, 125}, {40, 40}, Color(0.2f, 0.9f, 0.3f, 1))->gameObject();
    item->_goView = PopupLayout::Panel("View", t, {0, 148}, {230, 6}, Color(1, 1, 1, 1))->gameObject();
    item->_goUpgradeIcon = PopupLayout::Panel("Ready", t, {95, -60}, {36, 36}, Color(1, 0.5f, 0.1f, 1))->gameObject();
    item->_goTrackBuffIconIcon = PopupLayout::Panel("TrackBuff", t, {-95, -60}, {36, 36}, Color(0.5f, 0.5f, 1, 1))->gameObject();
    Button* use = PopupLayout::MakeButton("Use", t, {0, -135}, {180, 40}, Color(0.2f, 0.6f, 0.3f, 1), "Use");
    use->onClick.Add([self] {
        if (self) self->OnClickUseItem();
    });
    item->_goSelectButton = use->gameObject();
    // The pictures and labels drawn over the background let a tap through to its button; only
    // the use button takes its own.
    for (Graphic* g : root.GetComponentsInChildren<Graphic>(true)) {
        const bool onUse = g->transform().IsChildOf(&use->transform());
        if (g != bg && !onUse) g->raycastTarget = false;
    }
}

void GarageExCarListItem::RegisterTemplate() {
    Resources::RegisterTemplate(TemplateName, &GarageExCarListItem::Build, true);
}
