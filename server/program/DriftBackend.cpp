// drift-backend: runs the backend service as a program, or applies one operator command to its
// database (the commands work while a service is serving the same database).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "server/AdminCommands.h"
#include "server/LocalService.h"
#include "server/ServiceClock.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

using namespace drift::server;

namespace {

const char* kUsage = R"(usage:
  drift-backend --db PATH [--port N] [--host ADDR] [--threads N] [--content DIR] [--seed]
                [--allow-standin-signin] [--test-functions]
      serve the live and the development title (--seed loads the title content again first);
      a --host other than loopback needs --allow-standin-signin (the stand-in Google and Game
      Center sign-ins accept identities anyone can make); --test-functions registers the test
      server functions "TestEcho" and "TestRefuse"
  drift-backend --db PATH [--dev] [--content DIR] COMMAND ...
      seed                              load the title content again
      maintenance on|off                switch maintenance (only white-listed display names get in)
      whitelist add|remove NAME         change the maintenance white list
      ban|unban PLAYER                  set or clear a player's ban
      set-currency PLAYER CODE AMOUNT   set a balance
      login-tracker PLAYER VALUE        write the read-only "LoginTracker" value
  PLAYER is a player id, a custom id or a display name; --dev picks the development title.
)";

int Fail(const std::string& message) {
    std::cerr << "drift-backend: " << message << "\n";
    return 1;
}

bool ParseInt(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

int Serve(LocalServiceOptions options) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);   // before the server threads start
    LocalService service;
    int port = service.Start(options);
    std::cout << "drift-backend serving " << service.BaseAddress() << " (live title " << service.LiveTitleId()
              << ", development title " << service.DevelopmentTitleId() << ") on port " << port << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    service.Stop();
    return 0;
}

int Command(const std::string& dbPath, bool dev, const std::string& contentDir, const std::vector<std::string>& args) {
    auto ids = TitleContent::ReadTitleIds(contentDir);
    std::string path = dev ? LocalService::DevelopmentDatabasePath(dbPath) : dbPath;
    TitleStore title(dev ? ids.development : ids.live, path, 1);
    ServiceClock clock;
    AdminCommands admin(title, clock);
    const std::string& name = args[0];
    auto need = [&](size_t count) {
        if (args.size() != count) throw std::runtime_error("wrong number of arguments for " + name + "\n" + kUsage);
    };
    auto player = [&](const std::string& text) {
        auto id = admin.FindPlayer(text);
        if (!id) throw std::runtime_error("no player " + text);
        return *id;
    };
    if (name == "seed") {
        need(1);
        auto db = title.Pool().Acquire();
        TitleContent::Seed(*db, contentDir, true);
    } else if (name == "maintenance") {
        need(2);
        if (args[1] != "on" && args[1] != "off") throw std::runtime_error("maintenance on|off");
        admin.SetMaintenance(args[1] == "on");
    } else if (name == "whitelist") {
        need(3);
        if (args[1] == "add") admin.AddToWhiteList(args[2]);
        else if (args[1] == "remove") admin.RemoveFromWhiteList(args[2]);
        else throw std::runtime_error("whitelist add|remove NAME");
    } else if (name == "ban" || name == "unban") {
        need(2);
        admin.SetBanned(player(args[1]), name == "ban");
    } else if (name == "set-currency") {
        need(4);
        long long amount = 0;
        if (!ParseInt(args[3], amount)) throw std::runtime_error("AMOUNT must be an integer");
        admin.SetCurrency(player(args[1]), args[2], amount);
    } else if (name == "login-tracker") {
        need(3);
        long long value = 0;
        if (!ParseInt(args[2], value) || value < INT32_MIN || value > INT32_MAX)
            throw std::runtime_error("VALUE must be a 32-bit integer");
        admin.SetLoginTracker(player(args[1]), static_cast<int32_t>(value));
    } else {
        throw std::runtime_error("unknown command " + name + "\n" + kUsage);
    }
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    LocalServiceOptions options;
    bool dev = false;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        try {
            long long number = 0;
            if (arg == "--db") options.databasePath = value();
            else if (arg == "--port") {
                if (!ParseInt(value(), number) || number < 0 || number > 65535) return Fail("--port needs 0 to 65535");
                options.port = static_cast<int>(number);
            } else if (arg == "--threads") {
                if (!ParseInt(value(), number) || number < 1 || number > 256) return Fail("--threads needs 1 to 256");
                options.threads = static_cast<size_t>(number);
            } else if (arg == "--host") options.host = value();
            else if (arg == "--content") options.contentDir = value();
            else if (arg == "--seed") options.reseed = true;
            else if (arg == "--allow-standin-signin") options.allowStandInSignIn = true;
            else if (arg == "--test-functions") options.testFunctions = true;
            else if (arg == "--dev") dev = true;
            else if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (!arg.empty() && arg[0] == '-') return Fail("unknown option " + arg + "\n" + kUsage);
            else command.push_back(arg);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }
    if (options.databasePath.empty()) return Fail(std::string("--db PATH is required\n") + kUsage);
    try {
        if (command.empty()) return Serve(options);
        return Command(options.databasePath, dev, options.contentDir, command);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
