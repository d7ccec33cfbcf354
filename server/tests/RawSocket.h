#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

// A plain loopback TCP client for what an HTTP client library will not send: wrong methods,
// missing lengths, slow or silent peers, oversized headers, endless chunked bodies.
class RawSocket {
public:
    // A failed connect still yields an object, with fd at -1, so callers ask Connected() first.
    explicit RawSocket(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(fd);
            fd = -1;
        }
        int one = 1;
        if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    ~RawSocket() {
        if (fd >= 0) ::close(fd);
    }
    // The source is left at -1 so that its destructor does not close the descriptor the new object
    // now owns.
    RawSocket(RawSocket&& other) noexcept : fd(other.fd), received(std::move(other.received)) { other.fd = -1; }
    RawSocket(const RawSocket&) = delete;

    bool Connected() const { return fd >= 0; }

    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE that would end the test process.
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // True when bytes can be read now (an answer arrived, or the peer closed).
    bool Readable(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        if (HasWholeResponse()) return true;
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }

    // One whole HTTP response (headers and a Content-Length body), or "" when none came in time.
    std::string ReadResponse(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        // The deadline is fixed once, so a peer that trickles bytes cannot stretch the total wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!HasWholeResponse()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(left)) return {};
        }
        size_t length = ResponseLength();
        std::string out = received.substr(0, length);
        // Bytes beyond this response are the start of the next one and stay.
        received.erase(0, length);
        return out;
    }

    // True when the peer closes the connection within `timeout` (whatever it sent before).
    bool ClosedWithin(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return true;
        }
    }

    static int Status(const std::string& response) {
        // 0 covers the empty string of a timed-out ReadResponse too. The prefix is nine characters
        // long, so the code starts at index 9.
        if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
        return std::stoi(response.substr(9, 3));
    }
    static std::string Body(const std::string& response) {
        auto end = response.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : response.substr(end + 4);
    }

private:
    bool ReadSome(std::chrono::milliseconds wait) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
        char buffer[16384];
        ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return false;
        received.append(buffer, static_cast<size_t>(n));
        return true;
    }
    // 0 means the headers are not complete yet. With the blank line at 40 and a Content-Length of
    // 12 the result is 40 + 4 + 12 = 56. A match after the blank line is body text and does not
    // count.
    size_t ResponseLength() const {
        auto end = received.find("\r\n\r\n");
        if (end == std::string::npos) return 0;
        size_t length = 0;
        auto at = received.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::stoul(received.substr(at + 16));
        return end + 4 + length;
    }
    bool HasWholeResponse() const {
        size_t length = ResponseLength();
        return length > 0 && received.size() >= length;
    }

    int fd = -1;
    std::string received;
};
