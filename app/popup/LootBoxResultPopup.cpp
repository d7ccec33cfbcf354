/*
 * Runs the reveal of drawn loot-box items and, after it, a showcase that steps through the new
 * cars. In the result dialog, OnShow starts IESpawn, which places hidden cells in the slots and
 * collects the new cars; its callback starts IEOpen, which opens the cells in turn, raises the
 * showcase and at last shows the button. _isAnimation and _showAnimation carry a skip from the
 * click handlers into that running routine. The showcase keeps its own index and steers the car
 * camera through lobby events. RegisterTemplates must run before these dialogs and cells are asked
 * for by name.
 */
#include "app/popup/LootBoxResultPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/LootBoxListItem.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ViewSpinDataPopup.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "app/widget/UIHandInput.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

// ---- result dialog ----

void LootBoxResultPopup::OnSet(const std::any& data) {
    // If DataAs finds no PopupData, the contents from the previous call stay.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void LootBoxResultPopup::OnEnableFS() { PopupLayout::SetActive(_goButton, false); }

void LootBoxResultPopup::OnShow() {
    PopupLayout::SetActive(_goButton, false);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::LootBoxOpen);
    // OpenEffect and SpawnCell both spawn from this pool, so the name is set before either runs.
    _spawnPool = "CommonUI";
    OpenEffect();
    // A skip during an earlier showing leaves this false, so it is reset for the new reveal.
    _showAnimation = true;
    if (_coSpawn.IsRunning()) StopRoutine(_coSpawn);
    // Opening begins from the spawn routine's callback because IEOpen walks _spawnedItems, which
    // is complete only then.
    Ref<LootBoxResultPopup> self(this);
    _coSpawn = StartRoutine(IESpawn([self] {
        if (LootBoxResultPopup* popup = self.Get()) popup->DoStartOpenAnimation();
    }));
}

// Plays the burst at the single-item slot, however many items there are. Without that slot the
// reveal goes on with no burst.
void LootBoxResultPopup::OpenEffect() {
    if (ONLY_ONE_POSITION < 0 || ONLY_ONE_POSITION >= static_cast<int>(_parentItems.size())) return;
    GameObject* slot = _parentItems[ONLY_ONE_POSITION].Get();
    if (!slot) return;
    GameObject* fx = Pools::Spawn(_spawnPool, DotExplosionItem, &slot->transform());
    if (!fx) return;
    fx->SetActive(true);
    if (UIImageEffect* effect = fx->GetComponent<UIImageEffect>()) {
        // Stopping first makes a reused effect start again from its beginning.
        effect->StopEffect();
        effect->PlayEffect();
    }
    // The burst's own duration is 0.8 s, so it has played out well before it is returned.
    Pools::Despawn(fx, 2.0f);
}

std::string LootBoxResultPopup::GetTextTitle() const {
    switch (_popupData.type) {
    case PopupType::LootBox: return Localization::Translate("Popup/str_LootBoxResult");
    case PopupType::NonLootBox: return Localization::Translate("Popup/str_RewardResult");
    }
    return "";
}

void LootBoxResultPopup::SpawnCell(size_t itemIndex, size_t slot) {
    // Item i gets a cell only when slot i exists.
    if (slot >= _parentItems.size() || !_parentItems[slot]) return;
    GameObject* go = Pools::Spawn(_spawnPool, LootBoxListItem::ItemName, &_parentItems[slot]->transform());
    LootBoxListItem* cell = go ? go->GetComponent<LootBoxListItem>() : nullptr;
    if (!cell) return;
    // UpdateData leaves the cell inactive, so filling the slots shows nothing until IEOpen reaches
    // it.
    cell->UpdateData(_popupData.items[itemIndex]);
    _spawnedItems.emplace_back(cell);
}

// Several items fill the slots from 0 upwards, one per frame, which spreads the cost of spawning.
// With ten slots, twelve items give ten cells. With no items the callback still runs, so the
// dialog still gets its button.
Routine LootBoxResultPopup::IESpawn(std::function<void()> doneCallback) {
    if (Text* t = _textTitle.Get()) t->text = GetTextTitle();
    co_await Seconds(0.2);
    const size_t count = _popupData.items.size();
    if (count == 1) {
        // The clamp sends a negative position to slot 0; cast unclamped, it would become a huge
        // index and SpawnCell would drop the item.
        SpawnCell(0, static_cast<size_t>(std::max(0, ONLY_ONE_POSITION)));
    } else {
        for (size_t i = 0; i < count; ++i) {
            SpawnCell(i, i);
            co_await NextFrame();
        }
    }
    // Repeats are dropped and first appearance sets the order: new A, old B, new A, new C gives A,
    // C. The list is built from the items, not the cells, so an item without a slot still counts.
    _newCarList.clear();
    for (const auto& item : _popupData.items)
        if (item.isNewCar && std::find(_newCarList.begin(), _newCarList.end(), item.carId) == _newCarList.end())
            _newCarList.push_back(item.carId);
    _isNewCar = !_newCarList.empty();
    if (doneCallback) doneCallback();
}

void LootBoxResultPopup::DoStartOpenAnimation() {
    if (_coOpen.IsRunning()) StopRoutine(_coOpen);
    _coOpen = StartRoutine(IEOpen());
}

// The flag is cleared before the lobby check, so outside the main lobby the showcase is passed
// over for good and a later confirm goes on to close the dialog.
void LootBoxResultPopup::OpenShowcase() {
    _isNewCar = false;
    GameController* controller = GameController::Instance();
    if (!controller || !controller->CheckScMainLobby()) return;
    LootBoxPickAnimPopup::PopupData data;
    // This dialog's own closeNotify is not handed on; it waits for OnClickConfirm.
    data.items = _newCarList;
    data.type = LootBoxPickAnimPopup::PopupType::LootBox;
    KelDialogManager::Instance()->DoShowPopup(LootBoxPickAnimPopup::DialogName, data);
}

// Cells start 0.3 s apart, so ten unskipped cells take about 3 s before the closing steps. The
// button comes last, which keeps the dialog from being confirmed before the showcase and the
// blinking have been started.
Routine LootBoxResultPopup::IEOpen() {
    _isAnimation = true;
    for (size_t i = 0; i < _spawnedItems.size(); ++i) {
        LootBoxListItem* cell = _spawnedItems[i].Get();
        if (!cell) continue;
        // Read afresh for each cell, so a skip changes the cells still to come, while those
        // already opening finish their animation.
        if (_showAnimation) {
            cell->DoShowAnimation(false);
            co_await Seconds(0.3);
        } else {
            cell->DoShowAnimation(true);
            co_await NextFrame();
        }
    }
    _isAnimation = false;
    // The last animated cell began 0.3 s earlier and shows its contents at 0.8 s, so this wait
    // lets it finish before the showcase covers it.
    co_await Seconds(1);
    if (_isNewCar) OpenShowcase();
    // Started together after the reveal, so the gem counts blink in step; cells without one ignore
    // the call.
    for (const auto& ref : _spawnedItems)
        if (LootBoxListItem* cell = ref.Get()) cell->ShowMaxItemFade();
    PopupLayout::SetActive(_goButton, true);
}

// Only skips the reveal; it does not close the dialog. The flag is left alone outside the opening
// loop, so a click while the cells are still being spawned does not skip.
void LootBoxResultPopup::OnClickCancel() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (_isAnimation) _showAnimation = false;
}

// A press does one thing at a time: it skips a running reveal, else opens a showcase still due,
// else closes.
void LootBoxResultPopup::OnClickConfirm() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (_isAnimation) {
        _showAnimation = false;
        return;
    }
    if (_isNewCar) {
        OpenShowcase();
        return;
    }
    // Runs before the hide, while the dialog's data is still as it was shown.
    if (_popupData.closeNotify) _popupData.closeNotify();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

// Both routines are stopped first, since they add to or walk _spawnedItems, which is emptied
// below.
void LootBoxResultPopup::OnHide() {
    if (_coSpawn.IsRunning()) StopRoutine(_coSpawn);
    if (_coOpen.IsRunning()) StopRoutine(_coOpen);
    _isAnimation = false;
    for (const auto& ref : _spawnedItems)
        if (LootBoxListItem* cell = ref.Get()) {
            // Must come before the despawn: otherwise the cell would enter the pool with its shine
            // attached and its blink still running.
            cell->DoClear();
            Pools::Despawn(cell->gameObject());
        }
    _spawnedItems.clear();
    _newCarList.clear();
    KelDialog::OnHide();
}

// ---- new-car showcase ----

void LootBoxPickAnimPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

// Holds the car still for the showcase; OnHide raises the matching event that lets it turn again.
// The scale tween here opens the whole contents, apart from the one SpawnNewCar plays for the car
// picture.
void LootBoxPickAnimPopup::OnEnableFS() {
    LobbyChannel::RaiseGameplayEvent(Types::RenderCarDontRotate);
    if (GameObject* contents = _rtContents.Get()) {
        contents->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
        Tween::Scale(&contents->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void LootBoxPickAnimPopup::OnShow() {
    // Reset before the empty check, because OnClickCancel returns at once while this is set.
    _closing = false;
    idx = 0;
    // The texture is held weakly, so the picture gets null if its owner has already released it.
    if (RawImage* picture = _imageNewCar.Get()) picture->texture = ShowcaseTexture.lock();
    // Nothing to show: the caller's close action, and closed at once.
    if (_popupData.items.empty()) {
        OnClickCancel();
        return;
    }
    // OnClickCancel hid the picture at the end of the last showing.
    PopupLayout::SetActive(_rtNewCar, true);
    SpawnNewCar();
}

// On entry idx is the car to show, and on leaving the one after it. With two cars, OnShow shows
// the first and leaves idx 1 with the "Next" caption; a press shows the second and leaves idx 2
// with "Cancel"; the next press closes.
void LootBoxPickAnimPopup::SpawnNewCar() {
    if (idx < 0 || idx >= static_cast<int>(_popupData.items.size())) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::GetItem);
    const std::string& carId = _popupData.items[idx];
    LobbyChannel::RaiseGameplayEvent(Types::OnRenderCarCamera, carId);
    if (GameObject* panel = _rtNewCar.Get()) {
        Transform* t = &panel->transform();
        t->SetLocalScale({0.1f, 0.1f, 0.1f});
        // Ends a pop-in left from the previous car, so quick presses do not leave two tweens
        // driving one scale.
        Tween::Kill(t);
        Tween::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
    if (Text* name = _textCarName.Get()) name->text = KelConstants::GetCarName(carId);
    // Advanced before SetText, which decides the caption by whether another car follows.
    ++idx;
    SetText();
}

void LootBoxPickAnimPopup::SetText() {
    if (Text* caption = _textConfirm.Get())
        caption->text = Localization::Translate(idx < static_cast<int>(_popupData.items.size()) ? "Popup/str_Next"
                                                                                              : "Popup/str_Cancel");
}

void LootBoxPickAnimPopup::OnClickNextNewCar() {
    if (idx < static_cast<int>(_popupData.items.size())) SpawnNewCar();
    else OnClickCancel();
}

void LootBoxPickAnimPopup::OnClickCancel() {
    if (_closing) return; // one close action per showing
    // Set before closeNotify runs, so a callback that leads back here returns at once instead of
    // repeating itself.
    _closing = true;
    if (_popupData.closeNotify) _popupData.closeNotify();
    PopupLayout::SetActive(_rtNewCar, false);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void LootBoxPickAnimPopup::OnHide() {
    // Whoever opened the showcase, the camera goes back to the turning pick-up car.
    LobbyChannel::RaiseGameplayEvent(Types::OnRenderCarCamera, PF_GameData::GameContents.carLootBoxPickup);
    LobbyChannel::RaiseGameplayEvent(Types::RenderCarRotate);
    KelDialog::OnHide();
}

// ---- templates (placeholder layout) ----

namespace {

void BuildLootBoxListItem(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {220, 260};
    auto* cell = root.AddComponent<LootBoxListItem>();
    Image* bg = PopupLayout::Panel("Rarity", root.transform(), {0, 20}, {200, 200}, Color::white());
    bg->raycastTarget = false;
    cell->_rarityImage = bg->gameObject()->AddComponent<RarityImage>();
    Image* picture = PopupLayout::Panel("Car", root.transform(), {0, 20}, {180, 180}, Color::white());
    picture->raycastTarget = false;
    cell->_imageCar = picture;
    Image* rarityIcon = PopupLayout::Panel("RarityIcon", root.transform(), {-80, -60}, {48, 48}, Color::white());
    rarityIcon->raycastTarget = false;
    auto* icon = rarityIcon->gameObject()->AddComponent<UIRarityIcon>();
    icon->_iconRarity = rarityIcon;
    cell->_uiRarityIcon = icon;
    cell->_textName = PopupLayout::Label("Name", root.transform(), {0, 145}, {240, 40}, 28, Color::white());
    cell->_textAmount = PopupLayout::Label("Amount", root.transform(), {0, -110}, {220, 44}, 34, Color::white());
    // Shares the plain amount's place. UpdateData empties that label for gem items and hides this
    // group for the others, so the two do not overlap.
    GameObject* maxAmount = PopupLayout::Rect("MaxAmount", root.transform(), {0, -110}, {220, 44});
    // Placed on this group rather than the root, so the blink fades the gem count and icon and
    // leaves the car picture alone.
    cell->_canvasGroup = maxAmount->AddComponent<CanvasGroup>();
    cell->_textAmount_Gem = PopupLayout::Label("GemAmount", maxAmount->transform(), {20, 0}, {180, 44}, 34,
                                               Color(0.5f, 0.9f, 1, 1));
    cell->goMaxAmount = maxAmount;
    Image* gem = PopupLayout::Panel("GemIcon", maxAmount->transform(), {-80, 0}, {40, 40}, Color(0.4f, 0.8f, 1, 1));
    gem->raycastTarget = false;
    cell->goGemIcon = gem->gameObject();
    cell->goNewCarIcon = PopupLayout::Panel("NewCar", root.transform(), {-80, 110}, {70, 36}, Color(1, 0.3f, 0.2f, 1))->gameObject();
    cell->goMaxLevel = PopupLayout::Panel("MaxLevel", root.transform(), {80, 110}, {70, 36}, Color(1, 0.8f, 0.1f, 1))->gameObject();
    cell->_rootfx = PopupLayout::Rect("FX", root.transform(), {0, 20}, {200, 200});
    for (Text* t : {cell->_textName.Get(), cell->_textAmount.Get(), cell->_textAmount_Gem.Get()}) t->raycastTarget = false;
}

// Playing on enable means that activating a spawned effect is enough to start it.
void BuildEffect(GameObject& root, const char* name, Vector2 size, Color color, float duration, bool loop) {
    UIImageEffect::Build(root, "UI", name, size, color);
    UIImageEffect* fx = root.GetComponent<UIImageEffect>();
    fx->playOnEnable = true;
    fx->duration = duration;
    (void)loop;
}

} // namespace

void LootBoxResultPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LootBoxResultPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.75f));
    // The whole screen skips the reveal.
    Button* skip = PopupLayout::MakeButton("Skip", root.transform(), {0, 0}, {1920, 1080}, Color(0, 0, 0, 0), "");
    skip->onClick.Add(popup, &LootBoxResultPopup::OnClickCancel);
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 20}, {1500, 760}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    // The panel lies over the full-screen skip button, so it lets clicks through; otherwise a tap
    // on it would not skip.
    panel->raycastTarget = false;
    Transform& p = panel->gameObject()->transform();
    popup->_textTitle = PopupLayout::Label("Title", p, {0, 330}, {1400, 80}, 48, Color::white());
    popup->_textTitle->raycastTarget = false;
    // Two rows of five; slot 2 is the middle of the first row, where a single item goes.
    GameObject* rows = PopupLayout::Rect("Items", p, {0, 0}, {1500, 560});
    // Column i % 5 - 2 runs from -2 to 2. Slot 0 lands at (-540, 140) and slot 7 at (0, -150). The
    // 270 step leaves 50 between cells 220 wide.
    for (int i = 0; i < 10; ++i) {
        const float x = static_cast<float>(i % 5 - 2) * 270.0f;
        const float y = i < 5 ? 140.0f : -150.0f;
        popup->_parentItems.emplace_back(PopupLayout::Rect("Slot" + std::to_string(i), rows->transform(), {x, y}, {220, 260}));
    }
    GameObject* buttons = PopupLayout::Rect("Buttons", root.transform(), {0, -440}, {800, 130});
    Button* confirm = PopupLayout::MakeButton("Confirm", buttons->transform(), {0, 0}, {420, 110}, Color(0.2f, 0.6f, 0.3f, 1),
                                              "OK");
    confirm->onClick.Add(popup, &LootBoxResultPopup::OnClickConfirm);
    // The whole group is stored, so hiding it during the reveal takes the confirm button with it.
    popup->_goButton = buttons;
}

void LootBoxPickAnimPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LootBoxPickAnimPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.8f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1100, 900});
    popup->_rtContents = contents;
    Image* panel = PopupLayout::Panel("Panel", contents->transform(), {0, 0}, {1100, 860}, Color(0.12f, 0.1f, 0.22f, 0.95f));
    panel->raycastTarget = false;
    Transform& p = panel->gameObject()->transform();
    Text* head = PopupLayout::Label("Title", p, {0, 370}, {1000, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    head->text = "NEW CAR";
    head->raycastTarget = false;
    // The picture sits on its own node, so each car can pop in without scaling the panel, title
    // and button around it.
    GameObject* newCar = PopupLayout::Rect("NewCar", p, {0, 40}, {600, 600});
    auto* picture = newCar->AddComponent<RawImage>();
    picture->raycastTarget = false;
    popup->_rtNewCar = newCar;
    popup->_imageNewCar = picture;
    popup->_textCarName = PopupLayout::Label("CarName", p, {0, -300}, {1000, 60}, 40, Color::white());
    popup->_textCarName->raycastTarget = false;
    Button* next = PopupLayout::MakeButton("Next", p, {0, -380}, {380, 100}, Color(0.2f, 0.6f, 0.3f, 1), "");
    next->onClick.Add(popup, &LootBoxPickAnimPopup::OnClickNextNewCar);
    // The button is made with an empty caption; SetText fills this label whenever a car is shown.
    popup->_textConfirm = next->gameObject()->GetComponentInChildren<Text>();
}

void LootBoxResultPopup::RegisterTemplates() {
    RaritySprites::Declare();
    UIHandInput::Register();
    DialogRegistry::Register(DialogName, &LootBoxResultPopup::Build);
    DialogRegistry::Register(LootBoxPickAnimPopup::DialogName, &LootBoxPickAnimPopup::Build);
    DialogRegistry::Register(ViewSpinDataPopup::DialogName, &ViewSpinDataPopup::Build);
    ObjectPool* common = Pools::Get("CommonUI");
    // The pool is shared by name, so one that already exists is extended rather than replaced.
    if (!common) common = Pools::Create("CommonUI");
    common->AddItem(LootBoxListItem::ItemName, &BuildLootBoxListItem, true);
    common->AddItem(DotExplosionItem, [](GameObject& root) {
        BuildEffect(root, DotExplosionItem, {700, 700}, Color(1, 0.9f, 0.5f, 0.9f), 0.8f, false);
    }, true);
    common->AddItem(LootBoxListItem::EpicShineItem, [](GameObject& root) {
        BuildEffect(root, LootBoxListItem::EpicShineItem, {550, 550}, Color(0.85f, 0.5f, 1, 0.8f), 1.2f, true);
    }, true);
    // A dust ring already registered in the shared pool is kept; this one is added only when there
    // is none.
    if (!common->HasItem(LootBoxListItem::DustRingItem))
        common->AddItem(LootBoxListItem::DustRingItem, [](GameObject& root) {
            UIImageEffect::Build(root, "UI", LootBoxListItem::DustRingItem, {320, 320}, Color(1, 0.95f, 0.8f, 0.9f));
            root.GetComponent<UIImageEffect>()->playOnEnable = true;
        }, true);
}
