/*
 * Runs the car upgrade dialog: four part rows, the checks before a purchase, the backend call and
 * the working effect. A tap passes OnClickUpgrade, DoUpgrade and the login tracker before
 * StartUpgrade starts two things side by side, the backend request and IEUpgradeWorkingEffect.
 * They meet through `_isWorking` and `_succeeded`: the reply sets them, and the routine waits on
 * the first and then reads the second. The tutorial uses the same effect but makes no upgrade
 * request itself. Callbacks that can outlive the dialog hold a Ref and test it.
 */
#include "garage/UpgradePartsPopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_GameData.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/util/KelConstants.h"
#include "app/widget/UIHandInput.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "carrules/CarRules.h"
#include "garage/upgrade/PartsItem.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;
using Types = PF_GamePlay::GameplayEventTypes;
using SubType = TutorialControllerEx::TutorialSubType;

namespace {
car_rules::Tables Tables() {
    const QV_Data& store = QV_Data::instance();
    return {store.carStatsList, store.carSpecs};
}

const char* PartName(PartsType type) {
    switch (type) {
    case PartsType::Speed: return "Speed";
    case PartsType::Acceleration: return "Acceleration";
    case PartsType::Charge: return "Charge";
    case PartsType::NitroTank: return "NitroTank";
    }
    // Reached by a value outside the four parts, which is possible because the part arrives as an
    // int and is cast.
    return "";
}

// These names go to analytics as the item bought; PartName supplies the separate name of the part.
const char* SpendItemName(PartsType type) {
    switch (type) {
    case PartsType::Speed: return "CarUpgrade_TS";
    case PartsType::Acceleration: return "CarUpgrade_AC";
    case PartsType::Charge: return "CarUpgrade_BC";
    case PartsType::NitroTank: return "CarUpgrade_BT";
    }
    return "";
}

// The toast is given a callback that asks for the main lobby, so a failed upgrade leads out of the
// garage instead of back to the rows.
void ShowServerFailure() {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Sorry"),
                               Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false, nullptr,
                               false, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true, nullptr, [](KelDialog*) {
        if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange("ScMainLobby", 0);
    });
}

void Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
}
} // namespace

// ---- rules ----

int UpgradePartsPopup::GetUpgradePrice(const std::string& carId, QV_CarStats::PartsType partsType) {
    // This and the next three rules look up the player's car item afresh on each call and leave
    // the arithmetic to car_rules, so they work without an open dialog.
    return car_rules::UpgradePrice(PF_PlayerData::GetCarItem(carId), partsType, Tables());
}

int UpgradePartsPopup::MinRequireCount(const std::string& carId) {
    return car_rules::MinRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}

bool UpgradePartsPopup::IsMaxUpgradeLevel(const std::string& carId) {
    return car_rules::IsMaxUpgradeLevel(PF_PlayerData::GetCarItem(carId), Tables());
}

int UpgradePartsPopup::GetTotlaRequireCount(const std::string& carId) {
    return car_rules::TotalUpgradeRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}

// ---- dialog ----

std::array<PartsItem*, 4> UpgradePartsPopup::Rows() const {
    // The order must match the numeric values of PartsType, because Row uses the type as an index
    // here. Entries can be null, so callers test them.
    return {_statsTopSpeed.Get(), _statsAcceletion.Get(), _statsCharge.Get(), _statsNitroTank.Get()};
}

PartsItem* UpgradePartsPopup::Row(PartsType type) const { return Rows()[static_cast<size_t>(type)]; }

// Data of another type is ignored, and the car from the previous opening stays in place.
void UpgradePartsPopup::OnSet(const std::any& data) {
    if (const PopupData* popup = DataAs<PopupData>(data)) _popupData = *popup;
}

// Puts the contents at x 960 with the cancel button hidden, the starting point for the slide in
// OnShow. An old slide is killed first, or it would go on moving the contents.
void UpgradePartsPopup::OnEnableFS() {
    PopupLayout::SetActive(_goCancel, false);
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->anchoredPosition = {960, 0};
    }
}

void UpgradePartsPopup::OnShow() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Ref<UpgradePartsPopup> self(this);
        // The cancel button appears when the slide ends, so the player cannot close the dialog
        // with it during the first 0.4 s.
        Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutBack).OnComplete([self] {
            if (self) PopupLayout::SetActive(self->_goCancel, true);
        });
    }
    // A flag left over from an earlier opening would make OnClickUpgrade ignore every tap.
    _isWorking = false;
    SetRowCallbacks(true);
    UpdateStatsData();
    MarlAnalytics::LogEvent("scene_upgrade", "scene_name", "scene_scene_upgrade");
    // Tested after UpdateStatsData, because StartTutorial changes the price on the speed row that
    // was just filled.
    if (PF_PlayerData::PlayerData.tutorialSub() == static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_LevelUp_Info))
        StartTutorial();
}

// The tutorial hand is still out if the dialog closes before the touch, so it goes back to its
// pool here.
void UpgradePartsPopup::OnHide() {
    SetRowCallbacks(false);
    if (GameObject* hand = _tHandInput.Get()) Pools::Despawn(hand);
    _tHandInput = nullptr;
}

// Turning the callbacks off is also how ShowTutorialHand keeps a tap on a row from starting a
// normal upgrade.
void UpgradePartsPopup::SetRowCallbacks(bool on) {
    Ref<UpgradePartsPopup> self(this);
    for (PartsItem* row : Rows()) {
        if (!row) continue;
        if (on) {
            row->onClickedUpgrade = [self](int partType) {
                if (self) self->OnClickUpgrade(partType);
            };
        } else {
            row->onClickedUpgrade = nullptr;
        }
    }
}

void UpgradePartsPopup::UpdateStatsData() {
    for (PartsItem* row : Rows())
        if (row) row->UpdateData(_popupData._carId);
}

void UpgradePartsPopup::OnClickCancel() {
    Click();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void UpgradePartsPopup::ShowNotEnoughGold() {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                               Localization::Translate("Notice/str_NotEnoughGold"),
                               [] {
                                   Click();
                                   // DialogName is this popup's own, not the toast's: the upgrade
                                   // dialog closes before the gold shop opens.
                                   KelDialogManager::Instance()->DoHideMe(DialogName, true);
                                   if (GameController* game = GameController::Instance()) game->OnClickShopGold();
                               },
                               nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

void UpgradePartsPopup::OnClickUpgrade(int partType) {
    // Taps are dropped without a message while the login check fails or an upgrade is running.
    if (!PF_PlayerData::CheckLoginTracker() || _isWorking) return;
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    DoUpgrade(static_cast<PartsType>(partType));
}

// Checks the level limit and the gold, then lets the login tracker decide. The price worked out
// here is handed on to StartUpgrade for its analytics and the garage update.
void UpgradePartsPopup::DoUpgrade(PartsType partsType) {
    const std::string carId = _popupData._carId;
    const int level = PF_PlayerData::GetCarLevel(carId, partsType);
    // A refused re-check, and the guard's question, come with the cover down: the guard's notice
    // must be reachable, and StartUpgrade raises the cover again.
    OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
    // The limit itself can be reached: with a maximum of 5, level 4 goes on (5 < 5 is false) and
    // level 5 stops here.
    if (KelConstants::MaxLevel(carId) < level + 1) return;
    const int price = PF_GameData::CarSpecs.GetRequrirePrice(level + 1);
    // Exact gold is enough: 500 against a price of 500 passes.
    if (PF_PlayerData::GetMoney("GC") < price) {
        ShowNotEnoughGold();
        return;
    }
    Ref<UpgradePartsPopup> self(this);
    PF_PlayerData::UpdateLoginTracker(true, [self, partsType, price] {
        if (self) self->StartUpgrade(partsType, price);
    });
}

void UpgradePartsPopup::StartUpgrade(PartsType partsType, int price) {
    // Both flags must be set before the routine starts, since it would take a cleared `_isWorking`
    // as a finished request.
    _isWorking = true;
    _succeeded = true;
    GarageChannel::RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    StartRoutine(IEUpgradeWorkingEffect(partsType));
    // Copied so that the reply can still log and update the garage after the dialog is gone.
    const std::string carId = _popupData._carId;
    Ref<UpgradePartsPopup> self(this);
    PF_PlayerData::UpgradeCar(carId, partsType, [self, carId, partsType, price](bool ok) {
        if (self) {
            // Both flags change within one callback, so the routine never sees the request
            // finished with an outdated result.
            self->_isWorking = false;
            self->_succeeded = ok;
        }
        if (!ok) {
            // A failure can arrive before WORKING_TIME is over, so the cover is lowered here to
            // let the player reach the toast.
            OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
            ShowServerFailure();
            return;
        }
        MarlAnalytics::LogEvent("spend_virtual_currency", "virtual_currency_name", "Gold");
        MarlAnalytics::LogEvent("spend_virtual_currency", "item_name", SpendItemName(partsType));
        MarlAnalytics::LogEvent("spend_virtual_currency", "spend_value", static_cast<std::int32_t>(price));
        MarlAnalytics::LogEvent("car_upgrade", "upgrade_parts", PartName(partsType));
        MarlAnalytics::LogEvent("car_upgrade", "upgrade_value", std::to_string(PF_PlayerData::GetCarLevel(carId, partsType)));
        MarlAnalytics::LogEvent("car_upgrade", "car_name", KelConstants::GetCarName(carId));
        PF_PlayerData::garageManager.UpdateUpgradeCar(carId, partsType, price);
    });
}

// Lasts at least WORKING_TIME, even if the reply comes sooner. If it comes later, the routine
// looks again every two frames.
Routine UpgradePartsPopup::IEUpgradeWorkingEffect(PartsType type) {
    co_await Seconds(WORKING_TIME);
    // The cover goes down even when the reply is still due; `_isWorking` then goes on blocking
    // further taps.
    OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
    while (_isWorking) co_await Frames(2);
    if (_succeeded) {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
        GarageChannel::RaiseGameplayEvent(Types::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
    } else {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail");
    }
    // Comes after the wait, so the rows are read again once the reply is in. A failure refreshes
    // them too but plays no flash.
    UpdateStatsData();
    if (_succeeded)
        if (PartsItem* row = Row(type)) row->PlayFlashEffect();
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
}

// ---- tutorial level-up ----

void UpgradePartsPopup::StartTutorial() {
    // Changes the label for the lesson; the level-up itself is made in DoTutorialLevelUp, without
    // the gold check.
    if (PartsItem* speed = Row(PartsType::Speed)) speed->UpdatePriceForFree();
    Ref<UpgradePartsPopup> self(this);
    auto next = [self] {
        if (self) self->ShowTutorialHand();
    };
    // Without a lesson row the sequence goes on at once.
    if (!TutorialLesson::Open(SubType::RaceLobby_1_4_3_Garage1_LevelUp_Info, next)) next();
}

// The touch popup is shown even without a hand root, so the lesson can go on when the pointer
// cannot be placed.
void UpgradePartsPopup::ShowTutorialHand() {
    SetRowCallbacks(false);
    if (GameObject* root = _tRootHand.Get()) {
        _tHandInput = Pools::Spawn("CommonUI", UIHandInput::ItemName, &root->transform());
        if (GameObject* hand = _tHandInput.Get()) hand->transform().SetLocalPosition({0, 0, 0});
    }
    Ref<UpgradePartsPopup> self(this);
    TutorialTouchPopup::Show([self] {
        if (self) self->DoTutorialLevelUp();
    });
}

void UpgradePartsPopup::DoTutorialLevelUp() {
    if (GameObject* hand = _tHandInput.Get()) Pools::Despawn(hand);
    _tHandInput = nullptr;
    GarageChannel::RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    // There is no reply to wait for, so the flags are preset to a finished success: the effect
    // runs for WORKING_TIME and goes straight to its success branch.
    _isWorking = false;
    _succeeded = true;
    StartRoutine(IEUpgradeWorkingEffect(PartsType::Speed));
    // Moves the tutorial off the step that OnShow tests for, so reopening the dialog does not
    // start this lesson again.
    PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_Improve));
    KelConstants::Make_Tutorial_LevelUp();
    Ref<UpgradePartsPopup> self(this);
    // Closes the dialog after TUTORIAL_CLOSE as if cancel had been tapped, click sound included,
    // and then raises the event for the next garage step. If the dialog is already gone, neither
    // happens.
    StartRoutine(IEDelayAction(
        [self] {
            if (!self) return;
            self->OnClickCancel();
            GarageChannel::RaiseGameplayEvent(Types::TutorialEnterGarage, "");
        },
        TUTORIAL_CLOSE));
}
