/*
 * Accepts HTTP connections, reads requests, passes POST bodies to a handler and writes the answers
 * back, on one or more event loops with a thread each. The acceptor lives on loop 0 and deals new
 * sockets out to the loops in turn. A connection stays alive through the shared pointer its
 * pending callback holds; the registry holds weak pointers, for counting and for Stop. Its state
 * is touched on its own loop, so answers from other threads are posted there first. Start must
 * succeed before anything is served, and Stop joins the threads.
 */
#include "server/HttpFrontEnd.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/ApiError.h"

namespace drift::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr size_t kMaxRefusing = 64;                            // connections being told "too many" at once
constexpr std::chrono::milliseconds kLinger{1000};             // reading what a refused client still sends

std::string ErrorBody(ErrorCode code, const std::string& message, int status) {
    return ApiError(code, message, status).ToWire().dump();
}

} // namespace

class Connection;

// Shared by the front end, the connections and the pending accept, so it lives until the last
// callback lets go. The refusal log is called from the loop threads, possibly several at once.
struct HttpFrontEnd::Impl {
    HttpFrontEndOptions options;
    Handler handler;
    HttpRefusalLog refusals;
    // One event loop per I/O thread (a shared one serialises every completion on one lock);
    // a connection stays on the loop it was accepted for, so it needs no strand.
    std::vector<std::unique_ptr<net::io_context>> loops;
    // Keep run() from returning on a loop that has no connection yet; Stop clears them so the
    // threads can end.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    // Needs no lock: Accept runs in Start before the threads exist, and after that on loop 0
    // alone.
    size_t nextLoop = 0;
    // Declared after the loops, so that it and the timer are destroyed before the loop they use.
    tcp::acceptor acceptor;
    net::steady_timer acceptRetry;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    // Refused connections are not in the registry, so they have this count and limit of their own.
    std::atomic<size_t> refusing{0};

    std::mutex registryMutex;
    // Keyed by raw pointer because the destructor must erase its entry when the weak pointer has
    // already expired.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> registry;

    Impl(const HttpFrontEndOptions& options, Handler handler, HttpRefusalLog refusals)
        : options(options), handler(std::move(handler)), refusals(std::move(refusals)),
          loops(MakeLoops(options.ioThreads)), acceptor(*loops[0]), acceptRetry(*loops[0]) {}

    // A count of 0 still makes one loop, since the acceptor needs loops[0]. The hint of 1 tells
    // Asio that a single thread runs each loop.
    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(size_t count) {
        std::vector<std::unique_ptr<net::io_context>> out;
        for (size_t i = 0; i < std::max<size_t>(1, count); ++i) out.push_back(std::make_unique<net::io_context>(1));
        return out;
    }

    void Accept(const std::shared_ptr<Impl>& self);
    void Refused(int status, ErrorCode code) {
        if (refusals) refusals(status, std::string(ErrorName(code)));
    }
    // Status 0 marks a request that ended without an answer.
    void Dropped(const std::string& why) {
        if (refusals) refusals(0, why);
    }
    size_t Open() {
        std::lock_guard lock(registryMutex);
        return registry.size();
    }
};

// One client connection, driven on the one event loop it belongs to: wait for a request (idle time-out), read it
// (read time-out from its first byte), hand it to the handler, write the answer, again.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(std::shared_ptr<HttpFrontEnd::Impl> impl, tcp::socket socket, bool refuse)
        : impl(std::move(impl)), stream(std::move(socket)), refuse(refuse) {}

    // A refused connection gives its slot back here, not in Close. An accepted one may get here
    // unclosed, for instance when the handler drops its callback without calling it, and must then
    // leave the registry itself.
    ~Connection() {
        if (refuse) {
            impl->refusing.fetch_sub(1);
        } else if (!closed) {
            std::lock_guard lock(impl->registryMutex);
            impl->registry.erase(this);
        }
    }

    void Start() {
        if (!refuse) {
            // Registering before the hop to the connection's own loop lets the next accept already
            // count this one.
            std::lock_guard lock(impl->registryMutex);
            impl->registry.emplace(this, weak_from_this());
        }
        net::dispatch(stream.get_executor(), [self = shared_from_this()] {
            boost::system::error_code ec;
            self->stream.socket().set_option(tcp::no_delay(true), ec);
            if (self->refuse) {
                self->impl->Refused(503, ErrorCode::ServiceUnavailable);
                self->Write(503, ErrorBody(ErrorCode::ServiceUnavailable, "The service has too many open connections; try again later", 503), false);
            } else {
                self->AwaitRequest();
            }
        });
    }

    // From Stop: an idle connection closes now, a busy one after its answer.
    void CloseIfIdle() {
        // A connection still receiving its request is not busy yet, so it is closed here too; busy
        // starts once the body is complete or an answer is being written.
        net::dispatch(stream.get_executor(), [self = shared_from_this()] {
            if (!self->busy) self->Close();
        });
    }
    void CloseNow() {
        net::dispatch(stream.get_executor(), [self = shared_from_this()] { self->Close(); });
    }

private:
    const HttpFrontEndOptions& Options() const { return impl->options; }

    void AwaitRequest() {
        if (impl->stopping) return Close();
        // A parser serves one message only, so each request gets a new one and the limits are set
        // again.
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(Options().maxHeaderBytes));
        parser->body_limit(Options().maxBodyBytes);
        // The previous read may have brought in the start of the next request; waiting on the
        // socket first could stall on bytes that have already arrived.
        if (buffer.size() > 0) return ReadHeader();
        stream.expires_after(Options().idleTimeout);
        stream.async_read_some(buffer.prepare(4096),
                               [self = shared_from_this()](beast::error_code ec, size_t bytes) {
                                   if (ec) return self->Close();
                                   self->buffer.commit(bytes);
                                   self->ReadHeader();
                               });
    }

    void ReadHeader() {
        // Set once for header and body together: ReadBody does not renew it, so a slow body uses
        // up what the header left over.
        stream.expires_after(Options().readTimeout);
        http::async_read_header(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->OnHeader(ec);
        });
    }

    void OnHeader(beast::error_code ec) {
        if (ec == http::error::header_limit)
            return Refuse(431, ErrorCode::InvalidRequest, "The request headers are larger than allowed");
        if (ec) return ReadFailed(ec);
        auto& request = parser->get();
        if (request.method() == http::verb::get) {
            std::string_view target(request.target().data(), request.target().size());
            // The query is ignored for the lookup: "/a?x=1" finds the answer for "/a". Without a
            // '?', find gives npos and substr keeps the whole target.
            auto answer = Options().getAnswers.find(std::string(target.substr(0, target.find('?'))));
            if (answer != Options().getAnswers.end()) {
                // A GET that carries a body is answered, then the connection closes (the body is never read).
                const bool bodyFollows = parser->chunked() || parser->content_length().value_or(0) > 0;
                // On a kept connection the unread body bytes would be parsed as the next request.
                keepAlive = request.keep_alive() && !bodyFollows && !impl->stopping;
                return Write(200, answer->second, keepAlive);
            }
            const auto& prefix = Options().filePrefix;
            if (!prefix.empty() && Options().files && target.substr(0, prefix.size()) == prefix) {
                const bool bodyFollows = parser->chunked() || parser->content_length().value_or(0) > 0;
                keepAlive = request.keep_alive() && !bodyFollows && !impl->stopping;
                // With the prefix "/f/", the target "/f/a.bin?v=2" gives "a.bin"; percent escapes
                // are not decoded.
                const std::string rest(target.substr(0, target.find('?')).substr(prefix.size()));
                // Runs on the loop's thread, so the other connections of this loop wait until it
                // returns.
                auto bytes = Options().files(rest);
                if (!bytes) return Write(404, ErrorBody(ErrorCode::ContentNotFound, "Content not found.", 404), keepAlive);
                return Write(200, std::move(*bytes), keepAlive, "application/octet-stream");
            }
        }
        if (request.method() != http::verb::post)
            return Refuse(405, ErrorCode::InvalidRequest, "Only POST requests are answered");
        if (!parser->chunked() && !parser->content_length())
            return Refuse(411, ErrorCode::InvalidRequest, "A POST request needs a Content-Length");
        // A declared length is judged before 100-continue invites the body. A chunked body has no
        // length up front; the parser's limit stops it during the read, and ReadFailed gives the
        // same 413.
        if (parser->content_length() && *parser->content_length() > Options().maxBodyBytes)
            return Refuse(413, ErrorCode::BodyTooLarge, "The request body is larger than allowed");
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            // curl and others wait for this before they send a larger body.
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            // async_write keeps only a reference to the message, so the callback holds it until
            // the write is done.
            http::async_write(stream, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, size_t) {
                if (ec) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->OnBody(ec);
        });
    }

    // Serves both header and body errors. Only a read time-out is logged as dropped; an idle
    // connection that expires in AwaitRequest never comes here.
    void ReadFailed(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return Refuse(413, ErrorCode::BodyTooLarge, "The request body is larger than allowed");
        // Time-outs, resets and a peer that went away: nothing to answer.
        if (ec == beast::error::timeout) impl->Dropped("a request did not arrive within the read time-out");
        if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted ||
            ec == http::error::partial_message)
            return Close();
        Refuse(400, ErrorCode::InvalidRequest, "The request could not be read");
    }

    void OnBody(beast::error_code ec) {
        if (ec) return ReadFailed(ec);
        auto message = parser->release();
        keepAlive = message.keep_alive();
        HttpRequest request;
        std::string_view target(message.target().data(), message.target().size());
        // Copied, because the target is a view into the message, which is gone when this method
        // returns, while the handler may still be working.
        request.path = std::string(target.substr(0, target.find('?')));
        if (auto it = message.find("X-Authorization"); it != message.end()) request.sessionTicket = std::string(it->value());
        if (auto it = message.find("X-EntityToken"); it != message.end()) request.entityToken = std::string(it->value());
        if (auto it = message.find("X-Admin-Token"); it != message.end()) request.adminToken = std::string(it->value());
        request.body = std::move(message.body());
        busy = true;
        // The handler has no time limit here. No read is pending meanwhile either, so a client
        // that goes away is noticed only when the answer is written.
        stream.expires_never();
        // The callback may be called from any thread, and holds the connection alive until then.
        // Posting also means that a handler answering at once does not enter Write from inside
        // this call. It must be called once at most, since a second Write could replace the
        // response while the first is being sent.
        impl->handler(std::move(request), [self = shared_from_this()](int status, std::string body) {
            net::post(self->stream.get_executor(), [self, status, body = std::move(body)]() mutable {
                self->Write(status, std::move(body), self->keepAlive && !self->impl->stopping);
            });
        });
    }

    // Unread request bytes may remain, so the connection is never kept after a refusal; Write then
    // leads to Linger.
    void Refuse(int status, ErrorCode code, const std::string& message) {
        impl->Refused(status, code);
        Write(status, ErrorBody(code, message, status), false);
    }

    void Write(int status, std::string body, bool keep, const char* contentType = "application/json") {
        // Also covers GET answers and refusals, which do not pass through OnBody, so that Stop
        // lets them finish.
        busy = true;
        response = {};
        response.version(11);
        response.result(static_cast<unsigned>(status));
        response.set(http::field::content_type, contentType);
        if (status == 405) response.set(http::field::allow, "POST");
        response.keep_alive(keep);
        response.body() = std::move(body);
        // Derives Content-Length from the body, so it must come after the body is set.
        response.prepare_payload();
        stream.expires_after(Options().writeTimeout);
        http::async_write(stream, response, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->busy = false;
            if (ec) return self->Close();
            // Not just refusals: a client that asked to close, or an answer given while stopping,
            // takes this path too.
            if (!self->response.keep_alive()) return self->Linger();
            self->AwaitRequest();
        });
    }

    // After a refusal the client may still be sending (the rest of a body over the limit): read
    // and drop it for a moment, so closing does not reset the connection before the answer is read.
    void Linger() {
        boost::system::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once and not renewed by LingerMore, so the whole linger ends after 1000 ms however
        // much the client sends. Until Close, an accepted connection still counts as open for
        // Stop.
        stream.expires_after(kLinger);
        scratch = std::make_unique<char[]>(kScratchBytes);
        LingerMore();
    }
    void LingerMore() {
        stream.async_read_some(net::buffer(scratch.get(), kScratchBytes), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Close();
            self->LingerMore();
        });
    }

    // Closing makes the pending operation complete with an error, and its callback calls Close
    // again; the flag turns that into nothing. An answer that arrives later fails in its write and
    // ends here as well.
    void Close() {
        if (closed) return;
        closed = true;
        stream.close();
        if (!refuse) {
            std::lock_guard lock(impl->registryMutex);
            impl->registry.erase(this);
        }
    }

    std::shared_ptr<HttpFrontEnd::Impl> impl;   // outlives the stream (declared first)
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    // A member, because async_write refers to it until its callback runs.
    http::response<http::string_body> response;
    static constexpr size_t kScratchBytes = 16 * 1024;
    std::unique_ptr<char[]> scratch;   // only while lingering
    bool refuse = false;
    bool busy = false;
    // Decided when the request is read and used when the handler's answer arrives.
    bool keepAlive = true;
    bool closed = false;
};

void HttpFrontEnd::Impl::Accept(const std::shared_ptr<Impl>& self) {
    // With three loops the sockets go to 0, 1, 2, 0 and so on.
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [self](beast::error_code ec, tcp::socket socket) {
        // Stop sets the flag before it closes the acceptor, so the aborted accept ends the chain
        // here instead of starting the retry timer.
        if (self->stopping) return;
        if (ec) {
            // Out of descriptors (or a transient failure): wait a moment instead of spinning.
            self->acceptRetry.expires_after(std::chrono::milliseconds(50));
            self->acceptRetry.async_wait([self](beast::error_code waitError) {
                if (!waitError && !self->stopping) self->Accept(self);
            });
            return;
        }
        bool refuse = self->Open() >= self->options.maxConnections;
        // fetch_add gives the old value: with 63 being refused this one becomes the 64th and gets
        // its 503; with 64 the count is taken back and the socket closed without an answer. An
        // accepted connection never touches the count.
        if (refuse && self->refusing.fetch_add(1) >= kMaxRefusing) {
            self->refusing.fetch_sub(1);
            boost::system::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<Connection>(self, std::move(socket), refuse)->Start();
        }
        self->Accept(self);
    });
}

HttpFrontEnd::HttpFrontEnd(const HttpFrontEndOptions& options, Handler handler, HttpRefusalLog refusals)
    : impl(std::make_shared<Impl>(options, std::move(handler), std::move(refusals))) {}

HttpFrontEnd::~HttpFrontEnd() { Stop(std::chrono::milliseconds(0)); }

int HttpFrontEnd::Start() {
    auto& o = impl->options;
    std::string where = o.host + ":" + std::to_string(o.port);
    boost::system::error_code ec;
    tcp::endpoint endpoint;
    auto address = net::ip::make_address(o.host, ec);
    if (!ec) {
        endpoint = tcp::endpoint(address, static_cast<unsigned short>(o.port));
    } else {
        // A host name ("localhost"): its first address.
        tcp::resolver resolver(*impl->loops[0]);
        auto found = resolver.resolve(o.host, std::to_string(o.port), ec);
        if (ec || found.empty()) throw std::runtime_error("cannot listen on " + where + ": " + o.host + " is not a known address");
        endpoint = found.begin()->endpoint();
    }
    auto& acceptor = impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only lets a restart bind past connections in TIME_WAIT; on Linux it never lets
    // two listeners share a port (and SO_REUSEPORT, which would, is not set).
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (ec == net::error::address_in_use)
        throw std::runtime_error("cannot listen on " + where + ": port " + std::to_string(o.port) +
                                 " is already in use");
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    // Asked of the socket, because a configured port of 0 lets the system choose one.
    int port = acceptor.local_endpoint().port();
    // Guards and the first accept come before the threads; otherwise run() on a loop without work
    // would return at once.
    for (auto& loop : impl->loops) impl->work.push_back(net::make_work_guard(*loop));
    impl->Accept(impl);
    for (auto& loop : impl->loops) impl->threads.emplace_back([loop = loop.get()] { loop->run(); });
    return port;
}

// Order matters: stop accepting, close idle connections, wait for busy ones, quiesce, close the
// rest, join. Call it from outside the loop threads, since it joins them. Before Start or after an
// earlier Stop only quiesce runs.
void HttpFrontEnd::Stop(std::chrono::milliseconds grace, const std::function<void()>& quiesce) {
    if (impl->threads.empty()) {
        if (quiesce) quiesce();
        return;
    }
    impl->stopping = true;
    net::dispatch(impl->acceptor.get_executor(), [impl = impl] {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        impl->acceptRetry.cancel();
    });
    // The actions run after the lock is released, because dropping the last reference runs the
    // destructor, which takes the same mutex.
    auto each = [this](auto&& action) {
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard lock(impl->registryMutex);
            for (auto& [raw, weak] : impl->registry)
                if (auto c = weak.lock()) open.push_back(std::move(c));
        }
        for (auto& c : open) action(*c);
    };
    each([](Connection& c) { c.CloseIfIdle(); });
    auto deadline = std::chrono::steady_clock::now() + grace;
    // Ends as soon as the registry is empty; a grace of 0 skips the wait.
    while (impl->Open() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The loops still run here, so answers given during this call can still be posted to their
    // connections.
    if (quiesce) quiesce();
    each([](Connection& c) { c.CloseNow(); });
    impl->work.clear();
    // Refused connections are not in the registry and were not closed above, so this waits until
    // their clients or their own time limits end them.
    for (auto& t : impl->threads) t.join();
    impl->threads.clear();
    // Anything still queued (nothing runs it any more) is run to its end here.
    for (auto& loop : impl->loops) {
        // A loop whose run() ended for lack of work counts as stopped, and poll would do nothing
        // without this. Running late answers releases the connections they hold.
        loop->restart();
        loop->poll();
    }
}

// Leaves out connections that are being refused.
size_t HttpFrontEnd::OpenConnections() const { return impl->Open(); }

} // namespace drift::server
