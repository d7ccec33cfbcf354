/*
 * Pins the behaviour of the shared HUD manager, the money transfer counters and the flow that
 * forwards to both. The objects under test are singletons, so state would leak from one test into
 * the next; the fixture therefore resets the process state around each test. HUD calls are checked
 * through a request log, which keeps text entries in call order, and money transfers through
 * counters.
 */
#include <gtest/gtest.h>

#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"

using namespace drift;
using HUD = TopHudManager::HUDType;

namespace {
class TopHudManagerTest : public ::testing::Test {
protected:
    // Resetting before the test as well as after it gives a fresh start even when code outside
    // this fixture touched the singletons first.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { ProcessReset::Run(); }
};
} // namespace

TEST_F(TopHudManagerTest, HoldsTheLayoutAndRecordsEveryRequest) {
    TopHudManager* hud = TopHudManager::Instance();
    EXPECT_EQ(hud->hudType(), HUD::Splash);
    hud->UpdateVirtualCurrency(false);
    hud->OnHUDChange(HUD::Lobby);
    hud->UpdateExp();
    hud->UpdateVirtualCurrency(true);
    hud->OnHUDChange(HUD::KVD);
    EXPECT_EQ(hud->hudType(), HUD::KVD);
    EXPECT_EQ(hud->Requests(), (std::vector<std::string>{"UpdateVirtualCurrency(false)", "OnHUDChange(Lobby)", "UpdateExp",
                                                         "UpdateVirtualCurrency(true)", "OnHUDChange(KVD)"}));
    EXPECT_EQ(hud->CountOf("UpdateExp"), 1);
    EXPECT_EQ(TopHudManager::Instance(), hud); // one HUD for everyone
}

TEST_F(TopHudManagerTest, FifteenLayoutsByName) {
    const struct {
        HUD type;
        int value;
        const char* name;
    } cases[] = {{HUD::Splash, 0, "Splash"},  {HUD::Login, 1, "Login"},         {HUD::Garage, 3, "Garage"},
                 {HUD::Dialog, 4, "Dialog"},  {HUD::RallyInfo, 10, "RallyInfo"}, {HUD::MoneyMove, 11, "MoneyMove"},
                 {HUD::BattlePass, 13, "BattlePass"}, {HUD::KVD, 14, "KVD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_STREQ(TopHudManager::NameOf(c.type), c.name);
    }
    EXPECT_EQ(TopHudManager::HUDTypeCount, 15);
    // 15 is one past the last valid value (0 to 14), so the lookup must answer with its fallback
    // and not read beyond its names.
    EXPECT_STREQ(TopHudManager::NameOf(static_cast<HUD>(15)), "?");
}

TEST_F(TopHudManagerTest, MoneyTransferCountsItsClears) {
    MoneyTransfer::Instance()->DoClear();
    MoneyTransfer::Instance()->DoClear();
    EXPECT_EQ(MoneyTransfer::Instance()->clearCount(), 2);
}

TEST_F(TopHudManagerTest, TheGameDataReachesTheHideTheMailBadgeAndTheFlyInResetThroughTheFlow) {
    TopHudFlow flow;
    bool hidden = false;
    flow.DoHide(0.0f, [&] { hidden = true; }, false);
    flow.SetMailBoxNotice();
    flow.InitFakeCurrency();
    EXPECT_TRUE(hidden);
    // InitFakeCurrency leaves no entry in this log: it reaches MoneyTransfer, whose own counter is
    // checked next.
    EXPECT_EQ(TopHudManager::Instance()->Requests(), (std::vector<std::string>{"DoHide(0)", "SetMailBoxNotice"}));
    EXPECT_EQ(MoneyTransfer::Instance()->initFakeCurrencyCount(), 1);
}
