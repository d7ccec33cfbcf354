/*
 * Drives MarlAnalytics and reads the outcome back from a shared recorder, which keeps the logged
 * events, the user properties and whether collection is on. One test compares the constant names
 * and lookup tables with literal text. The others send calls through the class and then inspect
 * the recorder, whose state outlives a single test and is therefore emptied around each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_CarStats.h"
#include "platform/core/Core.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/standins/AnalyticsRecorder.h"

namespace {

using drift::AnalyticsRecorder;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsRecorder::Shared().Reset(); }
    // The queue is cleared too, because the callbacks in these tests capture locals by reference;
    // one left waiting would otherwise touch a finished test's stack.
    void TearDown() override {
        AnalyticsRecorder::Shared().Reset();
        drift::MainThreadQueue::Clear();
    }
};

TEST_F(AnalyticsTest, NamesFollowTheFieldNamesButForTheGamesOwnExceptions) {
    // Expected texts are matched exactly, including case and the trailing space in "game_play_bad
    // ". The two option events are easy to swap: event_tutorial_option carries the "v2_" text,
    // event_tutorial_go_option the plain one.
    struct Case {
        const std::string& field;
        const char* value;
    } cases[] = {
        {MarlAnalytics::event_earn_virtual_currency, "earn_virtual_currency"},
        {MarlAnalytics::event_build_type, "event_build_type"},
        {MarlAnalytics::event_tutorial_option, "v2_tutorial_go_option"},
        {MarlAnalytics::event_tutorial_go_option, "tutorial_go_option"},
        {MarlAnalytics::event_tutorial_nickname, "v2_tutorial_nickname"},
        {MarlAnalytics::event_game_play_bad, "game_play_bad "},
        {MarlAnalytics::event_race_result, "rece_result"},
        {MarlAnalytics::event_total_exp, "race_total_exp"},
        {MarlAnalytics::event_terms_agree, "Terms_Agree"},
        {MarlAnalytics::event_qx_tuto_10, "Qx_tuto_10"},
        {MarlAnalytics::event_qx_ads_levelup, "Qx_ADs_Levelup"},
        {MarlAnalytics::event_error_playfab_packet, "error_playfab_packet"},
        {MarlAnalytics::parameter_state_accelation, "state_accelation"},
        {MarlAnalytics::parameter_error_log, "error_log"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.field, c.value);

    using Parts = QV_CarStats::PartsType;
    // Part upgrades are found at 12 plus the PartsType value, so reordering either the enum or the
    // table breaks the lookup.
    EXPECT_EQ(MarlAnalytics::Type_SpendVirtualCurrency[12 + static_cast<int>(Parts::Charge)], "CarUpgrade_BC");
    EXPECT_EQ(MarlAnalytics::Type_SpendVirtualCurrency[12 + static_cast<int>(Parts::Speed)], "CarUpgrade_TS");
    EXPECT_EQ(MarlAnalytics::Type_Track[static_cast<int>(MarlAnalytics::TrackType::SppedWay)], "SppedWay");
    EXPECT_EQ(MarlAnalytics::Type_EarnVirtualCurrency[static_cast<int>(MarlAnalytics::EarnVirtualCurrency::TournamentRace)],
              "TournamentRace");
    EXPECT_EQ(MarlAnalytics::Type_Product.size(), 15u);
}

TEST_F(AnalyticsTest, AGainOfFiftyGoldIsTwoEventsOfOneParameterEach) {
    // A call carries one parameter, so the currency and the amount go out as two events of the
    // same name, in this order.
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_virtual_currency_name,
                            "GC");
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_earn_value,
                            std::int32_t{50});
    MarlAnalytics::LogEvent(MarlAnalytics::event_game_play_bad);
    MarlAnalytics::SetUserProperty(MarlAnalytics::event_auth_type, "Custom");
    auto events = AnalyticsRecorder::Shared().Events();
    // Two currency events and one without a parameter make three; the user property is stored
    // apart and adds none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "earn_virtual_currency");
    EXPECT_EQ(events[0].parameter, "virtual_currency_name");
    EXPECT_EQ(events[0].value, "GC");
    EXPECT_EQ(events[1].name, "earn_virtual_currency");
    EXPECT_EQ(events[1].parameter, "earn_value");
    EXPECT_EQ(events[1].value, 50);
    EXPECT_EQ(events[2].name, "game_play_bad ");
    EXPECT_TRUE(events[2].parameter.empty());
    EXPECT_EQ(AnalyticsRecorder::Shared().UserProperty("event_auth_type"), "Custom");
}

TEST_F(AnalyticsTest, InitialisationCompletesOnThePlatformsThreadOnlyWhenAvailable) {
    struct Case {
        const char* name;
        std::optional<std::string> status;
        bool completes;
    } cases[] = {
        {"available", std::string("available"), true},
        {"another status", std::string("unavailable_updaterequired"), false},
        {"no answer", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, collection enabled by the "available" case would still be on in the two
        // cases that expect it off.
        AnalyticsRecorder::Shared().Reset();
        AnalyticsRecorder::Shared().SetDependencyStatus(c.status);
        // Atomic because the callback writes these from another thread while the test's thread
        // reads them.
        std::atomic<int> calls{0};
        std::atomic<bool> onMainThread{false};
        auto main = std::this_thread::get_id();
        MarlAnalytics::instance().InitializeAnalytics([&] {
            ++calls;
            onMainThread = std::this_thread::get_id() == main;
        });
        AnalyticsRecorder::Shared().WaitForChecks();
        // Stepping frames after the checks end lets work queued for the main thread run, so a
        // callback sent there would show up in onMainThread.
        drift::Engine::StepFrames(3);
        EXPECT_EQ(calls, c.completes ? 1 : 0);
        // Only the "available" case really tests the thread; in the others the callback never runs
        // and the flag keeps its initial false.
        EXPECT_FALSE(onMainThread);
        EXPECT_EQ(AnalyticsRecorder::Shared().IsCollectionEnabled(), c.completes);
        EXPECT_EQ(AnalyticsRecorder::Shared().UserProperty("sign_up_method"), c.completes ? "Google" : "");
    }
}

} // namespace
