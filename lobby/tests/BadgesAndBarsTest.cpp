/*
 * Checks when lobby badges show, how the side bar fills and empties its slots, and what the race
 * button, the free box and the ticket station do over time. The first test calls the badge rules
 * directly with small data rows; the others change the player data, apply a HUD layout or press a
 * button, and look at the widgets. Blocks within a test build on the state left by the ones
 * before, so their order matters. Steps count frames, 60 to a second.
 */
#include <climits>

#include "app/store/TicketController.h"
#include "backend/data/QV_Data.h"
#include "garage/LobbyButtons.h"
#include "garage/UpgradePartsPopup.h"
#include "HudFixture.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/LobbySideButtons.h"
#include "platform/l10n/Localization.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/ui/Button.h"

using namespace drift;

namespace {
class BadgesAndBarsTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Mission 1 qualifies at 5 and mission 2 at 3; the cases below sit at or just under these
        // numbers.
        table.missionInfoList = {{1, "", "", "", 10, 5, 0}, {2, "", "", "", 10, 3, 0}};
    }
};

// The race lobby as the race button reaches it: at the end of its show it takes the request.
struct RaceLobbyStandIn : KelDialog {
    // Static because the dialog system creates the instance from the template; the test sets it to
    // zero before use.
    static inline int presses = 0;
    void OnShow() override {
        // Taking the request also clears it, so a second show without a new click adds nothing.
        if (BottomHud::TakeGoRaceRequest()) ++presses;
    }
};
} // namespace

TEST_F(BadgesAndBarsTest, TheRulesOverTheDataStore) {
    using M = QV_MissionData;
    const struct {
        std::vector<M> missions;
        std::optional<bool> shown;
    } missions[] = {
        {{{1, 5, 0, 0}}, true},                 // at qualify
        {{{1, 4, 0, 0}, {2, 3, 0, 0}}, true},   // the first below, the next reached
        {{{1, 9, 0, 1}, {2, 3, 0, 1}}, false},  // all claimed
        {{{7, 9, 0, 0}, {1, 9, 0, 0}}, std::nullopt}, // no row: the walk ends, the badge stays
    };
    // An empty result differs from false: it leaves the badge as it is. In the last case the
    // unknown mission 7 stands before mission 1, which has reached its goal, to prove that the
    // walk doesn't go on past it.
    for (const auto& c : missions) EXPECT_EQ(HudBadges::Mission(c.missions), c.shown);

    const std::int64_t now = 700'000'000'000'000LL;
    // One hour in ticks of 100 nanoseconds.
    const std::int64_t hour = 36'000'000'000LL;
    // A mail 167 hours old still counts, while one exactly MailLifeTicks old no longer does: the
    // limit is exclusive.
    EXPECT_TRUE(HudBadges::Mail({{1, 1, now - (6 * 24 + 23) * hour, 0, ""}}, now));
    EXPECT_FALSE(HudBadges::Mail({{1, 1, now - HudBadges::MailLifeTicks, 0, ""}}, now));
    EXPECT_FALSE(HudBadges::Mail({}, now));

    // Attendance: today 40, three level rows.
    const struct {
        // One bit of levelBits stands for one claimed level reward, the lowest for level 1. 0b011
        // therefore leaves the third open, which shows at level 3 but not at level 2. A sub of 7
        // closes the week's part even though lastSub is not today.
        int sub, lastSub, lastMain, levelBits, level;
        bool shown;
    } attend[] = {
        {7, 0, 40, 0b011, 2, false},   // week full, month today, rewards to level 2 claimed
        {7, 0, 40, 0b111, 9, false},   // a level above the rows checks the rows only
        {7, 0, 40, 0b011, 3, true},    // the third level reward open
        {3, 40, 40, 0b001, 1, false},  // week day taken today
        {3, 39, 40, 0b001, 1, true},   // week day open
        {7, 0, 39, 0b001, 1, true},    // month day open
    };
    table.attendationInfoList.assign(3, data_AttendationInfo{data_AttendationInfo::Type::LevelUp, 0, {}, "", 0});
    for (const auto& c : attend) {
        QV_AttendationData a;
        a.subAttendCount = c.sub, a.lastsubAttendDay = c.lastSub, a.lastMainAttendDay = c.lastMain, a.LevelUpAttend = c.levelBits;
        EXPECT_EQ(HudBadges::LobbyEvent(a, 40, c.level, 3), std::optional<bool>(c.shown)) << c.sub << c.level;
    }
    QV_AttendationData tier;
    tier.lastTierAttendDay = 39;
    EXPECT_EQ(HudBadges::RaceLobby(tier, 40), std::optional<bool>(true));
    tier.lastTierAttendDay = 40;
    EXPECT_EQ(HudBadges::RaceLobby(tier, 40), std::optional<bool>(false));
    // Day 41 would be open for a tier reward last taken on day 40, so the empty results come from
    // the offline flag alone. The flag is static and has to be reset for the checks that follow.
    PF_PlayerData::isOffLineMode = true;
    EXPECT_EQ(HudBadges::RaceLobby(tier, 41), std::nullopt) << "offline: nothing changes";
    EXPECT_EQ(HudBadges::LobbyEvent(tier, 41, 1, 3), std::nullopt);
    PF_PlayerData::isOffLineMode = false;

    for (const auto& [code, balance, shown] : std::vector<std::tuple<const char*, int, bool>>{
             {"FC", 0, false}, {"FC", 1, true}, {"FG", -1, true}}) {
        // The map is replaced in each round so that a single balance decides. FG at -1 expects the
        // badge, so being above zero is not the rule for that code.
        PF_PlayerData::VirtualCurrency = {{code, balance}};
        EXPECT_EQ(HudBadges::Shop(), shown) << code << balance;
    }

    // Garage: parts against the smallest requirement of the car's four parts at their levels.
    QV_Data::instance().carSpecs.upgradeInfo = {{1, 20, 100}, {2, 30, 200}};
    // The car holds 19 parts, one short of the smallest requirement, 20. An unknown car answers
    // INT_MAX, a requirement that no smaller count can meet.
    PF_PlayerData::carList = {{"car_001", 1, 2, 1, 2, 2, 19}};
    EXPECT_EQ(UpgradePartsPopup::MinRequireCount("car_001"), 20);
    EXPECT_EQ(UpgradePartsPopup::MinRequireCount("car_999"), INT_MAX);
    EXPECT_FALSE(HudBadges::Garage());
    // Exactly the required number is enough.
    PF_PlayerData::carList[0].partsCount = 20;
    EXPECT_TRUE(HudBadges::Garage());

    // Time reward: the current slot of 4 hours at noon is 4; claimed today it is gone.
    table.constData.timeRewardCycle = 4;
    EXPECT_TRUE(HudBadges::TimeReward());
    PF_PlayerData::PlayerData.timeReward.timeCount = 4;
    PF_PlayerData::PlayerData.timeReward.dayCount = ServerClock::ServerDateTime().dayOfYear;
    EXPECT_FALSE(HudBadges::TimeReward());
}

TEST_F(BadgesAndBarsTest, BadgesFollowTheirRulesWhenTheLobbyLayoutIsApplied) {
    // One reason for each badge: a mission at its goal, a mail one hour old and a balance of 1 for
    // the loot box.
    PF_PlayerData::PlayerData.missionList = {{1, 5, 0, 0}};
    PF_PlayerData::MailBox.mailList = {{1, 1, ServerClock::ServerTime() - 36'000'000'000LL, 0, ""}};
    PF_PlayerData::VirtualCurrency = {{"LT", 1}};
    hud().OnHUDChange(HUD::Lobby);
    EXPECT_TRUE(bar()._tMissionNotice);
    EXPECT_TRUE(hud()._mailBox->_tNotice);
    EXPECT_FALSE(hud()._mailBox->_emptyMail);
    ASSERT_TRUE(side()._lootBoxButton);
    EXPECT_TRUE(side()._lootBoxButton->_tNotice);
    // Kept to compare after the second layout, where a different pointer would mean that the badge
    // had been made again.
    GameObject* badge = bar()._tMissionNotice.Get();

    // Nothing is evaluated per frame; the next layout re-evaluates, the same badge stays one.
    PF_PlayerData::MailBox.mailList.clear();
    Step(10);
    EXPECT_TRUE(hud()._mailBox->_tNotice);
    hud().OnHUDChange(HUD::Lobby);
    EXPECT_EQ(bar()._tMissionNotice.Get(), badge);
    EXPECT_FALSE(hud()._mailBox->_tNotice);
    EXPECT_TRUE(hud()._mailBox->_emptyMail);
    // Takes the remaining two reasons away; the references must be empty after the next layout,
    // not merely hidden.
    PF_PlayerData::PlayerData.missionList[0].receivedMission = 1;
    PF_PlayerData::VirtualCurrency["LT"] = 0;
    hud().OnHUDChange(HUD::Lobby);
    EXPECT_FALSE(bar()._tMissionNotice);
    EXPECT_FALSE(side()._lootBoxButton->_tNotice);
}

TEST_F(BadgesAndBarsTest, TheSideBarFillsEachSlotOnceAndReturnsThemInOrder) {
    ObjectPool* pool = Pools::Get("LobbyUI");
    hud().OnHUDChange(HUD::Lobby);
    // The layout has already filled the bar. Emptying it first makes the count below start from
    // zero.
    side().HideAll();
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    side().OnShowAll();
    // The repeated call is the point: a slot that already has its button must not draw another
    // from the pool, or the count would pass 6.
    side().OnShowAll();
    EXPECT_EQ(pool->SpawnedCount(), 6u) << "loot box, free box, event, both passes, account link (no offer, no station)";
    for (GameObject* slot : {side()._goParentLootBox, side()._goParentLootBoxFree, side()._goLobbyEvent, side()._goBattlePassLP,
                             side()._goBattlePassWP, side()._goParentPlatformSignin})
        EXPECT_TRUE(On(slot)) << slot->name();
    EXPECT_FALSE(On(side()._goParentSale));
    EXPECT_FALSE(On(side()._goParentTicketStation));
    EXPECT_TRUE(On(side()._LobbyEventButton->_goContents)) << "its template has the contents visible";

    // A current sale offer spawns its button; the race time returns the buttons, keeps the slots.
    QV_Data::instance().shopItem.saleItems = {{"sale_01", "", 0, 99, 48, 0}};
    hud().UpdateSaleItem();
    EXPECT_TRUE(On(side()._goParentSale));
    EXPECT_TRUE(side()._saleController);
    // Race time hands the buttons back to the pool but leaves the slots visible, so the pool count
    // and the slot state are checked apart.
    hud().OnRaceTime(true);
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    EXPECT_TRUE(On(side()._goParentLootBox));
    hud().OnRaceTime(false);
    // The six buttons from before and the one for the sale offer.
    EXPECT_EQ(pool->SpawnedCount(), 7u);
    // Once the offer is bought the slot hides at the next update.
    PF_PlayerData::PlayerData.shopData.purchasedItem.push_back("sale_01");
    hud().UpdateSaleItem();
    EXPECT_FALSE(On(side()._goParentSale));
    PF_PlayerData::PlayerData.shopData.purchasedItem.clear();

    // The link reward marker hides the account-link slot.
    PF_PlayerData::PlayerData.storedData.push_back({"PlatformEvent", 0, 0});
    // The bar is emptied and filled again so that the new marker is taken into account.
    side().HideAll();
    side().OnShowAll();
    EXPECT_FALSE(On(side()._goParentPlatformSignin));
    EXPECT_FALSE(side()._platformSignin);
    hud().OnHUDChange(HUD::Shop);
    EXPECT_FALSE(On(side()._goParentLootBox));
    EXPECT_TRUE(side()._lootBoxButton) << "a page hides the slots and keeps the buttons";
}

TEST_F(BadgesAndBarsTest, TheRaceButtonRefusesWithoutATicketAndElseOpensTheRaceLobbyToPressItsButton) {
    DialogRegistry::Register("TicketShopPopup", [](GameObject& root) { root.AddComponent<KelDialog>()->SetDialogType(KelDialog::Type::Popup); });
    DialogRegistry::Register("RaceLobbyPopup", [](GameObject& root) { root.AddComponent<RaceLobbyStandIn>()->SetDialogType(KelDialog::Type::PageRaceLobby); });
    RaceLobbyStandIn::presses = 0;
    hud().OnHUDChange(HUD::Lobby);
    Step(30);
    Button* race = bar()._buttonTournamentRace;
    // Both currencies are zero, since either of them could supply a ticket.
    PF_PlayerData::VirtualCurrency = {{"TK", 0}, {"GT", 0}};
    bar().OnClickRace();
    Step(5);
    EXPECT_TRUE(IsOpen("TicketShopPopup"));
    // A refused press must not lock the button, as the player may buy a ticket and try again.
    EXPECT_TRUE(race->interactable());
    EXPECT_EQ(RaceLobbyStandIn::presses, 0);
    manager->CloseAllPopUp();
    Step(5);

    // One GT is enough for the race although TK is still empty.
    PF_PlayerData::VirtualCurrency = {{"TK", 0}, {"GT", 1}};
    bar().OnClickRace();
    EXPECT_FALSE(race->interactable());
    int frames = 0;
    // Waits up to 60 frames for the dialog instead of a fixed number; the four frames after it let
    // its show finish, which is when the request is taken.
    for (; frames < 60 && !IsOpen("RaceLobbyPopup"); ++frames) Step(1);
    Step(4);
    EXPECT_EQ(RaceLobbyStandIn::presses, 1) << "pressed once, after its show";
    EXPECT_FALSE(BottomHud::TakeGoRaceRequest()) << "one shot";
    EXPECT_EQ(TicketController::GetCurTicketCount(), 1) << "the ticket goes only with the race lobby's search";
    manager->CloseAllPopUp();
    // Longer than the 120 frames of the lock, so the button must be free again.
    Step(130);
    EXPECT_TRUE(race->interactable());

    // The re-enable counts real time: 2 s also at time scale 0.
    Time::SetTimeScale(0);
    bar().OnClickRace();
    // 119 frames fall one short of 2 seconds and the 120th completes them, which pins the length
    // to the frame.
    Step(119);
    EXPECT_FALSE(race->interactable());
    Step(1);
    EXPECT_TRUE(race->interactable());
    // The time scale is global and would stop scaled time for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(BadgesAndBarsTest, TheFreeBoxCountsDownItsCoolDown) {
    hud().OnHUDChange(HUD::Lobby);
    LootBoxButtonFree* free = side()._lootBoxButtonFree.Get();
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->isReady()) << "never watched: ready at once";
    // 600'000'000 ticks are a minute, so the box was last used 59 minutes ago.
    GameController::Instance()->systemOption().SaveTime("FreeLootbox", ServerClock::ServerTime() - 59LL * 600'000'000);
    side().LootBoxButtonFree_ClickNotify();
    EXPECT_FALSE(free->isReady());
    EXPECT_EQ(free->_textTimer->text, "00:59");
    // 60 frames are one second, which takes the timer from 00:59 to 00:58.
    Step(60);
    EXPECT_EQ(free->_textTimer->text, "00:58");
}

TEST_F(BadgesAndBarsTest, TheTicketStationMakesItsBurstOnceOnItsFirstShow) {
    hud().OnHUDChange(HUD::Lobby);
    TicketStation* station = TicketStation::DoSpawn(side()._parentTicketStation);
    ASSERT_TRUE(station);
    station->gameObject()->SetActive(true);
    // Spawning and activating alone must not create the effect; the first CheckForActivate(true)
    // does.
    ASSERT_FALSE(station->_particleFx);
    station->CheckForActivate(true);
    Step(30); // the contents' drop-in, then the effect
    ParticleSystem* burst = station->_particleFx;
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->emission.enabled);
    // Equal minimum and maximum mean a fixed particle size.
    EXPECT_FLOAT_EQ(burst->main.startSize.min, 90);
    EXPECT_FLOAT_EQ(burst->main.startSize.max, 90);
    EXPECT_FLOAT_EQ(burst->main.startColor.r, 0.43f);
    EXPECT_FLOAT_EQ(burst->main.startColor.a, 0.47f);
    // Hiding and showing again must reuse the burst: the same pointer shows that it was not
    // replaced, and the single child that no second one was added beside it.
    station->CheckForActivate(false);
    station->CheckForActivate(true);
    Step(30);
    EXPECT_EQ(station->_particleFx, burst) << "made once";
    EXPECT_EQ(station->_tFxRoot->childCount(), 1);
}
