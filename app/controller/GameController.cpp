#include "app/controller/GameController.h"

#include <algorithm>

#include "app/data/DataTable.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Clock.h"

using namespace drift;

namespace {
// The game-contents record's shift of the rally day.
int TrackOffset() { return PF_GameData::GameContents.TrackOffset; }
} // namespace

GameController::GameController() : _bkEvents(std::make_shared<XJ_Events>()) { systemOption(); }

SystemOption& GameController::systemOption() {
    if (!_systemOption) {
        _systemOption = std::make_shared<SystemOption>();
        FrameRateSettings::SetCurrent(_systemOption);
    }
    return *_systemOption;
}

void GameController::GetServerTime(std::function<void(bool)> callback) {
    Ref<GameController> self(this);
    // The backend's GetTime; a failure goes to the common error reporter only.
    PF_GameData::GetServerTime([self, callback](std::int64_t serverTicks) {
        if (!self) return;
        ServerClock::Synchronise(serverTicks);
        self->_clientDateTicks = Clock::UtcNowTicks();
        self->DoUpdateRallyNumber(self->ServerDateTime().dayOfYear);
        if (callback) callback(true);
    });
}

void GameController::DoUpdateRallyNumber(int rallyNumber) {
    int count = std::max<int>(1, static_cast<int>(DataTable::Instance()->trackInfoList().size()));
    _rallyNumber = rallyNumber;
    _rallyKey = (rallyNumber + TrackOffset()) % count;
}

void GameController::DoCheckRallyNumber(std::function<void(bool)> callback) {
    if (_rallyNumber != ServerDateTime().dayOfYear) {
        GetServerTime(std::move(callback));
        return;
    }
    if (callback) callback(false);
}

void GameController::DoReloading() {
    SceneFlow* scenes = SceneFlow::Current();
    if (!scenes) return;
    PF_GamePlay::UpdateRecordingDataGhost(nullptr);
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
    PF_GamePlay::isRaceTime = false;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::RaceType = UB_RACE_TYPE::None;
    PF_GamePlay::RaceResult_LP_Point = 0;
    PF_PlayerData::PlayerData.oldPosition = 1000;
    PF_GameData::LeaderBoardReset();
    if (HudFlow* hud = HudFlow::Current()) {
        hud->OnHUDChange(HudFlow::HUDType::Splash);
        hud->DoHide(0.0f, nullptr, false);
    }
    OnPause(false);
    scenes->RequestSceneChange("ScLogin", 0.5f);
}

void GameController::OnClickLogout() { PF_GamePlay::DoLogout(); }

void GameController::OnPause(bool paused) {
    _isPause = paused;
    Time::SetTimeScale(paused ? 0.0f : 1.0f);
}

namespace {
[[maybe_unused]] const bool firstEnterReset =
    ProcessReset::Add(ResetOrder::Services, +[] { GameController::IsFirstEnterLobby = true; });
} // namespace
