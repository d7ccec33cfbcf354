/*
 * Flies currency icons from a point on screen to their counters one frame at a time and checks
 * when they launch, land, pulse and settle the shown balance. Each test starts from the same four
 * balances with the lobby HUD already filled, calls a DoGet method on the transfer, then steps
 * frames and reads the in-flight count, the labels and the requests the HUD recorded. Sixty frames
 * make a second, so frame 90 is 1.5 s. Recorded requests add up within a test, so later checks
 * compare with an earlier count.
 */
#include "HudFixture.h"

using namespace drift;

namespace {
class MoneyTransferTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        PF_PlayerData::VirtualCurrency = {{"GC", 5000}, {"GM", 40}, {"TK", 3}, {"LT", 2}};
        hud().OnHUDChange(HUD::Lobby);
        Step(30);
        // This call is recorded too, so the count of UpdateVirtualCurrency(true) stands at one
        // before a test begins; the first one caused by a transfer is number two.
        hud().UpdateVirtualCurrency(true);
    }
    size_t Flying() {
        size_t n = 0;
        for (auto c : {MoneyTransfer::Gold, MoneyTransfer::Gem, MoneyTransfer::Ticket, MoneyTransfer::TicketLootbox})
            n += transfer().inFlight(c);
        return n;
    }
    // Matches the whole recorded text, arguments included, so a request with another amount or
    // duration is not counted.
    int Count(const std::string& request) { return hud().CountOf(request); }
    const Vector3 from{960, 300, 0};
};
} // namespace

TEST_F(MoneyTransferTest, GoldLaunchesTwelveCoinsCountsTheHudAndSetsTheBalance) {
    // Granted already: the HUD still shows the balance before the reward.
    hud().UpdateCurrency("GC", 4500);
    int finishedAt = -1, frame = 0;
    std::vector<size_t> launched;
    // The callback reads frame by reference while Step runs, so finishedAt is the frame on which
    // it fired.
    transfer().DoGetGold(500, from, false, [&] { finishedAt = frame; });
    int setAt = -1;
    for (frame = 1; frame <= 170; ++frame) {
        // Sampled before the step, every 6 frames or 0.1 s. Entry 0 sees the coin launched by the
        // call itself, entry 11 comes after 66 frames (1.1 s) with the twelfth up, and entry 12
        // shows no thirteenth. None has landed yet, so in flight equals launched.
        if (frame % 6 == 1 && frame < 80) launched.push_back(transfer().inFlight(MoneyTransfer::Gold));
        Step(1);
        if (setAt < 0 && Count("UpdateVirtualCurrency(true)") == 2) setAt = frame;
    }
    EXPECT_EQ(launched.front(), 1u);
    EXPECT_EQ(launched[11], 12u) << "one coin every 0.1 s, no more than twelve";
    EXPECT_EQ(launched[12], 12u);
    EXPECT_EQ(finishedAt, 90) << "onFinish as the first coin lands, 1.5 s";
    // The 1.2 s count matches twelve coins at 0.1 s each.
    EXPECT_EQ(Count("FakeUpdateVirtualCurrency(GC,500,1.2,false)"), 1);
    EXPECT_EQ(setAt, 156) << "2.6 s: the HUD set to the balance";
    EXPECT_EQ(Flying(), 0u);
    EXPECT_EQ(transfer().pulses(MoneyTransfer::Gold), 12);
    EXPECT_EQ(hud()._textGold->text, "5,000");
    EXPECT_FLOAT_EQ(transfer().target(MoneyTransfer::Gold)->transform().localScale().x, 1.0f);
}

TEST_F(MoneyTransferTest, GemsWithTheirOwnBoxCountFromBeforeTheRewardAndHide) {
    GameObject* box = transfer().ownBoxes[MoneyTransfer::Gem];
    Text* label = transfer().ownLabels[MoneyTransfer::Gem];
    transfer().DoGetGem(3, from, true);
    EXPECT_TRUE(On(box));
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(transfer().target(MoneyTransfer::Gem), transfer().ownIcons[MoneyTransfer::Gem]);
    std::vector<std::string> texts;
    float peak = 1;
    int hiddenAt = -1, peakAt = -1, backAt = -1;
    for (int frame = 1; frame <= 200; ++frame) {
        Step(1);
        const float scale = transfer().ownIcons[MoneyTransfer::Gem]->transform().localScale().x;
        // The >= lets an equal peak from a later gem take over: the three land on frames 90, 93
        // and 96, and peakAt must end on the last pulse. A new peak also discards a return to 1
        // found before it.
        if (scale >= peak && scale > 1.0f) peak = scale, peakAt = frame, backAt = -1;
        if (peakAt > 0 && backAt < 0 && frame > peakAt && scale == 1.0f) backAt = frame;
        if (frame == 89 || frame == 90 || frame == 161 || frame == 162) texts.push_back(label->text);
        if (hiddenAt < 0 && !On(box)) hiddenAt = frame;
    }
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[1], "37") << "1.5 s: the first step from balance - amount";
    EXPECT_EQ(texts[3], "40") << "2.7 s: the balance";
    EXPECT_EQ(hiddenAt, 186) << "3.1 s";
    EXPECT_FLOAT_EQ(peak, 1.2f);
    EXPECT_EQ(peakAt, 96 + 7) << "the last of three gems lands 0.1 s after the first; 1.2 after 0.12 s";
    EXPECT_EQ(backAt, peakAt + 3) << "back to 1 in 0.05 s";
    EXPECT_EQ(Count("FakeUpdateVirtualCurrency(GM,3,0.15,false)"), 0) << "with its own box the HUD is not counted";

    // Without display three gems 0.05 s apart, the HUD set at 2.15 s.
    const int before = Count("UpdateVirtualCurrency(true)");
    transfer().DoGetGem(3, from, false);
    int setAt = -1;
    for (int frame = 1; frame <= 140 && setAt < 0; ++frame) {
        Step(1);
        if (Count("UpdateVirtualCurrency(true)") > before) setAt = frame;
    }
    EXPECT_EQ(setAt, 129);
    EXPECT_EQ(Count("FakeUpdateVirtualCurrency(GM,3,0.15,false)"), 1);
}

TEST_F(MoneyTransferTest, FakeRewardsStackUntilTheGrantAndClearStopsEverything) {
    Text* label = transfer().ownLabels[MoneyTransfer::Gold];
    // The last argument marks a reward not yet in the balance, so the label counts up from 5,000
    // instead of ending there.
    transfer().DoGetGold(100, from, true, nullptr, true);
    Step(200);
    EXPECT_EQ(label->text, "5,100");
    transfer().DoGetGold(50, from, true, nullptr, true);
    // One frame past the first landing, so the label has only just left 5,100.
    Step(91);
    EXPECT_EQ(label->text, "5,104") << "from balance + 100 toward balance + 150";
    Step(110);
    EXPECT_EQ(label->text, "5,150");
    EXPECT_EQ(hud()._textGold->text, "5,000") << "fake mode never resets the HUD to the balance";
    // Drops the stacked 150; with it kept, the next 30 would end at 5,180.
    transfer().InitFakeCurrency();
    transfer().DoGetGold(30, from, true, nullptr, true);
    Step(200);
    EXPECT_EQ(label->text, "5,030");

    // Clear mid-flight: every icon back, no onFinish, the stacks kept.
    bool finished = false;
    transfer().DoGetGold(500, from, false, [&] { finished = true; }, true);
    transfer().DoGetTicket(2, from, true);
    // Half a second is short of the first landing at 1.5 s, so both kinds are still in the air
    // when cleared.
    Step(30);
    EXPECT_GT(Flying(), 0u);
    transfer().DoClear();
    EXPECT_EQ(Flying(), 0u);
    EXPECT_FALSE(On(transfer().ownBoxes[MoneyTransfer::Ticket]));
    Step(200);
    EXPECT_FALSE(finished);
    // The 30 comes from the earlier reward shown in its own box; the interrupted 500 is not in the
    // stack.
    EXPECT_EQ(transfer().stackFake(MoneyTransfer::Gold), 30);
}

TEST_F(MoneyTransferTest, TargetsAndIgnoredRequests) {
    data_ItemType ticket{data_ItemType::Type::Ticket, "TK", "", "", "", ""};
    transfer().DoGetCurrency(ticket, 5, from, true);
    transfer().DoGetGold(0, from, true);
    transfer().DoGetGem(-3, from, true);
    EXPECT_EQ(Flying(), 0u);
    EXPECT_FALSE(On(transfer().ownBoxes[MoneyTransfer::Ticket]));

    // The race layout hides the HUD: gems fly to the own box, which stays until the next counter.
    hud().OnHUDChange(HUD::KVD);
    transfer().DoGetGem(2, from, false);
    EXPECT_EQ(transfer().target(MoneyTransfer::Gem), transfer().ownIcons[MoneyTransfer::Gem]);
    // Five seconds, well past the 3.1 s at which the gem box closed in the lobby.
    Step(300);
    EXPECT_TRUE(On(transfer().ownBoxes[MoneyTransfer::Gem]));
    // Loot-box tickets: the HUD is set as the first ticket lands, with no wait.
    const int sets = Count("UpdateVirtualCurrency(true)");
    transfer().DoGetTicketLootbox(2, from, false);
    Step(89);
    EXPECT_EQ(Count("UpdateVirtualCurrency(true)"), sets);
    Step(1);
    EXPECT_EQ(Count("UpdateVirtualCurrency(true)"), sets + 1);
    EXPECT_EQ(Count("FakeUpdateVirtualCurrency(LT,2,0.1,false)"), 1);
    // A second gold request restarts the flight; the first coins still land.
    hud().OnHUDChange(HUD::Lobby);
    Step(30);
    // Coins leave at frames 0, 6 and 12, so all three are up when the second request arrives, and
    // the pulses come to 3 + 2.
    transfer().DoGetGold(3, from, false);
    Step(12);
    transfer().DoGetGold(2, from, false);
    Step(200);
    EXPECT_EQ(transfer().pulses(MoneyTransfer::Gold), 5);
}
