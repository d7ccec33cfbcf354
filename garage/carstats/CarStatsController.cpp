/*
 * Drives the garage's stat panel for one car. DoShow is the entry: it slides the contents in,
 * works out the ownership, level and star flags from the player's record, then fills the rows
 * through UpdateData and passes the flags to the button controller through SetButtons. The buttons
 * act on the `_carId` stored by the last DoShow and hand it to the callbacks given to Init. The
 * tutorial hand is a pooled object of which the panel holds one at a time, and Build wires the
 * layout that all of this relies on.
 */
#include "garage/carstats/CarStatsController.h"

#include "app/audio/AudioManager.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/store/EvolutionPopup.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "app/widget/UIHandInput.h"
#include "backend/player/PF_PlayerData.h"
#include "carrules/CarRules.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;

// ---- buttons ----

namespace {
// Keeps the two signs of a button together: one that cannot be pressed is also drawn grey. A
// missing button or image is skipped.
void SetButton(const Ref<Button>& button, const Ref<Image>& image, bool on) {
    if (Button* b = button.Get()) b->SetInteractable(on);
    if (Image* i = image.Get()) i->SetGreyscale(!on);
}
} // namespace

// Read `canntUpgrade` by its use: true enables the upgrade button, and SetButtons passes
// `!_maxLevel` for it. The evolution button does not depend on `available`, because a car that is
// not created yet is created through that same button.
void GarageExButtonController::UpdateData(bool available, bool canntUpgrade, bool canEvolution) {
    _available = available;
    _canntUpgrade = canntUpgrade;
    SetButton(_ButtonEvolution, _imageButtonEvolution, canEvolution);
    if (available) {
        PopupLayout::SetActive(_goButtonUpgrade, true);
        SetButton(_ButtonUpgrade, _imageButtonUpgrade, canntUpgrade);
    } else {
        // An unavailable car greys the upgrade button whatever its level; the button is not
        // hidden.
        SetButton(_ButtonUpgrade, _imageButtonUpgrade, false);
    }
}

// ---- panel ----

void CarStatsController::Init(std::function<void(const std::string&)> onSelect,
                              std::function<void(const std::string&)> onUpgrade,
                              std::function<void(const std::string&)> onEvolutiuon, std::function<void()> onLootBox) {
    // The callbacks may be left empty; each click handler tests its own before calling.
    _onSelect = std::move(onSelect);
    _onUpgrade = std::move(onUpgrade);
    _onEvolutiuon = std::move(onEvolutiuon);
    _onLootBox = std::move(onLootBox);
}

// Computes all flags before SetButtons reads them. They are reset or reassigned on each call, so
// nothing from the previously shown car remains.
void CarStatsController::DoShow(const std::string& carId, bool isSelectedCar) {
    OnContentsShow();
    _carId = carId;
    _owned = false;
    _maxLevel = false;
    _isMaxStar = EvolutionPopup::IsMaxStar(carId);
    _selected = isSelectedCar;
    std::string label = "Car/str_CarCreate";
    if (const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId)) {
        // A record with 0 stars only holds collected parts: the car counts as not owned and keeps
        // the create label.
        _owned = car->star != 0;
        if (UIEvolutionStar* stars = _evolutionStar.Get()) stars->SetStar(car->star);
        _maxLevel = car_rules::IsMaxUpgradeLevel(car, {PF_GameData::CarStatsList, PF_GameData::CarSpecs});
        // Enough parts and a star still to gain: with 20 required, 19 parts leave the button grey
        // and 20 enable it, but at the star cap no number of parts does. For a car with 0 stars
        // this enables creation.
        _canEvolution = car->partsCount >= EvolutionPopup::GetRequireCount(carId) && !_isMaxStar;
        if (car->star != 0) label = "Car/str_CarEvolution";
    } else {
        // No record means no parts to spend, so the button is grey, with no stars and the create
        // label.
        _canEvolution = false;
        if (UIEvolutionStar* stars = _evolutionStar.Get()) stars->SetStar(0);
    }
    if (Text* t = _textButtonEvolution.Get()) t->text = Localization::Translate(label);
    UpdateData();
    SetButtons();
}

void CarStatsController::SetButtons() {
    if (GarageExButtonController* buttons = _buttonController.Get()) buttons->UpdateData(_owned, !_maxLevel, _canEvolution);
}

// Switches the whole panel off at once, without the slide; OnContentsHide is the animated way out
// and leaves the object active.
void CarStatsController::DoHide() { gameObject()->SetActive(false); }

void CarStatsController::UpdateData() {
    const std::string alias = _carId.empty() ? "" : KelConstants::GetCarAlias(_carId);
    // Comes before the stats lookup, so the panel appears even for a car without a row. DoShow
    // still sets the buttons after the early return below.
    gameObject()->SetActive(true);
    const QV_CarStats* stats = car_rules::FindStats(PF_GameData::CarStatsList, _carId);
    // Without a "CarStats" row the rows, rarity and name keep what they showed.
    if (!stats) return;
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(_carId);
    // Without a player record the potential and all four levels are 0, while the spec values still
    // come from the car's stats row.
    const int potential = car ? KelConstants::MaxLevel(_carId) : 0;
    const struct {
        // A reference to the panel's member, so the table pairs each row with its level and spec
        // without copying the Ref.
        Ref<CarStatsItem>& row;
        int level;
        int spec;
    } rows[] = {
        {_statsTopSpeed, car ? car->lvSpeed : 0, stats->TS},
        {_statsAcceletion, car ? car->lvAccel : 0, stats->AC},
        {_statsNitro, car ? car->lvCharge : 0, stats->CH},
        {_statsTank, car ? car->lvTank : 0, stats->NT},
    };
    for (const auto& r : rows)
        if (CarStatsItem* item = r.row.Get()) item->UpdateDataGarageStat(r.level, r.spec, potential);
    if (UIRarityIcon* icon = _carRarity.Get()) icon->SetRarity(RarityImage::RarityOf(_carId));
    if (Text* t = _textCarName.Get()) t->text = alias.empty() ? "" : Localization::Translate(alias);
}

void CarStatsController::OnContentsShow() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        // Ends a slide still in progress, so that a quick hide and show do not both drive the same
        // position.
        Tween::Kill(rt);
        Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutBack);
    }
}

void CarStatsController::OnContentsHide() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        // 800 is the same resting place that Build gives the contents: past the right edge, since
        // they are 700 wide.
        Tween::AnchorPosX(rt, 800, 0.2f).SetEase(Ease::InBounce);
    }
}

void CarStatsController::OnClickSelect() {
    // Choosing the car already in use changes nothing and only shows a toast.
    if (_selected) {
        KelDialogManager* dialogs = KelDialogManager::Instance();
        GameObject* top = dialogs->GetTop();
        // A toast already on top is left alone, so repeated taps do not stack several.
        if (top && top->GetComponent<InstanceToastPopup>()) return;
        dialogs->DoShowPopup(InstanceToastPopup::DialogName, Localization::Translate("Car/str_SelectedCar"));
        return;
    }
    if (!_onSelect || _carId.empty()) return;
    _onSelect(_carId);
    // Redraws from the current flags, which the callback may have changed by calling DoShow.
    // `_selected` is not touched by this method itself.
    SetButtons();
}

void CarStatsController::OnClickUpgrade() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    // The callback gets the id of the car shown; with no car shown the click only makes its sound.
    if (_onUpgrade && !_carId.empty()) _onUpgrade(_carId);
}

void CarStatsController::OnClickEvolution() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (_onEvolutiuon && !_carId.empty()) _onEvolutiuon(_carId);
}

void CarStatsController::OnClickGoLootBox() {
    if (_onLootBox) _onLootBox();
}

void CarStatsController::SpawnHand(const Ref<GameObject>& parent) {
    // Removes the earlier hand before the parent is tested, so there is at most one, and a missing
    // parent leaves none.
    OnTutorialEnd();
    GameObject* root = parent.Get();
    if (!root) return;
    if (GameObject* hand = Pools::Spawn("CommonUI", UIHandInput::ItemName, &root->transform())) {
        // Pooled objects can come back with the position and active state of their last use, so
        // both are set again.
        hand->transform().SetLocalPosition({0, 0, 0});
        hand->SetActive(true);
        _tHandInput = hand;
    }
}

void CarStatsController::OnTutorialStartImprove() { SpawnHand(tRootHandImprove); }
void CarStatsController::OnTutorialStartLevelUp() { SpawnHand(tRootHandLevelUp); }

// May be called with no hand out, or twice in a row: the reference is tested and then cleared, so
// a hand is not returned to the pool again.
void CarStatsController::OnTutorialEnd() {
    if (GameObject* hand = _tHandInput.Get()) Pools::Despawn(hand);
    _tHandInput = nullptr;
}

// ---- template (placeholder layout) ----

namespace {

// Builds one stat row for a row component type. The type must offer the part type, the two texts
// and the three bar fields used below.
template <class Row>
Row* MakeRow(const std::string& name, Transform& parent, Vector2 pos, PartsType part, bool icon) {
    GameObject* go = PopupLayout::Rect(name, parent, pos, {620, 70});
    auto* row = go->AddComponent<Row>();
    row->_partsType = part;
    // Decided at compile time, so a row type without `_iconCarStat` can still use this template;
    // for such a type `icon` has no effect.
    if constexpr (std::is_same_v<Row, CarStatsItem>) {
        if (icon) {
            Image* image = PopupLayout::Panel("Icon", go->transform(), {-280, 0}, {56, 56}, Color::white());
            image->raycastTarget = false;
            row->_iconCarStat = image;
        }
    }
    row->_textNameLevel = PopupLayout::Label("Name", go->transform(), {-90, 18}, {300, 34}, 26, Color::white());
    row->_textSpec = PopupLayout::Label("Value", go->transform(), {200, 18}, {240, 34}, 26, Color(1, 0.9f, 0.5f, 1));
    // The bars grow from the left edge of the row's bar area.
    auto bar = [&](const char* barName, Color color) {
        // Starts at zero width, so a bar is invisible until the row is given its values.
        Image* image = PopupLayout::Panel(barName, go->transform(), {-240, -18}, {0, CarStatsItem::BAR_HEIGHT}, color);
        image->raycastTarget = false;
        if (RectTransform* rt = image->gameObject()->rectTransform()) rt->pivot = {0, 0.5f};
        return image->gameObject();
    };
    row->_rtPerformancePotential = bar("Potential", Color(0.25f, 0.25f, 0.3f, 1));
    row->_rtPerformanceUpgrade = bar("Upgrade", Color(0.3f, 0.8f, 0.4f, 1));
    row->_rtPerformance = bar("Performance", Color(0.3f, 0.6f, 1, 1));
    return row;
}

Button* PanelButton(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color color,
                    const std::string& label) {
    return PopupLayout::MakeButton(name, parent, pos, size, color, label);
}

} // namespace

void CarStatsController::Build(GameObject& root) {
    RectTransform& rt = root.EnsureRectTransform();
    rt.StretchToParent();
    auto* panel = root.AddComponent<CarStatsController>();
    // The contents at the right, raised clear of the carousel along the bottom (its top is 320
    // reference pixels up); hidden 800 to the right until shown.
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {700, 900});
    if (RectTransform* c = contents->rectTransform()) {
        // Anchor and pivot both sit at the middle of the right edge, so x = 0 puts the contents
        // flush with the screen side of the root, and x = 800 leaves a gap of 100 beyond their own
        // width of 700.
        c->anchorMin = c->anchorMax = {1, 0.5f};
        c->pivot = {1, 0.5f};
        c->anchoredPosition = {800, 110};
    }
    panel->_rtContents = contents;
    Transform& p = contents->transform();
    Image* bg = PopupLayout::Panel("Bg", p, {-350, -10}, {680, 860}, Color(0.08f, 0.1f, 0.16f, 0.9f));
    bg->raycastTarget = false;
    panel->_textCarName = PopupLayout::Label("CarName", p, {-350, 380}, {640, 60}, 44, Color::white());
    Image* rarity = PopupLayout::Panel("Rarity", p, {-600, 380}, {64, 64}, Color::white());
    rarity->raycastTarget = false;
    auto* icon = rarity->gameObject()->AddComponent<UIRarityIcon>();
    icon->_iconRarity = rarity;
    panel->_carRarity = icon;
    GameObject* starsGo = PopupLayout::Rect("Stars", p, {-350, 310}, {300, 60});
    auto* stars = starsGo->AddComponent<UIEvolutionStar>();
    for (int i = 0; i < 3; ++i) {
        // The index minus one centres the three stars: x is -70, 0 and 70.
        Image* star = PopupLayout::Panel("Star" + std::to_string(i), starsGo->transform(), {(i - 1) * 70.0f, 0}, {56, 56},
                                         Color::white());
        star->raycastTarget = false;
        stars->_imageStars.emplace_back(star);
    }
    panel->_evolutionStar = stars;
    panel->_statsTopSpeed = MakeRow<CarStatsItem>("TopSpeed", p, {-350, 200}, PartsType::Speed, true);
    // The part type given here marks the row, while UpdateData pairs rows with levels by member; a
    // new or moved row has to agree in both places.
    panel->_statsAcceletion = MakeRow<CarStatsItem>("Acceleration", p, {-350, 110}, PartsType::Acceleration, true);
    panel->_statsNitro = MakeRow<CarStatsItem>("NitroCharge", p, {-350, 20}, PartsType::Charge, true);
    panel->_statsTank = MakeRow<CarStatsItem>("NitroTank", p, {-350, -70}, PartsType::NitroTank, true);

    Button* select = PanelButton("Select", p, {-520, -165}, {300, 100}, Color(0.2f, 0.5f, 0.9f, 1), "SELECT");
    select->onClick.Add(panel, &CarStatsController::OnClickSelect);
    Button* upgrade = PanelButton("Upgrade", p, {-180, -165}, {300, 100}, Color(0.2f, 0.6f, 0.3f, 1), "UPGRADE");
    upgrade->onClick.Add(panel, &CarStatsController::OnClickUpgrade);
    Button* evolution = PanelButton("Evolution", p, {-180, -270}, {300, 100}, Color(0.8f, 0.5f, 0.1f, 1), "");
    evolution->onClick.Add(panel, &CarStatsController::OnClickEvolution);
    Button* lootBox = PanelButton("LootBox", p, {-520, -270}, {300, 100}, Color(0.6f, 0.3f, 0.8f, 1), "LOOT BOX");
    lootBox->onClick.Add(panel, &CarStatsController::OnClickGoLootBox);
    // DoShow writes the translated create or evolution label into this text, so the lookup has to
    // follow the making of the button.
    panel->_textButtonEvolution = evolution->gameObject()->GetComponentInChildren<Text>();

    // Sits on the contents object and gets the same two buttons that the panel listens to: it
    // handles how they look, the panel handles their clicks.
    auto* buttons = contents->AddComponent<GarageExButtonController>();
    buttons->_goButtonUpgrade = upgrade->gameObject();
    buttons->_ButtonUpgrade = upgrade;
    buttons->_imageButtonUpgrade = upgrade->gameObject()->GetComponent<Image>();
    buttons->_goButtonEvolution = evolution->gameObject();
    buttons->_ButtonEvolution = evolution;
    buttons->_imageButtonEvolution = evolution->gameObject()->GetComponent<Image>();
    panel->_buttonController = buttons;
    // The creation/evolution lessons point at the evolution button, the level-up lesson at the upgrade button.
    panel->tRootHandImprove = PopupLayout::Rect("HandImprove", evolution->gameObject()->transform(), {40, -30}, {10, 10});
    // A child of its button, so a hand spawned at local zero follows the button when the contents
    // slide.
    panel->tRootHandLevelUp = PopupLayout::Rect("HandLevelUp", upgrade->gameObject()->transform(), {40, -30}, {10, 10});
}

void CarStatsController::RegisterTemplates() {
    // The rarity sprites and the hand are registered before the panel's own template, because
    // Build and SpawnHand use them.
    RaritySprites::Declare();
    UIHandInput::Register();
    ObjectPool* pool = Pools::Create(PoolName);
    // The check lets this be called again without adding the panel to the pool a second time.
    if (!pool->HasItem(ItemName)) pool->AddItem(ItemName, &CarStatsController::Build, true);
}
