/*
 * Shows what the next star of a car costs and passes a confirmed evolution on to the garage. OnSet
 * stores the car id, OnEnableFS parks the contents off to the side, and OnShow slides them in and
 * calls UpdateStatsData, which fills the cached costs and flags that the click handlers later
 * test. A normal click goes through OnClickEvolution and DoEvolution to an EvolutionStart event.
 * In two tutorial steps a guided touch leads to DoTutorialEvolution instead, which checks neither
 * parts nor gold.
 */
#include "app/store/EvolutionPopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/util/KelConstants.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "app/widget/UIHandInput.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "carrules/CarRules.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using SubType = TutorialControllerEx::TutorialSubType;

namespace {
car_rules::Tables Tables() {
    const QV_Data& store = QV_Data::instance();
    return {store.carStatsList, store.carSpecs};
}

void Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
}

KelDialogManager* Dialogs() { return KelDialogManager::Instance(); }
} // namespace

bool EvolutionPopup::IsMaxStar(const std::string& carId) {
    return car_rules::IsMaxStar(PF_PlayerData::GetCarItem(carId));
}

int EvolutionPopup::GetCarRarity(const std::string& carId) { return car_rules::CarRarity(carId, Tables()); }

int EvolutionPopup::GetRequireCount(const std::string& carId) {
    // The car item is null for a car that is not owned, and the rule functions receive it as it
    // is.
    return car_rules::EvolutionRequireCount(carId, PF_PlayerData::GetCarItem(carId), Tables());
}

int EvolutionPopup::GetRequirePrice(const std::string& carId) {
    return car_rules::EvolutionRequirePrice(carId, PF_PlayerData::GetCarItem(carId), Tables());
}

int EvolutionPopup::GetTotlaRequireCount(const std::string& carId) {
    return car_rules::TotalEvolutionRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}

// ---- dialog ----

void EvolutionPopup::OnSet(const std::any& data) {
    // Data of another type is ignored, so the popup keeps the car id it had before.
    if (const PopupData* popup = DataAs<PopupData>(data)) _popupData = *popup;
}

void EvolutionPopup::OnEnableFS() {
    // Cancel stays hidden until the slide-in of OnShow completes, so the dialog cannot be
    // cancelled with it halfway through.
    PopupLayout::SetActive(_goCancel, false);
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->anchoredPosition = {960, 0};
    }
}

void EvolutionPopup::OnShow() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        // The tween can outlive the popup, so its completion tests a Ref instead of using a bare
        // this.
        Ref<EvolutionPopup> self(this);
        Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutBack).OnComplete([self] {
            if (self) PopupLayout::SetActive(self->_goCancel, true);
        });
    }
    // This must run before the tutorial branches, because it writes the real price and the grey
    // state that freeOffer then overrides.
    UpdateStatsData();
    MarlAnalytics::LogEvent("scene_upgrade", "scene_name", "scene_scene_enhance");
    const int sub = PF_PlayerData::PlayerData.tutorialSub();
    auto freeOffer = [this] {
        if (_textPrice) _textPrice->text = Localization::Translate("Shop/str_Free");
        if (_imageButton) _imageButton->SetGreyscale(false);
    };
    // The value handed to ShowTutorialHand is the step to store after the touch, not the current
    // one: Garage1 leads to Garage1_LevelUp, and Garage1_Improve_Info leads to Garage2 once its
    // lesson is done.
    if (sub == static_cast<int>(SubType::RaceLobby_1_4_3_Garage1)) {
        freeOffer();
        ShowTutorialHand(static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_LevelUp));
    } else if (sub == static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_Improve_Info)) {
        freeOffer();
        Ref<EvolutionPopup> self(this);
        auto next = [self] {
            if (self) self->ShowTutorialHand(static_cast<int>(SubType::RaceLobby_1_4_3_Garage2));
        };
        // Without a lesson row the sequence goes on at once.
        if (!TutorialLesson::Open(SubType::RaceLobby_1_4_3_Garage1_Improve_Info, next)) next();
    }
}

// Recomputes everything the dialog shows from the player data in memory. Without an item for the
// car, only the price, the parts count and the max-star flag are renewed; the widgets and both
// enough flags keep their values, which are false on a fresh popup.
void EvolutionPopup::UpdateStatsData() {
    const std::string& carId = _popupData._carId;
    _requirePrice = GetRequirePrice(carId);
    _requireParts = GetRequireCount(carId);
    _isMaxStar = IsMaxStar(carId);
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    _myCarItem = car ? std::optional<QV_O_CarItem>(*car) : std::nullopt;
    if (!_myCarItem) return;
    // UpdateText reads _myCarItem and _requireParts, so both have to be set by now.
    UpdateText();
    if (_beforeRarity) _beforeRarity->SetRarity(carId);
    if (_afterRarity) _afterRarity->SetRarity(carId);
    const std::string sprite = KelConstants::GetCarName(carId);
    if (_imageBeforeCarIcon) _imageBeforeCarIcon->SetSprite(_atlasCar, sprite);
    if (_imageAfterCarIcon) _imageAfterCarIcon->SetSprite(_atlasCar, sprite);
    if (_uiUIEvolutionStarBefore) _uiUIEvolutionStarBefore->SetStar(_myCarItem->star);
    if (_uiUIEvolutionStarAfter) _uiUIEvolutionStarAfter->SetStar(_myCarItem->star + 1);
    if (_textPrice) _textPrice->text = NumberFormat::Format(static_cast<double>(_requirePrice), "#,##0");
    // Having exactly the required number is enough: 16 parts against a need of 16 passes, 15 does
    // not. The same holds for gold.
    _isEnoughParts = _myCarItem->partsCount >= _requireParts;
    _isEnoughGold = PF_PlayerData::GetMoney("GC") >= _requirePrice;
    if (_textRequirement) _textRequirement->color = _isEnoughParts ? EnoughColor() : ShortColor();
    // Grey is only a look and does not block the click; OnClickEvolution makes its own checks.
    if (_imageButton) _imageButton->SetGreyscale(!(_isEnoughGold && _isEnoughParts && !_isMaxStar));
}

void EvolutionPopup::UpdateText() {
    if (!_myCarItem) return;
    const int star = _myCarItem->star;
    // With 12 parts owned and 16 needed this gives " 12 / 16 ".
    const std::string requirement = Localization::Format(" {0} / {1} ", _myCarItem->partsCount, _requireParts);
    std::string title, info, message, need;
    if (star <= 0) {
        need = requirement;
        title = Localization::Translate("Car/str_CarCreate");
        info = Localization::Translate("Car/str_CarCreateInfo");
        message = Localization::Translate("Car/str_CarCreateMsg");
    } else if (star < 3) {
        need = requirement;
        title = Localization::Translate("Car/str_CarEvolution");
        info = Localization::Translate("Car/str_CarEvolutionInfo");
        // Levels show one above the stored level and the star adds 2 to the cap.
        const int highest = KelConstants::MaxLevel(_popupData._carId) + 3;
        // The message key names the star being bought, so a car at star 1 uses
        // "Car/str_CarEvolutionMsg2". With a MaxLevel of 10 the text shows 13: 1 for the display
        // offset and 2 for the new star.
        message = Localization::Format(Localization::Translate("Car/str_CarEvolutionMsg" + std::to_string(star + 1)), highest);
    } else {
        title = Localization::Translate("Car/str_CarEvolution");
        info = Localization::Translate("Car/str_CarEvolutionInfo");
        message = Localization::Translate("Car/str_EvolutionMaxStarMsg");
    }
    // From star 3 on, need was left empty, which blanks the requirement label.
    if (_textRequirement) _textRequirement->text = need;
    if (_textTitle) _textTitle->text = title;
    if (_textInfo) _textInfo->text = info;
    if (_textMessage) _textMessage->text = message;
}

void EvolutionPopup::OnClickCancel() {
    Click();
    Dialogs()->DoHideMe(DialogName, true);
}

void EvolutionPopup::OnClickEvolution() {
    // Missing parts or a full star count end the click silently. Missing gold is let through on
    // purpose of the flow below, where DoEvolution answers it with a toast.
    if (!PF_PlayerData::CheckLoginTracker() || !_isEnoughParts || _isMaxStar) return;
    DoEvolution();
}

void EvolutionPopup::DoEvolution() {
    // The gold is read again at the click instead of trusting _isEnoughGold, which dates from the
    // last UpdateStatsData.
    if (PF_PlayerData::GetMoney("GC") < _requirePrice) {
        Ref<EvolutionPopup> self(this);
        ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                                   Localization::Translate("Notice/str_NotEnoughGold"),
                                   [self] {
                                       // The popup, if it still exists, closes before the gold
                                       // shop opens.
                                       if (self) self->OnClickCancel();
                                       if (GameController* game = GameController::Instance()) game->OnClickShopGold();
                                   },
                                   nullptr);
        Dialogs()->DoShow(ToastPopup::DialogName, data, true);
        return;
    }
    OverlayChannel::RaiseGameplayEvent(Types::EnterNetworkBusy, "");
    // The id is copied because the popup is told to hide right below, while the tracker's callback
    // may come later. EvolutionStart is raised only from that callback.
    const std::string carId = _popupData._carId;
    PF_PlayerData::UpdateLoginTracker(true, [carId] { GarageChannel::RaiseGameplayEvent(Types::EvolutionStart, carId); });
    Click();
    Dialogs()->DoHideMe(DialogName, true);
}

// Puts a pooled hand under the root and waits for the player's touch, which continues in
// DoTutorialEvolution. Without a root there is no hand, but the touch step still opens.
void EvolutionPopup::ShowTutorialHand(int nextSubStep) {
    if (GameObject* root = _tRootHand.Get()) {
        _tHandInput = Pools::Spawn("CommonUI", UIHandInput::ItemName, &root->transform());
        if (GameObject* hand = _tHandInput.Get()) hand->transform().SetLocalPosition({0, 0, 0});
    }
    Ref<EvolutionPopup> self(this);
    TutorialTouchPopup::Show([self, nextSubStep] {
        if (self) self->DoTutorialEvolution(nextSubStep);
    });
}

void EvolutionPopup::DoTutorialEvolution(int nextSubStep) {
    if (GameObject* hand = _tHandInput.Get()) Pools::Despawn(hand);
    // Clearing the reference after the despawn keeps a later call from returning the same hand to
    // the pool twice.
    _tHandInput = nullptr;
    // The new step is stored before the event goes out, so listeners that read it already see the
    // new value. Garage2 selects Make_Tutorial_Improve2, any other step Make_Tutorial_Improve1.
    PF_PlayerData::PlayerData.tutorialSub(nextSubStep);
    if (nextSubStep == static_cast<int>(SubType::RaceLobby_1_4_3_Garage2)) KelConstants::Make_Tutorial_Improve2();
    else KelConstants::Make_Tutorial_Improve1();
    GarageChannel::RaiseGameplayEvent(Types::TutorialEvolutionStart, "");
    OnClickCancel();
}

void EvolutionPopup::StartEvolution() {
    // Both flags are set before the routine starts, because its wait loop ends as soon as
    // _isWorking is false.
    _isWorking = true;
    _succeeded = true;
    GarageChannel::RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    StartRoutine(IEUpgradeWorkingEffect());
    Ref<EvolutionPopup> self(this);
    // The reply only records its outcome in the two flags; the garage events for it are raised by
    // IEUpgradeWorkingEffect.
    PF_PlayerData::EvolutionCar(_popupData._carId, GetCarRarity(_popupData._carId), [self](bool ok) {
        if (self) {
            self->_isWorking = false;
            self->_succeeded = ok;
        }
        if (ok) {
            if (self) self->UpdateStatsData();
            return;
        }
        OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
        ToastPopup::PopupData data(Localization::Translate("Notice/str_Sorry"),
                                   Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false, nullptr,
                                   false, nullptr);
        // After a failure, closing the toast takes the player to the main lobby.
        Dialogs()->DoShow(ToastPopup::DialogName, data, true, nullptr, [](KelDialog*) {
            if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange("ScMainLobby", 0);
        });
    });
}

Routine EvolutionPopup::IEUpgradeWorkingEffect() {
    // The effect lasts at least 1.5 s. A reply after 0.4 s is still announced at 1.5 s, while one
    // after 3 s is announced at the next check, made every 2 frames.
    co_await Seconds(1.5);
    OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
    while (_isWorking) co_await Frames(2);
    if (_succeeded) {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
        GarageChannel::RaiseGameplayEvent(Types::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
    } else {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail");
    }
    // Raised after success and failure alike.
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
}
