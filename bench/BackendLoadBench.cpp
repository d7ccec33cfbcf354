// Load on the local backend service over loopback: N concurrent clients, each running rounds of
// login, GetUserData, UpdateUserData and UpdatePlayerStatistics. Reports requests per second and
// latency percentiles (microseconds) as counters.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/LocalService.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

struct Service {
    Service() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("drift-backend-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        drift::server::LocalServiceOptions options;
        options.databasePath = (dir / "bench.sqlite").string();
        options.threads = 48;   // a keep-alive connection holds a worker while it idles
        service.Start(options);
    }
    ~Service() {
        service.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    drift::server::LocalService service;
};

Service& Shared() {
    static Service s;
    return s;
}

// One client's rounds; latencies in microseconds are appended to `out`. False on any failure.
bool RunClient(int port, const std::string& titleId, int clientIndex, int rounds, std::vector<double>& out) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    auto post = [&](const char* path, const Json& body, const std::string& ticket, Json* data) {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        auto start = Clock::now();
        auto res = http.Post(path, headers, body.dump(), "application/json");
        out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!res || res->status != 200) return false;
        if (data) *data = Json::parse(res->body)["data"];
        return true;
    };
    std::string customId = "bench-" + std::to_string(clientIndex);
    for (int round = 0; round < rounds; ++round) {
        Json login;
        if (!post("/Client/LoginWithCustomID", {{"TitleId", titleId}, {"CustomId", customId}, {"CreateAccount", true}},
                  "", &login))
            return false;
        std::string ticket = login["SessionTicket"];
        if (!post("/Client/GetUserData", {{"Keys", {"PlayerData"}}}, ticket, nullptr)) return false;
        Json record{{"tutorial", 1000}, {"raceCount", round}, {"missionList", Json::array()}};
        if (!post("/Client/UpdateUserData", {{"Data", {{"PlayerData", record.dump()}}}, {"Permission", "Public"}},
                  ticket, nullptr))
            return false;
        Json stats = Json::array({Json{{"StatisticName", "league_point_01"}, {"Value", 10}},
                                  Json{{"StatisticName", "TR_RacingPark"}, {"Value", 1000 + round}}});
        if (!post("/Client/UpdatePlayerStatistics", {{"Statistics", stats}}, ticket, nullptr)) return false;
    }
    return true;
}

void BM_BackendLoad(benchmark::State& state) {
    auto& shared = Shared();
    const int clients = static_cast<int>(state.range(0));
    const int rounds = 10;
    const int port = shared.service.Port();
    const std::string titleId = shared.service.LiveTitleId();
    std::vector<double> latencies;
    double seconds = 0;
    size_t requests = 0;
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        std::vector<std::vector<double>> perClient(clients);
        std::vector<std::thread> threads;
        auto start = Clock::now();
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                if (!RunClient(port, titleId, i, rounds, perClient[i])) failed = true;
            });
        for (auto& t : threads) t.join();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& list : perClient) {
            requests += list.size();
            latencies.insert(latencies.end(), list.begin(), list.end());
        }
    }
    if (failed) {
        state.SkipWithError("a request failed");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        if (latencies.empty()) return 0.0;
        size_t index = std::min(latencies.size() - 1, static_cast<size_t>(p * static_cast<double>(latencies.size())));
        return latencies[index];
    };
    state.counters["req_per_s"] = seconds > 0 ? static_cast<double>(requests) / seconds : 0;
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p90_us"] = percentile(0.90);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = latencies.empty() ? 0 : latencies.back();
    state.counters["requests"] = static_cast<double>(requests);
}

BENCHMARK(BM_BackendLoad)->Arg(1)->Arg(8)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
