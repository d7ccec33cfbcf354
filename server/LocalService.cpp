#include "server/LocalService.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "server/ApiError.h"
#include "server/OperationTable.h"
#include "server/RequestDispatcher.h"
#include "server/StandInSignIn.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

namespace drift::server {

struct LocalService::Running {
    LocalServiceOptions options;
    TitleContent::TitleIds ids;
    std::unique_ptr<TitleStore> live;
    std::unique_ptr<TitleStore> development;
    ServiceEnvironment env;
    OperationTable operations = OperationTable::Standard();
    std::unique_ptr<RequestDispatcher> dispatcher;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;
};

LocalService::LocalService() = default;

LocalService::~LocalService() { Stop(); }

std::string LocalService::DevelopmentDatabasePath(const std::string& liveDatabasePath) {
    std::filesystem::path path(liveDatabasePath);
    auto stem = path.stem().string();
    auto ext = path.extension().string();
    return (path.parent_path() / (stem + ".dev" + ext)).string();
}

int LocalService::Start(const std::string& databasePath, int port) {
    LocalServiceOptions options;
    options.databasePath = databasePath;
    options.port = port;
    return Start(options);
}

int LocalService::Start(const LocalServiceOptions& options) {
    if (running) throw std::runtime_error("the backend service is already running");
    if (options.databasePath.empty()) throw std::runtime_error("no database path given");
    if (auto warning = StandInSignIn::CheckListenAddress(options.host, options.allowStandInSignIn); !warning.empty())
        std::fprintf(stderr, "drift-backend: %s\n", warning.c_str());
    if (options.testFunctions) functions.RegisterTestFunctions();
    auto r = std::make_unique<Running>();
    r->options = options;
    r->ids = TitleContent::ReadTitleIds(options.contentDir);
    size_t connections = std::max<size_t>(1, options.threads);
    r->live = std::make_unique<TitleStore>(r->ids.live, options.databasePath, connections);
    r->development =
        std::make_unique<TitleStore>(r->ids.development, DevelopmentDatabasePath(options.databasePath), connections);
    for (TitleStore* title : {r->live.get(), r->development.get()}) {
        auto db = title->Pool().Acquire();
        TitleContent::Seed(*db, options.contentDir, options.reseed);
    }
    r->env.clock = &clock;
    r->env.functions = &functions;
    r->env.sessionLifetimeMs = options.sessionLifetimeMs;
    r->dispatcher = std::make_unique<RequestDispatcher>(
        r->operations,
        std::map<std::string, TitleStore*>{{r->ids.live, r->live.get()}, {r->ids.development, r->development.get()}},
        r->env);

    auto& http = r->http;
    size_t threads = std::max<size_t>(1, options.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(options.maxBodyBytes);
    http.set_tcp_nodelay(true);   // answers are small; Nagle would hold them for the peer's delayed ACK
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(options.keepAliveSeconds);
    RequestDispatcher* dispatcher = r->dispatcher.get();
    http.Post(R"(/[A-Za-z]+/[A-Za-z0-9_]+)", [dispatcher](const httplib::Request& req, httplib::Response& res) {
        auto answer = dispatcher->Handle(req.path, req.get_header_value("X-Authorization"),
                                         req.get_header_value("X-EntityToken"), req.body);
        res.status = answer.status;
        res.set_content(answer.body, "application/json");
    });
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        ApiError error = res.status == 413
                             ? ApiError(ErrorCode::BodyTooLarge, "The request body is larger than allowed", 413)
                         : res.status == 404 ? ApiError(ErrorCode::InvalidAPIEndpoint, "Unknown endpoint " + req.path, 404)
                                             : ApiError(ErrorCode::InvalidRequest, "The request could not be read",
                                                        res.status);
        res.set_content(error.ToWire().dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));

    int bound = options.port == 0 ? http.bind_to_any_port(options.host)
                                  : (http.bind_to_port(options.host, options.port) ? options.port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
    r->port = bound;
    std::atomic<bool>& ended = r->listenEnded;
    r->thread = std::thread([&http, &ended] {
        http.listen_after_bind();
        ended = true;
    });
    // Stop() only works once the server runs, so Start returns after that.
    while (!http.is_running() && !ended) std::this_thread::yield();
    if (ended) {
        r->thread.join();
        throw std::runtime_error("the HTTP server stopped at once");
    }
    running = std::move(r);
    return bound;
}

void LocalService::Stop() {
    if (!running) return;
    running->http.stop();
    if (running->thread.joinable()) running->thread.join();
    running.reset();
}

bool LocalService::IsRunning() const { return running != nullptr; }
int LocalService::Port() const { return running ? running->port : 0; }
std::string LocalService::BaseAddress() const {
    return running ? "http://" + running->options.host + ":" + std::to_string(running->port) : std::string();
}
std::string LocalService::LiveTitleId() const { return running ? running->ids.live : std::string(); }
std::string LocalService::DevelopmentTitleId() const { return running ? running->ids.development : std::string(); }

LocalService::Answer LocalService::Dispatch(const std::string& path, const std::string& sessionTicket,
                                           const std::string& entityToken, const std::string& body) {
    if (!running) throw std::runtime_error("the backend service is not running");
    if (body.size() > running->options.maxBodyBytes) {
        ApiError error(ErrorCode::BodyTooLarge, "The request body is larger than allowed", 413);
        return Answer{413, error.ToWire().dump()};
    }
    auto answer = running->dispatcher->Handle(path, sessionTicket, entityToken, body);
    return Answer{answer.status, answer.body};
}

AdminCommands LocalService::Admin(bool development) {
    if (!running) throw std::runtime_error("the backend service is not running");
    return AdminCommands(development ? *running->development : *running->live, clock);
}

} // namespace drift::server
