/*
 * Runs the HTTP client against real sockets on the loopback interface, covering answers, failures,
 * shutdown and progress. Requests finish on worker threads, but their callbacks are only posted to
 * MainThreadQueue. A test therefore sends, waits until Http::InFlight() reaches zero, drains the
 * queue and then looks at what the callbacks stored. The callbacks capture test locals by
 * reference, so the drain has to happen while those locals are alive.
 */
#include "platform/http/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/MainThreadQueue.h"

using drift::Http;
using drift::HttpRequest;
using drift::HttpResponse;
using drift::MainThreadQueue;

namespace {

// A loopback server on an ephemeral port.
class TestServer {
public:
    TestServer() {
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("world:" + req.get_header_value("X-Token"), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Title") + "|" +
                                req.body,
                            "application/json");
        });
        // Holds the reply for up to 200 steps of 10 ms, about 2 seconds, which is far beyond the
        // limit of 0.3 used by the timeout test. Checking `stopping` at each step lets the
        // destructor end the wait early.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 200 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'b'), "application/octet-stream");
        });
        server.Put("/put", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // Binding happens here and not on the thread, so `port` is known and Url() is valid as
        // soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~TestServer() {
        // Must be set before stop() and join(), or a running /slow handler would hold up the
        // destructor until its 2 seconds are over.
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    std::thread thread;
    // Atomic because the destructor writes it on the test's thread while a handler reads it on a
    // server thread.
    std::atomic<bool> stopping{false};
    int port = 0;
};

// A TCP socket bound to a loopback port the system picks; `port` gets its number.
int LoopbackSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    // sin_port stays zero from the initialiser, which asks the system for a free port. getsockname
    // then reads back the one it chose. The caller owns the returned descriptor and has to close
    // it.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Accepts connections and closes them without answering.
class DroppingServer {
public:
    DroppingServer() {
        fd = LoopbackSocket(port);
        listen(fd, 4);
        thread = std::thread([this] {
            // Serves a single connection and then the thread ends, so a test can expect one
            // dropped request from each instance.
            int client = accept(fd, nullptr, nullptr);
            if (client >= 0) {
                // Taking in the request before closing makes the client see a connection that ends
                // without an answer, after it was accepted and used.
                char buffer[1024];
                (void)!read(client, buffer, sizeof buffer);
                close(client);
            }
        });
    }
    ~DroppingServer() {
        // On Linux this wakes an accept that is still waiting, so the join can finish even if no
        // client ever connected.
        shutdown(fd, SHUT_RDWR);
        close(fd);
        thread.join();
    }
    int port = 0;

private:
    int fd = -1;
    std::thread thread;
};

// The socket was bound but never listened, and it is closed again before the number is returned. A
// connection to that port therefore finds nobody and is refused.
int UnusedPort() {
    int port = 0;
    close(LoopbackSocket(port));
    return port;
}

// Waits for the workers (real threads) to post their answers.
void WaitForAnswers() {
    // The deadline turns a stuck request into a failed assertion after 10 seconds instead of a
    // test run that hangs.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Http::InFlight(), 0u);
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    // Callbacks still queued here refer to locals of a test body that has already returned, so
    // they are cleared and not drained. Passing nullopt removes a forced reachability answer
    // before the next test.
    void TearDown() override {
        Http::SetReachableOverride(std::nullopt);
        MainThreadQueue::Clear();
    }
};

} // namespace

TEST_F(HttpTest, GetAndPostAreDeliveredOnlyWhenTheMainThreadDrains) {
    TestServer server;
    std::vector<HttpResponse> answers;
    std::thread::id caller;
    auto keep = [&](const HttpResponse& r) {
        caller = std::this_thread::get_id();
        answers.push_back(r);
    };
    Http::Get(server.Url("/hello"), keep, 5, {{"X-Token", "t1"}});
    Http::PostJson(server.Url("/echo"), R"({"a":1})", keep, {{"X-Title", "T"}});
    WaitForAnswers();
    // Both requests are complete at this point, yet no callback has run; they only wait in the
    // queue.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(MainThreadQueue::Pending(), 2u);

    MainThreadQueue::Drain();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(caller, std::this_thread::get_id());
    // The workers may finish in either order. Sorting by text, descending, puts "world:t1" before
    // "application/json...", so index 0 is the GET.
    std::sort(answers.begin(), answers.end(), [](auto& a, auto& b) { return a.Text() > b.Text(); });
    EXPECT_TRUE(answers[0].Ok());
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].Text(), "world:t1");
    EXPECT_EQ(answers[1].Text(), R"(application/json|T|{"a":1})");
}

TEST_F(HttpTest, FailuresCarryTheirReason) {
    TestServer server;
    DroppingServer dropping;
    std::map<std::string, HttpResponse> answers;
    // Each callback keeps its own copy of `name`, as the parameter is gone when the callback runs.
    // The map needs no lock because the callbacks run inside Drain() on this thread.
    auto keep = [&](const std::string& name) { return [&answers, name](const HttpResponse& r) { answers[name] = r; }; };
    Http::Get(server.Url("/missing"), keep("missing"));
    Http::Get(server.Url("/slow"), keep("slow"), 0.3);
    Http::Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", keep("refused"), 2);
    Http::Get("http://127.0.0.1:" + std::to_string(dropping.port) + "/x", keep("dropped"), 2);
    Http::Get("ftp://127.0.0.1/x", keep("bad"));
    WaitForAnswers();
    MainThreadQueue::Drain();

    EXPECT_EQ(answers["missing"].status, 404);
    // An HTTP error status is still an answer: `error` stays empty and only Ok() turns false.
    // Where no answer arrived, as for "slow", the status is 0 and `error` holds the reason.
    EXPECT_EQ(answers["missing"].error, "");
    EXPECT_FALSE(answers["missing"].Ok());
    EXPECT_EQ(answers["slow"].error, "timeout");
    EXPECT_EQ(answers["slow"].status, 0);
    EXPECT_EQ(answers["refused"].error, "connection refused");
    EXPECT_EQ(answers["dropped"].error, "connection dropped");
    EXPECT_NE(answers["bad"].error.find("unsupported URL"), std::string::npos);
}

TEST_F(HttpTest, ReachabilityCanBeForced) {
    Http::SetReachableOverride(false);
    EXPECT_FALSE(Http::IsReachable());
    Http::SetReachableOverride(true);
    EXPECT_TRUE(Http::IsReachable());
}

TEST_F(HttpTest, ShutdownAnswersQueuedRequests) {
    TestServer server;
    int answered = 0;
    Http::Get(server.Url("/hello"), [&](const HttpResponse&) { ++answered; });
    Http::Shutdown();
    // Whether the request was still queued or already running, its callback must be posted exactly
    // once, so only the count is checked and not the result.
    EXPECT_EQ(Http::InFlight(), 0u);
    MainThreadQueue::Drain();
    EXPECT_EQ(answered, 1);
    // And it starts again on demand.
    Http::Get(server.Url("/hello"), [&](const HttpResponse& r) { answered += r.Ok() ? 10 : 0; });
    WaitForAnswers();
    MainThreadQueue::Drain();
    // 11 is 1 from the request cut off by the shutdown plus 10 for a second answer that is Ok. A
    // failed second request would leave 1.
    EXPECT_EQ(answered, 11);
}

TEST_F(HttpTest, ProgressFollowsTheBodyAndPutSendsItsBytes) {
    TestServer server;
    std::vector<HttpResponse> answers;
    HttpRequest big;
    big.url = server.Url("/big");
    big.progress = std::make_shared<std::atomic<float>>(0.0f);
    // `big` is moved into Send(), so a second owner of the progress value is kept to read it
    // afterwards.
    auto progress = big.progress;
    Http::Send(std::move(big), [&](const HttpResponse& r) { answers.push_back(r); });
    HttpRequest put;
    put.method = "PUT";
    put.url = server.Url("/put");
    put.contentType = "application/x-bundle";
    // The explicit length of 6 keeps the leading zero byte; without it the string would end there
    // and be empty.
    put.body = std::string("\0bytes", 6);
    Http::Send(std::move(put), [&](const HttpResponse& r) { answers.push_back(r); });
    WaitForAnswers();
    MainThreadQueue::Drain();
    ASSERT_EQ(answers.size(), 2u);
    // Completion order is not fixed, so sorting by status puts the 200 of /big before the 201 of
    // /put.
    std::sort(answers.begin(), answers.end(), [](auto& a, auto& b) { return a.status < b.status; });
    EXPECT_EQ(answers[0].body.size(), 200000u);
    EXPECT_FLOAT_EQ(progress->load(), 1.0f);
    EXPECT_EQ(answers[1].status, 201);
    // 27 is 20 characters of content type, the separator and the 6 body bytes, including the zero
    // byte.
    EXPECT_EQ(answers[1].Text(), std::string("application/x-bundle|\0bytes", 27));
}
