/*
 * Runs the service while its SQLite storage is full, read-only, locked or damaged. The first three
 * must refuse writes with a 503 that hides SQLite's wording, while reads and logins of existing
 * accounts go on and the log keeps the detail; a damaged file must stop the start. FaultyVfs holds
 * its mode for the whole process, so SetUp and TearDown both put it back to None.
 */
#include "FaultyVfs.h"
#include "ServiceFixture.h"

#include <fstream>
#include <iterator>
#include <thread>

#include "server/SqliteConnection.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The service on the fault-injecting VFS, its log in a file the test reads.
class StorageFaultTest : public ServiceFixture {
protected:
    void SetUp() override {
        // The VFS has to be installed before the base SetUp, which starts the service with the VFS
        // named in Configure.
        FaultyVfs::Install();
        FaultyVfs::Set(FaultyVfs::Mode::None);
        ServiceFixture::SetUp();
    }
    void TearDown() override {
        // The fault is lifted first, so the service stops on working storage and the next test
        // does not inherit it.
        FaultyVfs::Set(FaultyVfs::Mode::None);
        ServiceFixture::TearDown();
    }
    void Configure(drift::server::LocalServiceOptions& options) override {
        options.storageVfs = FaultyVfs::kName;
        options.logLevel = drift::server::RequestLog::Level::Info;
        options.accessLogPath = LogPath();
        options.logToStderr = false;
    }
    std::string LogPath() const { return (dir / "service.log").string(); }
    std::string LogText() {
        // A running service may still hold lines back, so they are flushed before the file is
        // read; after a stop the file is read as it is.
        if (service.IsRunning()) service.Log().Flush();
        return ReadAll(LogPath());
    }
    void ExpectUnavailable(const Reply& reply, const std::string& what) {
        EXPECT_EQ(reply.status, 503) << what << ": " << reply.json.dump();
        EXPECT_EQ(reply.errorCode(), 1123) << what;
        EXPECT_EQ(reply.json.value("error", ""), "ServiceUnavailable") << what;
        // SQLite's own words stay in the log.
        EXPECT_EQ(reply.json.dump().find("disk"), std::string::npos) << what;
        EXPECT_EQ(reply.json.dump().find("readonly"), std::string::npos) << what;
        EXPECT_EQ(reply.json.dump().find("locked"), std::string::npos) << what;
    }
    Reply Write(const Login& login, const std::string& value) {
        return Call("/Client/UpdateUserData", Json{{"Data", {{"k", value}}}}, login.ticket);
    }
    // A missing key reads as "", so the tests store only non-empty values.
    std::string Read(const Login& login) {
        auto reply = Call("/Client/GetUserData", Json{{"Keys", {"k"}}}, login.ticket);
        return reply.data()["Data"].contains("k") ? reply.data()["Data"]["k"]["Value"].get<std::string>() : "";
    }
};

TEST_F(StorageFaultTest, AFullDiskRefusesWritesRetryablyWhileReadsAndLoginsGoOn) {
    auto login = SignIn("full-disk");
    // The account and its value must be in place before the fault begins, as neither could be
    // written during it.
    ASSERT_EQ(Write(login, "before").status, 200);
    FaultyVfs::Set(FaultyVfs::Mode::DiskFull);
    ExpectUnavailable(Write(login, "during"), "a write");
    ExpectUnavailable(Call("/Client/LoginWithCustomID",
                           Json{{"TitleId", TitleId()}, {"CustomId", "new-on-full-disk"}, {"CreateAccount", true}}),
                      "a new account");
    EXPECT_EQ(Read(login), "before");
    // With create off, a ticket can only come from the account that was already there.
    EXPECT_FALSE(SignIn("full-disk", false).ticket.empty());
    FaultyVfs::Set(FaultyVfs::Mode::None);
    EXPECT_EQ(Write(login, "after").status, 200);
    EXPECT_EQ(Read(login), "after");
    std::string log = LogText();
    EXPECT_NE(log.find("error /Client/UpdateUserData 503 ServiceUnavailable"), std::string::npos) << log;
    // The log must hold the very wording that ExpectUnavailable forbids in the reply.
    EXPECT_NE(log.find("database or disk is full"), std::string::npos) << log;
}

TEST_F(StorageFaultTest, AReadOnlyDatabaseServesReadsAndLoginsAndRefusesWrites) {
    auto login = SignIn("read-only");
    ASSERT_EQ(Write(login, "kept").status, 200);
    http.reset();
    service.Stop();
    // The baseline is taken with the service stopped, so no write of its own can slip in between
    // this copy and the comparison at the end.
    const std::string before = ReadAll(DbPath());
    // Set before the start, so the service opens its files under this mode.
    FaultyVfs::Set(FaultyVfs::Mode::ReadOnlyFiles);
    StartService();
    EXPECT_NE(LogText().find("cannot be written"), std::string::npos);
    EXPECT_EQ(Read(login), "kept");
    auto again = SignIn("read-only", false);
    ASSERT_FALSE(again.ticket.empty());
    EXPECT_EQ(Read(again), "kept");
    ExpectUnavailable(Write(again, "lost"), "a write");
    ExpectUnavailable(Call("/Client/LoginWithCustomID",
                           Json{{"TitleId", TitleId()}, {"CustomId", "new-on-read-only"}, {"CreateAccount", true}}),
                      "a new account");
    http.reset();
    service.Stop();
    EXPECT_EQ(ReadAll(DbPath()), before);   // not a byte changed
    FaultyVfs::Set(FaultyVfs::Mode::None);
    drift::server::SqliteConnection db(DbPath());
    // SQLite answers a single row "ok" when it finds no damage.
    auto q = db.Query("PRAGMA integrity_check");
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(0), "ok");
}

TEST_F(StorageFaultTest, ABusyDatabaseIsWaitedForAboutASecondThenAnsweredUnavailable) {
    auto login = SignIn("busy");
    ASSERT_EQ(Write(login, "v1").status, 200);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for its first
    // write, so the lock is held from here to the ROLLBACK.
    drift::server::SqliteConnection other(DbPath());
    other.Exec("BEGIN IMMEDIATE");   // another process holds the write lock
    auto start = std::chrono::steady_clock::now();
    ExpectUnavailable(Write(login, "v2"), "a write");
    auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the write waited instead of failing at once, the upper one that
    // it gave up.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 3000ms);
    // Reads and logins of existing accounts do not wait for it.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(login), "v1");
    EXPECT_FALSE(SignIn("busy", false).ticket.empty());
    // 500 ms is well below the 900 ms a blocked write takes, so neither call sat waiting for the
    // lock.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    other.Exec("ROLLBACK");
    EXPECT_EQ(Write(login, "v3").status, 200);
    EXPECT_NE(LogText().find("database is locked"), std::string::npos);
}

TEST_F(StorageFaultTest, ADamagedDatabaseIsRefusedAtStartAndLeftAsItIs) {
    for (int i = 0; i < 30; ++i) SignIn("damaged-" + std::to_string(i));
    http.reset();
    service.Stop();
    {
        // Overwrite a page in the middle of the file.
        std::fstream file(DbPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096 * 3);
        std::string junk(4096, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const std::string damaged = ReadAll(DbPath());
    try {
        StartService();
        // FAIL returns from the test and does not throw, so the catch below sees only what
        // StartService threw.
        FAIL() << "a damaged database was served";
    } catch (const std::runtime_error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find(DbPath()), std::string::npos) << message;
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    }
    EXPECT_FALSE(service.IsRunning());
    EXPECT_EQ(ReadAll(DbPath()), damaged);
    // A file that is no database at all.
    { std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << std::string(8192, 'n'); }
    EXPECT_THROW(StartService(), std::runtime_error);
    EXPECT_EQ(ReadAll(DbPath()), std::string(8192, 'n'));
}

} // namespace
