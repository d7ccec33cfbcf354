/*
 * Runs blocking HTTP exchanges on worker threads and hands each answer to the main thread's queue.
 * Send puts a job in the pool, a worker takes it and calls Perform, and Deliver posts the callback
 * together with the response. Failures travel as text in the response, so callers have one path
 * for success and error. The pool starts its threads with the first job and again with the first
 * one after a shutdown. Reachability is separate: it looks at the network interfaces unless an
 * override is set.
 */
#include "platform/http/Http.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <net/if.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {

// At most this many requests run at once; further ones wait in the queue.
constexpr int kWorkers = 4;

struct Job {
    HttpRequest request;
    Http::Callback done;
};

struct SplitUrl {
    std::string schemeHostPort; // "http://host:port"
    std::string target;         // "/path?query"
};

std::optional<SplitUrl> Split(const std::string& url) {
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    std::string scheme = url.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    size_t hostStart = schemeEnd + 3;
    // A query or fragment may follow the host without a slash, so any of the three characters ends
    // it.
    size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string host = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    if (host.empty()) return std::nullopt;
    std::string target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (size_t hash = target.find('#'); hash != std::string::npos) target.erase(hash);
    if (target.empty() || target[0] != '/') target.insert(0, "/");
    return SplitUrl{scheme + "://" + host, target};
}

std::string DescribeError(httplib::Error error, bool pastDeadline) {
    switch (error) {
    case httplib::Error::Connection: return "connection refused";
    case httplib::Error::ConnectionTimeout:
    case httplib::Error::Canceled: return "timeout"; // only our deadline cancels
    // A read that ran out of time and a broken connection give the same error code; only the
    // elapsed time tells them apart.
    case httplib::Error::Read: return pastDeadline ? "timeout" : "connection dropped";
    case httplib::Error::Write: return "connection dropped";
    default: return httplib::to_string(error);
    }
}

// Whether the host of "scheme://host[:port]" has an address (told apart from a refused connection).
bool HostResolves(const std::string& schemeHostPort) {
    size_t start = schemeHostPort.find("://");
    std::string host = schemeHostPort.substr(start == std::string::npos ? 0 : start + 3);
    // Returns before the port is cut off, since the last colon may lie inside the brackets.
    if (!host.empty() && host[0] == '[') return true; // a literal IPv6 address
    if (size_t colon = host.rfind(':'); colon != std::string::npos) host.erase(colon);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return rc == 0;
}

// Blocks the calling worker for the whole exchange and does not touch the callback. Each way out
// returns a response, with error filled in when there was no usable answer.
HttpResponse Perform(const HttpRequest& request) {
    HttpResponse response;
    std::optional<SplitUrl> url = Split(request.url);
    if (!url) {
        response.error = "unsupported URL: " + request.url;
        return response;
    }
    using Clock = std::chrono::steady_clock;
    // Zero or a negative time-out means 30 seconds, not "no limit".
    const double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 30;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    // The library takes whole seconds and microseconds separately: 2.5 becomes 2 and 500000.
    const auto seconds = static_cast<time_t>(timeout);
    const auto micros = static_cast<time_t>((timeout - static_cast<double>(seconds)) * 1e6);

    // An exception leaving a thread's function would end the process, so it becomes an error in
    // the response instead.
    try {
        httplib::Client client(url->schemeHostPort);
        if (!client.is_valid()) {
            response.error = "unsupported URL: " + request.url;
            return response;
        }
        client.set_connection_timeout(seconds, micros);
        client.set_read_timeout(seconds, micros);
        client.set_write_timeout(seconds, micros);
        client.set_follow_location(true);
        client.set_keep_alive(false);

        httplib::Request req;
        req.method = request.method;
        req.path = url->target;
        for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
        // A POST or PUT carries a content type even when its body is empty.
        if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
            req.body = request.body;
            req.set_header("Content-Type", request.contentType.empty() ? "application/octet-stream"
                                                                       : request.contentType);
        }
        // The socket time-outs are per read; this keeps a trickling answer within the total.
        req.progress = [deadline, progress = request.progress](uint64_t current, uint64_t total) {
            // Without a known length total is 0: progress is then left alone, which also avoids
            // dividing by zero. 250 of 1000 bytes stores 0.25.
            if (progress && total > 0)
                progress->store(static_cast<float>(static_cast<double>(current) / static_cast<double>(total)));
            // Returning false makes the library cancel the transfer, which DescribeError reports
            // as "timeout".
            return Clock::now() < deadline;
        };

        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        if (!client.send(req, res, error)) {
            // A socket time-out can fire slightly before the computed deadline, hence the 50 ms
            // margin: with 30 seconds, a read failing at 29.96 still counts as a timeout.
            response.error = DescribeError(error, Clock::now() >= deadline - std::chrono::milliseconds(50));
            // The second lookup is made only after a failed connection, so successful requests do
            // not pay for it.
            if (error == httplib::Error::Connection && !HostResolves(url->schemeHostPort))
                response.error = "name resolution failure (NameResolutionFailure)";
            return response;
        }
        response.status = res.status;
        response.body.assign(res.body.begin(), res.body.end());
        for (const auto& [name, value] : res.headers) response.headers.emplace_back(name, value);
    } catch (const std::exception& e) {
        response.error = std::string("request failed: ") + e.what();
    }
    return response;
}

// Holds the queue and its threads. The mutex guards jobs, workers and stopping, while inFlight is
// atomic so it can be read without the lock.
class WorkerPool {
public:
    void Add(Job job) {
        std::lock_guard lock(mutex);
        if (workers.empty()) {
            // Must be cleared on a restart: otherwise the new threads would exit at the first
            // empty queue, and since workers is no longer empty, nothing would start them again.
            stopping = false;
            for (int i = 0; i < kWorkers; ++i) workers.emplace_back([this] { Run(); });
        }
        // Counted under the lock before the job can be taken, so the decrement in Deliver cannot
        // come first.
        ++inFlight;
        jobs.push_back(std::move(job));
        wake.notify_one();
    }

    void Stop() {
        std::vector<std::thread> finishing;
        std::deque<Job> dropped;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Both lists are taken out under the lock, but joining happens outside it, because a
            // worker needs the mutex to wake up and leave.
            finishing.swap(workers);
            dropped.swap(jobs);
        }
        wake.notify_all();
        // Waits for exchanges still in progress, so this can take as long as they do.
        for (auto& t : finishing) t.join();
        for (Job& job : dropped) {
            HttpResponse response;
            response.error = "shut down";
            Deliver(std::move(job.done), std::move(response));
        }
    }

    size_t InFlight() const { return inFlight.load(); }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<std::thread> workers;
    bool stopping = false;
    std::atomic<size_t> inFlight{0};

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The condition is checked before sleeping and after each wake-up, so an early
                // notification is not lost and a spurious one does no harm.
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Past the wait, an empty queue can only mean that the pool is stopping.
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock, so other workers can take jobs and callers can add them
            // meanwhile.
            HttpResponse response = Perform(job.request);
            // Statuses such as 404 are answers with an empty error, so they are not traced.
            if (!response.error.empty()) {
                DRIFT_TRACE("http " + job.request.method + " " + job.request.url + ": " + response.error);
            }
            Deliver(std::move(job.done), std::move(response));
        }
    }

    void Deliver(Http::Callback done, HttpResponse response) {
        MainThreadQueue::Post([done = std::move(done), response = std::move(response)] {
            if (done) done(response);
        });
        // Lowered after posting, so a count of zero means every answer is already in the main
        // thread's queue, though its callback may not have run.
        --inFlight;
    }
};

// Never destroyed: workers may still be finishing while the process exits.
WorkerPool& Pool() {
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

std::mutex reachabilityMutex;
// Guarded by the mutex above; nullopt means the interfaces are really checked.
std::optional<bool> reachableOverride;

bool HasNetworkInterface() {
    ifaddrs* list = nullptr;
    // If the interfaces cannot be listed, the device counts as offline.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // An entry may have no address, and reading its family would then dereference null.
        if (!it->ifa_addr) continue;
        int family = it->ifa_addr->sa_family;
        bool up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
        found = up && !(it->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
}

} // namespace

void Http::Send(HttpRequest request, Callback done) {
    Pool().Add(Job{std::move(request), std::move(done)});
}

void Http::Get(const std::string& url, Callback done, double timeoutSeconds, HttpHeaders headers) {
    HttpRequest request;
    request.url = url;
    request.headers = std::move(headers);
    request.timeoutSeconds = timeoutSeconds;
    Send(std::move(request), std::move(done));
}

// Headers come before the time-out here, the reverse of Get.
void Http::PostJson(const std::string& url, std::string jsonBody, Callback done, HttpHeaders headers,
                    double timeoutSeconds) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = std::move(headers);
    request.body = std::move(jsonBody);
    request.contentType = "application/json";
    request.timeoutSeconds = timeoutSeconds;
    Send(std::move(request), std::move(done));
}

bool Http::IsReachable() {
    {
        // The lock is held only to read the override, not during the slower interface scan.
        std::lock_guard lock(reachabilityMutex);
        if (reachableOverride) return *reachableOverride;
    }
    return HasNetworkInterface();
}

void Http::SetReachableOverride(std::optional<bool> reachable) {
    std::lock_guard lock(reachabilityMutex);
    reachableOverride = reachable;
}

size_t Http::InFlight() {
    return Pool().InFlight();
}

void Http::Shutdown() {
    Pool().Stop();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset): the reachability check is real again.
[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::Http::SetReachableOverride(std::nullopt); });
} // namespace
