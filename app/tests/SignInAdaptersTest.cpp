#include <string>
#include <thread>
#include <vector>

#include "AppTestFixture.h"
#include "app/signin/GameServicesController.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/standins/GameCenterStandIn.h"
#include "platform/standins/GoogleSignInStandIn.h"

using namespace drift;

namespace {

class SignInAdaptersTest : public AppTest {
protected:
    GoogleSignInStandIn& google = GoogleSignInStandIn::Shared();
    GameCenterStandIn& gameCenter = GameCenterStandIn::Shared();
};

// What one callback saw. The first callback of the Google test leaves thread and frame at their
// placeholders, since for that one the check is simply that it was not called.
struct Answer {
    std::string code;
    std::thread::id thread;
    int frame = -1;
};

TEST_F(SignInAdaptersTest, AGoogleAnswerFromTheTaskThreadReachesTheNewestCallbackOnTheMainThreadLater) {
    auto& services = GameServicesController::Instance();
    google.SetAccount("g-7");
    std::vector<Answer> first, second;
    const int callFrame = static_cast<int>(Time::frameCount());
    services.AuthenticateGoogleUser(false, [&](const std::string& code) { first.push_back(Answer{code, {}, -1}); });
    // Replaces the first callback while the first request is still running, so both answers arrive
    // here: two entries in second and none in first.
    services.AuthenticateGoogleUser(true, [&](const std::string& code) {
        second.push_back({code, std::this_thread::get_id(), static_cast<int>(Time::frameCount())});
    });
    ASSERT_TRUE(google.GetConfiguration());
    EXPECT_TRUE(google.GetConfiguration()->requestAuthCode);
    EXPECT_FALSE(google.GetConfiguration()->requestIdToken);
    EXPECT_FALSE(google.GetConfiguration()->useGameSignIn);
    google.WaitForTasks();
    EXPECT_TRUE(second.empty()) << "nothing before the next frame";
    Engine::StepFrame();
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 2u);
    for (const Answer& a : second) {
        // rfind with start position 0 can match at index 0 alone, which makes this a prefix test.
        EXPECT_EQ(a.code.rfind("gac1:g-7:", 0), 0u);
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        EXPECT_GT(a.frame, callFrame);
    }
    // With two answers delivered, the held code is that of the later one.
    EXPECT_EQ(services.AuthCode(), second[1].code);
}

TEST_F(SignInAdaptersTest, ACancelledOrFailedGoogleSignInAnswersEmptyAndKeepsTheHeldCode) {
    auto& services = GameServicesController::Instance();
    std::vector<std::string> codes;
    auto record = [&](const std::string& code) { codes.push_back(code); };
    services.AuthenticateGoogleUser(false, record);
    google.WaitForTasks();
    Engine::StepFrame();
    ASSERT_EQ(codes.size(), 1u);
    const std::string held = codes[0];
    ASSERT_FALSE(held.empty());
    for (auto outcome : {GoogleSignInStandIn::Outcome::Cancel, GoogleSignInStandIn::Outcome::Failure}) {
        google.QueueOutcome(outcome);
        services.AuthenticateGoogleUser(false, record);
        google.WaitForTasks();
        Engine::StepFrame();
        EXPECT_EQ(codes.back(), "");
        EXPECT_EQ(services.AuthCode(), held);
    }
    services.SignOut();
    EXPECT_EQ(services.AuthCode(), "");
    EXPECT_EQ(google.Log().Entries().back()["type"], "sign_out");
    // Counted after the first sign-out, so an entry added by the second one would show.
    size_t entries = google.Log().Entries().size();
    services.SignOut();  // no code held: Google Sign-In is not touched
    EXPECT_EQ(google.Log().Entries().size(), entries);
}

TEST_F(SignInAdaptersTest, GameCenterAnswersACredentialRecordOrAnEmptyOne) {
    auto& services = GameServicesController::Instance();
    gameCenter.SetPlayerId("G:99");
    std::vector<AuthorizeGameCenter::Credentials> got;
    services.GameCenterAuthenticationCredentials([&](const AuthorizeGameCenter::Credentials& c) { got.push_back(c); });
    EXPECT_TRUE(got.empty());
    Engine::StepFrames(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].playerID, "G:99");
    EXPECT_FALSE(got[0].publicKeyUrl.empty());
    // Recomputed from the timestamp and salt that came back, so the test needs no fixed values for
    // either.
    EXPECT_EQ(got[0].signature, GameCenterStandIn::Sign("G:99", got[0].timestamp, got[0].salt));
    EXPECT_NE(Engine::Find("AuthorizeGameCenter"), nullptr);

    // A failure still calls back; an empty publicKeyUrl is what marks it.
    gameCenter.SetOutcome(GameCenterStandIn::Outcome::Failure);
    services.GameCenterAuthenticationCredentials([&](const AuthorizeGameCenter::Credentials& c) { got.push_back(c); });
    Engine::StepFrames(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].publicKeyUrl.empty());

    // Not authenticated: an empty record at once; AuthenticateUser never answers.
    gameCenter.SetAuthenticated(false);
    services.GameCenterAuthenticationCredentials([&](const AuthorizeGameCenter::Credentials& c) { got.push_back(c); });
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[2].publicKeyUrl.empty());
    bool called = false;
    // Sets called whatever the argument, so an answer of false would be caught too.
    services.AuthenticateUser([&](bool) { called = true; });
    Engine::StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(services.IsAuthenticated());
    gameCenter.SetAuthenticated(true);
    // No frame is stepped before the check, so the answer has to come inside the call.
    services.AuthenticateUser([&](bool ok) { called = ok; });
    EXPECT_TRUE(called);
}

} // namespace
