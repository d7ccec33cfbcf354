/*
 * Checks the top HUD's layouts, the choice between them, and the numbers and motion of the strip.
 * OnHUDChange() switches the parts, title, side bar and events at once, while the bars themselves
 * show a tenth of a second later, so the tests read the first right after the call and the second
 * after counted frames. Without an argument it picks the layout from the scene or the top dialog.
 * The currency tests depend on whether the HUD is active, because a hidden one jumps straight to
 * the balance.
 */
#include <cmath>

#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "HudFixture.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {
class TopHudLayoutTest : public HudWorld {
protected:
    // The strip's parts as one string: back, name block, ticket, gold, gem, loot-box ticket,
    // options, mailbox ("1"/"0" each).
    std::string Parts() {
        // One digit per part in a fixed order lets a row state a whole layout. The lobby's
        // 01111011 has back and the loot-box ticket off and the rest on.
        TopHudManager& h = hud();
        std::string s;
        for (GameObject* go : {h._goBack, h._goPlayerInfo, h.trTicketInfo, h.trGoldInfo, h.trGemInfo,
                               h.trLootBoxTicketInfo, h._goOption, h._mailBox->gameObject()})
            s += On(go) ? '1' : '0';
        return s;
    }
    std::string Title() {
        Text* t = hud()._textContsTitle;
        return On(t->gameObject()) ? t->text : "-";
    }
    // S: slots shown with their buttons, H: slots hidden and the buttons kept, R: buttons returned.
    char Side() {
        // The missing button is tested first, because once the buttons are returned the slots' own
        // state no longer tells the cases apart.
        if (!side()._lootBoxButton) return 'R';
        return On(side()._goParentLootBox) ? 'S' : 'H';
    }
};
} // namespace

TEST_F(TopHudLayoutTest, EveryLayoutSwitchesItsPartsTitleSideBarEventsAndShowsAfterATenthOfRealTime) {
    const std::string garage = Localization::Translate("str_Garage");
    const struct {
        HUD type;
        const char* parts;
        std::string title;
        char side;
        std::vector<Events> events;
        bool top, bottom;
    } rows[] = {
        {HUD::Splash, "00000001", "-", 'R', {}, false, false},
        {HUD::Login, "00000001", "-", 'R', {}, false, false},
        {HUD::Lobby, "01111011", "-", 'S', {Events::ShowNpcInLobby, Events::ShowLobbyLeaderBoard}, true, true},
        {HUD::Garage, "10011000", garage, 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::Dialog, "10011000", "-", 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::RaceLobby, "10100000", Localization::Translate("str_RaceLobby"), 'H', {}, true, false},
        {HUD::Mission, "10011000", Localization::Translate("str_Mission"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::Mail, "10011000", Localization::Translate("str_Mail"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::LootBox, "10011100", Localization::Translate("str_LootBox"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::Shop, "10111000", Localization::Translate("str_Shop"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::RallyInfo, "10000000", Localization::Translate("str_Rally"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::MoneyMove, "00111001", "-", 'S', {}, true, false},
        {HUD::Event, "10011000", Localization::Translate("str_Event"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::BattlePass, "10011000", Localization::Translate("str_BattlePass"), 'H', {Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}, true, false},
        {HUD::KVD, "01111011", "-", 'R', {}, false, false},
    };
    std::vector<Events> heard;
    auto listen = LobbyChannel::OnGameplayEvent.Subscribe([&](Events e, const std::string&) { heard.push_back(e); });
    for (const auto& row : rows) {
        SCOPED_TRACE(TopHudManager::NameOf(row.type));
        // Each row starts from the lobby, where the side bar holds its buttons. That is what makes
        // H (kept) and R (returned) distinguishable afterwards.
        hud().OnHUDChange(HUD::Lobby);
        Step(30);
        // Both bars are put away and the lobby's events dropped, so what is seen below comes from
        // the row's own layout.
        hud().DoHide(0, nullptr, false);
        bar().gameObject()->SetActive(false);
        heard.clear();
        hud().OnHUDChange(row.type);
        EXPECT_EQ(Parts(), row.parts);
        EXPECT_EQ(Title(), row.title);
        EXPECT_EQ(Side(), row.side);
        EXPECT_EQ(heard, row.events);
        // Five frames are 83 ms, just short of the tenth of a second; the sixth reaches it.
        Step(5);
        EXPECT_FALSE(hud().isShown());
        Step(1);
        EXPECT_EQ(hud().isShown(), row.top);
        EXPECT_EQ(On(bar().gameObject()), row.bottom);
    }
    // The restart flag keeps the lobby's guide and leaderboard away and the race lobby's back off.
    PF_GamePlay::isRestart = true;
    heard.clear();
    hud().OnHUDChange(HUD::Lobby);
    hud().OnHUDChange(HUD::RaceLobby);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(On(hud()._goBack));
    PF_GamePlay::isRestart = false;
}

TEST_F(TopHudLayoutTest, TheTopDialogOrTheSceneChoosesAndARaceHidesAtOnce) {
    using Kind = KelDialog::Type;
    const struct {
        Kind kind;
        HUD layout;
    } kinds[] = {{Kind::PageRaceLobby, HUD::RaceLobby}, {Kind::PageLootBox, HUD::LootBox}, {Kind::PageRallyInfo, HUD::RallyInfo},
                 {Kind::PageMission, HUD::Mission},     {Kind::PageEvent, HUD::Event},     {Kind::PageShop, HUD::Shop},
                 {Kind::Page, HUD::Dialog},             {Kind::Popup, HUD::Dialog}};
    int n = 0;
    for (const auto& k : kinds) {
        // A fresh name for each kind, so that no registration replaces an earlier one.
        const std::string name = "Screen" + std::to_string(n++);
        DialogRegistry::Register(name, [kind = k.kind](GameObject& root) { root.AddComponent<KelDialog>()->SetDialogType(kind); });
        manager->DoShow(name, {}, true);
        EXPECT_EQ(TopHudManager::LayoutForTop(), HUD::Lobby) << "still loading counts as none";
        Step(5);
        EXPECT_EQ(TopHudManager::LayoutForTop(), k.layout) << name;
        // Closed before the next kind opens, otherwise the earlier dialog could still be the top
        // one.
        manager->CloseAllPopUp();
        Step(4);
    }
    EXPECT_EQ(TopHudManager::LayoutForTop(), HUD::Lobby);

    SceneManager::LoadScene("ScKVD_011");
    Step(1);
    // The lobby request leaves a delayed show pending. The call without an argument then chooses
    // by the scene, and has to cancel that show as well as hide the bar.
    hud().OnHUDChange(HUD::Lobby);
    hud().OnHUDChange();
    EXPECT_EQ(hud().hudType(), HUD::KVD);
    EXPECT_FALSE(hud().isShown()) << "hidden in the same frame";
    // Twelve frames are 0.2 s, twice the delay after which the cancelled show would have run.
    Step(12);
    EXPECT_FALSE(hud().isShown()) << "the lobby's pending show was cancelled";
    EXPECT_FALSE(On(bar().gameObject()));
}

TEST_F(TopHudLayoutTest, TheLobbyRefreshesItsBadgesInOrder) {
    // The request log already holds the fixture's calls, so only the entries after this mark are
    // compared.
    const size_t from = hud().Requests().size();
    hud().UpdateNoticeMission();
    hud().OnHUDChange(HUD::Lobby);
    const std::vector<std::string> expected = {"UpdateNoticeMission", "OnHUDChange(Lobby)"};
    EXPECT_EQ(std::vector<std::string>(hud().Requests().begin() + from, hud().Requests().end()), expected)
        << "a layout's own refreshes are not outside requests";
    // The order itself, as the layout runs it: the ticket countdown's refresh is the eighth.
    PF_PlayerData::VirtualCurrency["FC"] = 1;
    PF_PlayerData::PlayerData.missionList = {};
    hud().OnHUDChange(HUD::Lobby);
    EXPECT_TRUE(bar()._tShopNotice);
    EXPECT_FALSE(bar()._tMissionNotice);
}

TEST_F(TopHudLayoutTest, CountUpFromTheShownValueAndTheSlides) {
    PF_PlayerData::VirtualCurrency = {{"GC", 6000}};
    hud().UpdateVirtualCurrency(true);
    // Sets the shown value back to 5000 while the balance stays at 6000, which gives the count-up
    // a gap of 1000. DoShow() follows because an inactive HUD would not count.
    hud().UpdateCurrency("GC", 5000);
    hud().DoShow();
    std::vector<std::string> shown;
    hud().UpdateVirtualCurrency(false);
    for (int step = 0; step < 22; ++step) {
        // Sampled before stepping, so the first value is what the call itself has already shown.
        // Later samples are a tenth of a second apart.
        shown.push_back(hud()._textGold->text);
        Step(6);
    }
    // The values fit a growing share of the remaining gap: 5% of 1000 is 50, 10% of 950 is 95, 15%
    // of 855 is 128 and 20% of 727 is 145, fractions dropped.
    const std::vector<std::string> head = {"5,050", "5,145", "5,273", "5,418"};
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4), head);
    EXPECT_NE(shown[13], "6,000");
    for (int step = 14; step < 22; ++step) EXPECT_EQ(shown[step], "6,000") << step;
    EXPECT_EQ(hud().CurGold(), 6000);

    // Two count-ups side by side both end on the balance; the ticket box counts "TK" + "GT".
    PF_PlayerData::VirtualCurrency = {{"GC", 8000}, {"TK", 2}, {"GT", 3}};
    hud().UpdateVirtualCurrency(false);
    Step(30);
    // Started half a second into the first count-up, while that one is still running.
    hud().UpdateVirtualCurrency(false);
    Step(150);
    EXPECT_EQ(hud()._textGold->text, "8,000");
    EXPECT_EQ(hud()._textTicket->text, "5");

    // Inactive: at once.
    hud().DoHide(0, nullptr, false);
    PF_PlayerData::VirtualCurrency["GC"] = 7000;
    hud().UpdateVirtualCurrency(false);
    EXPECT_EQ(hud()._textGold->text, "7,000");

    // Slides: to -60 in 0.3 s, to 160 in the given time, then inactive.
    RectTransform* rt = hud().gameObject()->rectTransform();
    hud().DoShow();
    // The 0.3 s slide takes 18 frames, so after 17 it must not have arrived and one more has to
    // end it.
    Step(17);
    EXPECT_NE(rt->anchoredPosition.y, TopHudManager::ShownY);
    Step(1);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, TopHudManager::ShownY);
    bool done = false;
    hud().DoHide(0.5f, [&] { done = true; }, false);
    Step(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, TopHudManager::HiddenY);
    EXPECT_FALSE(hud().isShown());

    // Cash in advance shows the balance before the reward; loot-box tickets are left alone.
    hud().FakeCashInAdvance("GC", 500);
    EXPECT_EQ(hud()._textGold->text, "6,500");
    EXPECT_EQ(hud().CurGold(), 7000);
    // A text no formatter would produce, so any write to the label would show.
    hud()._textLootBox->text = "x";
    hud().FakeCashInAdvance("LT", 1);
    EXPECT_EQ(hud()._textLootBox->text, "x");
}

TEST_F(TopHudLayoutTest, LevelAndGauge) {
    // A level takes 198 points. 400 is two full levels and 4 over, so level 3 with 4 / 198 of the
    // 460 wide gauge, about 9.3. At exactly 198 the level rises and the gauge starts again from 0.
    const struct {
        int exp, level;
        float width;
    } cases[] = {{0, 1, 0}, {197, 1, 197.0f / 198 * 460}, {198, 2, 0}, {400, 3, 4.0f / 198 * 460}};
    for (const auto& c : cases) {
        PF_PlayerData::PlayerData.exp = c.exp;
        hud().UpdateExp();
        EXPECT_EQ(hud().CurLevel(), c.level);
        EXPECT_EQ(hud()._textLevel->text, std::to_string(c.level));
        const Vector2 size = hud()._rtImageExp->rectTransform()->sizeDelta;
        EXPECT_NEAR(size.x, c.width, 0.01f) << c.exp;
        EXPECT_EQ(size.y, 28);
    }
    EXPECT_NEAR(197.0f / 198 * 460, 457.7f, 0.05f);
}

TEST_F(TopHudLayoutTest, FormatIsInvariantWithGroups) {
    // 999 and 1000 sit on either side of the first separator, and -5050 checks that the sign does
    // not count as a digit.
    const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-5050, "-5,050"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(TopHudManager::FormatCount(value), text);
}
