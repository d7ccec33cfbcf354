// The reward dialog's close flies its currency in through the HUD's fly-in, and a gold mission
// claimed against the service ends on the service's balance.
#include "HudFixture.h"

#include "app/popup/RewardPopup.h"
#include "platform/time/NumberFormat.h"

using namespace drift;
using ItemType = data_ItemType::Type;

namespace {
class RewardFlyInTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        RewardPopup::RegisterTemplates();
        hud().OnHUDChange(HUD::Lobby);
        // Thirty frames at 1/60 s outlast the tenth of a second before the bar shows and its 0.3 s
        // slide, so the dialog opens over a HUD at rest.
        Step(30);
    }
    RewardPopup* Open(RewardPopup::PopupData data) {
        manager->DoShow(RewardPopup::DialogName, std::move(data), true);
        Step(5);
        GameObject* go = manager->GetDialog(RewardPopup::DialogName);
        return go ? go->GetComponent<RewardPopup>() : nullptr;
    }
    // Sums the four channels, so zero means none of them has anything in flight. A fly-in on a
    // channel the case did not expect is counted here too.
    size_t Flying() {
        size_t n = 0;
        for (auto c : {MoneyTransfer::Gold, MoneyTransfer::Gem, MoneyTransfer::Ticket, MoneyTransfer::TicketLootbox})
            n += transfer().inFlight(c);
        return n;
    }
};
} // namespace

TEST_F(RewardFlyInTest, EachCurrencyKindFliesInOnceAndBoxesFlyNothing) {
    const struct {
        ItemType type;
        int amount;
        int channel; // -1: no fly-in
    } cases[] = {
        {ItemType::Gold, 300, MoneyTransfer::Gold},
        {ItemType::Gem, 5, MoneyTransfer::Gem},
        {ItemType::LootBoxTicket, 2, MoneyTransfer::TicketLootbox},
        {ItemType::LootBox, 1, -1},
        {ItemType::Ticket, 1, -1},
    };
    for (const auto& c : cases) {
        int claims = 0;
        RewardPopup* popup = Open(RewardPopup::PopupData("t", RewardPopup::RewardItem(c.type, c.amount, "", true, false),
                                                         [&] { ++claims; }, false));
        ASSERT_NE(popup, nullptr);
        Step(80);
        // The callback has already run once at this point, before the first click, so the claim
        // does not wait for the button.
        EXPECT_EQ(claims, 1);
        popup->OnClickClaim();
        popup->OnClickClaim();
        Step(2);
        if (c.channel < 0) EXPECT_EQ(Flying(), 0u) << static_cast<int>(c.type);
        else EXPECT_GT(transfer().inFlight(static_cast<MoneyTransfer::Currency>(c.channel)), 0u) << static_cast<int>(c.type);
        // Four seconds let the flight land before the next case opens. Without the wait, leftovers
        // of one case would be counted by Flying() in a later one that expects zero.
        Step(240);
        EXPECT_EQ(Flying(), 0u);
    }
}

TEST_F(RewardFlyInTest, AGoldMissionEndsOnTheServicesBalance) {
    // The expectations add 300 to this value, so they hold whatever gold the fixture starts with.
    const int before = PF_PlayerData::GetMoney("GC");
    data_MissionInfo two{2, "", "Mission/desc2", "", 300, 1, static_cast<int>(ItemType::Gold)};
    RewardPopup* popup = Open(RewardPopup::PopupData("Mission/str_TitleQuestReward", RewardPopup::RewardItem(two, 300)));
    ASSERT_NE(popup, nullptr);
    Step(80);
    popup->OnClickClaim();
    // Frame by frame up to the answer, so the flight is looked at while it still runs however
    // long the service takes to answer.
    ASSERT_TRUE(StepUntil([&] { return PF_PlayerData::GetMoney("GC") == before + 300; }));
    Step(2);
    EXPECT_GT(transfer().inFlight(MoneyTransfer::Gold), 0u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_PlayerData::GetMoney("GC"), before + 300);
    Step(240);
    // The label is compared after four more seconds, when the flight and the count-up have had
    // time to end. The expected text is grouped, such as 1,300 for 1300.
    EXPECT_EQ(hud()._textGold->text, NumberFormat::Format(before + 300, "#,##0"));
}
