/*
 * Answers HTTP requests from a background thread, so a test can download over a real socket. The
 * constructor binds, learns its port and starts the thread; the thread accepts a client, reads its
 * request, looks the path up and writes one reply before closing the connection. Meanwhile the
 * test thread steers it through atomics and a mutex-guarded file map.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A content server on loopback for the download tests: serves bytes by path,
// counts hits, and can answer 404, answer late, or drop the connection in the
// middle of the body. One connection at a time.
class LoopbackFileServer {
public:
    enum class Mode { Serve, NotFound, Late, Drop };

    LoopbackFileServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers never collide; getsockname below
        // reads back the choice.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // The thread is joined before the socket closes, so Run never polls a closed descriptor.
    ~LoopbackFileServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    void Put(const std::string& path, std::vector<std::uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(bytes);
    }
    void SetMode(Mode mode, double lateSeconds = 0) {
        mode_ = mode;
        lateMs_ = static_cast<int>(lateSeconds * 1000);
    }
    int Hits() const { return hits_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout is what lets an idle loop notice stop_.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client) {
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        // Counted once the headers are complete, so requests answered 404 count too.
        ++hits_;
        // "GET /a.bin HTTP/1.1" has spaces at 3 and 10, which gives the 6 characters "/a.bin". The
        // match is exact, so Put and Url need the same leading slash.
        const size_t a = request.find(' '), b = request.find(' ', a + 1);
        const std::string path = request.substr(a + 1, b - a - 1);
        const Mode mode = mode_;
        if (mode == Mode::Late) {
            for (int waited = 0; waited < lateMs_ && !stop_; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::uint8_t> body;
        bool found = false;
        {
            // The bytes are copied under the lock and sent after it, so a slow client cannot block
            // Put.
            std::lock_guard lock(mutex_);
            auto it = files_.find(path);
            if (it != files_.end()) {
                body = it->second;
                found = true;
            }
        }
        if (mode == Mode::NotFound || !found) {
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // In Drop mode a 400-byte file announces 1400 bytes and sends 200, so the client sees the
        // body end early.
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                           "Content-Length: " + std::to_string(body.size() + (mode == Mode::Drop ? 1000 : 0)) + "\r\n\r\n";
        Send(client, head);
        // Dropping sends half the body of a longer announced length, then closes.
        const size_t count = mode == Mode::Drop ? body.size() / 2 : body.size();
        Send(client, std::string(body.begin(), body.begin() + static_cast<long>(count)));
    }

    static void Send(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a hung-up
            // client into an error return instead of a signal that ends the test process.
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<Mode> mode_{Mode::Serve};
    std::atomic<int> lateMs_{0};
    std::atomic<int> hits_{0};
    std::mutex mutex_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
};
