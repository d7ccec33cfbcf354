/*
 * Drives the race lobby from opening to race start. OnShow connects the menu's callbacks and lets
 * the menu select a tab; the tab's handler then swaps the sub-panels and prepares the ranked panel
 * or the rally list. Ranked starts and restarts pass their checks, lock the buttons and play the
 * track search before GameController takes over. Until the tutorial is done the story tab is
 * forced, and a ready event builds the story list and leads to the tutorial race.
 * PF_PlayerData::PlayerData and PF_GamePlay::isRestart are the shared state that steers these
 * paths.
 */
#include "racelobby/popup/RaceLobbyPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "racehud/RaceHudTemplates.h"
#include "racelobby/RaceLobbyTemplates.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
void Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
}
KelDialogManager& Dialogs() { return *KelDialogManager::Instance(); }
void Toast(const std::string& key) { Dialogs().DoShow(InstanceToastPopup::DialogName, Localization::Translate(key), true); }
RectTransform* RectOf(const Ref<GameObject>& go) { return go ? go->rectTransform() : nullptr; }
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
// Day number within the year by the server's clock, so the device's own date plays no part in the
// daily tier reward.
int Today() { return GameController::ServerDateTime().dayOfYear; }
// Steps from this value up count as finished: 999 is still in the tutorial, 1000 is done.
constexpr int kTutorialDone = 1000;
bool TutorialFinished() { return PF_PlayerData::PlayerData.tutorial >= kTutorialDone; }
} // namespace

// ---- menu ----

void RaceLobbyMenu::Init() {
    // Holds a reference to each member, so the loop below works on the menu's own toggles and not
    // on copies.
    struct Tab {
        Ref<UIToggleButton>& tab;
        void (RaceLobbyMenu::*handler)();
    };
    Tab tabs[] = {{_toggleRace, &RaceLobbyMenu::OnClickRace},
                  {_toggleGrandprix, &RaceLobbyMenu::OnClickGrandprix},
                  {_toggleBoost, &RaceLobbyMenu::OnClickBoostMode},
                  {_toggleRally, &RaceLobbyMenu::OnClickRally},
                  {_toggleStory, &RaceLobbyMenu::OnClickStory}};
    // The callbacks are stored in the buttons and may run later than this call, so they reach the
    // menu through a testable reference.
    Ref<RaceLobbyMenu> self(this);
    for (Tab& t : tabs)
        if (UIToggleButton* b = t.tab.Get()) {
            // Copied out of the table because the table is local to Init, while the callback runs
            // long after it returns.
            auto handler = t.handler;
            b->onClickEvent = [self, handler] {
                if (RaceLobbyMenu* m = self.Get()) (m->*handler)();
            };
            // Cleared so that selecting below runs the handler on every opening, a pooled reopen too.
            b->SetIsOn(false);
        }
    auto enable = [](const Ref<UIToggleButton>& b, bool on) {
        if (UIToggleButton* t = b.Get()) t->SetEnable(on);
    };
    // The tutorial test comes before the offline test, so an offline player who has not finished
    // the tutorial still gets the story tab.
    if (!TutorialFinished()) {
        Show(_goRallyMode, false);
        Show(_goStoryMode, true);
        for (auto* b : {&_toggleRace, &_toggleGrandprix, &_toggleBoost, &_toggleRally}) enable(*b, false);
        enable(_toggleStory, true);
        // Selected last, after visibility and enabling are settled, because selecting runs the
        // tab's handler immediately.
        if (UIToggleButton* story = _toggleStory.Get()) story->SetIsOn(true);
        return;
    }
    // Offline, the rally is the one mode left on show, and it is selected at once.
    if (PF_PlayerData::isOffLineMode) {
        Show(_goRallyMode, true);
        Show(_goRaceMode, false);
        Show(_goStoryMode, false);
        enable(_toggleRally, true);
        if (UIToggleButton* rally = _toggleRally.Get()) rally->SetIsOn(true);
        return;
    }
    Show(_goStoryMode, false);
    Show(_goRallyMode, true);
    Show(_goRaceMode, true);
    enable(_toggleRace, true);
    enable(_toggleRally, true);
    // Both tabs stay disabled in the normal online menu as well.
    enable(_toggleGrandprix, false);
    enable(_toggleBoost, false);
    if (UIToggleButton* race = _toggleRace.Get()) race->SetIsOn(true);
}

// Common body of the five tab handlers. It runs the tab's action and then switches the other
// toggles off, comparing buttons by identity. The chosen one is not touched, since its own click
// or selection has already turned it on.
void RaceLobbyMenu::Pick(const Ref<UIToggleButton>& chosen, const std::function<void()>& action) {
    Click();
    // A menu whose callbacks were never assigned still switches its toggles.
    if (action) action();
    for (Ref<UIToggleButton>* b : {&_toggleRace, &_toggleGrandprix, &_toggleBoost, &_toggleRally, &_toggleStory})
        if (b->Get() != chosen.Get())
            if (UIToggleButton* t = b->Get()) t->SetIsOn(false);
}

void RaceLobbyMenu::OnClickRace() { Pick(_toggleRace, onClickRace); }
void RaceLobbyMenu::OnClickGrandprix() { Pick(_toggleGrandprix, onClickGrndPrix); }
void RaceLobbyMenu::OnClickBoostMode() { Pick(_toggleBoost, onClickBoostMode); }
void RaceLobbyMenu::OnClickRally() { Pick(_toggleRally, onClickRally); }
void RaceLobbyMenu::OnClickStory() { Pick(_toggleStory, onClickStory); }

// ---- ranked-race panel ----

void RaceLobbyRace::SetButtons(bool interactable) {
    for (Button* b : {_buttonRace.Get(), _buttonTier.Get()})
        if (b) b->SetInteractable(interactable);
}

void RaceLobbyRace::Init() {
    if (RaceLobbyWorld* world = _raceworld.Get()) world->Init();
    // A race start locks these buttons, and selecting the race tab again unlocks them here.
    SetButtons(true);
    UpdateTierButtonNotice();
}

void RaceLobbyRace::DoShow() {
    if (RaceLobbyWorld* world = _raceworld.Get()) world->gameObject()->SetActive(true);
}

// Starts a ranked race. Both checks come before any visible change, so a refused start leaves the
// panel as it was. The race itself begins from the callback of the search animation.
void RaceLobbyRace::OnClickGoRace() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (!GameController::Instance()->CheckGoRace()) return;
    // Locked before the animation, so a second tap cannot start another search while this one
    // plays.
    SetButtons(false);
    RaceLobbyWorld* world = _raceworld.Get();
    if (!world) return;
    world->OnGetCompetitorReplay();
    world->DoSearchTrackAnimation([] { GameController::Instance()->OnClickGoRace(); }, nullptr);
}

// Follows the same path as OnClickGoRace, except that its ticket is already spent. A refused check
// and a failed search therefore both end in FailedRestartGame, which returns it.
void RaceLobbyRace::OnRestartRace() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (!GameController::Instance()->CheckRestartRace()) {
        FailedRestartGame();
        return;
    }
    SetButtons(false);
    RaceLobbyWorld* world = _raceworld.Get();
    if (!world) return;
    world->OnGetCompetitorReplay();
    // The failure callback may come after the panel is gone, so it tests a reference first.
    Ref<RaceLobbyRace> self(this);
    world->DoSearchTrackAnimation([] { GameController::Instance()->OnClickRestartRace(); },
                                  [self] {
                                      if (RaceLobbyRace* race = self.Get()) race->FailedRestartGame();
                                  });
}

void RaceLobbyRace::FailedRestartGame() {
    // Cleared first, because OnShow reads this flag and would start the restart again the next
    // time the lobby is shown.
    PF_GamePlay::isRestart = false;
    // The ticket the restart was paid with goes back, of the kind that was spent.
    const std::string code = TicketController::LastSpentCode().empty() ? TicketController::TICKET
                                                                        : TicketController::LastSpentCode();
    // One unit goes back, and the HUD's balance is refreshed only once the add has been answered.
    // The HUD is looked up at that moment and not held across the request.
    PF_PlayerData::AddUserVirtualCurrency(1, code, [] {
        if (HudFlow* hud = HudFlow::Current()) hud->UpdateVirtualCurrency(true);
    });
    GameController::Instance()->OnClickGoBack();
    LobbyChannel::RaiseGameplayEvent(Types::UpdateLobbyLeaderBoard, "");
    // The notice waits half a second after the step back. Its lambda captures nothing, so it does
    // not need this panel to exist any longer.
    KelCoroutine::Instance()->WaitTime(
        [] {
            Dialogs().DoShowPopup(ToastPopup::DialogName,
                                  ToastPopup::PopupData(Localization::Translate("Notice/str_NotActiveRestart"),
                                                        Localization::Translate("Notice/str_NotActiveRestartContents"),
                                                        true, nullptr, false, nullptr, true, nullptr));
        },
        0.5f);
}

void RaceLobbyRace::OnClickTierPopup() {
    Click();
    Dialogs().DoShow("TierInfoPopup", {}, false);
    // The tier popup opens on each click, but the reward is requested only if the last claim was
    // stored under a different day.
    if (Today() != PF_PlayerData::PlayerData.attendationData.lastTierAttendDay) DoRewardReceive();
}

void RaceLobbyRace::OnClickRewardClaim() { Click(); }

// Claims the daily reward of the player's league tier. Each lookup can end the claim before
// _claiming is set, so an early return leaves the next tap free to try again.
void RaceLobbyRace::DoRewardReceive() {
    // A request is still waiting for its answer; a second tap now would ask for the same reward
    // twice.
    if (_claiming) return;
    const PF_GameData::Entry* own = PF_GameData::GetMyLBEntry();
    if (!own) return;
    // A negative score is looked up as 0.
    const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(std::max(0, own->StatValue));
    if (!tier) return;
    const data_ItemType* item = data_ItemType::Find(tier->rewardType);
    if (!item) return;
    Ref<RaceLobbyRace> self(this);
    // Read once, when the claim is made. A request sent on day 41 and answered on day 42 is stored
    // as 41, so day 42 can still be claimed.
    const int day = Today();
    // Everything needed is captured by value. The day is stored and the toast shown even if the
    // panel has gone; only the badge update needs the panel.
    auto claimed = [self, day] {
        PF_PlayerData::PlayerData.attendationData.lastTierAttendDay = day;
        PF_CloudScript::UpdatePlayerData([](bool) {});
        Toast("Notice/str_GetTierDayReward");
        if (RaceLobbyRace* race = self.Get()) race->UpdateTierButtonNotice();
    };
    // This type makes no currency request, so there is no answer to wait for and the day is stored
    // at once.
    if (item->type == data_ItemType::Type::Car) {
        claimed();
        return;
    }
    // The currency first; only its answer stores the day, so a refused add consumes nothing.
    _claiming = true;
    // Copied into locals so that the callback does not reach back into the tier and item rows.
    const int amount = tier->rewardAmount;
    const data_ItemType::Type type = item->type;
    PF_PlayerData::AddUserVirtualCurrency(amount, item->vcKey, [self, claimed, amount, type] {
        RaceLobbyRace* race = self.Get();
        if (race) race->_claiming = false;
        Vector3 from{};
        // The fly-in starts at the origin if the panel or its marker no longer exists.
        if (race && race->_rtGemFrom) from = race->_rtGemFrom->transform().position();
        // Comes before the HUD step, so the claim is stored even when no HUD is there to animate
        // it.
        claimed();
        if (HudFlow* hud = HudFlow::Current()) {
            // Gold and loot-box tickets have their own animation; any other type flies in as gems.
            if (type == data_ItemType::Type::Gold) hud->DoGetGold(amount, from, true, nullptr, false, false);
            else if (type == data_ItemType::Type::LootBoxTicket)
                hud->DoGetTicketLootbox(amount, from, true, nullptr, false, false);
            else hud->DoGetGem(amount, from, true, nullptr, false, false);
        }
    }, [self] {
        // A refused add only releases the lock. The stored day is unchanged, so the badge stays
        // and the next tap can try again.
        if (RaceLobbyRace* race = self.Get()) race->_claiming = false;
    });
}

// Keeps the badge on the tier button in step with the daily claim. It runs when the race tab is
// prepared and after a successful claim; offline the badge is left as it is.
void RaceLobbyRace::UpdateTierButtonNotice() {
    if (PF_PlayerData::isOffLineMode) return;
    const bool claimable = Today() != PF_PlayerData::PlayerData.attendationData.lastTierAttendDay;
    if (!claimable) {
        if (GameObject* badge = _rtButtonTierNotice.Get()) Pools::Despawn(badge);
        // Cleared along with the despawn, because the spawn below happens only while this
        // reference is empty.
        _rtButtonTierNotice = nullptr;
        return;
    }
    // The empty test prevents a second badge on repeated calls, and the pool must exist before it
    // is asked for an icon.
    if (!_rtButtonTierNotice && _rootButtonTierNotice && Pools::PoolExists("CommonUI"))
        _rtButtonTierNotice = Pools::Spawn("CommonUI", "NoticeIcon", &_rootButtonTierNotice->transform());
}

// ---- rally list ----

void RaceLobbyExRaceListItem::UpdateData(int dataIndex) {
    // The cell's index in the list is also the key used for the track lookup and, later, for the
    // rally start.
    _trackKey = dataIndex;
    _trackInfo = DataTable::Instance()->GetTrack(dataIndex);
    // A cell without a track row stays empty and cannot start anything.
    _canRacing = _trackInfo != nullptr;
    if (!_trackInfo) return;
    if (Text* t = _textLength.Get()) t->text = Localization::TranslateFormat("str_Km", _trackInfo->length);
    if (Text* t = _textTitle.Get()) t->text = Localization::Translate(_trackInfo->titleAlias);
    if (Image* i = _imageTrack.Get()) i->SetSprite(_atlasRallyPreview, _trackInfo->coverPath);
    if (Image* i = _imageMinimap.Get()) {
        // The road picture the race's minimap bakes from the track file.
        RaceHudTemplates::AddMiniMapSprite(_atlasMinimap, _trackInfo->minimapName, _trackInfo->trackName);
        // Set only after the sprite has been added under this name, since the lookup goes by the
        // name.
        i->SetSprite(_atlasMinimap, _trackInfo->minimapName);
    }
}

void RaceLobbyExRaceListItem::OnClickGoRacing() {
    if (!_canRacing) return;
    // Copied before the lobby closes, so the start does not read from the cell afterwards.
    const int track = _trackKey;
    Dialogs().DoHideMe(RaceLobbyPopup::DialogName, true);
    GameController::Instance()->OnClickGoRally(track);
}

void RaceLobbyExRaceListItem::OnClickGoPractice() {
    // The practice flag is tested before the track, so a cell without practice answers with the
    // toast even if it has no track.
    if (!_canPractice) {
        Toast("Notice/str_PracticeInform");
        return;
    }
    if (!_trackInfo) return;
    // Practice closes the rally info dialog, whereas OnClickGoRacing closes the lobby itself.
    Dialogs().DoHideMe("RallyInfoPopup", true);
    GameController::Instance()->OnClickGoRally(_trackInfo->id);
}

void RaceLobbyExRaceListItem::OnClickRallyInfoReward() {
    Click();
    Dialogs().DoShow("GameTipPopup", Localization::Translate("Notice/str_TrackRewardGameTip"), true);
}

int RaceLobbyRaceList::GetNumberOfCells() {
    // 0 means not counted yet. The count is then kept until Build resets it, so a changed track
    // table is noticed on the next build.
    if (_numOfCell == 0) _numOfCell = static_cast<int>(DataTable::Instance()->data.trackInfoList.size());
    return _numOfCell;
}

// Refills the cell on each fetch, so the caller gets current track data. An index below 0 or past
// the last cell gives null.
RaceLobbyExRaceListItem* RaceLobbyRaceList::GetCellView(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_cells.size())) return nullptr;
    RaceLobbyExRaceListItem* cell = _cells[static_cast<size_t>(dataIndex)].Get();
    if (cell) cell->UpdateData(dataIndex);
    return cell;
}

void RaceLobbyRaceList::Build() {
    _numOfCell = 0;
    const int count = GetNumberOfCells();
    GameObject* content = _content ? _content.Get() : gameObject();
    // Cells are only added and never removed; the surplus is switched off below. With 7 cells and
    // 5 tracks, cells 5 and 6 become inactive.
    while (static_cast<int>(_cells.size()) < count)
        _cells.push_back(RaceLobbyTemplates::BuildRallyCell(content->transform(), static_cast<int>(_cells.size()), _cellViewSize));
    for (size_t i = 0; i < _cells.size(); ++i)
        if (RaceLobbyExRaceListItem* cell = _cells[i].Get()) cell->gameObject()->SetActive(static_cast<int>(i) < count);
    for (int i = 0; i < count; ++i) GetCellView(i);
}

// ---- story list ----

void RaceLobbyTutorialStoryList::Build() {
    using S = StoryType;
    _numOfCell = MAX_ITEM_COUNT;
    storyDataList.clear();
    const int step = PF_PlayerData::PlayerData.tutorial;
    // List order is play order. An entry is current when its enum value equals the player's
    // tutorial step.
    for (S s : {S::Drift, S::SuperBoost, S::SoloRacing, S::BattleRacing1, S::BattleRacing2})
        storyDataList.push_back({s, step == static_cast<int>(s)});
    _numOfCell = static_cast<int>(storyDataList.size());
    // If no story matches the step, the list opens at its last entry.
    jumpIndex = _numOfCell - 1;
    for (int i = 0; i < _numOfCell; ++i)
        if (storyDataList[static_cast<size_t>(i)].isCurrent) {
            jumpIndex = i;
            break;
        }
    GameObject* content = _content ? _content.Get() : gameObject();
    std::vector<RaceLobbyTutorialStoryListItem*> cells;
    // A reused list object may already hold cells from an earlier build, so those are collected
    // first and only the shortfall is created.
    for (int i = 0; i < static_cast<int>(content->transform().childCount()); ++i)
        if (auto* cell = content->transform().GetChild(i)->gameObject()->GetComponent<RaceLobbyTutorialStoryListItem>())
            cells.push_back(cell);
    while (static_cast<int>(cells.size()) < _numOfCell)
        cells.push_back(RaceLobbyTemplates::BuildStoryCell(content->transform(), static_cast<int>(cells.size()), _cellViewSize));
    for (int i = 0; i < _numOfCell; ++i) cells[static_cast<size_t>(i)]->UpdateData(storyDataList[static_cast<size_t>(i)]);
    // The jump: the chosen cell at the top of the view, at once.
    if (RectTransform* rt = content->rectTransform()) rt->anchoredPosition.y = jumpIndex * _cellViewSize;
}

void RaceLobbyTutorialStoryListItem::UpdateData(const RaceLobbyTutorialStoryList::TutorialStoryData& data) {
    using S = RaceLobbyTutorialStoryList::StoryType;
    _data = data;
    // The title and picture come from this one track for each story; what differs per story is the
    // text chosen below.
    if (const data_TrackInfo* track = DataTable::Instance()->GetTrack(std::string("ScKVD_011"))) {
        if (Text* t = _textTitle.Get()) t->text = Localization::Translate(track->titleAlias);
        if (Image* i = _imageTrack.Get()) i->SetSprite(_atlasRallyPreview, track->coverPath);
    }
    const char* key = "";
    switch (data.storyType) {
    case S::Drift: key = "Tutorial/str_Controll"; break;
    case S::SuperBoost: key = "Tutorial/str_SuperBoost"; break;
    case S::SoloRacing: key = "Tutorial/str_1TrackRacingSingle"; break;
    case S::BattleRacing1: key = "Tutorial/str_1TrackRacingBattle"; break;
    case S::BattleRacing2: key = "Tutorial/str_2TrackRacingBattle"; break;
    }
    if (Text* t = _textContents.Get()) t->text = Localization::Translate(key);
    // The current story alone gets the hand effect and full colours; the others are shown grey.
    Show(_goHandEffect, data.isCurrent);
    _grayButton = !data.isCurrent;
    if (Image* b = _imageButton.Get()) b->color = data.isCurrent ? Color::white() : Color(0.5f, 0.5f, 0.5f, 1);
    if (Text* t = _textRacing.Get()) t->color = data.isCurrent ? CurrentColor : Color(0.5f, 0.5f, 0.5f, 1);
}

void RaceLobbyTutorialStoryListItem::OnClickRace() { Click(); }

// ---- the dialog ----

void RaceLobbyPopup::OnEnable() {
    KelDialog::OnEnable();
    // Subscribed only while enabled, so a lobby that is switched off does not react to tutorial or
    // hide events.
    RaceLobbyChannel::SubscribeOwner(this);
}

void RaceLobbyPopup::OnDisable() { RaceLobbyChannel::UnsubscribeOwner(this); }

void RaceLobbyPopup::OnEnableFS() {
    RectTransform* menu = RectOf(_rtMainMenu);
    RectTransform* buttons = RectOf(_rtBottomRaceButtons);
    // Both groups are placed off screen before the early returns, so they also stay hidden during
    // a restart or the tutorial. Otherwise they slide in over 0.3 s, the menu from -500 to 0 and
    // the buttons from -600 to -380.
    if (menu) menu->anchoredPosition.x = -500;
    if (buttons) buttons->anchoredPosition.y = -600;
    // One more race: the menu stays hidden; the search starts in the show step, after the tab's
    // initialisation, so that nothing clears a recording that is already ready.
    if (PF_GamePlay::isRestart) return;
    if (!TutorialFinished()) return;
    if (menu) Tween::AnchorPosX(menu, 0, 0.3f).SetEase(Ease::OutBack);
    if (buttons) Tween::AnchorPosY(buttons, -380, 0.3f).SetEase(Ease::OutBack);
}

void RaceLobbyPopup::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    // The delay of 0.35 s is a little longer than the 0.3 s slide of the menu.
    StartRoutine(IEDelayAction([] { TutorialChannel::RaiseGameplayEvent(Types::EnterRaceLobby, ""); }, 0.35f));
    if (RaceLobbyMenu* menu = _raceLobbyMenu.Get()) {
        Ref<RaceLobbyPopup> self(this);
        // Wraps a member function so that the menu can keep the callback without keeping the
        // dialog alive or calling into one that is gone.
        auto call = [self](void (RaceLobbyPopup::*fn)()) {
            return [self, fn] {
                if (RaceLobbyPopup* p = self.Get()) (p->*fn)();
            };
        };
        menu->onClickRace = call(&RaceLobbyPopup::OnClickRace);
        menu->onClickGrndPrix = call(&RaceLobbyPopup::OnClickGrandprix);
        menu->onClickBoostMode = call(&RaceLobbyPopup::OnClickBoostMode);
        menu->onClickStory = call(&RaceLobbyPopup::OnClickStory);
        menu->onClickRally = call(&RaceLobbyPopup::OnClickRally);
        // Must follow the assignments above: Init selects a tab, which runs its callback right
        // away, and an empty callback would leave the sub-panels unswitched.
        menu->Init();
    }
    RaceLobbyRace* race = _raceLobyRace.Get();
    if (TutorialFinished() && race) race->DoShow();
    if (!race) return;
    // A restart takes precedence and returns, so a pending race request from the HUD is not taken
    // in that case.
    if (PF_GamePlay::isRestart) {
        race->OnRestartRace();
        return;
    }
    // The bottom bar's race button opened the lobby to race at once: the same ranked start.
    if (HudFlow* hud = HudFlow::Current())
        if (hud->TakeGoRaceRequest()) race->OnClickGoRace();
}

void RaceLobbyPopup::OnHide() {
    if (RaceLobbyTutorialStoryList* list = _raceLobbyTutorialStoryList.Get()) Pools::Despawn(list->gameObject());
    // Emptied so that the next ready event spawns a fresh list and does not build into one already
    // returned to the pool.
    _raceLobbyTutorialStoryList = nullptr;
}

void RaceLobbyPopup::OnClickCancel() {
    Click();
    Dialogs().DoHideMe(DialogName, true);
}

void RaceLobbyPopup::OnClickHelp() { Click(); }

void RaceLobbyPopup::OnClickTierInfo() {
    Click();
    Dialogs().DoShow("TierInfoPopup", {}, true);
}

void RaceLobbyPopup::OnClickRace() {
    Show(_rootSubMenuStory, false);
    Show(_rootSubMenuRace, true);
    Show(_rootSubMenuRally, false);
    // Runs on each selection of the tab, which is also what unlocks the start buttons and updates
    // the tier badge.
    if (RaceLobbyRace* race = _raceLobyRace.Get()) race->Init();
}

void RaceLobbyPopup::OnClickRally() {
    Show(_rootSubMenuRace, false);
    Show(_rootSubMenuRally, true);
    // The list is spawned on the first visit and kept for later ones. Build runs on each visit, so
    // the cells are refilled even when the object is reused.
    if (!_raceLobbyRaceList && _rootSubMenuRally && Pools::PoolExists("LobbyUI"))
        if (GameObject* go = Pools::Spawn("LobbyUI", RaceLobbyRaceList::TemplateName, &_rootSubMenuRally->transform()))
            _raceLobbyRaceList = go->GetComponent<RaceLobbyRaceList>();
    if (RaceLobbyRaceList* list = _raceLobbyRaceList.Get()) list->Build();
}

void RaceLobbyPopup::OnGameplayEventReceived(Types type, const std::string&) {
    switch (type) {
    case Types::HideRaceLobbyMainMenu: HandelHideButtons(); break;
    // The five events share one handler, which takes the lesson from the sub-step in the player
    // data and not from the event.
    case Types::Tutorial_ReadyRace_1:
    case Types::Tutorial_ReadyRace_2:
    case Types::Tutorial_ReadyRace_3:
    case Types::Tutorial_ReadyRace_4:
    case Types::Tutorial_ReadyRace_5: HandelTutorial_ReadyRace(); break;
    default: break;
    }
}

void RaceLobbyPopup::HandelHideButtons() {
    if (RectTransform* menu = RectOf(_rtMainMenu)) {
        // Put at its shown position first, so the slide-out has the same start even if the
        // slide-in was not finished. The buttons leave from wherever they are.
        menu->anchoredPosition.x = 0;
        Tween::AnchorPosX(menu, -500, 0.2f);
    }
    if (RectTransform* buttons = RectOf(_rtBottomRaceButtons)) Tween::AnchorPosY(buttons, -600, 0.2f);
}

// Shows the story panel in place of the other two, fills its list and then waits for the player's
// tap, which leads to OnTutorialRaceStart.
void RaceLobbyPopup::HandelTutorial_ReadyRace() {
    Show(_rootSubMenuStory, true);
    Show(_rootSubMenuRace, false);
    Show(_rootSubMenuRally, false);
    if (!_raceLobbyTutorialStoryList && _rootSubMenuStory && Pools::PoolExists("TutorialUI"))
        if (GameObject* go = Pools::Spawn("TutorialUI", RaceLobbyTutorialStoryList::TemplateName, &_rootSubMenuStory->transform()))
            _raceLobbyTutorialStoryList = go->GetComponent<RaceLobbyTutorialStoryList>();
    if (RaceLobbyTutorialStoryList* list = _raceLobbyTutorialStoryList.Get()) list->Build();
    // The sub-step's lesson, then the tap overlay; without a lesson row the overlay comes at once.
    const std::string sub = TutorialControllerEx::SubTypeName(PF_PlayerData::PlayerData.tutorialSub());
    // The tap overlay is passed as the lesson's follow-up. A false result means no lesson opened
    // to run it, so the overlay is shown directly.
    if (!TutorialLesson::Open(sub, [] { TutorialTouchPopup::Show(&RaceLobbyPopup::OnTutorialRaceStart); }))
        TutorialTouchPopup::Show(&RaceLobbyPopup::OnTutorialRaceStart);
}

// Maps a main tutorial step to the sub-step its race starts from. Steps without a case keep the
// current value: step 5 returns currentSub, while step 7 maps to RaceLobby_1_5_WaitFor_Race.
int RaceLobbyPopup::StorySubStep(int mainStep, int currentSub) {
    using Sub = TutorialControllerEx::TutorialSubType;
    switch (mainStep) {
    case 1: return static_cast<int>(Sub::RaceLobby_1_1_Controll);
    case 2: return static_cast<int>(Sub::RaceLobby_1_2_SuperBoost1);
    case 3: return static_cast<int>(Sub::RaceLobby_1_3_FirstRacing_Waiting);
    case 4: return static_cast<int>(Sub::RaceLobby_1_4_1_RivalRacing1);
    case 7: return static_cast<int>(Sub::RaceLobby_1_5_WaitFor_Race);
    default: return currentSub;
    }
}

void RaceLobbyPopup::OnTutorialRaceStart() {
    QV_PlayerData& data = PF_PlayerData::PlayerData;
    // Stored before the tutorial race is started, so the start finds the sub-step that belongs to
    // the main step.
    data.tutorialSub(StorySubStep(data.tutorial, data.tutorialSub()));
    Dialogs().DoHideMe(DialogName, true);
    GameController::Instance()->OnClickGoTutorial();
}
