/*
 * Speaks raw HTTP to the service over sockets to test what happens before a request reaches any
 * game logic: malformed requests, size limits, time-outs, many open connections and a port in use.
 * Unsigned GetTime calls serve as the probe, where a 401 means that the request was read and
 * answered in full. Time limits in the checks are chosen against the fixture's time-outs, so
 * changing one means looking at the other. The service runs in the test's own process, which lets
 * a test measure its memory.
 */
#include "RawSocket.h"
#include "ServiceFixture.h"

#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each line in extraHeaders must end with its own \r\n, since Content-Length follows directly.
std::string RawPost(const std::string& path, const std::string& body, const std::string& extraHeaders = {}) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Reads Linux's process status: for "VmRSS:  2048 kB" the number after the label is 2048, times
// 1024 gives 2097152. Where there is no such line the result is 0.
size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

class FrontEndTest : public ServiceFixture {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override {
        // Far fewer threads than the connections opened below, so a server that tied a thread to
        // each connection would stop answering.
        options.threads = 2;
        options.readTimeoutMs = 400;
        options.idleTimeoutMs = 5000;
    }
    std::string GetTime() const { return RawPost("/Client/GetTime", "{}"); }
};

TEST_F(FrontEndTest, HttpEdgesAreAnsweredAtOnce) {
    struct Case {
        const char* name;
        std::string request;
        int status;
        int code;
    };
    // Sizes are over the limit by declaration or by content. The 2000000-byte body is only
    // announced and never sent, so its refusal has to come from the header alone.
    const std::vector<Case> cases = {
        {"wrong method", "GET /Client/GetTime HTTP/1.1\r\nHost: x\r\n\r\n", 405, 1071},
        {"wrong method with a length", "PUT /Client/GetTime HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 405, 1071},
        {"POST without a length", "POST /Client/GetTime HTTP/1.1\r\nHost: x\r\n\r\n", 411, 1071},
        {"headers over the limit", "POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431, 1071},
        {"declared body over the limit", "POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n", 413, 1068},
        {"not HTTP", "HELLO\r\n\r\n", 400, 1071},
    };
    for (const auto& c : cases) {
        RawSocket socket(service.Port());
        ASSERT_TRUE(socket.Send(c.request)) << c.name;
        auto start = std::chrono::steady_clock::now();
        std::string response = socket.ReadResponse(1000ms);
        // Less than the 400 ms read time-out, so an answer that waited for it would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms) << c.name;
        EXPECT_EQ(RawSocket::Status(response), c.status) << c.name << ": " << response.substr(0, 200);
        auto body = Json::parse(RawSocket::Body(response), nullptr, false);
        EXPECT_EQ(body.value("errorCode", 0), c.code) << c.name;
        EXPECT_EQ(body.value("code", 0), c.status) << c.name;
        if (c.status == 405) {
            EXPECT_NE(response.find("Allow: POST"), std::string::npos);
        }
    }
}

TEST_F(FrontEndTest, ABodyThatStopsComingIsDroppedAtTheReadTimeOut) {
    RawSocket socket(service.Port());
    // Announces 100 bytes and sends 5.
    ASSERT_TRUE(socket.Send("POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"a\":"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(socket.ClosedWithin(3000ms));
    auto waited = std::chrono::steady_clock::now() - start;
    // The 400 ms time-out less some slack; the upper bound stays well below the 5000 ms idle
    // time-out, so that one cannot be what closed the connection.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 2000ms);
}

TEST_F(FrontEndTest, IdleSlowAndSilentConnectionsLeaveFreshClientsAnAnswer) {
    std::vector<RawSocket> idle, slow, silent;
    for (int i = 0; i < 40; ++i) {
        // Kept alive after one answered request.
        idle.emplace_back(service.Port());
        ASSERT_TRUE(idle.back().Send(GetTime()));
        ASSERT_EQ(RawSocket::Status(idle.back().ReadResponse()), 401);
    }
    const std::string partial = "POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    for (int i = 0; i < 40; ++i) {
        slow.emplace_back(service.Port());
        // Sends "POST /Clie", so not even the request line is complete.
        ASSERT_TRUE(slow.back().Send(partial.substr(0, 10)));
    }
    for (int i = 0; i < 400; ++i) {
        silent.emplace_back(service.Port());
        ASSERT_TRUE(silent.back().Connected());
    }
    {
        // The acceptor takes the queued connections first (not measured: a fresh client comes later).
        RawSocket first(service.Port());
        ASSERT_TRUE(first.Send(GetTime()));
        ASSERT_EQ(RawSocket::Status(first.ReadResponse(5000ms)), 401);
    }
    // The slow ones trickle on while fresh clients come and go.
    for (int round = 0; round < 5; ++round) {
        // The result is not checked, as the server may have dropped a slow connection at its read
        // time-out.
        for (auto& s : slow) s.Send("a");
        RawSocket fresh(service.Port());
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(fresh.Send(GetTime()));
        std::string response = fresh.ReadResponse(1000ms);
        EXPECT_EQ(RawSocket::Status(response), 401) << "round " << round;
        // Below the 400 ms read time-out, so the fresh client cannot have been waiting for a slow
        // one to expire.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms) << "round " << round;
    }
    // The kept-alive ones still answer.
    ASSERT_TRUE(idle.front().Send(GetTime()));
    EXPECT_EQ(RawSocket::Status(idle.front().ReadResponse()), 401);
}

TEST_F(FrontEndTest, ChunkedBodyOverTheLimitIsRefusedWithoutBeingKept) {
    // The request carries a valid ticket, so the body's size is what is left to refuse it for.
    auto login = SignIn("chunky");
    RawSocket socket(service.Port());
    ASSERT_TRUE(socket.Send("POST /Client/WritePlayerEvent HTTP/1.1\r\nHost: x\r\nX-Authorization: " + login.ticket +
                            "\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const size_t before = ResidentBytes();
    const std::string chunkData(64 * 1024, 'x');
    char size[16];
    // A chunk starts with its size in hexadecimal: 65536 bytes become "10000".
    std::snprintf(size, sizeof(size), "%zx\r\n", chunkData.size());
    const std::string chunk = size + chunkData + "\r\n";
    size_t sent = 0;
    // Stops as soon as the server has something to say; 50 MiB is the end for a server that never
    // refuses.
    while (sent < 50u * 1024 * 1024 && !socket.Readable()) {
        // A failed send ends the loop too, since the server may close while data is still coming.
        if (!socket.Send(chunk)) break;
        sent += chunkData.size();
    }
    std::string response = socket.ReadResponse(2000ms);
    EXPECT_EQ(RawSocket::Status(response), 413) << response.substr(0, 200);
    EXPECT_EQ(Json::parse(RawSocket::Body(response), nullptr, false).value("errorCode", 0), 1068);
    EXPECT_LT(sent, 8u * 1024 * 1024);   // refused soon after the limit, not at the end
    // The allowance of 16 MiB is far below the 50 MiB offered, so a server that kept the body up
    // to the end would exceed it.
    EXPECT_LT(ResidentBytes(), before + 16u * 1024 * 1024);
    // Nothing was stored.
    drift::server::SqliteConnection db(DbPath());
    auto q = db.Query("SELECT COUNT(*) FROM player_events");
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int(0), 0);
}

class ConnectionCapTest : public ServiceFixture {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override { options.maxConnections = 8; }
};

TEST_F(ConnectionCapTest, ConnectionsBeyondTheCapAreToldSo) {
    std::vector<RawSocket> held;
    // Fills the cap of 8 with connections that send nothing.
    for (int i = 0; i < 8; ++i) held.emplace_back(service.Port());
    // Give the acceptor a moment to take them all (bounded).
    std::string refusal;
    // An extra connection that gets in before the held ones are counted just stays silent for 100
    // ms and is closed; the next try follows, for about 5 seconds at most.
    for (int attempt = 0; attempt < 50 && RawSocket::Status(refusal) != 503; ++attempt) {
        RawSocket extra(service.Port());
        // Nothing is sent first: the refusal comes on connecting, without a request.
        refusal = extra.ReadResponse(100ms);
    }
    EXPECT_EQ(RawSocket::Status(refusal), 503);
    EXPECT_EQ(Json::parse(RawSocket::Body(refusal), nullptr, false).value("error", ""), "ServiceUnavailable");
    // Closing the held sockets frees their places, but the server needs a moment to notice, hence
    // the second bounded loop.
    held.clear();
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 401; ++attempt) {
        RawSocket fresh(service.Port());
        fresh.Send(RawPost("/Client/GetTime", "{}"));
        status = RawSocket::Status(fresh.ReadResponse(200ms));
    }
    EXPECT_EQ(status, 401);
}

TEST_F(ServiceFixture, ASecondServiceOnAPortInUseIsRefused) {
    drift::server::LocalService second;
    drift::server::LocalServiceOptions options;
    // A database of its own leaves the port as the one thing the two services share.
    options.databasePath = (dir / "second.sqlite").string();
    options.port = service.Port();
    try {
        second.Start(options);
        FAIL() << "the second service started";
    } catch (const std::runtime_error& e) {
        // The message has to name the port, so whoever starts the service knows which setting
        // clashes.
        EXPECT_NE(std::string(e.what()).find(std::to_string(service.Port())), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(Post("/Client/GetTime", Json::object()).status, 401);   // the first one serves on
}

} // namespace
