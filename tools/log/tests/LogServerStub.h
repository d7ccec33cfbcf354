/*
 * One background thread takes connections in turn, reads a whole request, records it, waits for
 * the gate, then replies and closes. Because recording comes before the wait, a test can see a
 * request whose reply is still outstanding. The test thread steers the replies through atomics,
 * and a mutex guards the recorded requests and the add reply, which both threads use.
 */
#pragma once
// A developer log server on loopback for tests: records every request (path and body)
// and answers register with a status and add with a body, both settable; a closed gate
// holds the answers back until opened.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LogServerStub {
public:
    LogServerStub() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays zero, so the system picks a free one; getsockname reads it back below.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and all members are initialised, including
        // the flags declared after thread_.
        thread_ = std::thread([this] { Run(); });
    }
    // The flag also releases a reply held at a closed gate, so the join can finish. The socket is
    // closed only after the join because the thread polls it.
    ~LogServerStub() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }
    void SetRegisterStatus(int status) { registerStatus_ = status; }
    void SetAddReply(std::string body) {
        std::lock_guard lock(mutex_);
        addReply_ = std::move(body);
    }
    void SetGate(bool open) { open_ = open; }
    // Returns a copy of the (path, body) pairs in order of arrival, so callers can index it while
    // the thread goes on recording.
    std::vector<std::pair<std::string, std::string>> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t Count(const std::string& path) {
        size_t n = 0;
        for (auto& r : Requests()) n += r.first == path;
        return n;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout makes an idle thread look at stop_ regularly instead of blocking
            // in accept.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }
    // A request that breaks off, or pauses for two seconds, is neither recorded nor answered.
    void Handle(int client) {
        std::string request;
        char buf[4096];
        // bodyAt stays npos until the blank line after the headers has arrived, which may take
        // several reads.
        size_t bodyAt = std::string::npos, length = 0;
        for (;;) {
            if (bodyAt == std::string::npos) {
                size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos) {
                    bodyAt = end + 4;
                    std::string lower = request.substr(0, end);
                    // Header names ignore case, so the search runs on a lowered copy. The cast
                    // matters because tolower is undefined for negative values.
                    for (char& c : lower) c = char(std::tolower((unsigned char)c));
                    size_t at = lower.find("content-length:");
                    // 15 is the length of "content-length:"; stoul skips the space and stops at
                    // the line end. Without the header the length stays 0 and the body is empty.
                    if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
                }
            }
            if (bodyAt != std::string::npos && request.size() >= bodyAt + length) break;
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
        // The path lies between the first two spaces: in "POST /add_log HTTP/1.1" they are at 4
        // and 13, giving eight characters from 5.
        size_t a = request.find(' '), b = request.find(' ', a + 1);
        std::string path = request.substr(a + 1, b - a - 1);
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back(path, request.substr(bodyAt, length));
        }
        while (!open_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Status and body are read after the gate opens, so a setting changed while a reply is
        // held still applies to it.
        int status = path == "/register_device" ? registerStatus_.load() : 200;
        std::string body;
        if (path == "/add_log") {
            std::lock_guard lock(mutex_);
            body = addReply_;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> open_{true};
    std::atomic<int> registerStatus_{200};
    std::mutex mutex_;
    std::string addReply_ = "success";
    std::vector<std::pair<std::string, std::string>> requests_;
};
