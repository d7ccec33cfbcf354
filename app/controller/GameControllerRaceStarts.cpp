// The application controller's race starts: the ticket check with the random track, and the
// ranked, rally and story starts with the race state each prepares and the timed hand-over to
// the race scene behind the versus cover.
#include "app/controller/GameController.h"
#include "app/controller/RaceRecordings.h"
#include "app/core/KelCoroutine.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/scene/SceneController.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
// Translates the key before showing it, so callers pass a localization key and not finished text.
void Toast(const std::string& key) {
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate(key), true);
}

// Clears the rival in both places that hold one, the competitor recording and the competitor info.
// The rally and tutorial starts call it before setting up their own opponent; GoRace does not.
void ClearRival() {
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
}
} // namespace

// Only looks at the ticket count and spends nothing; the ticket goes in OnClickGoRace. With a
// count of 0 the player gets the toast and the ticket shop, and the lobby menu stays as it is.
bool GameController::CheckGoRace() {
    if (TicketController::GetCurTicketCount() <= 0) {
        Toast("Notice/str_OutOfTicket");
        OnClickTicketShop();
        return false;
    }
    RaceLobbyChannel::RaiseGameplayEvent(Types::HideRaceLobbyMainMenu);
    return CheckRestartRace();
}

// Draws the track and stores just its id, which GoRace later resolves again through GetTrackInfo.
// It has to run before GoRace for a new track to be raced, and it leaves the previous key in place
// when no track is drawn.
bool GameController::CheckRestartRace() {
    const data_TrackInfo* track = DataTable::Instance()->GetRandomTrack();
    if (!track) return false;
    PF_GamePlay::selectedTrackKey = track->id;
    return true;
}

void GameController::OnClickGoRace() { OnClickGoRace(nullptr); }

// Answers `started` on both paths: at once with false while isRaceTime is set, otherwise when the
// ticket result comes in. True means the ticket was spent and GoRace was called.
void GameController::OnClickGoRace(std::function<void(bool started)> started) {
    if (PF_GamePlay::isRaceTime) {
        if (started) started(false);
        return;
    }
    // The ticket answer may come after this controller is gone, so the callback holds a Ref and
    // tests it. If the controller no longer exists, `started` gets false even when the ticket was
    // spent.
    Ref<GameController> self(this);
    TicketController::UseTicket([self, started](bool spent) {
        const bool go = self && spent;
        if (go) self->GoRace();
        if (started) started(go);
    });
}

// Spends no ticket and draws no track: it races whatever selectedTrackKey holds, so
// CheckRestartRace must come first if the track should change.
void GameController::OnClickRestartRace() {
    if (PF_GamePlay::isRaceTime) return;
    GoRace();
}

void GameController::GoRace() {
    MarlAnalytics::LogEvent(MarlAnalytics::event_qx_league_play);
    // Looked up before any race state is written, so an unknown key leaves the previous result,
    // type and points untouched.
    const data_TrackInfo* track = GetTrackInfo(PF_GamePlay::selectedTrackKey);
    if (!track) return;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    PF_GamePlay::RaceResult_LP_Point = 0;
    // The rival the race lobby fetched during its match search stays.
    PF_GamePlay::maxLapCount = 2;
    LobbyChannel::RaiseGameplayEvent(Types::GoRace);
    StartRaceScene(*track);
}

void GameController::OnClickGoRally(int trackKey) {
    MarlAnalytics::LogEvent(MarlAnalytics::event_qx_rally_play);
    // RaceTimeRefused comes first, and the lobby check is skipped when it refuses. Both stand
    // ahead of the state writes below.
    if (RaceTimeRefused() || !CheckScMainLobby()) return;
    const data_TrackInfo* track = GetTrackInfo(trackKey);
    if (!track) return;
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    PF_GamePlay::selectedTrackKey = trackKey;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::maxLapCount = 2;
    PF_GamePlay::RaceResult_LP_Point = 0;
    ClearRival();
    // The ghost is chosen in three steps: a rally recording already held for this track is kept,
    // otherwise the stored run under the track's leaderboard key is used, otherwise an empty ghost
    // is built. The last two are then registered under trackKey.
    if (!PF_GamePlay::RecordingDataRally(trackKey)) {
        RaceRecordings* recordings = RaceRecordings::Current();
        std::shared_ptr<RecordingData> ghost = recordings ? recordings->GetRecodingData(track->lbKey) : nullptr;
        if (!ghost) {
            ghost = recordings ? recordings->CreateMyRecordingData("Ghost", PF_PlayerData::PlayerCarId)
                               : std::make_shared<RecordingData>();
            // Name and car are set here for both ways of making the ghost, since a plain
            // RecordingData was given neither. CreateMyRecordingData must therefore return an
            // object, as its result is written to directly.
            ghost->displayName = "Ghost";
            ghost->carId = PF_PlayerData::PlayerCarId;
            const QV_O_CarItem* car = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId);
            // The empty ghost takes the levels of the player's current car; if that car is not
            // found, both levels are 0.
            ghost->lvSpeed = car ? car->lvSpeed : 0;
            ghost->lvAccel = car ? car->lvAccel : 0;
        }
        PF_GamePlay::UpdateRecordingDataExplore(trackKey, ghost);
    }
    StartRaceScene(*track);
}

void GameController::OnClickGoTutorial() {
    if (RaceTimeRefused() || !CheckScMainLobby()) return;
    const std::string key = TutorialControllerEx::SubTypeName(PF_PlayerData::PlayerData.tutorialSub());
    const data_GameData& table = DataTable::Instance()->data;
    const data_Tutorial* lesson = nullptr;
    for (const data_Tutorial& row : table.tutorialInfoList) {
        // An empty key matches no row, not even one whose own key is empty. The first matching row
        // wins, so a later duplicate is ignored.
        if (!key.empty() && row.key == key) {
            lesson = &row;
            break;
        }
    }
    if (!lesson) return;
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(lesson->trackName);
    if (!track) return;
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tutorial;
    PF_GamePlay::selectedTrackKey = track->id;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    // A tutorial runs one lap, where the ranked and rally starts set two.
    PF_GamePlay::maxLapCount = 1;
    PF_GamePlay::RaceResult_LP_Point = 0;
    ClearRival();
    RaceRecordings* recordings = RaceRecordings::Current();
    PF_GamePlay::UpdateRecordingDataTutorial(recordings ? recordings->GetTutorialRecodingData(lesson->replay, track->lbKey)
                                                        : nullptr);
    StartRaceScene(*track);
}

// The shared tail of the three starts. Race type, track key, laps and rival must already be set,
// because nothing here writes race state; it raises the cover and queues two delayed steps.
void GameController::StartRaceScene(const data_TrackInfo& track) {
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy);
    OverlayChannel::RaiseGameplayEvent(Types::VSPreload);
    KelCoroutine& host = *KelCoroutine::Instance();
    host.WaitTime(
        [] {
            // The HUD is looked up when the delay ends and not captured now, so one that has gone
            // by then is simply skipped.
            if (HudFlow* hud = HudFlow::Current()) {
                hud->OnHUDChange(HudFlow::HUDType::KVD);
                hud->DoHide(0.1f, nullptr, false);
            }
        },
        0.3f);
    // Once past its checks a start runs to its scene request. Should the switcher refuse it
    // (another change running), a spent ticket stays spent and the versus cover stays up.
    const std::string scene = track.trackName;
    // The delayed step captures a copy of the scene name and a Ref to the controller, so it
    // depends on neither `track` nor this object outliving the wait.
    Ref<GameController> self(this);
    // WaitTime remembers only its latest handle, so from here StopKelCoroutine would cancel the
    // scene request but not the HUD change queued above. Both delays run in real time, unaffected
    // by the time scale.
    host.WaitTime(
        [self, scene] {
            if (!self) return;
            if (SceneController* scenes = self->sceneController()) scenes->RequestSceneChange(scene, 0.1f);
        },
        VersusWait(PF_PlayerData::PlayerData.raceCount));
}
