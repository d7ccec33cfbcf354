/*
 * Checks what the client layer promises whatever the operation: when and on which thread answers
 * arrive, what is traced, what an error holds, which title is addressed, and what happens without
 * a session, a service or a living client. Most tests sign in through the fixture and read the
 * Outcome that Run returns. Those that must look between sending and delivery call the client
 * directly and step the frames themselves.
 */
#include "BackendFixture.h"

#include "platform/http/Http.h"
#include "platform/trace/Trace.h"

namespace {

using namespace drift;
using Client = BackendClient;

TEST_F(BackendFixture, CallbacksArriveOnTheMainThreadInALaterFrame) {
    auto& a = SignedIn("frames-a");
    // Moves the frame count on after the sign-in, so the comparison below does not start from the
    // frame that delivered the login.
    drift::Engine::StepFrames(2);
    auto out = Run(a, &Client::GetTime, GetTimeRequest{});
    ASSERT_TRUE(out.result);
    EXPECT_FALSE(out.deliveredInsideCall);
    EXPECT_GT(out.deliveredInFrame, out.calledInFrame);
    EXPECT_EQ(out.deliveredOn, std::this_thread::get_id());

    // Errors take the same road, also those found without an answer from the service.
    auto failed = Run(a, &Client::GetStoreItems, GetStoreItemsRequest{});
    ASSERT_TRUE(failed.error);
    EXPECT_GT(failed.deliveredInFrame, failed.calledInFrame);
    EXPECT_EQ(failed.deliveredOn, std::this_thread::get_id());
    // A failed call must leave the pending count as well as a successful one.
    EXPECT_EQ(a.PendingCalls(), 0);

    // Nothing is delivered until a frame drains the queue.
    bool delivered = false;
    // Sent without Run, which would step frames at once. The failure callback may be null.
    a.GetTime(GetTimeRequest{}, [&](const GetTimeResult&) { delivered = true; }, nullptr);
    // Gives the answer up to 50 ms to reach the queue. No frame is stepped meanwhile, so
    // `delivered` must stay false whether or not it got there.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(Pump([&] { return delivered; }));
}

TEST_F(BackendFixture, TracingWritesOneLinePerAnsweredCallWithPathAndStatusOnly) {
    auto& a = SignedIn("trace-a");
    // Comes after the sign-in, so that the login's own line is not among those compared.
    Trace::Reset();
    Trace::SetEcho(false);
    Trace::SetEnabled(true);
    ASSERT_TRUE(Run(a, &Client::GetTime, GetTimeRequest{}).result);
    GetLeaderboardRequest bad;
    bad.StatisticName = "league_point_01";
    // Over the accepted limit, which yields the 400 line expected below.
    bad.MaxResultsCount = 1000;
    ASSERT_TRUE(Run(a, &Client::GetLeaderboard, bad).error);
    std::vector<std::string> lines;
    for (const std::string& line : Trace::Lines())
        if (line.rfind("backend: ", 0) == 0) lines.push_back(line);
    // Lines and ticket are copied out first, so the trace can be reset before an assertion ends
    // the test early.
    const std::string ticket = a.Session().sessionTicket;
    Trace::Reset();
    EXPECT_EQ(lines, (std::vector<std::string>{"backend: /Client/GetTime -> 200", "backend: /Client/GetLeaderboard -> 400"}));
    // An empty ticket would be found at position 0 of each line, so the search below means
    // something only for a real one.
    ASSERT_FALSE(ticket.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find(ticket), std::string::npos);
}

TEST_F(BackendFixture, ErrorObjectCarriesEverythingTheReporterPrints) {
    auto& a = SignedIn("errors-a");
    GetLeaderboardRequest bad;
    bad.StatisticName = "league_point_01";
    bad.MaxResultsCount = 1000;
    auto out = Run(a, &Client::GetLeaderboard, bad);
    ASSERT_TRUE(out.error);
    const BackendError& e = *out.error;
    EXPECT_EQ(e.apiEndpoint, "/Client/GetLeaderboard");
    EXPECT_EQ(e.httpCode, 400);
    EXPECT_EQ(e.httpStatus, "BadRequest");
    EXPECT_TRUE(e.Is(BackendErrorCode::InvalidParams));
    EXPECT_EQ(e.errorName, "InvalidParams");
    EXPECT_FALSE(e.errorMessage.empty());
    // Details are keyed by the name of the offending request field.
    ASSERT_EQ(e.errorDetails.count("MaxResultsCount"), 1u);
    std::string report = e.GenerateErrorReport();
    // rfind with position 0 tests for a prefix: the report must start with path, status, error
    // name and number, while the message text after them is left open.
    EXPECT_EQ(report.rfind("/Client/GetLeaderboard: 400 BadRequest InvalidParams (1000): ", 0), 0u) << report;
    EXPECT_NE(report.find("\nMaxResultsCount: "), std::string::npos) << report;
}

// Pins the numbers as well as the names, since other tests compare bare numbers such as 1001.
TEST(BackendErrorCode, NamesAndNumbersComeFromTheOneTable) {
    struct Case {
        BackendErrorCode code;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {BackendErrorCode::Success, 0, "Success"},
        {BackendErrorCode::AccountNotFound, 1001, "AccountNotFound"},
        {BackendErrorCode::UnknownError, 1039, "UnknownError"},
        {BackendErrorCode::NotAuthorizedByTitle, 1191, "NotAuthorizedByTitle"},
        {BackendErrorCode::GameCenterAuthenticationFailed, 1429, "GameCenterAuthenticationFailed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.code), c.number) << c.name;
        EXPECT_EQ(BackendErrorName(c.code), c.name);
    }
    // A number outside the table shares its name with 1039, so a name alone does not tell which
    // number came in.
    EXPECT_EQ(BackendErrorName(static_cast<BackendErrorCode>(4242)), "UnknownError");
}

TEST_F(BackendFixture, NoServiceGivesServiceUnavailableAndSignedOutCallsAreRefused) {
    auto& signedOut = NewClient();
    auto refused = Run(signedOut, &Client::GetUserData, GetUserDataRequest{});
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.error->Is(BackendErrorCode::NotAuthenticated));

    // A copy, so the fixture's settings keep pointing at the running service.
    BackendSettings nowhere = settings;
    nowhere.baseAddress = "http://127.0.0.1:1";
    // Well under Pump's ten seconds, so even a connection that hangs ends as an error and not as
    // "no answer".
    nowhere.timeoutSeconds = 2;
    Client lost(nowhere);
    LoginWithCustomIDRequest login;
    login.CustomId = "x";
    auto out = Run(lost, &Client::LoginWithCustomID, login);
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->Is(BackendErrorCode::ServiceUnavailable));
    // No HTTP answer came, so there is no status to report; the path is still filled in.
    EXPECT_EQ(out.error->httpCode, 0);
    EXPECT_EQ(out.error->apiEndpoint, "/Client/LoginWithCustomID");
}

// The presence of a `go_dev` folder inside the data folder decides the title, and it is looked up
// when SelectTitleFromDataFolder is called. The two titles keep separate accounts, which the
// logins show.
TEST_F(BackendFixture, DevelopmentFolderSelectsTheDevelopmentTitle) {
    BackendSettings s = settings;
    s.SelectTitleFromDataFolder(dir.string());
    EXPECT_EQ(s.TitleId(), settings.liveTitleId);
    std::filesystem::create_directories(dir / "go_dev");
    s.SelectTitleFromDataFolder(dir.string());
    EXPECT_EQ(s.TitleId(), settings.developmentTitleId);

    Client dev(s);
    LoginWithCustomIDRequest login;
    login.CustomId = "dev-player";
    login.CreateAccount = true;
    EXPECT_TRUE(Run(dev, &Client::LoginWithCustomID, login).Ok().NewlyCreated);
    // Without this the login on the live title would create the account instead of failing with
    // AccountNotFound.
    login.CreateAccount = false;
    EXPECT_EQ(Run(NewClient(), &Client::LoginWithCustomID, login).Code(), 1001);   // not on the live title
}

TEST_F(BackendFixture, DestroyedClientDeliversNothing) {
    // Declared outside the block because the callbacks refer to it and the client dies first.
    bool delivered = false;
    {
        auto client = std::make_unique<Client>(settings);
        LoginWithCustomIDRequest login;
        login.CustomId = "gone";
        login.CreateAccount = true;
        client->LoginWithCustomID(login, [&](const LoginResult&) { delivered = true; },
                                  [&](const BackendError&) { delivered = true; });
    }
    // Waits for the request itself to end, then steps two more frames, so a delivery still queued
    // would have had its chance to run.
    ASSERT_TRUE(Pump([] { return Http::InFlight() == 0; }));
    drift::Engine::StepFrames(2);
    EXPECT_FALSE(delivered);
}

} // namespace
