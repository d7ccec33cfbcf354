// The game tests' backend fixture: the real service behind every client, the fake for one call.
#include "platform/backend/testing/BackendWorldTest.h"

#include "backend/bridge/PF_Client.h"

namespace {

using namespace drift;

TEST_F(BackendWorldTest, GameClientsReachTheRealServiceAndTheFakeTakesOneCall) {
    auto& player = SignedIn("world-player");
    ASSERT_TRUE(player.IsSignedIn());
    EXPECT_EQ(player.Settings().baseAddress, service.BaseAddress());

    UpdateUserDataRequest save;
    save.Data = WireMap<std::string>{{"PlayerData", "{}"}};
    std::optional<BackendError> dropped;
    // Drop loses only the answer: the service still carries out the write, while the caller gets
    // ServiceUnavailable. A caller therefore can't take this error as proof that nothing was
    // saved.
    Fake().Drop("UpdateUserData");
    player.UpdateUserData(save, nullptr, [&](const BackendError& e) { dropped = e; });
    // Answers arrive while frames are stepped, so the test has to pump until the callback has
    // filled the optional; the assertion guards the dereference that follows.
    ASSERT_TRUE(StepUntil([&] { return dropped.has_value(); }));
    EXPECT_TRUE(dropped->Is(BackendErrorCode::ServiceUnavailable));

    // The next call is real again, and sees the write whose answer was lost.
    std::optional<GetUserDataResult> read;
    player.GetUserData(GetUserDataRequest{}, [&](const GetUserDataResult& r) { read = r; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return read.has_value(); }));
    EXPECT_TRUE(read->Data.contains("PlayerData"));
    // The prepared drop was used up by the update, which is why the read passed through untouched.
    EXPECT_EQ(Fake().Pending(), 0u);

    // Both clocks start together and move only on request.
    std::optional<GetTimeResult> time;
    player.GetTime(GetTimeRequest{}, [&](const GetTimeResult& r) { time = r; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return time.has_value(); }));
    EXPECT_EQ(time->Time.ToWireText(), "2024-01-01T00:00:00.000Z");
    // The client clock counts ticks, so the start in milliseconds is scaled and added to the Unix
    // epoch. The frames stepped above have not moved it.
    EXPECT_EQ(Clock::UtcNowTicks(), UnixEpochTicks + kStartMs * TicksPerMillisecond);
}

TEST_F(BackendWorldTest, TheGamesOwnClientIsMadeForTheServiceAndSendsThroughTheFake) {
    drift::BackendClient& game = PF_Client::Get();
    EXPECT_EQ(game.Settings().baseAddress, service.BaseAddress());
    Fake().TimeOut("LoginWithCustomID");
    game.Settings().timeoutSeconds = 1;   // 60 frames
    LoginWithCustomIDRequest login;
    login.CustomId = "world-game-client";
    login.CreateAccount = true;
    std::optional<BackendError> timedOut;
    // Taken just before sending, so that the difference counts only the frames this login waited.
    int64_t sent = Time::frameCount();
    game.LoginWithCustomID(login, nullptr, [&](const BackendError& e) { timedOut = e; });
    ASSERT_TRUE(StepUntil([&] { return timedOut.has_value(); }));
    EXPECT_EQ(Time::frameCount() - sent, 60);
    EXPECT_FALSE(game.IsSignedIn());
    bool signedIn = false;
    // The same request is sent again: the time-out applied to one call, and the failed attempt
    // left the client able to sign in.
    game.LoginWithCustomID(login, [&](const LoginResult&) { signedIn = true; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return signedIn; }));
    EXPECT_TRUE(game.IsSignedIn());
}

} // namespace
