#include <gtest/gtest.h>

#include <optional>

#include "main/AdvertisementScreen.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/ui/UI.h"

using namespace drift;

namespace {

class AdvertisementScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() { ProcessReset::Run(); }
    FakeClock clock;
};

} // namespace

TEST_F(AdvertisementScreenTest, TheCardCountsDownInRealTimeAndReportsWatched) {
    AdvertisementScreen::Install();
    auto& ads = RewardedAdsStandIn::Shared();
    ads.Initialize();
    std::optional<bool> completed;
    ads.Show([&](bool c) { completed = c; });
    Engine::StepFrame();
    ASSERT_NE(Engine::Find(AdvertisementScreen::kObjectName), nullptr);
    EXPECT_EQ(UIDriver::TextOf("Countdown"), "reward in 3 s");

    // The game may be paused: the card still runs on real time, and only on it.
    Time::SetTimeScale(0);
    Engine::StepFrames(300);
    // This tests whether the optional holds a value at all, so even an early "not watched" report
    // would fail here.
    EXPECT_FALSE(completed);
    clock.Advance(AdvertisementScreen::kSeconds);
    Engine::StepUntil([&] { return completed.has_value(); }, 10);
    ASSERT_TRUE(completed);
    EXPECT_TRUE(*completed);
    Engine::StepFrame();
    EXPECT_EQ(Engine::Find(AdvertisementScreen::kObjectName), nullptr);
}

TEST_F(AdvertisementScreenTest, SkippingEndsItAsNotWatchedAndOnlyOnce) {
    int calls = 0;
    // Starts as true so that the false expected below can only come from the callback.
    bool watched = true;
    AdvertisementScreen::Show([&](bool w) { ++calls; watched = w; });
    Engine::StepFrame();
    ASSERT_TRUE(UIDriver::Click(AdvertisementScreen::kSkipButtonName));
    // Passes the card's full length after the skip, so a countdown still running would report
    // again and make calls 2.
    clock.Advance(AdvertisementScreen::kSeconds + 1);
    Engine::StepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watched);
    EXPECT_EQ(Engine::Find(AdvertisementScreen::kObjectName), nullptr);
}
