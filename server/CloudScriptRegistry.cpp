/*
 * Keeps a table of named server functions and gives each running function its view of the request.
 * A handler is looked up by name, then called with a CloudScriptContext that reads the player,
 * time and database from the operation and gathers log entries. The table sits behind a shared
 * mutex: lookups share it, changes hold it alone.
 */
#include "server/CloudScriptRegistry.h"

#include <mutex>

#include "server/TitleStore.h"
#include "server/WireTime.h"

namespace drift::server {

const std::string& CloudScriptContext::TitleId() const { return operation.title.TitleId(); }
bool CloudScriptContext::IsDevelopmentTitle() const { return operation.title.IsDevelopment(); }

bool CloudScriptContext::DeveloperMode() const { return operation.env.developerMode; }

void CloudScriptContext::Log(const std::string& level, const std::string& message, const Json& data) {
    Json entry{{"Level", level}, {"Message", message}};
    // Null data leaves the "Data" key out, so logging a null argument looks the same as logging
    // none.
    if (!data.is_null()) entry["Data"] = data;
    logs.push_back(std::move(entry));
}

void CloudScriptRegistry::Register(const std::string& name, CloudScriptHandler handler) {
    std::unique_lock lock(mutex);
    // Registering a name again replaces its handler.
    handlers[name] = std::move(handler);
}

void CloudScriptRegistry::Unregister(const std::string& name) {
    std::unique_lock lock(mutex);
    handlers.erase(name);
}

CloudScriptHandler CloudScriptRegistry::Find(const std::string& name) const {
    std::shared_lock lock(mutex);
    auto it = handlers.find(name);
    // An unknown name gives an empty std::function; calling that throws std::bad_function_call, so
    // test the result first.
    return it == handlers.end() ? CloudScriptHandler() : it->second;
}

void CloudScriptRegistry::RegisterTestFunctions() {
    Register("TestEcho", [](CloudScriptContext& ctx) {
        ctx.Log("Info", "echo", ctx.Argument());
        return nlohmann::ordered_json{{"argument", ctx.Argument()},
                                      {"playerId", ctx.PlayerId()},
                                      {"serverTime", FormatWireTime(ctx.Now())}};
    });
    Register("TestRefuse", [](CloudScriptContext& ctx) -> nlohmann::ordered_json {
        ctx.Log("Error", "refusing as asked");
        throw CloudScriptError("TestRefuse always refuses");
    });
}

} // namespace drift::server
