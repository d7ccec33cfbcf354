#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/standins/GoogleSignInStandIn.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/trace/Trace.h"

namespace {

using namespace drift;

class StandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        MainThreadQueue::Clear();
        std::random_device rd;
        // A random name keeps runs apart. The folder is not created here: a log creates it on its
        // first write.
        dir = std::filesystem::temp_directory_path() / ("drift-standins-" + std::to_string(rd()));
    }
    void TearDown() override {
        // Callbacks still queued hold references to locals of the finished test, so they are
        // dropped, not run.
        MainThreadQueue::Clear();
        std::error_code ec;
        // The error_code overload does not throw, so a test that wrote no files also ends
        // normally.
        std::filesystem::remove_all(dir, ec);
    }
    std::vector<Json> Lines(const std::string& name) {
        std::vector<Json> out;
        // A file that was never written gives an empty vector, so a missing log shows up as a
        // wrong line count.
        std::ifstream in(dir / name);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(StandInsTest, AnalyticsRecordsEventsAndPropertiesInMemoryAndAsJsonLines) {
    AnalyticsRecorder analytics;
    analytics.SetDataFolder(dir.string());
    bool ready = false;
    analytics.Initialize([&] { ready = true; });
    EXPECT_FALSE(ready);   // a later frame
    Engine::StepFrame();
    EXPECT_TRUE(ready);

    analytics.SetUserProperty("event_auth_type", "Custom");
    analytics.LogEvent("game_state_login", "game_state", std::string("game_state_login"));
    analytics.LogEvent("earn_virtual_currency", "earn_value", std::int32_t{50});
    // The trailing space is deliberate input: the name must be recorded exactly as given, without
    // trimming.
    analytics.LogEvent("game_play_bad ");
    auto events = analytics.Events();
    // ASSERT, not EXPECT: the indexing below would run past the end if events were missing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].parameter, "earn_value");
    EXPECT_EQ(events[1].value, 50);
    EXPECT_EQ(events[2].name, "game_play_bad ");
    EXPECT_TRUE(events[2].parameter.empty());
    EXPECT_EQ(analytics.UserProperty("event_auth_type"), "Custom");
    auto lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);   // initialize, property, three events
    EXPECT_EQ(lines[3]["value"], 50);

    AnalyticsRecorder unavailable;
    unavailable.SetAvailable(false);
    bool called = false;
    unavailable.Initialize([&] { called = true; });
    // Several frames are stepped, so a callback that is merely late would be noticed too.
    Engine::StepFrames(3);
    EXPECT_FALSE(called);
}

TEST_F(StandInsTest, TheDependencyCheckAnswersItsScriptedStatusOnAWorkerThreadOrNever) {
    AnalyticsRecorder analytics;
    const auto main = std::this_thread::get_id();
    struct Answer {
        std::string status;
        bool onMainThread = true;
    };
    std::vector<Answer> answers;
    std::mutex m;
    auto check = [&] {
        analytics.CheckAndFixDependenciesAsync([&](const std::string& status) {
            // The callback runs on another thread, so the push is guarded by the mutex.
            std::lock_guard lock(m);
            answers.push_back({status, std::this_thread::get_id() == main});
        });
        analytics.WaitForChecks();   // one answer at a time, so they come in order
    };
    check();   // "available" by default
    analytics.SetDependencyStatus("unavailable_other");
    check();
    // With no status set the check gives no answer, yet WaitForChecks must still return.
    analytics.SetDependencyStatus(std::nullopt);
    check();   // never answers
    analytics.SetAvailable(false);
    check();
    analytics.WaitForChecks();
    // Four checks were started, but only the two with a status, made while available, may answer.
    // The count is asserted before the elements are read.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].status, "available");
    EXPECT_EQ(answers[1].status, "unavailable_other");
    EXPECT_FALSE(answers[0].onMainThread);
    EXPECT_FALSE(answers[1].onMainThread);
    EXPECT_FALSE(analytics.IsCollectionEnabled());
    analytics.SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(analytics.IsCollectionEnabled());
    bool initialized = false;
    analytics.Initialize([&] { initialized = true; });   // unavailable: never
    Engine::StepFrames(3);
    EXPECT_FALSE(initialized);
}

TEST_F(StandInsTest, AnAnalyticsLineThatCannotBeWrittenIsReported) {
    // Warnings are kept globally, so earlier ones are cleared to make the count of exactly one
    // below meaningful.
    Trace::Reset();
    Trace::SetEcho(false);
    // The data folder is a plain file: nothing can be written under it.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "blocked") << "a file";
    AnalyticsRecorder analytics;
    analytics.SetDataFolder((dir / "blocked").string());
    analytics.LogEvent("game_state_login");
    EXPECT_EQ(analytics.Events().size(), 1u); // still recorded in memory
    auto warnings = Trace::Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must name the file that missed the entry.
    EXPECT_NE(warnings[0].find("analytics.jsonl"), std::string::npos);
    // Leaves no expected warning behind for later tests.
    Trace::Reset();
}

TEST_F(StandInsTest, AttributionRecordsTokens) {
    AttributionRecorder attribution;
    attribution.SetDataFolder(dir.string());
    attribution.TrackEvent("e2zbtw");
    attribution.TrackEvent("h5nqla");
    // Tokens must come back in the order they were tracked.
    EXPECT_EQ(attribution.Tokens(), (std::vector<std::string>{"e2zbtw", "h5nqla"}));
    EXPECT_EQ(Lines("attribution.jsonl").size(), 2u);
}

TEST_F(StandInsTest, RewardedAdsAreScriptable) {
    RewardedAdsStandIn ads;
    struct Case {
        const char* name;
        bool initialise;
        bool available;
        RewardedAdsStandIn::Outcome outcome;
        bool expected;
    };
    // The last two cases script Watched yet expect false: without a ready video the scripted
    // outcome does not count.
    for (const Case& c : {Case{"watched", true, true, RewardedAdsStandIn::Outcome::Watched, true},
                          Case{"skipped", true, true, RewardedAdsStandIn::Outcome::Skipped, false},
                          Case{"no video", true, false, RewardedAdsStandIn::Outcome::Watched, false},
                          Case{"not initialised", false, true, RewardedAdsStandIn::Outcome::Watched, false}}) {
        // Reset comes first because it also clears the initialized flag and the availability; the
        // case's own settings must follow it.
        ads.Reset();
        if (c.initialise) ads.Initialize();
        ads.SetAvailable(c.available);
        ads.SetOutcome(c.outcome);
        std::optional<bool> completed;
        ads.Show([&](bool done) { completed = done; });
        // Show must not call back from within itself, even when it fails at once.
        EXPECT_FALSE(completed.has_value()) << c.name;
        Engine::StepFrame();
        ASSERT_TRUE(completed.has_value()) << c.name;
        EXPECT_EQ(*completed, c.expected) << c.name;
    }

    // A presenter (the window build's advertisement screen) decides; only its first finish counts.
    ads.Reset();
    ads.Initialize();
    std::function<void(bool)> finish;
    // Keeps the finish function instead of calling it, so the test decides when the advertisement
    // ends.
    ads.SetPresenter([&](std::function<void(bool)> f) { finish = std::move(f); });
    int calls = 0;
    bool last = false;
    ads.Show([&](bool done) {
        ++calls;
        last = done;
    });
    ASSERT_TRUE(finish);
    // The first call says watched and the second says not watched. If the second counted, calls
    // would be 2 or last would be false.
    finish(true);
    finish(false);
    Engine::StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last);
}

TEST_F(StandInsTest, GoogleSignInScriptsOutcomesAndLaterOnesReachTheirOwnCallbacks) {
    GoogleSignInStandIn google;
    google.SetAccount("g-42");
    // Queued for one sign-in only: the first request uses it up, and the second falls back to the
    // standing Success.
    google.QueueOutcome(GoogleSignInStandIn::Outcome::Failure);
    std::vector<std::string> codes;
    google.AuthenticateUser([&](const std::string& code) { codes.push_back(code); });
    google.AuthenticateUser([&](const std::string& code) { codes.push_back(code); });
    Engine::StepFrame();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_TRUE(codes[0].empty());
    // rfind with position 0 matches only at the start, which makes it a prefix test; the nonce
    // after it is random and cannot be compared.
    EXPECT_EQ(codes[1].rfind("gac1:g-42:", 0), 0u);
    EXPECT_TRUE(google.IsSignedIn());
    google.SignOut();
    EXPECT_FALSE(google.IsSignedIn());
}

} // namespace
