// The title's player rules (content/title/players.json) and the service's start-up rules: caps
// on what one player stores, profile flags, stand-in sign-in on loopback only, test functions
// only on request.
#include "ServiceFixture.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include "server/StandInSignIn.h"
#include "server/TitleContent.h"

namespace {

namespace fs = std::filesystem;

// Runs the service on a private copy of the title content whose caps are small enough to reach
// with a few bytes. The tests below depend on these figures: 3 keys and 100 bytes of user data, 64
// bytes for an event body and 3000 for an answer.
class TitleRulesTest : public ServiceFixture {
protected:
    void StartService() override {
        content = dir / "content";
        // The copy has to come before the two writes: it creates the directory, and it would fail
        // on a file that is already there. Content that is not rewritten below stays as shipped.
        fs::copy(std::string(DRIFT_CONTENT_DIR) + "/title", content, fs::copy_options::recursive);
        Write("players.json", R"({"ProfileConstraints": ["ShowDisplayName"],
                                 "UserData": {"MaxKeys": 3, "MaxTotalBytes": 100},
                                 "PlayerEvents": {"MaxBodyBytes": 64},
                                 "Answers": {"MaxBytes": 3000}})");
        // The 4000 letters of "Large" exceed the 3000-byte answer cap on their own, while "Small"
        // fits easily.
        Write("title-data.json", R"({"Small": "s", "Large": ")" + std::string(4000, 'x') + R"("})");
        drift::server::LocalServiceOptions options;
        options.databasePath = DbPath();
        options.contentDir = content.string();
        service.Start(options);
        http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    }
    // Opening the stream empties the shipped file, so the text replaces it whole and nothing is
    // merged. The temporary stream closes at the end of the statement, which puts the text on disk
    // before the service starts.
    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    Json UserData(const Login& login) { return Call("/Client/GetUserData", Json::object(), login.ticket).data(); }
    fs::path content;
};

TEST_F(TitleRulesTest, UserDataStaysWithinThePlayersCaps) {
    auto a = SignIn("caps-a");
    auto write = [&](const Json& data) {
        return Call("/Client/UpdateUserData", Json{{"Data", data}}, a.ticket).errorCode();
    };
    EXPECT_EQ(write({{"k1", "1"}, {"k2", "2"}, {"k3", "3"}}), 0);
    Json before = UserData(a);
    EXPECT_EQ(write({{"k4", "4"}}), 1147);                              // a fourth key
    // The values alone come to 95 + 1 + 1 = 97 bytes. The three two-letter key names bring that to
    // 103, so the cap has to count names as well as values.
    EXPECT_EQ(write({{"k1", std::string(95, 'x')}}), 1186);             // past 100 bytes in all
    // Comparing the whole answer also covers DataVersion: a refused write must neither store a
    // part of its data nor raise the version.
    EXPECT_EQ(UserData(a), before);
    // A null value removes its key, so the player ends with 3 - 1 + 1 = 3 keys. This passes only
    // if the cap is checked against the result of the write, not against old and new keys added
    // up.
    EXPECT_EQ(write({{"k1", nullptr}, {"k4", "4"}}), 0);                // one out, one in
    // Two of the four writes were accepted, and only those count.
    EXPECT_EQ(UserData(a)["DataVersion"], 2);
    // The caps are per player.
    auto b = SignIn("caps-b");
    // Player a holds three keys by now, so these two would be refused if both players drew on one
    // count.
    EXPECT_EQ(Call("/Client/UpdateUserData", Json{{"Data", {{"k1", "1"}, {"k2", "2"}}}}, b.ticket).errorCode(), 0);
}

TEST_F(TitleRulesTest, EventBodiesAndAnswersHaveACap) {
    auto a = SignIn("caps-events");
    auto event = [&](const std::string& text) {
        return Call("/Client/WritePlayerEvent", Json{{"EventName", "race_end"}, {"Body", {{"t", text}}}}, a.ticket);
    };
    EXPECT_EQ(event("short").status, 200);
    // The 64 letters alone would just equal the cap. As compact JSON the key, quotes and braces
    // add 8 bytes, which makes a body of 72.
    auto big = event(std::string(64, 'x'));
    EXPECT_EQ(big.errorCode(), 1146);
    EXPECT_TRUE(big.json["errorDetails"].contains("Body"));

    // Naming the key keeps "Large" out of the answer. The request after it names no keys and so
    // asks for everything, which is refused as a whole instead of being cut short.
    EXPECT_EQ(Call("/Client/GetTitleData", Json{{"Keys", {"Small"}}}, a.ticket).status, 200);
    auto answer = Call("/Client/GetTitleData", Json::object(), a.ticket);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.errorCode(), 1146);
}

TEST_F(TitleRulesTest, ProfilesAnswerOnlyTheFlagsTheTitleAllows) {
    auto a = SignIn("flags-a");
    Call("/Client/UpdateUserTitleDisplayName", Json{{"DisplayName", "Flags#KR"}}, a.ticket);
    // The player needs a real tag, or the missing "Tags" below would prove nothing.
    service.Admin().AddProfileTag(a.playerId, "title." + TitleId() + ".car_001");
    Json all = {{"ShowDisplayName", true}, {"ShowTags", true}, {"ShowLinkedAccounts", true},
                {"ShowOrigination", true}, {"ShowCreated", true}};
    auto board = Call("/Client/GetLeaderboardAroundPlayer",
                      Json{{"StatisticName", "league_point_01"}, {"ProfileConstraints", all}}, a.ticket);
    // Asking for flags that the title does not allow is no error: the request succeeds and those
    // fields are left out of the profile.
    ASSERT_EQ(board.status, 200) << board.json.dump();
    const Json& profile = board.data()["Leaderboard"][0]["Profile"];
    EXPECT_EQ(profile["DisplayName"], "Flags#KR");
    for (const char* hidden : {"Tags", "LinkedAccounts", "Origination", "Created"})
        EXPECT_FALSE(profile.contains(hidden)) << hidden;
}

// Leaves the service stopped in SetUp, so that each test can set its options first and start it,
// or the separate program, itself. The random directory name keeps concurrent runs off each
// other's database.
class StartupRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drift-startup-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 2;
    }
    void TearDown() override {
        // The service stops before its database directory is removed. This also runs after tests
        // that never started it. The error code keeps a failed removal from throwing out of
        // TearDown.
        service.Stop();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    drift::server::LocalServiceOptions options;
    drift::server::LocalService service;
};

TEST_F(StartupRulesTest, StandInSignInServesOnLoopbackOnly) {
    using drift::server::StandInSignIn;
    // The whole 127.x.x.x range is loopback, not just 127.0.0.1.
    for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost"}) EXPECT_TRUE(StandInSignIn::IsLoopback(host));
    for (const char* host : {"0.0.0.0", "192.168.1.20", "::", "example.org", ""})
        EXPECT_FALSE(StandInSignIn::IsLoopback(host)) << host;

    options.host = "0.0.0.0";
    // Caught by hand because the message matters too: it has to name the option that lifts the
    // refusal.
    try {
        service.Start(options);
        FAIL() << "started on 0.0.0.0 with the stand-in sign-ins";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("--allow-standin-signin"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(service.IsRunning());
    // The same object must be able to start after a refused start, with nothing changed but this
    // option.
    options.allowStandInSignIn = true;
    EXPECT_GT(service.Start(options), 0);
}

TEST_F(StartupRulesTest, TestFunctionsOnlyWhenAsked) {
    // Signs in and calls TestEcho through Dispatch, without HTTP. A missing function shows up as
    // an "Error" object inside "data", so the helper returns "data". It signs in anew on each
    // call, because the service is restarted in between on the same database.
    auto call = [&] {
        auto login = service.Dispatch("/Client/LoginWithCustomID", "", "",
                                      R"({"TitleId":")" + service.LiveTitleId() + R"(","CustomId":"fn","CreateAccount":true})");
        auto ticket = nlohmann::json::parse(login.body)["data"]["SessionTicket"].get<std::string>();
        auto answer = service.Dispatch("/Client/ExecuteCloudScript", ticket, "", R"({"FunctionName":"TestEcho"})");
        return nlohmann::json::parse(answer.body)["data"];
    };
    service.Start(options);
    EXPECT_EQ(call()["Error"]["Error"], "CloudScriptNotFound");
    service.Stop();
    options.testFunctions = true;
    service.Start(options);
    EXPECT_FALSE(call().contains("Error"));
}

// The program itself: no stand-in sign-in beyond loopback unless asked, said on its log.
TEST_F(StartupRulesTest, ProgramRefusesToServeStandInSignInBeyondLoopback) {
    // popen reads standard output only, so 2>&1 is needed to catch a message on standard error.
    // Port 0 lets the system pick a free port.
    std::string command = std::string(DRIFT_BACKEND_PROGRAM) + " --db " + options.databasePath +
                          " --host 0.0.0.0 --port 0 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    // pclose returns a wait status, which holds an exit code only if the program ended by itself
    // and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("--allow-standin-signin"), std::string::npos) << output;
    EXPECT_EQ(output.find("serving"), std::string::npos) << output;
}

// The shipped program answers no test function unless started with --test-functions.
TEST_F(StartupRulesTest, ProgramHasNoTestFunctionsUnlessAsked) {
    for (bool asked : {false, true}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const char* flag = asked ? "--test-functions" : "--seed";
            execl(DRIFT_BACKEND_PROGRAM, DRIFT_BACKEND_PROGRAM, "--db", options.databasePath.c_str(), "--port", "0",
                  flag, static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the test process's
            // exit handlers or flushing its copied output buffers.
            _exit(127);
        }
        // With the parent's copy of the write end closed, the read loop sees end of file if the
        // program dies early. Otherwise it would block for good.
        close(out[1]);
        // The program names its address on its first lines.
        FILE* lines = fdopen(out[0], "r");
        std::smatch port;
        std::string line;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, lines)) {
            // The match keeps iterators into this string, so the line is stored outside the loop
            // and must stay unchanged until the port has been read from it.
            line = buffer;
            if (std::regex_search(line, port, std::regex(R"(127\.0\.0\.1:(\d+))"))) break;
        }
        ASSERT_FALSE(port.empty()) << "no address in " << line;
        httplib::Client http("127.0.0.1", std::stoi(port[1].str()));
        // The service runs in another process and cannot be asked for its title, so the live id is
        // read from the content directory.
        nlohmann::json body{{"TitleId", drift::server::TitleContent::ReadTitleIds(options.contentDir).live},
                            {"CustomId", "program"}, {"CreateAccount", true}};
        auto login = http.Post("/Client/LoginWithCustomID", body.dump(), "application/json");
        ASSERT_TRUE(login && login->status == 200);
        std::string ticket = nlohmann::json::parse(login->body)["data"]["SessionTicket"];
        auto call = http.Post("/Client/ExecuteCloudScript", httplib::Headers{{"X-Authorization", ticket}},
                              R"({"FunctionName":"TestEcho"})", "application/json");
        ASSERT_TRUE(call && call->status == 200);
        auto data = nlohmann::json::parse(call->body)["data"];
        if (asked) EXPECT_FALSE(data.contains("Error")) << data.dump();
        else EXPECT_EQ(data["Error"]["Error"], "CloudScriptNotFound");
        // The program must be gone before the next round opens the same database. The pipe stays
        // open until then, so that output during shutdown still has a reader.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        fclose(lines);
    }
}

} // namespace
