// The drift-backend program itself: its usage, a port in use, a clean stop on SIGTERM, a kill
// under write load, and a log that never holds a secret.
#include "ServiceFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "platform/crypto/GameCenterSignature.h"
#include "server/SqliteConnection.h"

// Declared outside the unnamed namespace: inside it, the name would denote a different variable
// that nothing defines.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Reads the file as raw bytes; a file that does not exist gives an empty string, so a caller may
// poll before there is output.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of drift-backend with its standard output and error in files.
class Program {
public:
    // Starts the program at once. The path goes in front of the arguments before their pointers
    // are taken, because the insertion moves the strings; the closing null pointer ends the list
    // as the spawn call requires.
    Program(const std::filesystem::path& dir, const std::string& name, std::vector<std::string> args)
        : out(dir / (name + ".out")), err(dir / (name + ".err")) {
        args.insert(args.begin(), DRIFT_BACKEND_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are standard output and error. Truncating lets two runs share a
        // name, as the two help runs do, without the second seeing the first one's text.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, DRIFT_BACKEND_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Kills and reaps a program that is still running, so a test that stops at a failed assertion
    // leaves no process behind.
    ~Program() {
        if (pid > 0 && exitCode == kRunning) {
            kill(pid, SIGKILL);
            Wait(5s);
        }
    }

    // The port it prints once serving (0 when it did not within the time).
    int Port(std::chrono::milliseconds timeout = 10s) {
        // Polls the output file every 5 ms for the announcement, and gives up early when the
        // program has ended, as one that failed to start will never print a port.
        static const std::regex serving("on port ([0-9]+)");
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch m;
            std::string text = Out();
            if (std::regex_search(text, m, serving)) return std::stoi(m[1]);
            if (!Running()) return 0;
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }
    // Also collects the exit status. A process can be reaped once, so after Record() the stored
    // code answers and waitpid is not called again.
    bool Running() {
        if (exitCode != kRunning) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) Record(status);
        return exitCode == kRunning;
    }
    // The exit code (128 + signal when killed); kRunning when it did not end in time.
    int Wait(std::chrono::milliseconds timeout) {
        // Polls rather than blocking in waitpid, which has no timeout. Calling it again after the
        // end returns the same stored code.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        return exitCode;
    }
    void Signal(int sig) { kill(pid, sig); }
    std::string Out() const { return ReadAll(out); }
    std::string Err() const { return ReadAll(err); }

    // Lies outside what Record() can produce: exit codes run from 0 to 255 and signals give 128 or
    // more.
    static constexpr int kRunning = -1000;

private:
    // Follows the shell's convention: an end by SIGKILL, signal 9, is recorded as 137.
    void Record(int status) { exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
    std::filesystem::path out, err;
    pid_t pid = -1;
    int exitCode = kRunning;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers keep test processes that run side by side out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("drift-program-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a leftover file cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Db() const { return (dir / "backend.sqlite").string(); }
    std::string LiveTitle() const { return Json::parse(ReadAll(std::string(DRIFT_CONTENT_DIR) + "/title/title.json"))["TitleIds"]["Live"]; }

    // Sends just the credentials that are not empty. A request without an answer, as after a kill,
    // returns an untouched Reply, which callers tell apart by its status; a body that is not JSON
    // does not throw.
    static ServiceFixture::Reply Post(httplib::Client& http, const std::string& path, const Json& body,
                                      const std::string& ticket = {}, const std::string& entity = {}) {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        if (!entity.empty()) headers.emplace("X-EntityToken", entity);
        auto res = http.Post(path.c_str(), headers, body.dump(), "application/json");
        ServiceFixture::Reply reply;
        if (!res) return reply;
        reply.status = res->status;
        reply.json = Json::parse(res->body, nullptr, false);
        return reply;
    }
    // Gives the session ticket, or an empty string when the login was refused or unanswered;
    // callers must check before using it.
    std::string SignIn(httplib::Client& http, const std::string& customId) {
        auto reply = Post(http, "/Client/LoginWithCustomID",
                          Json{{"TitleId", LiveTitle()}, {"CustomId", customId}, {"CreateAccount", true}});
        return reply.status == 200 ? reply.data()["SessionTicket"].get<std::string>() : std::string();
    }

    std::filesystem::path dir;
};

TEST_F(ProgramTest, HelpPrintsTheUsageAndTheReadmeNamesEveryFlag) {
    for (const char* flag : {"--help", "-h"}) {
        Program help(dir, "help", {flag});
        EXPECT_EQ(help.Wait(10s), 0) << flag;
        std::string usage = help.Out();
        EXPECT_NE(usage.find("--db"), std::string::npos) << flag;
        const std::string readme = ReadAll(std::string(DRIFT_CONTENT_DIR) + "/../server/README.md");
        // Matches long options of at least two characters after the dashes, so --db is found and
        // -h is not. Each one the usage prints is then looked up in the README.
        static const std::regex option("--[a-z][a-z-]+");
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
            EXPECT_NE(readme.find(it->str()), std::string::npos) << it->str() << " is not in server/README.md";
    }
    // 70000 is above the highest port, 65535. A usage error exits with 2, unlike the 1 of a port
    // in use, and names the option.
    Program wrong(dir, "wrong", {"--db", Db(), "--port", "70000"});
    EXPECT_EQ(wrong.Wait(10s), 2);
    EXPECT_NE(wrong.Err().find("--port"), std::string::npos);
}

TEST_F(ProgramTest, APortInUseIsRefusedAndSigtermStopsCleanly) {
    Program first(dir, "first", {"--db", Db(), "--log-level", "warning"});
    int port = first.Port();
    ASSERT_GT(port, 0) << first.Err();

    // A database of its own leaves the port as the one thing the two programs compete for.
    Program second(dir, "second", {"--db", (dir / "other.sqlite").string(), "--port", std::to_string(port)});
    EXPECT_EQ(second.Wait(10s), 1);
    EXPECT_NE(second.Err().find("port " + std::to_string(port) + " is already in use"), std::string::npos) << second.Err();

    // A write in flight when SIGTERM comes is finished and kept.
    httplib::Client http("127.0.0.1", port);
    std::string ticket = SignIn(http, "sigterm");
    ASSERT_FALSE(ticket.empty());
    drift::server::SqliteConnection blocker(Db());
    // Takes SQLite's write lock from outside, so the service's write has to wait and is certain to
    // be unfinished when the signal comes.
    blocker.Exec("BEGIN IMMEDIATE");
    std::atomic<int> status{0};
    std::thread writer([&] {
        httplib::Client client("127.0.0.1", port);
        status = Post(client, "/Client/UpdateUserData", Json{{"Data", {{"k", "in flight"}}}}, ticket).status;
    });
    // Gives the request time to reach the lock before SIGTERM; the pause after the signal lets the
    // shutdown begin while the write still waits. Releasing the lock first would test an idle
    // stop.
    std::this_thread::sleep_for(200ms);
    first.Signal(SIGTERM);
    std::this_thread::sleep_for(100ms);
    blocker.Exec("ROLLBACK");
    writer.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(first.Wait(10s), 0) << first.Err();
    std::error_code ec;
    // The blocker's connection is still open, so the write-ahead log file may remain; a clean stop
    // must have moved its content into the database and left it empty or gone.
    EXPECT_EQ(std::filesystem::exists(Db() + "-wal", ec) ? std::filesystem::file_size(Db() + "-wal") : 0u, 0u);
    auto q = blocker.Query("SELECT value FROM user_data WHERE key = 'k'");
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(0), "in flight");
}

TEST_F(ProgramTest, AKillUnderWriteLoadLosesNoAcknowledgedWrite) {
    Program service(dir, "load", {"--db", Db(), "--log-level", "error"});
    int port = service.Port();
    ASSERT_GT(port, 0) << service.Err();
    constexpr int kClients = 4;
    std::vector<std::string> tickets(kClients);
    // Sized here for good, since atomics cannot be moved when a vector grows.
    std::vector<std::atomic<int>> acknowledged(kClients);
    std::atomic<int> total{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    // Each client gets an account of its own, so its counter is written by one thread and the
    // stored value can be compared with that thread's count.
    for (int c = 0; c < kClients; ++c) {
        httplib::Client http("127.0.0.1", port);
        tickets[c] = SignIn(http, "kill-" + std::to_string(c));
        ASSERT_FALSE(tickets[c].empty());
        acknowledged[c] = 0;
    }
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            // Overwrites one key with rising numbers, one request at a time, and ends at the first
            // failed answer, which the kill brings about.
            for (int n = 1; n <= 100000 && !stop; ++n) {
                auto reply = Post(http, "/Client/UpdateUserData", Json{{"Data", {{"n", std::to_string(n)}}}}, tickets[c]);
                if (reply.status != 200) return;
                // Noted after the 200 has arrived, so the number is a write the service has
                // promised to keep.
                acknowledged[c] = n;
                ++total;
            }
        });
    // Waits for 400 acknowledged writes across the clients, or about two seconds on a slow
    // machine, so that the kill lands under load.
    for (int wait = 0; wait < 2000 && total < 400; ++wait) std::this_thread::sleep_for(1ms);
    service.Signal(SIGKILL);
    EXPECT_EQ(service.Wait(5s), 128 + SIGKILL);
    stop = true;
    for (auto& t : clients) t.join();
    EXPECT_GT(total.load(), 0);

    EXPECT_EQ(drift::server::SqliteConnection::QuickCheck(Db()), "");
    // Opens the same file with a service inside the test process, which has to recover whatever
    // the killed program left in the log.
    drift::server::LocalService restarted;
    drift::server::LocalServiceOptions options;
    options.databasePath = Db();
    restarted.Start(options);
    for (int c = 0; c < kClients; ++c) {
        // Uses the tickets issued before the kill, so a 200 also shows that they outlive the
        // process that signed them.
        auto reply = restarted.Dispatch("/Client/GetUserData", tickets[c], "", Json{{"Keys", {"n"}}}.dump());
        ASSERT_EQ(reply.status, 200) << reply.body;
        auto data = Json::parse(reply.body)["data"]["Data"];
        int stored = data.contains("n") ? std::stoi(data["n"]["Value"].get<std::string>()) : 0;
        // With 57 acknowledged, 57 or 58 may be stored: write 58 can be committed while its answer
        // is lost in the kill. Less than 57 would be a broken promise.
        EXPECT_GE(stored, acknowledged[c].load()) << "client " << c;
        EXPECT_LE(stored, acknowledged[c].load() + 1) << "client " << c;   // at most the one in flight
    }
    drift::server::SqliteConnection db(Db());
    auto q = db.Query("PRAGMA integrity_check");
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(0), "ok");
}

TEST_F(ProgramTest, TheLogNamesEveryRequestAndNoSecret) {
    const std::string accessLog = (dir / "access.log").string();
    Program service(dir, "log", {"--db", Db(), "--log-level", "debug", "--access-log", accessLog});
    int port = service.Port();
    ASSERT_GT(port, 0) << service.Err();
    httplib::Client http("127.0.0.1", port);
    // Distinctive texts, so that finding one in a log can only come from the request that carried
    // it.
    const std::string customId = "custom-secret-4711";
    const std::string authCode = "gac1:google-secret-0815:nonce-secret-77";
    const std::string gcPlayer = "G:gc-secret-42", salt = "salt-secret-99";
    const std::string timestamp = std::to_string(   // signed now, in milliseconds
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::string signature = drift::GameCenterSignature::Compute(gcPlayer, timestamp, salt);

    auto login = Post(http, "/Client/LoginWithCustomID", Json{{"TitleId", LiveTitle()}, {"CustomId", customId}, {"CreateAccount", true}});
    ASSERT_EQ(login.status, 200);
    const std::string ticket = login.data()["SessionTicket"], entity = login.data()["EntityToken"]["EntityToken"];
    const std::string player = login.data()["PlayFabId"];
    EXPECT_EQ(Post(http, "/Client/LinkGoogleAccount", Json{{"ServerAuthCode", authCode}}, ticket).status, 200);
    EXPECT_EQ(Post(http, "/Client/LoginWithGoogleAccount", Json{{"TitleId", LiveTitle()}, {"ServerAuthCode", authCode}}).status, 200);
    auto gc = Post(http, "/Client/LoginWithGameCenter",
                   Json{{"TitleId", LiveTitle()}, {"PlayerId", gcPlayer}, {"PublicKeyUrl", "https://local/key"},
                        {"Salt", salt}, {"Timestamp", timestamp}, {"Signature", signature}, {"CreateAccount", true}});
    EXPECT_EQ(gc.status, 200) << gc.json.dump();
    EXPECT_EQ(Post(http, "/Client/UpdateUserData", Json{{"Data", {{"k", "v"}}}}, ticket).status, 200);
    EXPECT_EQ(Post(http, "/Profile/SetProfileLanguage", Json{{"Language", "en"}}, {}, entity).status, 200);
    // The altered ticket still contains the real one, so logging a refused ticket would be caught
    // by the search for the original.
    EXPECT_EQ(Post(http, "/Client/GetUserData", Json::object(), ticket + "x").status, 401);
    // Puts the secret into an unknown path: the log must not echo a path it does not recognise.
    EXPECT_EQ(Post(http, "/Client/" + customId, Json::object(), ticket).status, 404);
    EXPECT_EQ(Post(http, "/Client/LoginWithCustomID", Json{{"TitleId", "NOPE"}, {"CustomId", customId}}).status, 400);
    // Stops the program before the logs are read, so that their last lines have been written.
    service.Signal(SIGTERM);
    ASSERT_EQ(service.Wait(10s), 0);

    drift::server::SqliteConnection db(Db());
    // The key from the database joins the list of secrets, as neither log may show it.
    auto key = db.Query("SELECT value FROM meta WHERE key = 'ticket_key'");
    ASSERT_TRUE(key.Next());
    const std::string fileLog = ReadAll(accessLog), errLog = service.Err();
    EXPECT_NE(fileLog.find("info /Client/LoginWithCustomID 200 OK"), std::string::npos) << fileLog;
    // The player id is meant to be logged; it identifies the account without giving access.
    EXPECT_NE(fileLog.find("player=" + player), std::string::npos);
    EXPECT_NE(fileLog.find("warning /Client/GetUserData 401 InvalidSessionTicket"), std::string::npos);
    EXPECT_NE(errLog.find("/Client/UpdateUserData 200 OK"), std::string::npos) << errLog;
    // Both logs are searched for whole values and for their parts, since a shortened auth code or
    // the last section of a ticket would still be a leak.
    for (const std::string& secret : {customId, authCode, std::string("google-secret-0815"), std::string("nonce-secret-77"),
                                      gcPlayer, salt, signature, ticket, entity, key.Text(0),
                                      ticket.substr(ticket.rfind('-') + 1)}) {
        EXPECT_EQ(fileLog.find(secret), std::string::npos) << "the access log holds " << secret;
        EXPECT_EQ(errLog.find(secret), std::string::npos) << "standard error holds " << secret;
    }
}

} // namespace
