#pragma once
#include <functional>
#include <map>
#include <shared_mutex>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

// A rule refused by a server function: reported as the script error of an otherwise successful
// ExecuteCloudScript call, and every write of the function is rolled back.
class CloudScriptError : public std::runtime_error {
public:
    explicit CloudScriptError(const std::string& message, std::string error = "JavascriptException")
        : std::runtime_error(message), error(std::move(error)) {}
    std::string error;
};

// What a server function sees: the signed-in player (never an id from the argument), the
// service's time, the title's database inside the call's transaction, and its argument.
class CloudScriptContext {
public:
    using Json = nlohmann::ordered_json;
    CloudScriptContext(OperationContext& operation, const Json& argument) : operation(operation), argument(argument) {}

    const std::string& PlayerId() const { return operation.playerId; }
    int64_t Now() const { return operation.now; }
    SqliteConnection& Db() const { return operation.db; }
    const std::string& TitleId() const;
    bool IsDevelopmentTitle() const;
    // The service runs in developer mode (drift-backend --developer): the developer console's
    // functions are answered and some per-call limits are lifted.
    bool DeveloperMode() const;
    const Json& Argument() const { return argument; }

    // Adds a log statement {"Level", "Message", "Data"?} to the result.
    void Log(const std::string& level, const std::string& message, const Json& data = Json());
    const Json& Logs() const { return logs; }

private:
    OperationContext& operation;
    const Json& argument;
    Json logs = Json::array();
};

using CloudScriptHandler = std::function<nlohmann::ordered_json(CloudScriptContext&)>;

// The named server functions the service runs for ExecuteCloudScript, one C++ handler per name.
class CloudScriptRegistry {
public:
    void Register(const std::string& name, CloudScriptHandler handler);
    void Unregister(const std::string& name);
    // A copy, so a handler can run while the table changes.
    CloudScriptHandler Find(const std::string& name) const;

    // "TestEcho" (answers its argument with the caller and the service time) and "TestRefuse"
    // (always a script error): harmless functions that show the call forms.
    void RegisterTestFunctions();

private:
    mutable std::shared_mutex mutex;
    std::map<std::string, CloudScriptHandler> handlers;
};

} // namespace drift::server
