#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace drift::server {

struct HttpFrontEndOptions {
    std::string host = "127.0.0.1";
    int port = 0;                                   // 0: any free port
    size_t ioThreads = 1;
    size_t maxConnections = 4096;                   // beyond: answered 503 and closed
    size_t maxBodyBytes = 1024 * 1024;              // whatever the transfer encoding
    size_t maxHeaderBytes = 16 * 1024;
    std::chrono::milliseconds idleTimeout{30'000};  // a kept-alive connection waiting for its next request
    std::chrono::milliseconds readTimeout{10'000};  // from a request's first byte to its last
    std::chrono::milliseconds writeTimeout{10'000};
    // Fixed answers to GET requests by path (without a query): 200 with that JSON body. Any
    // other GET is refused like every method but POST.
    std::map<std::string, std::string> getAnswers;
    // Files served to GET requests whose path starts with `filePrefix`: `files` gets the rest of
    // the path (escapes not decoded) and answers the bytes, or none for 404. No prefix: no files.
    std::string filePrefix;
    std::function<std::optional<std::string>(const std::string& rest)> files;
};

// One request as read from the socket: only what the dispatcher needs.
struct HttpRequest {
    std::string path;   // without a query
    std::string sessionTicket;
    std::string entityToken;
    std::string adminToken;   // "X-Admin-Token": the developer tools' sign-in to bots
    std::string body;
};

// What the front end tells the service's log about requests it refused by itself (405, 411,
// 413, 431, 400, the connection cap): the status and the error name; status 0 for a connection
// it dropped (the read time-out), with the reason.
using HttpRefusalLog = std::function<void(int status, const std::string& errorName)>;

// The event-driven HTTP/1.1 front end (Boost.Asio + Beast): an acceptor and a few I/O threads;
// idle and slow connections cost no thread. Every complete POST goes to the handler, which
// answers through `reply` from any thread (database work runs off the I/O threads); a GET of a
// path of `getAnswers` is answered from there at once; everything else is refused with the wire format's error shape: a method other than POST 405, a POST
// without a length 411, a body over the limit 413 (also chunked, while reading), headers over
// the limit 431. A request that stops coming is dropped at the read time-out.
class HttpFrontEnd {
public:
    using Reply = std::function<void(int status, std::string body)>;
    using Handler = std::function<void(HttpRequest request, Reply reply)>;

    HttpFrontEnd(const HttpFrontEndOptions& options, Handler handler, HttpRefusalLog refusals = {});
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds and starts the I/O threads; answers the bound port. Throws std::runtime_error naming
    // the address when it cannot listen (a port in use is never shared).
    int Start();
    // Stops accepting, lets the requests in flight finish (up to `grace`), runs `quiesce` (the
    // caller waits for its database work there, so every answer reaches the I/O threads), closes
    // every connection and joins the I/O threads. Safe to call twice.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000),
              const std::function<void()>& quiesce = {});

    size_t OpenConnections() const;

private:
    friend class Connection;
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace drift::server
