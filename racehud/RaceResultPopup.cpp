/*
 * Presents the outcome of a race: it ranks the recordings, decides the win, counts up the reward
 * and leads on to a rematch or out. OnSet stores the payload, OnShow computes everything from it
 * and from the race's shared state, and ShowResult then starts the rows and the reward, after the
 * guide's reaction on a ranked win. In an online ranked race the count-up waits for the reward
 * service's answer. _resultState records how far the reward sequence has come, so that a skip can
 * finish the remaining steps itself; both routes finish in ResultEnd. Callbacks that can outlive
 * the dialog hold a Ref to it and test it first.
 */
#include "race/flow/RaceResultPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "racehud/RaceAgain.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/input/Input.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "race/flow/GamePlayController.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

void ShootFireWork::InitFireWork(colorType type) {
    _type = type;
    if (Image* img = _fireWorkExplosion.Get()) img->color = type == colorType::Red ? _colorRed : _colorBlue;
}

// Takes a copy of what a row needs and converts the raw record to a time through GetRecordTime.
// The player's own row uses the profile's flag and ignores strFlag; another row keeps its default
// flag when strFlag is empty.
RaceResultPopup::RaceResultItemData::RaceResultItemData(bool mine, bool competitor, const std::string& strFlag,
                                                        const RecordingData& recording)
    : isMine(mine), isCompetitor(competitor), carId(recording.carId),
      record(KelConstants::GetRecordTime(recording.record)), displayName(recording.displayName) {
    if (mine) flag = PF_PlayerData::Nationflag;
    else if (!strFlag.empty()) flag = strFlag;
}

// Keeps its own shared copy, so the reward callback can still read it after the dialog is gone.
// Data of another type leaves the earlier payload in place.
void RaceResultPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = std::make_shared<PopupData>(*d);
}

// Switches the three buttons that leave the dialog together. Skip is left out, since it must work
// while these are locked during a level-up.
void RaceResultPopup::SetButtons(bool on) {
    for (Button* b : {_buttonRace.Get(), _buttonContinue.Get(), _buttonReport.Get()})
        if (b) b->SetInteractable(on);
}

// Puts the dialog back to its starting look, because the same object can be shown again with the
// last result still on it. Skip is visible but disabled until ShowResult has something to skip.
void RaceResultPopup::OnEnableFS() {
    if (Button* skip = _buttonSkip.Get()) skip->SetInteractable(false);
    if (GameObject* g = _goButtonSkip.Get()) g->SetActive(true);
    if (GameObject* g = _goReward.Get()) g->SetActive(false);
    // Squeezed to almost no width here; OnShow stretches it back to 1 as the opening animation.
    if (GameObject* bg = _rtBG.Get()) bg->transform().SetLocalScale(Vector3(0.001f, 1, 1));
    if (Image* img = _imageBG.Get()) img->color = Color(0, 0, 0, 0);
    if (Button* race = _buttonRace.Get()) race->SetInteractable(true);
    // The rows must be inactive, because IEShowRows passes over a cell that is already active.
    for (auto& cell : _resultItemList)
        if (RaceResultPopupItem* c = cell.Get()) c->gameObject()->SetActive(false);
}

// Runs the action after a real-time delay, and drops it if the dialog has been destroyed by then.
// That test is what lets callers capture a plain this.
void RaceResultPopup::AfterRealTime(float seconds, std::function<void()> action) {
    Ref<RaceResultPopup> self(this);
    KelCoroutine::Instance()->WaitTime([self, action] {
        if (self.Get()) action();
    }, seconds);
}

void RaceResultPopup::OnShow() {
    // An empty payload stands in when none was set, because the code from here to the reward
    // dereferences it without testing.
    if (!_popupData) _popupData = std::make_shared<PopupData>();
    const RacingReport& report = _popupData->racingReport;
    _isLevelUp = _expCheckLevelUp ? _expCheckLevelUp(report) : false;
    // With a level-up pending, the player cannot leave until ResultEnd unlocks the buttons.
    if (_isLevelUp) SetButtons(false);
    _resultDataList.clear();
    if (Image* img = _imageBG.Get()) img->color = Color(0, 0, 0, 0.78f);
    if (GameObject* bg = _rtBG.Get()) Tween::ScaleX(&bg->transform(), 1, 0.1f).SetEase(Ease::OutExpo);

    std::string flagArg;
    _recordingDataCompetitor = nullptr;
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Tournament:
        _recordingDataCompetitor = PF_GamePlay::RecordingDataCompetitor();
        if (GameObject* g = _goOneMore.Get()) g->SetActive(true);
        break;
    case UB_RACE_TYPE::Rally:
        _recordingDataCompetitor = PF_GamePlay::RecordingDataRally(PF_GamePlay::selectedTrackKey);
        flagArg = PF_PlayerData::Nationflag;
        if (GameObject* g = _goOneMore.Get()) g->SetActive(false);
        break;
    // Other race types have no competitor, so the list holds at most the player's own row.
    default: break;
    }
    int competitorRecord = NoRecord;
    if (_recordingDataCompetitor) {
        RaceResultItemData row(false, true, flagArg, *_recordingDataCompetitor);
        // Rally passes its flag in; a ranked opponent's flag is read from the leaderboard name,
        // between the first and the second '#'. "Racer#FR#12" gives "FR#12", cut to "FR". A name
        // without '#' leaves the flag as it was.
        if (flagArg.empty())
            if (const PF_GameData::Entry* e = PF_GameData::GetCompetitorLBEntry(); e && e->DisplayName) {
                const std::string& name = *e->DisplayName;
                if (auto hash = name.find('#'); hash != std::string::npos) {
                    std::string second = name.substr(hash + 1);
                    if (auto next = second.find('#'); next != std::string::npos) second.resize(next);
                    row.flag = second;
                }
            }
        if (row.flag.empty()) row.flag = "DF";
        competitorRecord = _recordingDataCompetitor->record;
        _resultDataList.push_back(row);
    }
    // Without an own recording the player has no row and no time: a loss.
    int myRecord = 0;
    if (auto mine = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey)) {
        _resultDataList.emplace_back(true, false, "", *mine);
        myRecord = mine->record;
    }
    // Orders rows by converted time, shortest first. The sort is stable, so on equal times the
    // competitor, added first, stays above the player.
    std::stable_sort(_resultDataList.begin(), _resultDataList.end(),
                     [](const RaceResultItemData& a, const RaceResultItemData& b) { return a.record < b.record; });
    // Compares the raw records, not the converted times used for sorting: here the larger value
    // wins and a tie goes to the player. A missing competitor record also counts as a win, as long
    // as the player has a record above zero.
    _isWin = (myRecord > 0 && myRecord >= competitorRecord) || (myRecord > 0 && competitorRecord == NoRecord);
    PF_GamePlay::isWin = _isWin;
    // Both amounts are worked out only after the win is known, since the race gold depends on it.
    // ShowResult may still set them to zero.
    _rewardGold = QV_Data::instance().GetRewardRaceGold(_isWin);
    _driftGold = QV_Data::instance().GetDriftGold(static_cast<float>(_popupData->driftDistance));

    if (_isWin) {
        Transform* parent = _tFxParent ? &_tFxParent->transform() : &transform();
        auto spawn = [parent](Ref<ShootFireWork>& fx, ShootFireWork::colorType type) {
            // A firework that still exists from an earlier win is kept rather than spawned twice.
            if (fx) return;
            if (GameObject* go = Pools::Spawn("GameUI", "FX_UI_ShootFirework", parent)) {
                ShootFireWork* f = go->GetComponent<ShootFireWork>();
                // The component is added when the pooled object comes without one, so InitFireWork
                // always has a target.
                if (!f) f = go->AddComponent<ShootFireWork>();
                f->InitFireWork(type);
                fx = f;
            }
        };
        spawn(_fxBlue, ShootFireWork::colorType::Blue);
        spawn(_fxRed, ShootFireWork::colorType::Red);
    }
    if (Text* t = _textOneMore.Get())
        t->text = Localization::Translate(_isWin ? "Popup/str_RaceResultOneMore" : "Popup/str_Replay");

    // The guide's reaction. With no guide root, no guide panel in the pool or no reaction
    // installed, the result still starts 0.1 s of real time later, on a ranked win too.
    if (GameObject* root = _tRootNpc.Get()) _npcGuide = Pools::Spawn("CommonUI", "NpcGuidePanel", &root->transform());
    GameObject* guide = _npcGuide.Get();
    const GuideReaction& reaction = Guide();
    if (!guide || !reaction.show) {
        AfterRealTime(0.1f, [this] { ShowResult(); });
    } else if (_isWin && PF_GamePlay::RaceType == UB_RACE_TYPE::Tournament) {
        // A ranked win goes on only when the Win presentation calls back.
        Ref<RaceResultPopup> self(this);
        reaction.show(*guide, GuideWin, 0.3f, PF_GamePlay::RaceResult_LP_Point, false, [self] {
            RaceResultPopup* popup = self.Get();
            GameObject* panel = popup ? popup->_npcGuide.Get() : nullptr;
            if (!panel) return;
            // The happy reaction replaces the win one on the same panel, and only then is the
            // result started. A closed dialog or a removed panel ends the chain here.
            Guide().show(*panel, GuideHappy, 0.5f, 0, false, nullptr);
            popup->AfterRealTime(0.1f, [popup] { popup->ShowResult(); });
        });
    } else if (_isWin) {
        reaction.show(*guide, GuideHappy, 0.3f, 0, true, nullptr);
        AfterRealTime(0.1f, [this] { ShowResult(); });
    } else {
        AfterRealTime(0.1f, [this] { ShowResult(); });   // started before the Sad presentation
        reaction.show(*guide, GuideSad, 0.3f, 0, true, nullptr);
    }

    if (GameController* gc = GameController::Instance()) gc->bkEvents().SendPlayerDataLog();
}

// Starts the rows at once, but the reward only when its amounts are settled: straight away offline
// or in other race types, after the service's answer in an online ranked race.
void RaceResultPopup::ShowResult() {
    if (Button* skip = _buttonSkip.Get()) skip->SetInteractable(true);
    StartRoutine(IEShowRows());
    if (PF_GamePlay::RaceType == UB_RACE_TYPE::Tournament && !PF_PlayerData::isOffLineMode) {
        Ref<RaceResultPopup> self(this);
        // Held separately from the dialog, so the race event below is still sent with its data if
        // the dialog closes before the answer arrives.
        std::shared_ptr<PopupData> data = _popupData;
        PF_PlayerData::GrantRaceFinishReward(_popupData->driftDistance, _isWin, [self, data](bool ok) {
            RaceResultPopup* popup = self.Get();
            // A refused or failed reward pays nothing: the dialog shows what the service paid.
            if (!ok && popup) {
                // Cleared before StartFinishReward below, because the count-up reads both amounts
                // to set its target.
                popup->_rewardGold = 0;
                popup->_driftGold = 0;
                KelDialogManager::Instance()->DoShowPopup(InstanceToastPopup::DialogName,
                                                          Localization::Translate("Notice/str_NetworkOrServerFail"));
            }
            if (GameController* gc = GameController::Instance())
                gc->bkEvents().ResultRace({data->racingReport.isWinner, data->racingReport.gettingExp,
                                           data->driftDistance, ok});
            if (popup) popup->StartFinishReward();
        });
    } else {
        StartFinishReward();
    }
}

void RaceResultPopup::StartFinishReward() {
    // Only one count-up may run, as both would write the same texts and the same _resultState.
    if (_coFinishReward.IsRunning()) StopRoutine(_coFinishReward);
    _coFinishReward = StartRoutine(IEFinishReward());
}

void RaceResultPopup::UpdateItem(RaceResultPopupItem& item, int rank, const RaceResultItemData& data) {
    if (Text* t = item.textRank.Get()) t->text = std::to_string(rank);
    if (Image* bg = item.bG.Get()) bg->color = data.isMine ? item.colorForMine : item.colorForCompetitor;
    char buf[32];
    // Two decimals with the unit, so 75.5 is shown as "75.50s".
    std::snprintf(buf, sizeof buf, "%.2fs", data.record);
    if (Text* t = item.textRecord.Get()) t->text = buf;
    if (Text* t = item.textName.Get()) t->text = data.displayName;
    item._shownFlag = data.flag.empty() ? "DF" : data.flag;
    if (Image* flag = item._iconFlag.Get()) flag->SetSprite(item._atlasFlag, item._shownFlag);
}

// Reveals up to four rows from the top, one every 0.2 s. A row takes 0.6 s for its two half turns,
// so neighbouring rows overlap in motion.
Routine RaceResultPopup::IEShowRows() {
    for (size_t i = 0; i < 4 && i < _resultItemList.size(); ++i) {
        RaceResultPopupItem* cell = _resultItemList[i].Get();
        if (!cell || cell->gameObject()->activeSelf()) continue;
        cell->gameObject()->SetActive(true);
        if (i < _resultDataList.size()) {
            UpdateItem(*cell, static_cast<int>(i) + 1, _resultDataList[i]);
            cell->transform().SetLocalScale(Vector3(1, 0.1f, 1));
            Tween::ScaleY(&cell->transform(), 1.0f, 0.3f);
            // A full turn about the horizontal axis: half a turn, twice, each adding to the last.
            cell->transform().SetLocalEulerAngles({0, 0, 0});
            Tween::LocalRotate(&cell->transform(), {180, 0, 0}, 0.3f, RotateMode::FastBeyond360)
                .SetRelative()
                .SetLoops(2, LoopType::Incremental);
            co_await Seconds(0.2);
        } else {
            // Cells beyond the last result are hidden again; with two results, the third and
            // fourth stay empty.
            cell->gameObject()->SetActive(false);
        }
    }
}

std::string RaceResultPopup::GoldText(float total) {
    // Rounds to a whole number. In the default rounding mode halves go to the even neighbour, so
    // 12.5 gives "+ 12" and 13.5 gives "+ 14".
    return "+ " + std::to_string(static_cast<long long>(std::nearbyint(total)));
}

std::string RaceResultPopup::LeaguePointText() {
    const PF_GameData::Entry* e = PF_GameData::GetMyLBEntry();
    if (!e) return "";
    const int lp = PF_GamePlay::RaceResult_LP_Point;
    char buf[64];
    // Shows the new total with the change in brackets. An entry of 1200 with 15 points gives
    // "1215(+15)lp", and with -8 it gives "1192(-8)lp". Only a gain needs its sign written out, as
    // a negative number brings its own.
    std::snprintf(buf, sizeof buf, lp > 0 ? "%d(+%d)lp" : "%d(%d)lp", e->StatValue + lp, lp);
    return buf;
}

// Plays the reward step by step: gold, league points, then experience. _resultState is moved on at
// each step because OnClickSkip may stop this routine at a wait and has to know what is left to
// show.
Routine RaceResultPopup::IEFinishReward() {
    _resultState = ResultState::Gold;
    co_await Seconds(1.0);
    if (Text* t = _textGoldReward.Get()) t->text = "";
    if (Text* t = _textLp.Get()) t->text = "";
    if (GameObject* g = _goReward.Get()) g->SetActive(true);
    const float target = _driftGold + static_cast<float>(_rewardGold);
    if (AudioManager* audio = AudioManager::Instance()) _audioBubble = audio->PlaySound(AudioManager::SoundName::Bubble);
    float elapsed = 0;
    for (;;) {
        // Time counts double, so the 0.7 of the count-up passes in about 0.35 s. With a target of
        // 130.4, the halfway text is "+ 65".
        elapsed += 2 * Time::deltaTime();
        if (Text* t = _textGoldReward.Get()) t->text = GoldText(target * std::min(1.0f, elapsed / 0.7f));
        // Taken after the text is written, so the full total is on screen for a frame before the
        // loop ends.
        const bool done = elapsed >= 0.7f;
        co_await NextFrame();
        if (done) break;
    }
    _resultState = ResultState::LeaguePoint;
    if (Text* t = _textLp.Get()) t->text = LeaguePointText();
    _audioBubble.Stop();
    _resultState = ResultState::Exp;
    co_await Seconds(0.2);
    // With an experience step installed, the ending waits until that step calls back; without one
    // it follows at once.
    if (_expEnterReport) _expEnterReport(_popupData->racingReport, [this] { ResultEnd(); });
    else ResultEnd();
}

// Common end of the played and the skipped sequence. Clearing _isLevelUp makes the unlocking
// happen once, even if this is called again.
void RaceResultPopup::ResultEnd() {
    if (GameObject* g = _goButtonSkip.Get()) g->SetActive(false);
    if (_isLevelUp) {
        SetButtons(true);
        _isLevelUp = false;
    }
}

void RaceResultPopup::OnClickSkip() {
    // The routine must stop before the texts are filled in, or its next step would overwrite them.
    if (_coFinishReward.IsRunning()) StopRoutine(_coFinishReward);
    _coFinishReward = {};
    _audioBubble.Stop();
    // A skip during the first second comes before the routine has shown this panel, so it is shown
    // here.
    if (GameObject* g = _goReward.Get()) g->SetActive(true);
    // The tests run on into each other: a skip during the gold step writes the gold, moves to
    // league points, writes those and ends at experience. A later skip enters further down and
    // leaves finished texts alone.
    if (_resultState == ResultState::Gold) {
        if (Text* t = _textGoldReward.Get()) t->text = GoldText(_driftGold + static_cast<float>(_rewardGold));
        _resultState = ResultState::LeaguePoint;
    }
    if (_resultState == ResultState::LeaguePoint) {
        if (Text* t = _textLp.Get()) t->text = LeaguePointText();
        _resultState = ResultState::Exp;
    }
    if (_resultState != ResultState::Exp) return;
    // Copied, so the report passed on does not depend on the payload staying in place.
    const RacingReport report = _popupData ? _popupData->racingReport : RacingReport{};
    if (_expSkip) _expSkip(report, [this] { ResultEnd(); });
    else AfterRealTime(0.2f, [this] { ResultEnd(); });
}

void RaceResultPopup::OnClickContinue() {
    _audioBubble.Stop();
    // The caller's action runs first, while the dialog is still up; hiding follows 0.1 s later.
    if (_popupData && _popupData->doClose) _popupData->doClose();
    AfterRealTime(0.1f, [] { KelDialogManager::Instance()->DoHideMe(DialogName); });
}

void RaceResultPopup::OnClickRaceReport() {
    if (_popupData && _popupData->doReport) _popupData->doReport();
    AfterRealTime(0.1f, [] { KelDialogManager::Instance()->DoHideMe(DialogName); });
}

void RaceResultPopup::GoRacing() {
    // The restart is handed over as the hide call's callback, which ties it to the dialog's
    // closing instead of raising it at once.
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [] {
        GamePlayController::RaiseGameplayEvent(Types::RestartRace);
    });
}

void RaceResultPopup::TicketUseEffect() {
    Transform* parent = _goOneMore ? &_goOneMore->transform() : &transform();
    _tEffect = Pools::Spawn("CommonUI", "FX_UseTicket", parent);
}

void RaceResultPopup::OnClickOneMore() {
    // Blocks a second press while the rematch is under way. The Return key is covered too, since
    // Update tests the same flag.
    if (Button* b = _buttonRace.Get()) b->SetInteractable(false);
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Rally: GoRacing(); break;
    case UB_RACE_TYPE::Tournament: {
        Ref<RaceResultPopup> self(this);
        // A ranked rematch goes through RaceAgainRanked, which receives the ticket effect and the
        // restart as callbacks; a rally restarts directly.
        RaceAgainRanked(_buttonRace, [this] { TicketUseEffect(); }, [self] {
            if (RaceResultPopup* popup = self.Get()) popup->GoRacing();
        });
        break;
    }
    default: break;
    }
}

// One reaction shared by every instance of this dialog. It is returned by reference so that other
// code can install its functions; until then they are empty, which is why callers test them.
RaceResultPopup::GuideReaction& RaceResultPopup::Guide() {
    static GuideReaction reaction;
    return reaction;
}

void RaceResultPopup::OnHide() {
    if (GameObject* guide = _npcGuide.Get()) {
        // The reaction gets to clean up the panel while it is still spawned; after the despawn the
        // pool may hand it to someone else.
        if (Guide().hide) Guide().hide(*guide);
        Pools::Despawn(guide);
    }
    _npcGuide = {};
    _audioBubble.Stop();
}

void RaceResultPopup::OnDisable() {
    KelDialog::OnDisable();
    if (GameObject* fx = _tEffect.Get()) Pools::Despawn(fx);
    _tEffect = {};
}

// Keyboard shortcuts for the buttons, one per frame in the order Return, Escape, Space. Each
// respects a disabled button, so a level-up also locks Escape. Escape differs in that it still
// closes the dialog when there is no continue button.
void RaceResultPopup::Update() {
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (Button* b = _buttonRace.Get(); b && b->IsInteractable()) OnClickOneMore();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        if (Button* b = _buttonContinue.Get(); !b || b->IsInteractable()) OnClickContinue();
    } else if (Input::GetKeyDown(KeyCode::Space)) {
        if (Button* b = _buttonSkip.Get(); b && b->IsInteractable()) OnClickSkip();
    }
}
