/*
 * Drives the HUD's ticket countdown with faked clocks and checks the label, the reload at its end
 * and the cases where no countdown starts. The service's and the client's clock are moved
 * together, the inventory call fills the recharge times, and the label is read after a counted
 * number of frames. The first clock setting has to come before the balance is set, because the
 * recharge is counted from that moment.
 */
#include "garage/TicketChargeUpdate.h"
#include "HudFixture.h"
#include "platform/time/Calendar.h"

using namespace drift;

namespace {
class TicketChargeTest : public HudWorld {
protected:
    // Both clocks `seconds` after 2024-01-10 12:00 UTC.
    void ClocksAt(std::int64_t seconds) {
        // A tick is 100 ns, hence 10,000,000 a second. The service clock takes milliseconds since
        // the Unix epoch, while the client's takes the ticks as they are.
        const std::int64_t ticks = *Calendar::ToTicks(2024, 1, 10, 12, 0) + seconds * 10'000'000;
        service.Clock().SetFakeTime((ticks - UnixEpochTicks) / TicksPerMillisecond);
        ServerClock::Synchronise(ticks);
    }
    Text* Label() { return hud()._ticketChargeUpdate->_textRemainTime; }
};
} // namespace

TEST_F(TicketChargeTest, ARechargeAheadOnTheServiceCountsDownThenReloadsAndShowsTheTicket) {
    // One ticket short of the cap of 5: the next one comes 10 minutes (144 a day) after the spend.
    ClocksAt(0);
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 4);
    // The ticket is due at 10:00 on this scale, so at 7:55 there are 125 seconds left, shown as
    // 02:05.
    ClocksAt(7 * 60 + 55);
    bool loaded = false;
    PF_PlayerData::GetUserInventory([&](bool) { loaded = true; });
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    ASSERT_TRUE(PF_PlayerData::userVirtualCurrencyRechargeTimes.count("TK"));

    hud().OnHUDChange(TopHudManager::HUDType::Lobby);
    hud().UpdateVirtualCurrency(true);
    EXPECT_EQ(hud()._textTicket->text, "4");
    int frames = 0;
    while (Label()->text.empty() && frames < 40) {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 18) << "0.3 s of unscaled time first";
    EXPECT_EQ(Label()->text, "02:05");
    Step(60);
    EXPECT_EQ(Label()->text, "02:04") << "one second per second of scaled time";
    // A second refresh restarts the countdown instead of running two.
    ClocksAt(7 * 60 + 56);
    hud()._ticketChargeUpdate->UpdateChargeInfo();
    EXPECT_EQ(Label()->text, "02:04");
    Step(60 * 123);
    EXPECT_EQ(Label()->text, "00:01");
    // Moved before the last second runs out, so the reload asks a service that has reached the
    // recharge time and gets the fifth ticket.
    ClocksAt(10 * 60);
    Step(60);
    EXPECT_EQ(Label()->text, "");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), 5);
    EXPECT_EQ(hud()._textTicket->text, "5") << "the reload's answer sets the HUD at once";
}

TEST_F(TicketChargeTest, NothingStartsWithoutAFutureRechargeOrWhenHidden) {
    PF_PlayerData::userVirtualCurrencyRechargeTimes.clear();
    hud()._ticketChargeUpdate->UpdateChargeInfo();
    EXPECT_EQ(Label()->text, "");
    VirtualCurrencyRechargeTime past;
    // A recharge time equal to now is the boundary: it does not count as ahead.
    past.RechargeTime.ticks = ServerClock::ServerTime();
    PF_PlayerData::userVirtualCurrencyRechargeTimes["TK"] = past;
    hud()._ticketChargeUpdate->UpdateChargeInfo();
    EXPECT_EQ(Label()->text, "");
    past.RechargeTime.ticks = ServerClock::ServerTime() + 65LL * 10'000'000;
    PF_PlayerData::userVirtualCurrencyRechargeTimes["TK"] = past;
    // The recharge is 65 seconds ahead this time, so it is the hidden HUD that keeps the label
    // empty.
    hud().DoHide(0, nullptr, false);
    hud()._ticketChargeUpdate->UpdateChargeInfo();
    EXPECT_EQ(Label()->text, "");
    EXPECT_EQ(TicketChargeUpdate::FormatSpan((3600LL + 247) * 10'000'000), "04:07") << "whole hours are not shown";
}
