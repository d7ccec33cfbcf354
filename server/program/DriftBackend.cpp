// drift-backend: runs the backend service as a program, or applies one operator command to its
// database (the commands work while a service is serving the same database).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "server/AdminCommands.h"
#include "server/LocalService.h"
#include "server/ServiceClock.h"
#include "server/TitleBots.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

using namespace drift::server;

namespace {

// Shown below the options by --help and repeated in the errors for unknown commands and wrong
// argument counts. Nothing ties it to the branches of Command, so a new command has to be added in
// both places.
const char* kCommands = R"(
Serving: drift-backend --db PATH [--port N] [--host ADDR] [--threads N] [--seed] ...
  serves the live and the development title until SIGTERM or SIGINT (--seed loads the title
  content again first; the league's bots are put when bots.json changed, unless --no-bots).
  Without a COMMAND the program serves. A --host other than loopback
  needs --allow-standin-signin (the stand-in Google and Game Center sign-ins accept identities
  anyone can make). Bots (the league's and the accounts the developer tools create) are signed
  in to by custom id only with the admin token from the environment variable DRIFT_ADMIN_TOKEN
  (header "X-Admin-Token"; unset: nobody) or under --developer.

Operator commands: drift-backend --db PATH [--dev] [--content DIR] COMMAND ...
  seed                              load the title content again
  seed-bots                         put the league's bots (bots.json of the content folder) again
  maintenance on|off                switch maintenance (only white-listed display names get in)
  whitelist add|remove NAME         change the maintenance white list
  ban|unban PLAYER                  set or clear a player's ban
  set-currency PLAYER CODE AMOUNT   set a balance
  login-tracker PLAYER VALUE        write the read-only "LoginTracker" value
  PLAYER is a player id, a custom id or a display name; --dev picks the development title.
)";

// Answers exit code 1, for failures after the command line was understood; main answers 2 when it
// was not.
int Fail(const std::string& message) {
    std::cerr << "drift-backend: " << message << "\n";
    return 1;
}

// Accepts the text only when all of it is the number: std::stoll stops at the first character that
// does not fit, so "12x" uses 2 of 3 characters and is refused. Empty text and numbers out of
// range throw inside and answer false. `out` may already be written when the answer is false, so
// callers must look at the result first.
bool ParseInt(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

int Serve(const LocalServiceOptions& options) {
    // sigwait needs these signals blocked, and new threads inherit the mask of the thread that
    // creates them. If one service thread had them unblocked, a SIGTERM could be delivered there
    // and end the process without the orderly stop below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);   // before any service thread starts
    // Writing to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    LocalService service;
    int port = service.Start(options);
    // Prints the port that Start answered, since with --port 0 the options do not hold it.
    // std::endl flushes, so a script reading through a pipe sees the line at once.
    std::cout << "drift-backend serving " << service.BaseAddress() << " (live title " << service.LiveTitleId()
              << ", development title " << service.DevelopmentTitleId() << ") on port " << port << std::endl;
    int received = 0;
    // Holds the main thread until a signal arrives. The code after it runs as ordinary code and
    // not inside a signal handler, so it may log, take locks and wait for threads.
    sigwait(&signals, &received);
    service.Log().Info(std::string("received ") + (received == SIGTERM ? "SIGTERM" : "SIGINT") + ", stopping");
    service.Stop();
    std::cout << "drift-backend stopped" << std::endl;
    return 0;
}

// Applies one operator command directly to the database file, without going through a serving
// process. `args` must hold at least the command name, which main ensures by serving when it is
// empty. Errors are thrown, and main turns them into a message and exit code 1.
int Command(const std::string& dbPath, bool dev, const std::string& contentDir, const std::vector<std::string>& args,
            const std::string& usage) {
    auto ids = TitleContent::ReadTitleIds(contentDir);
    // The path here and the title id below both follow `dev` and must keep doing so, or one
    // title's id would be used with the other's database.
    std::string path = dev ? LocalService::DevelopmentDatabasePath(dbPath) : dbPath;
    // A serving process holds the write lock only briefly; wait longer than a request would.
    SqliteOpenOptions storage;
    storage.busyTimeoutMs = 10'000;
    TitleStore title(dev ? ids.development : ids.live, path, 1, storage);
    ServiceClock clock;
    AdminCommands admin(title, clock);
    const std::string& name = args[0];
    // The count includes the command's own name, so need(2) means one argument. Each branch calls
    // it before reading args[1] and beyond, which keeps those accesses in range.
    auto need = [&](size_t count) {
        if (args.size() != count) throw std::runtime_error("wrong number of arguments for " + name + "\n" + usage);
    };
    // Throws for an unknown player while the arguments are still being evaluated, so the changing
    // call it is used in does not start.
    auto player = [&](const std::string& text) {
        auto id = admin.FindPlayer(text);
        if (!id) throw std::runtime_error("no player " + text);
        return *id;
    };
    if (name == "seed") {
        need(1);
        auto db = title.Pool().Acquire();
        TitleContent::Seed(*db, contentDir, true);
    } else if (name == "seed-bots") {
        need(1);
        auto db = title.Pool().Acquire();
        std::cout << TitleBots::Seed(*db, contentDir, clock.NowMs()) << " bots" << std::endl;
    } else if (name == "maintenance") {
        need(2);
        // Without this check any other word, such as a misspelled "on", would switch maintenance
        // off through the comparison below.
        if (args[1] != "on" && args[1] != "off") throw std::runtime_error("maintenance on|off");
        admin.SetMaintenance(args[1] == "on");
    } else if (name == "whitelist") {
        need(3);
        if (args[1] == "add") admin.AddToWhiteList(args[2]);
        else if (args[1] == "remove") admin.RemoveFromWhiteList(args[2]);
        else throw std::runtime_error("whitelist add|remove NAME");
    } else if (name == "ban" || name == "unban") {
        need(2);
        // Both commands share this branch, and the name used decides whether the ban is set or
        // cleared.
        admin.SetBanned(player(args[1]), name == "ban");
    } else if (name == "set-currency") {
        need(4);
        long long amount = 0;
        if (!ParseInt(args[3], amount)) throw std::runtime_error("AMOUNT must be an integer");
        admin.SetCurrency(player(args[1]), args[2], amount);
    } else if (name == "login-tracker") {
        need(3);
        long long value = 0;
        // The range is checked before the cast below, which would silently turn 4294967297 into 1.
        // ParseInt comes first, so the comparisons see a parsed value.
        if (!ParseInt(args[2], value) || value < INT32_MIN || value > INT32_MAX)
            throw std::runtime_error("VALUE must be a 32-bit integer");
        admin.SetLoginTracker(player(args[1]), static_cast<int32_t>(value));
    } else {
        throw std::runtime_error("unknown command " + name + "\n" + usage);
    }
    // Reached only when nothing above threw, so scripts can take this line or exit code 0 as
    // success.
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    LocalServiceOptions options;
    options.logLevel = RequestLog::Level::Info;
    bool dev = false;
    std::string logLevel = "info";
    // The options hold milliseconds and the command line takes seconds. Starting from the options'
    // own defaults makes --help show them and keeps them when the flags are not given.
    double idleSeconds = options.idleTimeoutMs / 1000.0;
    double readSeconds = options.readTimeoutMs / 1000.0;
    std::vector<std::string> command;

    CLI::App app("drift-backend: the game's backend service (live and development title) on SQLite", "drift-backend");
    app.add_option("--db", options.databasePath, "database file of the live title (the development title: NAME.dev.EXT)")
        ->required()
        ->type_name("PATH");
    app.add_option("--port", options.port, "port to listen on (0: any free port, printed at start)")
        ->check(CLI::Range(0, 65535))
        ->type_name("N");
    app.add_option("--host", options.host, "address to listen on")->type_name("ADDR")->capture_default_str();
    app.add_option("--threads", options.threads, "I/O threads (0: one per core the process may run on)")
        ->check(CLI::Range(0, 256))
        ->type_name("N");
    app.add_option("--db-threads", options.databaseThreads, "threads for database work (0: one per core, at least 4)")
        ->check(CLI::Range(0, 1024))
        ->type_name("N");
    app.add_option("--max-connections", options.maxConnections, "open connections; beyond, new ones are answered 503")
        ->check(CLI::Range(1, 1'000'000))
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--idle-timeout", idleSeconds, "seconds a kept-alive connection may wait for its next request")
        ->check(CLI::Range(0.1, 3600.0))
        ->type_name("SECONDS")
        ->capture_default_str();
    app.add_option("--read-timeout", readSeconds, "seconds from a request's first byte to its last")
        ->check(CLI::Range(0.1, 3600.0))
        ->type_name("SECONDS")
        ->capture_default_str();
    app.add_option("--log-level", logLevel, "request and service log on standard error")
        ->check(CLI::IsMember({"off", "error", "warning", "info", "debug"}))
        ->type_name("LEVEL")
        ->capture_default_str();
    app.add_option("--access-log", options.accessLogPath, "also append the log to this file")->type_name("PATH");
    app.add_option("--country", options.country, "country code of the geo-IP answer (GET /json)")
        ->type_name("CODE")
        ->capture_default_str();
    app.add_option("--content", options.contentDir, "title content folder")->type_name("DIR")->capture_default_str();
    app.add_flag("--seed", options.reseed, "load the title content again before serving");
    // The flag says the opposite of the option it sets, so it is parsed into a local and inverted
    // after parsing.
    bool noBots = false;
    app.add_flag("--no-bots", noBots, "serve without putting the league's bots (bots.json of the content folder)");
    app.add_flag("--allow-standin-signin", options.allowStandInSignIn,
                 "serve the stand-in Google and Game Center sign-ins on a host other than loopback");
    app.add_flag("--test-functions", options.testFunctions,
                 "register the test server functions \"TestEcho\" and \"TestRefuse\"");
    app.add_flag("--developer", options.developerMode,
                 "developer mode: answer the developer-only client operations and lift the client limits "
                 "the developer console needs (off by default)");
    // Only Command receives this value; serving covers both titles.
    app.add_flag("--dev", dev, "operator commands act on the development title");
    // Collects the positional words in order. Whether this stays empty decides between serving and
    // running a command.
    app.add_option("command", command, "operator command and its arguments (see below); none: serve")
        ->type_name("COMMAND ...");
    app.footer(kCommands);
    // CLI11 reports a request for help as an exception too. CallForHelp derives from ParseError,
    // so its handler has to come first, or --help would print an error and answer 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "drift-backend: " << e.what() << "\n(drift-backend --help shows the usage)\n";
        return 2;
    }
    // The dereference relies on the IsMember check of --log-level and on the default "info". A
    // level added to that list must also be known to ParseLevel.
    options.logLevel = *RequestLog::ParseLevel(logLevel);
    options.seedBots = !noBots;
    // The admin token is a secret: from the environment, never from the command line (which
    // other users of the machine can read) and never printed.
    if (const char* token = std::getenv("DRIFT_ADMIN_TOKEN")) options.adminToken = token;
    // Converted only after parsing, when the range checks have passed: 0.1 seconds become 100 ms,
    // and the largest value, 3600 seconds, is 3600000 ms and fits an int.
    options.idleTimeoutMs = static_cast<int>(idleSeconds * 1000);
    options.readTimeoutMs = static_cast<int>(readSeconds * 1000);
    // Covers a failed start of the service as well as a failed command, so both end with one line
    // on standard error and exit code 1.
    try {
        if (command.empty()) return Serve(options);
        return Command(options.databasePath, dev, options.contentDir, command, app.help());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
